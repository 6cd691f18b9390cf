/*
 * Generators for sines, seeded noise and a set of hostile inputs, plus measurements of tone level,
 * RMS, peak, finiteness and decibels. Every generator is deterministic, so tests can compare
 * outputs bitwise across runs and instances. The measurements index x[start .. start+length) with
 * operator[], so callers must keep that range inside the vector.
 */
#pragma once

// Test signals and measurements shared by the effect block tests.

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace fxtest
{
constexpr double pi = 3.14159265358979323846;

inline std::vector<float> sine (double hz, double rate, size_t n, double amplitude = 1.0, double phase = 0.0)
{
    std::vector<float> x (n);
    for (size_t i = 0; i < n; ++i)
        x[i] = (float)(amplitude * std::sin (2.0 * pi * hz / rate * (double)i + phase));
    return x;
}

/** Deterministic white noise in -amplitude..amplitude (xorshift32). */
inline std::vector<float> noise (size_t n, float amplitude = 1.0f, std::uint32_t seed = 12345u)
{
    std::vector<float> x (n);
    for (auto& v : x)
    {
        // xorshift32 with shifts 13, 17 and 5. A seed of 0 stays 0 and yields a constant
        // -amplitude.
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        // The top 24 bits divided by 2^23 span 0..2, and subtracting 1 gives -1..1; for example,
        // seed >> 8 = 8388608 maps to 0.
        v = amplitude * ((float)(seed >> 8) / 8388608.0f - 1.0f);
    }
    return x;
}

/** Amplitude of frequency f (Hz) in x[start .. start+length), Hann-windowed
    single-bin DFT: 1.0 for a unit sine. */
inline double toneLevel (const std::vector<float>& x, size_t start, size_t length, double hz, double rate)
{
    std::complex<double> acc;
    double windowSum = 0.0;
    for (size_t i = 0; i < length; ++i)
    {
        // Hann window. Dividing by the window sum and doubling brings a unit sine at an exact bin
        // back to 1.
        const double w = 0.5 - 0.5 * std::cos (2.0 * pi * (double)i / (double)length);
        acc += (double)x[start + i] * w * std::polar (1.0, -2.0 * pi * hz / rate * (double)i);
        windowSum += w;
    }
    return 2.0 * std::abs (acc) / windowSum;
}

inline double rms (const std::vector<float>& x, size_t start, size_t length)
{
    double sum = 0.0;
    for (size_t i = start; i < start + length; ++i)
        sum += (double)x[i] * (double)x[i];
    // A length of 0 divides 0 by 0 and gives NaN.
    return std::sqrt (sum / (double)length);
}

inline double peak (const std::vector<float>& x, size_t start, size_t length)
{
    double p = 0.0;
    for (size_t i = start; i < start + length; ++i)
        p = std::max (p, (double)std::abs (x[i]));
    return p;
}

inline bool allFinite (const std::vector<float>& x)
{
    for (float v : x)
        if (!std::isfinite (v))
            return false;
    return true;
}

inline double toDb (double gain)
{
    // A gain of 0 gives -infinity.
    return 20.0 * std::log10 (gain);
}

/** The three hostile inputs every block must survive: silence, denormal-level
    values and full-scale noise. */
struct HostileInput
{
    const char* name;
    std::vector<float> left, right;
};

inline std::vector<HostileInput> hostileInputs (size_t n)
{
    std::vector<HostileInput> inputs;
    inputs.push_back ({ "silence", std::vector<float> (n, 0.0f), std::vector<float> (n, 0.0f) });
    // 1e-38 is just under the smallest normal float, so most left samples are denormal; every
    // right sample at 1e-39 is.
    auto tiny = noise (n, 1.0e-38f, 7u);
    auto tinyRight = noise (n, 1.0e-39f, 8u);
    inputs.push_back ({ "denormal", tiny, tinyRight });
    inputs.push_back ({ "noise", noise (n, 1.0f, 9u), noise (n, 1.0f, 10u) });
    return inputs;
}
} // namespace fxtest
