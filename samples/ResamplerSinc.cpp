#include "samples/ResamplerSinc.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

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

float sincInterpolate (const float* data, int frames, double position, int row) noexcept
{
    const SincTable* table = publishedTable.load (std::memory_order_acquire);
    if (table == nullptr || data == nullptr || frames < 1)
        return 0.0f;
    // Every tap would fall outside the data (this also rejects NaN).
    if (!(position > -9.0 && position < (double)frames + 8.0))
        return 0.0f;

    const double floorPos = std::floor (position);
    const int i = (int)floorPos;
    // Rounded to the nearest of 257 phases: a fraction of 0.999 takes phase 256,
    // the last entry of this frame's row, rather than the next frame's phase 0.
    const int phase = std::clamp ((int)((position - floorPos) * 256.0 + 0.5), 0, sincPhases - 1);
    const float* taps = table->taps[std::clamp (row, 0, sincRows - 1)][phase];

    const int first = i - 7;
    float sum = 0.0f;
    if (first >= 0 && first + sincTaps <= frames)
    {
        const float* d = data + first;
        for (int t = 0; t < sincTaps; ++t)
            sum += d[t] * taps[t];
        return sum;
    }

    // Near either end the missing frames count as silence.
    for (int t = 0; t < sincTaps; ++t)
    {
        const int k = first + t;
        if (k >= 0 && k < frames)
            sum += data[k] * taps[t];
    }
    return sum;
}

int sincTableForRatio (double ratio) noexcept
{
    const double q = ratio > 1.0 ? 1.0 / ratio : 1.0;
    const long row = std::lround (30.0 * (std::max (q, 0.5) - 0.5));
    return (int)std::clamp (row, 0L, (long)(sincRows - 1));
}
} // namespace tw::core
