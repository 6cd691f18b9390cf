#pragma once

#include "fx/SimdTypes.h"

namespace tw::dsp
{
/** ln(cosh v) for two values at once, to within a few units in the last place
    of a double: |v| - ln 2 + ln(1 + e^(-2|v|)), and |v| - ln 2 alone above 18
    where the last term is below double resolution.

    The clipper needs the antiderivative in double precision (its ADAA divides a
    difference of two of them by the step between samples), and the library's
    log and cosh, called one value at a time, were most of its cost. Here the
    exponential is a Cody-Waite reduction with a fitted polynomial and
    ln(1 + t) (t in 0..1) 2 atanh(s) with s = t / (2 + t), which need no table
    and no branch, so both lanes run the same instructions. The absolute error
    stays within a few 1e-15 (one unit in the last place at |v| = 18). */
inline Double2 logCosh2 (Double2 v) noexcept
{
    constexpr double ln2 = 0.69314718055994530942;
    constexpr double invLn2 = 1.44269504088896338700;
    // ln 2 split so that k * ln2High is exact for the k used here.
    constexpr double ln2High = 6.93147180369123816490e-01;
    constexpr double ln2Low = 1.90821492927058770002e-10;
    constexpr double shifter = 6755399441055744.0; // 1.5 * 2^52: rounds to an integer in the low bits

    const Double2 a = absolute (v);

    // e^x for x = -2|v| in -36..0: x = k ln 2 + r, |r| <= ln 2 / 2.
    const Double2 x = a * -2.0;
    const Double2 shifted = x * invLn2 + shifter;
    const Double2 k = shifted - shifter;
    const Double2 r = (x - k * ln2High) - k * ln2Low;
    // e^r by a degree-10 polynomial fitted on |r| <= ln 2 / 2 (Chebyshev
    // interpolation, relative error about 2e-16), as even and odd halves: two
    // short chains instead of one long one.
    const Double2 r2 = r * r;
    Double2 even = r2 * 2.690670010086469e-07 + 2.4803409707380404e-05;
    Double2 odd = r2 * 2.7621754671537107e-06 + 0.0001984121655844092;
    even = even * r2 + 0.0013888887277962757;
    odd = odd * r2 + 0.008333333347669634;
    even = even * r2 + 0.041666666671600246;
    odd = odd * r2 + 0.16666666666668886;
    even = even * r2 + 0.49999999999997224;
    odd = odd * r2 + 0.9999999999999971;
    even = even * r2 + 1.0000000000000002;
    const Double2 p = even + odd * r;
    // 2^k from k's integer bits (k >= -52 here, a normal number).
    const Int2 kBits = (Int2)shifted - (Int2)(Double2{ shifter, shifter });
    const Double2 twoToK = (Double2)((kBits + 1023) << 52);
    const Double2 t = p * twoToK;

    // ln(1 + t) = 2 atanh(s), s = t / (2 + t) in 0..1/3: 2 s (1 + s^2/3 + s^4/5 + ...).
    const Double2 s = t / (t + 2.0);
    const Double2 s2 = s * s;
    const Double2 s4 = s2 * s2;
    // atanh(s) / s = 1 + s^2/3 + s^4/5 + ... as a degree-8 polynomial in s^2
    // fitted on s^2 <= 1/9 (Chebyshev interpolation, error about 2e-15), again
    // as two interleaved chains.
    Double2 qEven = s4 * 0.09506675680859193 + 0.07794608445101406;
    Double2 qOdd = s4 * 0.05818383642508709 + 0.0908384883954341;
    qEven = qEven * s4 + 0.1111139461029609;
    qOdd = qOdd * s4 + 0.14285707929112593;
    qEven = qEven * s4 + 0.2000000007105989;
    qOdd = qOdd * s4 + 0.33333333333031456;
    qEven = qEven * s4 + 1.0000000000000016;
    const Double2 q = qEven + qOdd * s2;
    const Double2 log1pT = (s + s) * q;

    const Double2 linear = a - ln2;
    // Above 18 (and for infinities) only the linear part; NaN stays NaN.
    return select (a > 18.0, linear, linear + log1pT);
}

/** ln(cosh v) of one value, through the same instructions as logCosh2. */
inline double logCosh1 (double v) noexcept
{
    return logCosh2 (Double2{ v, v })[0];
}
} // namespace tw::dsp
