#pragma once

// What the user set for one pool sample. The processor keeps one per pool
// index beside the pool itself: settings change without a new pool, while the
// pool's audio never changes once installed.

#include "samples/EnvelopeCurve.h"

#include <cstdint>

/** Which kind of hit a sample plays. */
using SampleSection = int32_t;

namespace tw::core
{
inline constexpr SampleSection sectionUnassigned = -1; // guessed from name and length at the next map rebuild
inline constexpr SampleSection sectionClosedHats = 0;
inline constexpr SampleSection sectionOpenHats = 1;
inline constexpr SampleSection sectionSnares = 2;
} // namespace tw::core

/** A sample's job. */
using SampleRole = int32_t;

namespace tw::core
{
inline constexpr SampleRole roleNone = 0;
inline constexpr SampleRole roleMainOpen = 1; // only a sample of the open hats; at most one
inline constexpr SampleRole roleSnare = 2;    // a request only: moves the sample to the snares, never stored
inline constexpr SampleRole rolePedal = 3;    // only a sample of the closed hats; at most one
} // namespace tw::core

struct SampleSettings
{
    int32_t start = -1;         // play start in frames of the processed audio; -1 = the measured onset
    bool mute = false;          // left out of picks, snares, the automatic pedal and the Autolevel median
    float weight = 1.0f;        // 0..1, how often it is picked
    float trimDb = 0.0f;        // -36..24 dB, trim set by hand
    bool manualTrim = false;    // Autolevel no longer replaces the trim
    bool tame = false;          // peak taming may lower the sample's peaks
    int32_t semis = 0;          // -24..24
    int32_t cents = 0;          // -100..100
    int32_t note = -1;          // the sample's own MIDI note for Auto-tune; -1 = detected
    SampleRole role = tw::core::roleNone;
    SampleSection section = tw::core::sectionUnassigned;
    float clipDb = 0.0f;        // -36..0 dB under the sample's own peak; above -0.05 = off
    float lowCut = 20.0f;       // Hz; up to 20.5 = off
    float highCut = 20000.0f;   // Hz; from 19999 on = off
    bool decay = true;          // the played decay applies; false = rings out whole
    EnvelopeCurve envelope;

    SampleSettings() = default;

    /** Every field equal; floats compared exactly (NaN never equals), so an edit
        that changes nothing can be skipped. */
    bool operator== (const SampleSettings& other) const noexcept;
    bool operator!= (const SampleSettings& other) const noexcept { return ! (*this == other); }
};

/** The parts of a sample's settings that change its processed audio. */
struct SampleFilters
{
    float clipDb = 0.0f;
    float lowCut = 20.0f;
    float highCut = 20000.0f;
};
