#pragma once

// The two effects that follow the steps and run on the hat voices' output at
// the end of each rendered segment, before the snares are added: the pump
// (hats duck on every pump beat) and the noise layer (a short burst of
// high-passed white noise under every sixteenth, louder on the even steps).

#include "pattern/PlayerInputs.h"

#include <cstdint>

struct PumpNoise
{
    float pumpGain = 1.0f;     // the gain at the end of the last segment, for the pump display
    float pumpSmoothed = 1.0f; // the running pump gain
    double pumpPosition = 0.0; // the last segment's end in sixteenths, for the pump display
    float noiseLevel = 0.0f;   // the current burst level
    uint32_t noiseState = 0x9e3779b9u;
    double noiseFilter[2][2]{}; // transposed direct form II state, left and right
    double noiseCoeffs[5]{};    // b0, b1, b2, a1, a2 of the 7 kHz high-pass

    /** What the segment's settings say about the two effects. */
    struct Settings
    {
        float pumpDepth = 0.0f;   // 0..1
        float noise = 0.0f;       // noise amount
        float closedLevel = 1.0f; // the closed hats' linear level: the noise follows it
        float decayMs = 45.0f;    // the closed-hat decay: each burst falls 60 dB over it
    };

    /** Designs the noise high-pass for the rate (a Butterworth-Q high-pass at
        7 kHz by the bilinear formulas) and clears the filter memory. */
    void prepare (double sampleRate) noexcept;

    /** One white-noise value in [-1, 1) from an xorshift32 round of `state`. */
    static float noiseSample (uint32_t& state) noexcept;

    /** Pump and noise over the segment's `numSamples` frames of left/right in
        place. `offsets` and `steps` are the segment's step ticks (frame and
        absolute step), in order; every tick restarts the noise burst. */
    void process (const BlockPosition& position, const Settings& settings, double sampleRate, uint32_t pumpMask,
                  float* left, float* right, const int64_t* offsets, const int64_t* steps, int count) noexcept;
};
