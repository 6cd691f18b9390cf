#pragma once

// Hearing the hi-hats of a drum loop: how many bars it holds, and per
// sixteenth step of a two-bar pattern how strongly a hat hits there, how
// accented, ghosted and open it is. Pure functions, message thread.

#include "pattern/CaptureSteps.h"

#include <juce_core/juce_core.h>

namespace tw::core
{
/** The analysis result: the capture's lists (valid when `ok`), the loop's
    bars and tempo, the steps heard as hits, a failure text (empty when ok)
    and each step's level in dB relative to the loudest (-120 for silence). */
struct GrooveAnalysis : CaptureSteps
{
    bool ok = false;
    int bars = 0;
    double bpm = 0.0;
    int hits = 0;
    juce::String message;
    float levelDb[numSteps]{};
};

struct LoopBars
{
    int bars = 0;     // 1, 2, 4 or 8; 0 when none fits
    double bpm = 0.0; // the loop's tempo at that bar count
};

/** The bar count of a loop of `frameCount` frames: the one whose tempo lies
    within 4 % of the host tempo (the closest), else the one closest to
    110 BPM among those from 70 to 180 BPM; earlier candidates win ties. */
LoopBars chooseLoopBars (int frameCount, double sampleRate, double hostBpm) noexcept;

/** Analyses a mono loop. Fails with "empty", "can't tell how many bars it is
    (1, 2, 4 or 8 bars at 70-180 BPM)", "no hi-hats heard in it" or "too few
    hi-hat hits in it". A 1-bar loop fills both halves alike; 4 and 8 bars
    average their two-bar sections. */
GrooveAnalysis analyseGroove (const float* mono, int frameCount, double sampleRate, double hostBpm);
} // namespace tw::core
