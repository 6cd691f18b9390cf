#include "samples/PitchShift.h"

#include "samples/PitchShiftFft.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace tw::core
{
void frequencyShift (const float* input, int count, double shiftHz, std::vector<float>& output, double sampleRate)
{
    output.assign ((size_t)std::max (0, count), 0.0f);
    if (input == nullptr || count < 1 || !(sampleRate > 0.0))
        return;

    // Twice the length in zeros keeps the circular transform from wrapping the
    // tail onto the start.
    const int n = nextPowerOfTwo (2 * count);
    const int half = n / 2;
    std::vector<std::complex<double>> spectrum ((size_t)n);
    for (int i = 0; i < count; ++i)
        spectrum[(size_t)i] = { (double)input[i], 0.0 };
    fft (spectrum, false);

    const double shiftBins = (double)n / sampleRate * shiftHz;
    std::vector<std::complex<double>> moved ((size_t)n);
    for (int g = 1; g < half; ++g)
    {
        const double target = g + shiftBins;
        const double base = std::floor (target);
        const double frac = target - base;
        // Targets at DC or below, or at Nyquist or above, fall out of the band.
        if (base > 0.0 && base < half)
            moved[(size_t)base] += (1.0 - frac) * spectrum[(size_t)g];
        if (base + 1.0 > 0.0 && base + 1.0 < half)
            moved[(size_t)(base + 1.0)] += frac * spectrum[(size_t)g];
    }
    for (int k = 1; k < half; ++k)
        moved[(size_t)(n - k)] = std::conj (moved[(size_t)k]);
    fft (moved, true);

    std::vector<float> shifted ((size_t)count);
    for (int i = 0; i < count; ++i)
        shifted[(size_t)i] = (float)moved[(size_t)i].real();

    finishPitchShift (input, shifted.data(), count, output);
}
} // namespace tw::core
