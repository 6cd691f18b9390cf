#pragma once

#include <complex>
#include <vector>

// The radix-2 FFT behind the spectral pitch algorithms.

namespace tw::core
{
/** The smallest power of two that is at least `n` (1 for n below 2). */
int nextPowerOfTwo (int n) noexcept;

/** In-place iterative radix-2 transform; the length must be a power of two
    (other lengths are left unchanged). The inverse divides by the length, so a
    forward and an inverse transform give back the input. */
void fft (std::vector<std::complex<double>>& data, bool inverse);
} // namespace tw::core
