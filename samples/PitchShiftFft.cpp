/*
 * Provides the power-of-two helper and an in-place iterative radix-2 FFT. The FFT first reorders
 * the data by bit reversal, then runs butterfly passes whose length doubles each time.
 */
#include "samples/PitchShiftFft.h"

#include <cmath>
#include <utility>

namespace tw::core
{
int nextPowerOfTwo (int n) noexcept
{
    int p = 1;
    // The cap stops the shift from overflowing an int. For n above 2^30 the result is 2^30, which
    // is less than n.
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

void fft (std::vector<std::complex<double>>& data, bool inverse)
{
    const size_t n = data.size();
    if (n < 2 || (n & (n - 1)) != 0)
        return;

    // Bit-reversal permutation.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        // Keeps j as i with its bits reversed: clearing the carry bits from the top and then
        // setting the next one adds 1 in reversed bit order.
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i < j moves each pair once.
        if (i < j)
            std::swap (data[i], data[j]);
    }

    constexpr double pi = 3.14159265358979323846;
    for (size_t length = 2; length <= n; length <<= 1)
    {
        // The forward transform uses the negative exponent, and the inverse uses the positive one.
        const double angle = (inverse ? 2.0 : -2.0) * pi / (double)length;
        const std::complex<double> step (std::cos (angle), std::sin (angle));
        const size_t half = length / 2;
        for (size_t start = 0; start < n; start += length)
        {
            std::complex<double> twiddle (1.0, 0.0);
            for (size_t k = 0; k < half; ++k)
            {
                const auto a = data[start + k];
                const auto b = data[start + k + half] * twiddle;
                data[start + k] = a + b;
                data[start + k + half] = a - b;
                // The twiddle is advanced by multiplying rather than by calling cos and sin for
                // every k.
                twiddle *= step;
            }
        }
    }

    if (inverse)
        for (auto& v : data)
            v /= (double)n;
}
} // namespace tw::core
