/*
 * Pitch shift by grains. Hann grains of about 6 ms are laid every quarter grain. Each grain reads
 * the input around its own centre at ratio times the speed, with linear interpolation. The
 * windowed sum is divided by the summed window, and finishPitchShift then restores the level
 * contour.
 */
#include "samples/PitchShift.h"

#include <algorithm>
#include <cmath>

namespace tw::core
{
void pitchShiftGranular (const float* input, int count, double ratio, std::vector<float>& output, double sampleRate)
{
    output.assign ((size_t)std::max (0, count), 0.0f);
    if (input == nullptr || count < 1)
        return;

    constexpr double pi = 3.14159265358979323846;
    // At 48 kHz this gives a 288-frame grain, a 72-frame hop and a 144-frame half. The grain is
    // never shorter than 16 frames.
    const int grain = (int)std::max (16L, std::lround (0.006 * sampleRate));
    const int hop = grain / 4;
    const int half = grain / 2;

    std::vector<double> signal ((size_t)count, 0.0);
    std::vector<double> weight ((size_t)count, 0.0);

    std::vector<double> window ((size_t)grain);
    for (int j = 0; j < grain; ++j)
        window[(size_t)j] = 0.5 - 0.5 * std::cos ((j + 0.5) * 2.0 * pi / grain);

    // Grains stay where they are and only their content is read faster or
    // slower around their centre, so the hit keeps its shape in time.
    for (int start = -grain; start < count; start += hop)
    {
        const int centre = start + half;
        for (int j = 0; j < grain; ++j)
        {
            const int k = start + j;
            if (k < 0 || k >= count)
                continue;
            // The grain's centre frame reads the centre itself. With ratio 2, for example, j =
            // half + 10 reads centre + 20.
            const double s = (j - half) * ratio + centre;
            const double base = std::floor (s);
            double value = 0.0;
            // A read outside the input adds zero but still adds its weight, which pulls the result
            // towards silence near the ends.
            if (base >= 0.0 && base + 1.0 < (double)count)
            {
                const auto i = (size_t)base;
                value = input[i] + (s - base) * (input[i + 1] - input[i]);
            }
            const double h = window[(size_t)j];
            signal[(size_t)k] += value * h;
            weight[(size_t)k] += h;
        }
    }

    std::vector<float> shifted ((size_t)count);
    for (int k = 0; k < count; ++k)
        shifted[(size_t)k] = weight[(size_t)k] > 1.0e-6 ? (float)(signal[(size_t)k] / weight[(size_t)k]) : 0.0f;

    finishPitchShift (input, shifted.data(), count, output);
}
} // namespace tw::core
