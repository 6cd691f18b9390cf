#pragma once

// Small signal helpers for the sample DSP tests: test signals and measurements
// written independently of the code under test (plain DFT sums, no shared code).

#include <cmath>
#include <vector>

namespace sampledsp_test
{
constexpr double pi = 3.14159265358979323846;

inline std::vector<float> sine (double hz, double rate, int frames, double amplitude = 1.0, double phase = 0.0)
{
    std::vector<float> x ((size_t)frames);
    for (int i = 0; i < frames; ++i)
        x[(size_t)i] = (float)(amplitude * std::sin (2.0 * pi * hz * i / rate + phase));
    return x;
}

/** Magnitude of the Hann-windowed DFT of x[first .. first + length) at `hz`. */
inline double dftMagnitude (const std::vector<float>& x, int first, int length, double hz, double rate)
{
    double re = 0.0, im = 0.0;
    for (int j = 0; j < length; ++j)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * pi * j / length);
        const double a = 2.0 * pi * hz * j / rate;
        re += w * x[(size_t)(first + j)] * std::cos (a);
        im -= w * x[(size_t)(first + j)] * std::sin (a);
    }
    return std::sqrt (re * re + im * im);
}

/** The frequency with the largest windowed DFT magnitude between lo and hi Hz:
    a 10 Hz grid, then a 0.5 Hz grid around the best point. */
inline double dominantFrequency (const std::vector<float>& x, int first, int length, double rate, double lo = 50.0,
                                 double hi = 20000.0)
{
    double best = lo, bestMag = -1.0;
    for (double f = lo; f <= hi; f += 10.0)
    {
        const double m = dftMagnitude (x, first, length, f, rate);
        if (m > bestMag)
        {
            bestMag = m;
            best = f;
        }
    }
    const double centre = best;
    for (double f = centre - 10.0; f <= centre + 10.0; f += 0.5)
    {
        const double m = dftMagnitude (x, first, length, f, rate);
        if (m > bestMag)
        {
            bestMag = m;
            best = f;
        }
    }
    return best;
}

inline double rms (const std::vector<float>& x, int first, int length)
{
    double sum = 0.0;
    for (int j = 0; j < length; ++j)
        sum += (double)x[(size_t)(first + j)] * x[(size_t)(first + j)];
    return std::sqrt (sum / length);
}

inline bool allFinite (const std::vector<float>& x)
{
    for (float v : x)
        if (!std::isfinite (v))
            return false;
    return true;
}
} // namespace sampledsp_test
