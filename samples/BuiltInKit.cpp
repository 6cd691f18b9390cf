/*
 * Synthesizes the built-in kit into a new sample pool. synthHat and synthSnare each draw from a
 * KitNoise seeded per sound and hand their buffer to finishKitSound, which normalises and fades
 * it. builtInKitFrames sets each buffer's length. SamplePool::createBuiltInKit walks
 * builtInKitSounds in order, renders each entry at builtInKitRate into a mono buffer and adds it
 * to the pool; only after all are added is the pool marked built-in and its views rebuilt.
 */
#include "samples/BuiltInKit.h"

#include "common/Random.h"
#include "samples/SamplePool.h"

#include <algorithm>
#include <cmath>

namespace tw::core
{
namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

/** The kit's noise: one xorshift32 draw mapped to -1..1. */
struct KitNoise
{
    explicit KitNoise (uint32_t seed) noexcept : state (seed)
    {
        // Two rounds first, so that neighbouring seeds do not start alike.
        nextRandom (state);
        nextRandom (state);
    }

    double next() noexcept
    {
        // The draw shifted right by 8 and scaled by 2^-24 lies in [0, 1), so the result lies in
        // [-1, 1).
        return static_cast<double> (nextRandom (state) >> 8) * (1.0 / 16777216.0) * 2.0 - 1.0;
    }

    uint32_t state;
};

/** Normalises the hit to a 0.9 peak and fades the last tenth straight to the end,
    so the sample never stops on a step. */
void finishKitSound (float* buffer, int frames) noexcept
{
    // Starting above zero keeps a silent buffer from dividing by zero; it stays silent.
    float peak = 1.0e-9f;
    for (int i = 0; i < frames; ++i)
        peak = std::max (peak, std::abs (buffer[i]));

    // The 64-bit product keeps frames * 9 from overflowing. Example: 12000 frames fade from 10800
    // with divisor 1201, so the gain runs from 1199/1201 down to 1/1201 at the last frame.
    const int fadeFrom = (int) ((int64_t) frames * 9 / 10);
    const double fadeDivisor = (double) (frames / 10 + 1);

    for (int i = 0; i < frames; ++i)
    {
        float v = buffer[i] / peak * 0.9f;

        if (i > fadeFrom)
            v = (float) ((double) v * ((double) (frames - i) / fadeDivisor));

        buffer[i] = v;
    }
}
} // namespace

void synthHat (float* buffer, int frames, double fs,
               double tone, double decaySeconds, double metal, uint32_t seed) noexcept
{
    if (buffer == nullptr || frames <= 0 || ! (fs > 0.0))
        return;

    static constexpr double ratios[6] = { 1.0, 1.4471, 1.617, 1.9265, 2.5028, 2.6637 };

    // The fundamental runs from 300 Hz at tone 0 to 420 Hz at tone 1.
    const double f0 = 300.0 + 120.0 * tone;
    double phaseStep[6];
    double phase[6] = {};
    for (int k = 0; k < 6; ++k)
        phaseStep[k] = f0 * ratios[k] / fs;

    // One-pole coefficients exp(-2 pi fc / fs): `a` serves two cascaded high-passes at 5500 to
    // 9000 Hz, `b` a low-pass at 11000 to 19000 Hz, all below half of the 48 kHz kit rate.
    const double a = std::exp (-twoPi * (5500.0 + 3500.0 * tone) / fs);
    const double b = std::exp (-twoPi * (11000.0 + 8000.0 * tone) / fs);
    // A 5 ms floor keeps a zero or tiny decay from dividing by zero.
    const double decayTime = std::max (0.3 * decaySeconds, 0.005);

    KitNoise noise (seed);
    double sPrev = 0.0, h1 = 0.0, h1Prev = 0.0, h2 = 0.0, y = 0.0;

    for (int i = 0; i < frames; ++i)
    {
        const double t = (double) i / fs;

        double squares = 0.0;
        for (int k = 0; k < 6; ++k)
        {
            // Each oscillator gives +1 in the first half of its cycle and -1 in the second; the
            // sum of six, divided by 6 below, stays within -1..1.
            squares += phase[k] < 0.5 ? 1.0 : -1.0;
            phase[k] += phaseStep[k];
            phase[k] -= std::floor (phase[k]);
        }

        const double s = squares / 6.0 * metal + noise.next() * (1.0 - 0.6 * metal);

        h1 = a * (h1 + s - sPrev);
        h2 = a * (h2 + h1 - h1Prev);
        sPrev = s;
        h1Prev = h1;

        y = h2 + b * (y - h2);

        buffer[i] = (float) (y * std::exp (-t / decayTime) * std::min (t / 0.0004, 1.0));
    }

    finishKitSound (buffer, frames);
}

void synthSnare (float* buffer, int frames, double fs,
                 double bodyHz, double noiseAmount, double decaySeconds, uint32_t seed) noexcept
{
    if (buffer == nullptr || frames <= 0 || ! (fs > 0.0))
        return;

    const double c = std::exp (-twoPi * 8500.0 / fs);
    const double d = std::exp (-twoPi * 1600.0 / fs);
    const double bodyTime = std::max (0.25 * decaySeconds, 0.01);
    const double noiseTime = std::max (0.4 * decaySeconds, 0.01);

    KitNoise noise (seed);
    double p = 0.0, l = 0.0, h = 0.0;

    for (int i = 0; i < frames; ++i)
    {
        const double t = (double) i / fs;

        // The pitch starts 18 % high and settles within some 20 ms.
        const double body = (std::sin (p) + 0.3 * std::sin (2.3 * p)) * std::exp (-t / bodyTime) * 0.8;
        p += (1.0 + 0.18 * std::exp (-t / 0.02)) * bodyHz * twoPi / fs;

        const double n = noise.next();
        const double lPrev = l;
        l = n + c * (lPrev - n);
        h = d * (h + l - lPrev);

        const double click = t < 0.002 ? (1.0 - t / 0.002) * n * 0.5 : 0.0;

        buffer[i] = (float) (((1.1 - 0.5 * noiseAmount) * body
                              + std::exp (-t / noiseTime) * h * 1.6 * noiseAmount
                              + click)
                             * std::min (t / 0.0005, 1.0));
    }

    finishKitSound (buffer, frames);
}

int builtInKitFrames (const BuiltInKitSound& sound) noexcept
{
    // Example: "Snare tight" rings 1.8 x 0.18 = 0.324 s, or 15552 frames; "Closed hat tight" would
    // ring 0.08 s and is raised to 0.25 s, or 12000 frames.
    const double ring = sound.snare ? 1.8 : 1.6;
    return (int) (std::max (ring * sound.decaySeconds, 0.25) * builtInKitRate);
}
} // namespace tw::core

std::unique_ptr<SamplePool> SamplePool::createBuiltInKit()
{
    auto pool = std::make_unique<SamplePool>();

    for (const auto& sound : tw::core::builtInKitSounds)
    {
        const int frames = tw::core::builtInKitFrames (sound);
        juce::AudioBuffer<float> buffer (1, frames);

        // The two synths take their parameters in different orders: the snare's noise comes before
        // its decay, the hat's metal after its decay.
        if (sound.snare)
            tw::core::synthSnare (buffer.getWritePointer (0), frames, tw::core::builtInKitRate,
                                  sound.toneOrBodyHz, sound.metalOrNoise, sound.decaySeconds, sound.seed);
        else
            tw::core::synthHat (buffer.getWritePointer (0), frames, tw::core::builtInKitRate,
                                sound.toneOrBodyHz, sound.decaySeconds, sound.metalOrNoise, sound.seed);

        // Already shaped as a hit: no onset trimming or renormalising.
        pool->addSample (sound.name, builtInGroup, std::move (buffer), tw::core::builtInKitRate, false);
    }

    pool->builtIn = true;
    pool->rebuildViews();
    return pool;
}
