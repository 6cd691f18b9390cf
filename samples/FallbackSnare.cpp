/*
 * Synthesizes a fixed snare hit into a vector and lets FallbackSnare point its view at it. The
 * noise source always starts from the same state, so each build at a given rate gives the same
 * audio.
 */
#include "samples/FallbackSnare.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tw::core
{
namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

/** A 48-bit linear congruential noise source with a fixed start, so the snare
    is the same on every run. */
struct SnareNoise
{
    uint64_t state = 1234;

    double next() noexcept
    {
        // Keeps the state to its low 48 bits.
        state = (state * 25214903917ull + 11ull) & ((1ull << 48) - 1ull);
        // Bits 16..47 scaled by 2^-32 give 0..1, capped just below 1.
        const double u = std::min ((double) (uint32_t) (state >> 16) * (1.0 / 4294967296.0), 0.99999988);
        return u * 2.0 - 1.0;
    }
};
} // namespace

void synthFallbackSnare (std::vector<float>& audio, double fs)
{
    if (! (fs > 0.0))
        fs = 48000.0;

    // Example: 0.35 x 48000 = 16800 frames.
    const int frames = (int) (0.35 * fs);
    audio.assign ((size_t) std::max (frames, 0), 0.0f);

    const double c = std::exp (-twoPi * 8000.0 / fs);
    const double d = std::exp (-twoPi * 1800.0 / fs);

    SnareNoise noise;
    double p = 0.0, l = 0.0, h = 0.0;
    float peak = 0.0f;

    for (int i = 0; i < frames; ++i)
    {
        const double t = (double) i / fs;

        const double body = std::exp (-t / 0.045) * std::sin (p) * 0.8;
        // The body starts at 190 Hz and settles towards 165 Hz.
        p += (165.0 + 25.0 * std::exp (-t / 0.02)) * twoPi / fs;

        const double n = noise.next();
        const double lPrev = l;
        l = n + c * (lPrev - n);
        h = d * (h + l - lPrev);

        const double click = t < 0.002 ? (1.0 - t / 0.002) * n * 0.5 : 0.0;

        const float v = (float) (std::min (t / 0.0005, 1.0) * (std::exp (-t / 0.07) * h * 1.6 + body + click));
        audio[(size_t) i] = v;
        peak = std::max (peak, std::abs (v));
    }

    // A silent result is left unscaled rather than divided by zero.
    if (peak > 0.0f)
    {
        const float scale = 0.9f / peak;
        for (auto& v : audio)
            v *= scale;
    }
}

void FallbackSnare::build (double sampleRate)
{
    if (! (sampleRate > 0.0))
        sampleRate = 48000.0;

    synthFallbackSnare (audio, sampleRate);

    view = SampleView {};
    // An empty buffer gives a null data pointer rather than one into an empty vector.
    view.data = audio.empty() ? nullptr : audio.data();
    view.length = (int32_t) audio.size();
    view.rate = sampleRate;
    // Matches the 0.35 s length synthFallbackSnare always makes.
    view.lengthMs = 350.0f;
    view.onset = 0;
    view.renderedSemis = 0.0f;
}
} // namespace tw::core
