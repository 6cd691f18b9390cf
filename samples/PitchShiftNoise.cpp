/*
 * Noise resynthesis. In each short-time frame, the bin magnitudes are moved from m to m * ratio,
 * shared linearly between the two nearest bins, and then given random phases. The phases come from
 * a linear congruential generator whose state runs on through every frame of one call.
 * finishPitchShift then restores the level contour.
 */
#include "samples/PitchShift.h"

#include "samples/PitchShiftFrames.h"

#include <algorithm>
#include <cmath>

namespace tw::core
{
double lcgRandom (std::uint32_t& state) noexcept
{
    state = state * 1664525u + 1013904223u;
    // Keeps the top 24 bits of the state and scales them into [0, 1).
    return (double)(state >> 8) * (1.0 / 16777216.0);
}

void noiseResynthesis (const float* input, int count, double ratio, std::vector<float>& output, double /*sampleRate*/)
{
    output.assign ((size_t)std::max (0, count), 0.0f);
    if (input == nullptr || count < 1)
        return;

    constexpr double twoPi = 2.0 * 3.14159265358979323846;
    constexpr int bins = stftBins;
    // A fixed seed per call: the same sample renders the same way every time.
    std::uint32_t state = 0x9e3779b9u;
    std::vector<double> moved ((size_t)bins);

    auto modify = [&] (std::vector<std::complex<double>>& spectrum)
    {
        std::fill (moved.begin(), moved.end(), 0.0);
        for (int m = 0; m < bins; ++m)
        {
            const double magnitude = std::abs (spectrum[(size_t)m]);
            // For example, with ratio 1.5, bin 3 maps to 4.5 and gives half its magnitude to bin 4
            // and half to bin 5. Targets past bin 128 are dropped.
            const double t = m * ratio;
            const double base = std::floor (t);
            const double frac = t - base;
            if (base <= bins - 1)
                moved[(size_t)base] += magnitude * (1.0 - frac);
            if (base <= bins - 2)
                moved[(size_t)base + 1] += magnitude * frac;
        }
        for (int m = 0; m < bins; ++m)
            spectrum[(size_t)m] = std::polar (moved[(size_t)m], twoPi * lcgRandom (state));
    };

    std::vector<float> shifted;
    processShortTimeFrames (input, count, modify, shifted);
    finishPitchShift (input, shifted.data(), count, output);
}
} // namespace tw::core
