#pragma once

// What the pitch-follow render should hold for the current parameters, and
// whether a pool already holds it.

#include "samples/SamplePool.h"
#include "samples/SampleSettings.h"

#include <vector>

namespace tw::core
{
/** The raw values of "pitch", "pitchMode", "openFollowsPitch" and "snareFollowsPitch". */
struct PitchFollowInputs
{
    float pitch = 0.0f;
    float pitchMode = 0.0f;
    float openFollowsPitch = 0.0f;
    float snareFollowsPitch = 0.0f;
};

struct PitchFollowWanted
{
    float pitch = 0.0f;        // the pitch in semitones, rounded to hundredths
    int mode = 0;              // the pitch algorithm, 0 "Tape" .. 6
    float semis = 0.0f;        // what to render: the pitch, or 0 under "Tape"
    std::vector<bool> follows; // per pool sample: the render applies
};

/** The wanted render for a pool of `poolSize` samples: the algorithm rounded
    (0 when outside 0..6 or not finite), the pitch rounded to hundredths (halves
    away from zero; 0 when not finite), and per sample whether it follows:
    closed hats (and unassigned samples) always, open hats and snares only while
    their switch is on, samples without settings always. */
PitchFollowWanted wantedPitchFollow (const PitchFollowInputs& inputs, const std::vector<SampleSettings>& settings,
                                     int poolSize);

/** True when `pool` does not hold the wanted render: its semis differ, or a
    shift is wanted and it was made with another algorithm or other follow flags. */
bool pitchRenderDue (const SamplePool& pool, const PitchFollowWanted& wanted);
} // namespace tw::core
