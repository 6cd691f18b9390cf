#pragma once

#include "fx/HalfbandFilter.h"

#include <cstddef>

/** One channel of soft saturation, four times oversampled.

    The shaper saturates with the first-order antiderivative (ADAA) form of
    tanh(c u)/c, so drive lowers the saturation point without raising the
    small-signal level, and the oversampling plus ADAA keep aliasing low. Only
    the part of the distortion above 200 Hz is added back to the dry signal,
    which keeps the low end clean, and an RMS auto gain holds the loudness.
    The chain runs two (one per channel) through processBlock; the sample
    voices call processSample directly with a shorter RMS time. */
struct GritShaper
{
    /** Sample rates that are not positive count as 44100. */
    void prepare (double sampleRate, double rmsTimeMs) noexcept;

    /** The chain's pair, with the chain's 30 ms RMS time. */
    static void prepareBoth (GritShaper& leftShaper, GritShaper& rightShaper, double sampleRate) noexcept;

    void reset() noexcept;

    /** One base-rate sample in, one out; also updates `dry`, the input after
        the same oversampling path, lined up in time with the result. */
    float processSample (float x, float drive) noexcept;

    /** The grit block in place. `right` null or equal to `left` is mono: only
        the left shaper runs. An amount of 0 (or below, or NaN) leaves the audio
        untouched and resets both shapers. */
    static void processBlock (GritShaper& leftShaper, GritShaper& rightShaper, float* left, float* right,
                              int numSamples, float amount) noexcept;

    /** |u| + ln(1 + e^(-2|u|)) - ln 2: ln(cosh u) without overflow. */
    static float logCoshAntiderivative (float u) noexcept;

    float dry = 0.0f;
    float prevShaped = 0.0f;
    float prevRaw = 0.0f;

    // logCoshAntiderivative (antiDrive * prevShaped), kept from the previous
    // sub-sample so each sub-sample evaluates the antiderivative once, not
    // twice. antiDrive 0 (never a valid drive) marks it as not yet known.
    float prevAnti = 0.0f;
    float antiDrive = 0.0f;

    HalfbandFilter up, downWet, downDry;

    // 200 Hz high-pass (Q 0.7071), run twice on the distortion difference.
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float hp1[2]{}, hp2[2]{};

    float rmsCoef = 0.0f;
    float gainCoef = 0.0f;
    float msDry = 0.0f;
    float msOut = 0.0f;
    float gain = 1.0f;

private:
    /** The ADAA shaper at four times the rate: `count` (up to MaxRun)
        upsampled samples in, the shaped samples and the equally delayed dry
        path out. */
    template <std::size_t MaxRun>
    void shapeRun (const float* raw, int count, float c, float* shaped, float* dryPath) noexcept;

    /** The base-rate tail: sets `dry`, adds the high-passed distortion back
        and applies the auto gain. */
    float finish (float wet, float dryValue) noexcept;
};
