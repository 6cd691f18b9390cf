#pragma once

#include <complex>
#include <functional>
#include <vector>

// The short-time framework of the spectral pitch algorithms: 256-frame periodic
// Hann frames every 64 frames, analysed and resynthesised with the same window.

namespace tw::core
{
inline constexpr int stftFrameLength = 256;
inline constexpr int stftHop = 64;
inline constexpr int stftBins = stftFrameLength / 2 + 1; // 0 .. Nyquist

/** Changes the spectrum of one frame; only bins 0..128 are read back (the
    upper half is rebuilt by conjugate symmetry). */
using SpectrumModifier = std::function<void (std::vector<std::complex<double>>& spectrum)>;

/** Runs `count` frames of `input` through analysis, `modify` and overlap-add
    resynthesis into `output` (count frames, aligned with the input: no delay).
    256 zero frames before and after let the first and last frames fade in and
    out like every other. */
void processShortTimeFrames (const float* input, int count, const SpectrumModifier& modify, std::vector<float>& output);
} // namespace tw::core
