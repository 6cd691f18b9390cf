#include "samples/ResamplerSinc.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tw::core
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double kaiserBeta = 7.0;
constexpr double kaiserHalfWidth = 8.0;

// Published by installSincTable(); the audio thread reads it without a lock.
std::atomic<const SincTable*> publishedTable{ nullptr };
} // namespace

double sinc (double x) noexcept
{
    if (std::abs (x) < 1.0e-12)
        return 1.0;
    return std::sin (pi * x) / (pi * x);
}

double besselI0 (double x) noexcept
{
    const double half = 0.5 * x;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k <= 31; ++k)
    {
        const double factor = half / k;
        term *= factor * factor;
        sum += term;
        if (term < 1.0e-12 * sum)
            break;
    }
    return sum;
}

double kaiserWindow (double u, double beta) noexcept
{
    if (!(std::abs (u) < 1.0))
        return 0.0;
    return besselI0 (beta * std::sqrt (1.0 - u * u)) / besselI0 (beta);
}

void buildSincTable (SincTable& table) noexcept
{
    for (int row = 0; row < sincRows; ++row)
    {
        const double cutoff = 0.45 + 0.03 * row;
        for (int phase = 0; phase < sincPhases; ++phase)
        {
            const double fraction = phase / 256.0;
            double taps[sincTaps];
            double sum = 0.0;
            for (int t = 0; t < sincTaps; ++t)
            {
                const double c = (t - 7) - fraction;
                taps[t] = cutoff * sinc (cutoff * c) * kaiserWindow (c / kaiserHalfWidth, kaiserBeta);
                sum += taps[t];
            }
            for (int t = 0; t < sincTaps; ++t)
                table.taps[row][phase][t] = (float)(taps[t] / sum);
        }
    }
}

const SincTable& sincTable()
{
    // A function-local static: the runtime builds it once, and concurrent first
    // callers wait for it. Heap-held, as it is about 260 kB.
    static const std::unique_ptr<const SincTable> table = []
    {
        auto t = std::make_unique<SincTable>();
        buildSincTable (*t);
        return std::unique_ptr<const SincTable> (std::move (t));
    }();
    return *table;
}

void installSincTable()
{
    publishedTable.store (&sincTable(), std::memory_order_release);
}

const SincRowTaps* publishedSincRow (int row) noexcept
{
    const SincTable* table = publishedTable.load (std::memory_order_acquire);
    return table != nullptr ? &table->taps[std::clamp (row, 0, sincRows - 1)] : nullptr;
}

float sincInterpolateEdge (const float* data, int frames, int first, const float* taps) noexcept
{
    float sum = 0.0f;
    for (int t = 0; t < sincTaps; ++t)
    {
        const int k = first + t;
        if (k >= 0 && k < frames)
            sum += data[k] * taps[t];
    }
    return sum;
}

float sincInterpolate (const float* data, int frames, double position, int row) noexcept
{
    const SincRowTaps* rowTaps = publishedSincRow (row);
    return rowTaps != nullptr ? sincInterpolateRow (data, frames, position, *rowTaps) : 0.0f;
}

void sincInterpolateRow4 (const float* data, int frames, const double* positions, const SincRowTaps& rowTaps,
                          float* out) noexcept
{
#if defined(__SSE2__)
    // Only four reads with all sixteen taps inside the data take the vector
    // path; the rest (ends, broken positions, no data) read one by one.
    const float* d[4];
    const float* taps[4];
    bool inside = data != nullptr;
    for (int j = 0; j < 4 && inside; ++j)
    {
        const double position = positions[j];
        if (!(position > -9.0 && position < (double)frames + 8.0))
        {
            inside = false;
            break;
        }
        const double floorPos = std::floor (position);
        const int first = (int)floorPos - 7;
        const int phase = std::clamp ((int)((position - floorPos) * 256.0 + 0.5), 0, sincPhases - 1);
        inside = first >= 0 && first + sincTaps <= frames;
        d[j] = data + first;
        taps[j] = rowTaps[phase];
    }

    if (inside)
    {
        // Lane j holds read j. Per group of four taps: the products of each
        // read, transposed so that one vector holds the same tap of all four
        // reads, then added tap after tap as the scalar sum does.
        __m128 sum = _mm_setzero_ps();
        for (int t = 0; t < sincTaps; t += 4)
        {
            __m128 p0 = _mm_mul_ps (_mm_loadu_ps (d[0] + t), _mm_loadu_ps (taps[0] + t));
            __m128 p1 = _mm_mul_ps (_mm_loadu_ps (d[1] + t), _mm_loadu_ps (taps[1] + t));
            __m128 p2 = _mm_mul_ps (_mm_loadu_ps (d[2] + t), _mm_loadu_ps (taps[2] + t));
            __m128 p3 = _mm_mul_ps (_mm_loadu_ps (d[3] + t), _mm_loadu_ps (taps[3] + t));
            _MM_TRANSPOSE4_PS (p0, p1, p2, p3);
            sum = _mm_add_ps (sum, p0);
            sum = _mm_add_ps (sum, p1);
            sum = _mm_add_ps (sum, p2);
            sum = _mm_add_ps (sum, p3);
        }
        _mm_storeu_ps (out, sum);
        return;
    }
#endif

    for (int j = 0; j < 4; ++j)
        out[j] = sincInterpolateRow (data, frames, positions[j], rowTaps);
}

int sincTableForRatio (double ratio) noexcept
{
    const double q = ratio > 1.0 ? 1.0 / ratio : 1.0;
    const long row = std::lround (30.0 * (std::max (q, 0.5) - 0.5));
    return (int)std::clamp (row, 0L, (long)(sincRows - 1));
}
} // namespace tw::core
