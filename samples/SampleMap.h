#pragma once

// The compact block from which the audio thread picks and plays samples. It is
// written on the message thread into a hand-over cell and copied whole by the
// audio thread, so it is a fixed-size record: no pointers it owns, no
// allocation when copied.

#include "samples/EnvelopeCurve.h"

#include <cstdint>
#include <type_traits>

class SamplePool;

/** What the generator needs to choose a sample. */
struct SamplePick
{
    float brightness = 0.5f;  // 0..1, rank by the zero-crossing rate of the source audio
    float lengthRank = 0.5f;  // 0..1, rank by the length of the processed audio
    float weight = 0.0f;      // 0..1, 0 = never picked (muted, a snare, or weight <= 0)
    int32_t section = 0;      // 1 open hats, 2 snares, 0 otherwise
};

/** What a voice needs to play the sample (copied into each voice start). */
struct SamplePlay
{
    int32_t start = 0;       // start frame in the processed audio
    float gain = 1.0f;       // linear
    float pitchRatio = 1.0f; // playback-rate factor from the sample's tuning
    bool noDecay = false;    // the sample rings out whole
    EnvelopeCurve envelope;  // the sample's level envelope
};

/** The playback map of one pool. */
struct SampleMap
{
    static constexpr int maxSamples = 100;
    static constexpr int maxSnares = 8;

    /** The pool the map was built from: a map only plays with this very pool. */
    const SamplePool* pool = nullptr;

    int32_t count = 0; // min (pool size, 100); the first `count` picks and plays are valid
    SamplePick picks[maxSamples] {};
    SamplePlay plays[maxSamples] {};

    int32_t pedal = -1;     // sample index of the pedal hat, -1 none
    int32_t mainOpen = -1;  // sample index of the main open hat, -1 none
    int32_t firstSnare = -1;

    int32_t snares[maxSnares] {}; // playable snares in pool order
    int32_t snareCount = 0;

    /** The pool has samples and none of them is a snare (muted ones count as
        present): only then does the synthesized fallback snare stand in. */
    bool noSnare = false;
};

// The audio thread copies the map whole with no allocation: keep it plain.
static_assert (std::is_trivially_copyable_v<SampleMap>, "SampleMap must stay a plain record");
