#pragma once

namespace tw::dsp
{
/** Two doubles handled as one register, and the same bits seen as integers. */
typedef double Double2 __attribute__ ((vector_size (16)));
typedef long long Int2 __attribute__ ((vector_size (16)));

/** ln(cosh v) for two values at once, to within a few units in the last place
    of a double: |v| - ln 2 + ln(1 + e^(-2|v|)), and |v| - ln 2 alone above 18
    where the last term is below double resolution.

    The clipper needs the antiderivative in double precision (its ADAA divides a
    difference of two of them by the step between samples), and the library's
    log and cosh, called one value at a time, were most of its cost. Here the
    exponential is a Cody-Waite reduction with a degree-11 Taylor polynomial and
    ln(1 + t) (t in 0..1) the atanh series in s = t / (2 + t), which need no
    table and no branch, so both lanes run the same instructions. The absolute
    error stays below about 4e-15 (one unit in the last place at |v| = 18). */
inline Double2 logCosh2 (Double2 v) noexcept
{
    constexpr double ln2 = 0.69314718055994530942;
    constexpr double invLn2 = 1.44269504088896338700;
    // ln 2 split so that k * ln2High is exact for the k used here.
    constexpr double ln2High = 6.93147180369123816490e-01;
    constexpr double ln2Low = 1.90821492927058770002e-10;
    constexpr double shifter = 6755399441055744.0; // 1.5 * 2^52: rounds to an integer in the low bits

    const Int2 signMask = { 0x7fffffffffffffffLL, 0x7fffffffffffffffLL };
    const Double2 a = (Double2)((Int2)v & signMask);

    // e^x for x = -2|v| in -36..0: x = k ln 2 + r, |r| <= ln 2 / 2.
    const Double2 x = a * -2.0;
    const Double2 shifted = x * invLn2 + shifter;
    const Double2 k = shifted - shifter;
    const Double2 r = (x - k * ln2High) - k * ln2Low;
    // e^r to degree 11 (error below 1e-14, far under what a float result
    // resolves), as even and odd halves: two short chains instead of one long.
    const Double2 r2 = r * r;
    Double2 even = r2 * (1.0 / 3628800.0) + (1.0 / 40320.0);
    Double2 odd = r2 * (1.0 / 39916800.0) + (1.0 / 362880.0);
    even = even * r2 + (1.0 / 720.0);
    odd = odd * r2 + (1.0 / 5040.0);
    even = even * r2 + (1.0 / 24.0);
    odd = odd * r2 + (1.0 / 120.0);
    even = even * r2 + 0.5;
    odd = odd * r2 + (1.0 / 6.0);
    even = even * r2 + 1.0;
    odd = odd * r2 + 1.0;
    const Double2 p = even + odd * r;
    // 2^k from k's integer bits (k >= -52 here, a normal number).
    const Int2 kBits = (Int2)shifted - (Int2)(Double2{ shifter, shifter });
    const Double2 twoToK = (Double2)((kBits + 1023) << 52);
    const Double2 t = p * twoToK;

    // ln(1 + t) = 2 atanh(s), s = t / (2 + t) in 0..1/3: 2 s (1 + s^2/3 + s^4/5 + ...).
    const Double2 s = t / (t + 2.0);
    const Double2 s2 = s * s;
    const Double2 s4 = s2 * s2;
    // Terms to s^28 (the rest is below 1e-15), again as two interleaved chains.
    Double2 qEven = s4 * (1.0 / 29.0) + (1.0 / 25.0);
    Double2 qOdd = s4 * (1.0 / 27.0) + (1.0 / 23.0);
    qEven = qEven * s4 + (1.0 / 21.0);
    qOdd = qOdd * s4 + (1.0 / 19.0);
    qEven = qEven * s4 + (1.0 / 17.0);
    qOdd = qOdd * s4 + (1.0 / 15.0);
    qEven = qEven * s4 + (1.0 / 13.0);
    qOdd = qOdd * s4 + (1.0 / 11.0);
    qEven = qEven * s4 + (1.0 / 9.0);
    qOdd = qOdd * s4 + (1.0 / 7.0);
    qEven = qEven * s4 + (1.0 / 5.0);
    qOdd = qOdd * s4 + (1.0 / 3.0);
    qEven = qEven * s4 + 1.0;
    const Double2 q = qEven + qOdd * s2;
    const Double2 log1pT = (s + s) * q;

    const Double2 linear = a - ln2;
    // Above 18 (and for infinities) only the linear part; NaN stays NaN.
    const Int2 large = a > 18.0;
    return (Double2)(((Int2)linear & large) | ((Int2)(linear + log1pT) & ~large));
}

/** ln(cosh v) of one value, through the same instructions as logCosh2. */
inline double logCosh1 (double v) noexcept
{
    return logCosh2 (Double2{ v, v })[0];
}
} // namespace tw::dsp
