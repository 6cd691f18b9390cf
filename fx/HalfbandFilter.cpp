/*
 * Designs the allpass coefficients of two elliptic polyphase half-band stages once per process and
 * runs them as one channel's four-times up- and downsampler. designHalfband computes the
 * coefficients and getHalfbandCoefficients caches them as floats, 8 for stage 1 followed by 6 for
 * stage 2. Each filter copies them at construction. upsample runs stage 1 at the base rate and
 * then stage 2 on each of its two outputs. downsample runs the same stages in reverse order on the
 * same memories.
 */
#include "fx/HalfbandFilter.h"

#include <algorithm>
#include <cmath>

namespace tw::dsp
{
std::vector<double> designHalfband (int n, double t)
{
    const double pi = 3.14159265358979323846;
    // A negative n gives an empty vector, and the loop below then does nothing.
    std::vector<double> coefficients ((size_t)std::max (n, 0));

    const double k = std::pow (std::tan ((1.0 - 2.0 * t) * pi / 4.0), 2.0);
    const double kk = std::pow (1.0 - k * k, 0.25);
    const double e = 0.5 * (1.0 - kk) / (1.0 + kk);
    const double e4 = std::pow (e, 4.0);
    const double q = e * (1.0 + e4 * (2.0 + e4 * (15.0 + 150.0 * e4)));
    // The length of the filter the n coefficients describe, for example 17 for n 8.
    const int order = 2 * n + 1;

    for (int i = 0; i < n; ++i)
    {
        const double c = i + 1;

        double num = 0.0;
        for (int j = 0; j < 100; ++j)
        {
            const double term =
                ((j & 1) ? -1.0 : 1.0) * std::pow (q, (double)(j * (j + 1))) * std::sin ((2 * j + 1) * c * pi / order);
            num += term;
            // The series stops once a term is no longer above 1e-100; the negated test also stops
            // it on NaN.
            if (!(std::abs (term) > 1e-100))
                break;
        }

        double den = 0.0;
        for (int m = 1; m <= 99; ++m)
        {
            const double term =
                ((m & 1) ? -1.0 : 1.0) * std::pow (q, (double)(m * m)) * std::cos (2 * m * c * pi / order);
            den += term;
            if (!(std::abs (term) > 1e-100))
                break;
        }

        const double w = std::pow (q, 0.25) * num / (den + 0.5);
        const double w2 = w * w;
        const double x = std::sqrt ((1.0 - w2 / k) * (1.0 - w2 * k)) / (1.0 + w2);
        // Turns each x from the elliptic design into a first-order allpass coefficient (1 - x) /
        // (1 + x).
        coefficients[(size_t)i] = (1.0 - x) / (1.0 + x);
    }
    return coefficients;
}

const std::array<float, 14>& getHalfbandCoefficients()
{
    static const std::array<float, 14> cache = []
    {
        std::array<float, 14> values{};
        const auto stage1 = designHalfband (8, 0.04);
        const auto stage2 = designHalfband (6, 0.12);
        for (size_t i = 0; i < 8; ++i)
            values[i] = (float)stage1[i];
        for (size_t i = 0; i < 6; ++i)
            values[8 + i] = (float)stage2[i];
        return values;
    }();
    return cache;
}

void loadHalfband8 (float* dest) noexcept
{
    const auto& cache = getHalfbandCoefficients();
    std::copy (cache.begin(), cache.begin() + 8, dest);
}

void loadHalfband6 (float* dest) noexcept
{
    const auto& cache = getHalfbandCoefficients();
    std::copy (cache.begin() + 8, cache.end(), dest);
}
} // namespace tw::dsp

namespace
{
// First-order allpass of a polyphase branch: r = (s - y) c + x.
inline float allpass (float s, float c, float& x, float& y) noexcept
{
    // r must be computed before x and y are overwritten, since it uses the previous input and
    // output.
    const float r = (s - y) * c + x;
    x = s;
    y = r;
    return r;
}

// The even branch runs the sections 0, 2, 4, ...; the odd one 1, 3, 5, ...
template <int Sections> inline float branch (float s, int first, const float* c, float* x, float* y) noexcept
{
    for (int i = first; i < Sections; i += 2)
        s = allpass (s, c[i], x[i], y[i]);
    return s;
}
} // namespace

HalfbandFilter::HalfbandFilter() noexcept
{
    tw::dsp::loadHalfband8 (c1);
    tw::dsp::loadHalfband6 (c2);
}

void HalfbandFilter::reset() noexcept
{
    std::fill (std::begin (x1), std::end (x1), 0.0f);
    std::fill (std::begin (y1), std::end (y1), 0.0f);
    std::fill (std::begin (x2), std::end (x2), 0.0f);
    std::fill (std::begin (y2), std::end (y2), 0.0f);
}

void HalfbandFilter::upsample (float x, float out[4]) noexcept
{
    // Both branches share x1 and y1 but touch different sections, even indices versus odd ones, so
    // running them one after the other does not mix their state.
    const float e = branch<8> (x, 0, c1, x1, y1);
    const float o = branch<8> (x, 1, c1, x1, y1);

    // Stage 2's sections run twice per base sample, once fed e and once fed o, which is twice the
    // base rate.
    out[0] = branch<6> (e, 0, c2, x2, y2);
    out[1] = branch<6> (e, 1, c2, x2, y2);
    out[2] = branch<6> (o, 0, c2, x2, y2);
    out[3] = branch<6> (o, 1, c2, x2, y2);
}

float HalfbandFilter::downsample (const float in[4]) noexcept
{
    // Each pair of oversampled inputs feeds the two stage-2 branches crosswise. Halving their sum
    // keeps unity gain.
    const float a = (branch<6> (in[1], 0, c2, x2, y2) + branch<6> (in[0], 1, c2, x2, y2)) * 0.5f;
    const float b = (branch<6> (in[3], 0, c2, x2, y2) + branch<6> (in[2], 1, c2, x2, y2)) * 0.5f;
    return (branch<8> (b, 0, c1, x1, y1) + branch<8> (a, 1, c1, x1, y1)) * 0.5f;
}
