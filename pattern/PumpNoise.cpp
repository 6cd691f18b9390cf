/*
 * Adds a high-passed stereo noise burst at each tick and then multiplies both channels by the pump
 * gain, in one pass over the block's frames. prepare sets the 7 kHz high-pass coefficients for a
 * sample rate and must run before process. In process, tick offsets reset the burst level, which
 * then decays by the decay setting, and the pump curve is read per frame with its drops eased. The
 * smoothed gain, burst level, noise state and filter memory are copied into locals and written
 * back at the end, so they carry from block to block.
 */
#include "pattern/PumpNoise.h"

#include "pattern/PumpGain.h"
#include "common/Random.h"

#include <cmath>

namespace
{
constexpr double noiseHighPassHz = 7000.0;
constexpr float burstScale = 0.14f;   // burst level at full noise and full closed-hat level
constexpr float oddStepShare = 0.75f; // off-beat sixteenths burst quieter
constexpr float audibleFloor = 0.000001f;
constexpr double pumpDropSeconds = 0.0007; // a drop is eased over about 0.7 ms to avoid a click

double samplesPerBeat (double sampleRate, double bpm) noexcept
{
    // At 44100 Hz and 120 bpm a beat is 22050 samples.
    return sampleRate * 60.0 / bpm;
}
} // namespace

void PumpNoise::prepare (double sampleRate) noexcept
{
    // A zero, negative or NaN rate falls back to 44100.
    if (!(sampleRate > 0.0))
        sampleRate = 44100.0;

    // A biquad high-pass at 7 kHz with Q of 1/1.4142, about 0.707; the five coefficients are b0,
    // b1, b2, a1, a2 divided by a0, and the filter memory is cleared.
    const double w = 2.0 * 3.14159265358979323846 * noiseHighPassHz / sampleRate;
    const double cosW = std::cos (w);
    const double alpha = std::sin (w) / 1.4142;
    const double a0 = 1.0 + alpha;

    noiseCoeffs[0] = (1.0 + cosW) / 2.0 / a0;
    noiseCoeffs[1] = -(1.0 + cosW) / a0;
    noiseCoeffs[2] = noiseCoeffs[0];
    noiseCoeffs[3] = -2.0 * cosW / a0;
    noiseCoeffs[4] = (1.0 - alpha) / a0;

    for (auto& channel : noiseFilter)
        channel[0] = channel[1] = 0.0;
}

float PumpNoise::noiseSample (uint32_t& state) noexcept
{
    state = tw::core::xorshift32 (state);
    // Maps the 32-bit state to -1..1: 0 gives -1, 2^31 gives 0.
    return static_cast<float> (static_cast<double> (state) * (1.0 / 2147483648.0) - 1.0);
}

void PumpNoise::process (const BlockPosition& position, const Settings& settings, double sampleRate, uint32_t pumpMask,
                         float* left, float* right, const int64_t* offsets, const int64_t* steps, int count) noexcept
{
    const float depth = settings.pumpDepth;
    const bool noiseOn = settings.noise > 0.0f && settings.closedLevel > 0.0f;
    const double beatFrames = samplesPerBeat (sampleRate, position.bpm);
    const int frames = position.numSamples;
    // The block's end in sixteenths: 22050 frames at 22050 per beat from ppq 2 ends at (1 + 2) * 4
    // = 12.
    const double endPosition = (static_cast<double> (frames) / beatFrames + position.ppq) * 4.0;

    if (depth <= 0.0f && !noiseOn)
    {
        // With pump and noise both off, the gain is reset to 1 and only the position moves on.
        pumpSmoothed = pumpGain = 1.0f;
        pumpPosition = endPosition;
        return;
    }

    const float burst = (settings.noise < 1.0f ? settings.noise : 1.0f) * burstScale * settings.closedLevel;
    const double decayFrames = static_cast<double> (settings.decayMs) * 0.001 * sampleRate;
    // Per-frame factor that brings the burst down to 0.001 of its start after the decay time.
    const float decay = static_cast<float> (std::exp (std::log (0.001) / (decayFrames > 1.0 ? decayFrames : 1.0)));
    const float release = static_cast<float> (std::exp (-1.0 / (pumpDropSeconds * sampleRate)));

    const double b0 = noiseCoeffs[0], b1 = noiseCoeffs[1], b2 = noiseCoeffs[2];
    const double a1 = noiseCoeffs[3], a2 = noiseCoeffs[4];

    // The running values live in locals for the loop: the output pointers are
    // floats too, so with members the compiler would have to store and reload
    // them around every output write.
    tw::dsp::PumpCurve curve (pumpMask, depth);
    float smoothed = pumpSmoothed;
    float level = noiseLevel;
    uint32_t state = noiseState;
    double z[2][2] = { { noiseFilter[0][0], noiseFilter[0][1] }, { noiseFilter[1][0], noiseFilter[1][1] } };

    int nextTick = 0;
    for (int j = 0; j < frames; ++j)
    {
        // Every tick at or before frame j resets the burst level; even steps get the full burst.
        while (nextTick < count && offsets[nextTick] <= j)
        {
            level = (steps[nextTick] % 2 == 0) ? burst : oddStepShare * burst;
            ++nextTick;
        }

        if (noiseOn && level > audibleFloor)
        {
            // A shared part and a private part per side: a wide but not detached burst.
            const float r1 = noiseSample (state);
            const float r2 = noiseSample (state);
            const float r3 = noiseSample (state);
            const float common = 0.7f * r1;
            const double input[2] = { common + 0.3f * r2, common + 0.3f * r3 };
            float* const out[2] = { left, right };

            for (int c = 0; c < 2; ++c)
            {
                const double x = input[c];
                // Transposed direct form II: z holds each side's two state values.
                const double y = b0 * x + z[c][0];
                z[c][0] = b1 * x - a1 * y + z[c][1];
                z[c][1] = b2 * x - a2 * y;
                out[c][j] += static_cast<float> (y) * level;
            }

            level *= decay;
        }

        if (depth > 0.0f)
        {
            float g = curve.gainAt ((j / beatFrames + position.ppq) * 4.0);
            // Only drops are eased, by the 0.7 ms release; rises pass straight through.
            if (smoothed > g)
                g = g + (smoothed - g) * release;
            smoothed = g;
            left[j] *= g;
            right[j] *= g;
        }
    }

    pumpSmoothed = smoothed;
    noiseLevel = level;
    noiseState = state;
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 2; ++k)
            noiseFilter[c][k] = z[c][k];

    pumpGain = depth > 0.0f ? pumpSmoothed : 1.0f;
    pumpPosition = endPosition;
}
