/*
 * Runs short-time analysis and resynthesis. The input is padded with one frame of zeros on each
 * side, and a windowed frame is taken every stftHop frames. Each frame is transformed, passed to
 * the modifier, made conjugate-symmetric, inverse-transformed, windowed again and overlap-added.
 * The padding is then cut away, and the sum is divided by the window's overlap gain.
 */
#include "samples/PitchShiftFrames.h"

#include "samples/PitchShiftFft.h"

#include <algorithm>
#include <cmath>

namespace tw::core
{
void processShortTimeFrames (const float* input, int count, const SpectrumModifier& modify, std::vector<float>& output)
{
    constexpr double pi = 3.14159265358979323846;
    constexpr int n = stftFrameLength;
    constexpr int pad = stftFrameLength;
    // Sum of the squared window over the overlapping frames (256 x 3/8 / 64).
    constexpr double overlapGain = 1.5;

    output.assign ((size_t)std::max (0, count), 0.0f);
    if (count < 1 || input == nullptr)
        return;

    double window[n];
    for (int j = 0; j < n; ++j)
        window[j] = 0.5 - 0.5 * std::cos (2.0 * pi * j / n);

    const int padded = count + 2 * pad;
    std::vector<double> in ((size_t)padded, 0.0);
    std::vector<double> out ((size_t)padded, 0.0);
    for (int i = 0; i < count; ++i)
        in[(size_t)(pad + i)] = input[i];

    std::vector<std::complex<double>> spectrum ((size_t)n);
    // The padding lets every input frame be covered by four overlapping frames, including those at
    // the start and end.
    for (int start = 0; start + n <= padded; start += stftHop)
    {
        for (int j = 0; j < n; ++j)
            spectrum[(size_t)j] = { in[(size_t)(start + j)] * window[j], 0.0 };
        fft (spectrum, false);

        modify (spectrum);

        // A real signal's spectrum: the upper half mirrors the lower one.
        spectrum[0].imag (0.0);
        spectrum[n / 2].imag (0.0);
        for (int m = 1; m < n / 2; ++m)
            spectrum[(size_t)(n - m)] = std::conj (spectrum[(size_t)m]);
        fft (spectrum, true);

        for (int j = 0; j < n; ++j)
            out[(size_t)(start + j)] += spectrum[(size_t)j].real() * window[j];
    }

    for (int i = 0; i < count; ++i)
        output[(size_t)i] = (float)(out[(size_t)(pad + i)] / overlapGain);
}
} // namespace tw::core
