#pragma once

// The windowed-sinc reader that the voices use to play a sample (or one of its
// mip levels) at another speed without the dullness of linear interpolation.
// One table per process: 16 cut-offs x 257 fractional phases x 16 taps, built
// once off the audio thread and only read afterwards.

#include <algorithm>
#include <cmath>

namespace tw::core
{
inline constexpr int sincRows = 16;    // cut-offs 0.45 .. 0.90 of Nyquist
inline constexpr int sincPhases = 257; // fractions 0/256 .. 256/256 inclusive
inline constexpr int sincTaps = 16;    // frames i-7 .. i+8

/** One cut-off's taps: sincTaps per phase. */
using SincRowTaps = float[sincPhases][sincTaps];

struct SincTable
{
    SincRowTaps taps[sincRows];
};

/** sin(pi x) / (pi x), 1 near 0. */
double sinc (double x) noexcept;

/** Modified Bessel function of the first kind, order 0, by its power series. */
double besselI0 (double x) noexcept;

/** Kaiser window at u in -1..1 (0 outside) with shape `beta`. */
double kaiserWindow (double u, double beta) noexcept;

/** Fills `table`: per row a cut-off of 0.45 + 0.03 row, Kaiser window (beta 7,
    half-width 8), each phase normalised to unity gain at DC. */
void buildSincTable (SincTable& table) noexcept;

/** The process-wide table, built on first use (thread-safe). Allocates on the
    first call only: never make that call on the audio thread. */
const SincTable& sincTable();

/** Builds the table if needed and makes it visible to sincInterpolate().
    Call from prepare, before any audio thread reads. */
void installSincTable();

/** The value of `data` at a fractional `position` through row `row`; frames
    outside 0..frames-1 count as 0. Returns 0 until installSincTable() has run.
    Audio-thread safe: 16 multiply-adds, no allocation. */
float sincInterpolate (const float* data, int frames, double position, int row) noexcept;

/** Row `row` (clamped to the table) of the table installSincTable() made
    visible, or null before that. One atomic load: a caller that reads many
    frames through one row looks the row up once per block, not per frame. */
const SincRowTaps* publishedSincRow (int row) noexcept;

/** The sum of sincInterpolateRow where some of the taps from frame `first`
    on fall outside 0..frames-1: those frames count as silence. Out of line,
    as only the first and last few frames of a sample take it. */
float sincInterpolateEdge (const float* data, int frames, int first, const float* taps) noexcept;

/** sincInterpolate through a row already looked up (not null). Inline, as the
    voices read through it once per frame and the call would cost as much as
    the arithmetic around it. */
inline float sincInterpolateRow (const float* data, int frames, double position, const SincRowTaps& rowTaps) noexcept
{
    if (data == nullptr || frames < 1)
        return 0.0f;
    // Every tap would fall outside the data (this also rejects NaN).
    if (!(position > -9.0 && position < (double)frames + 8.0))
        return 0.0f;

    const double floorPos = std::floor (position);
    const int i = (int)floorPos;
    // Rounded to the nearest of 257 phases: a fraction of 0.999 takes phase 256,
    // the last entry of this frame's row, rather than the next frame's phase 0.
    const int phase = std::clamp ((int)((position - floorPos) * 256.0 + 0.5), 0, sincPhases - 1);
    const float* taps = rowTaps[phase];

    const int first = i - 7;
    if (first < 0 || first + sincTaps > frames)
        return sincInterpolateEdge (data, frames, first, taps);

    // Summed in tap order, one tap after the other, so the result does not
    // depend on how the compiler schedules the multiplies.
    const float* d = data + first;
    float sum = 0.0f;
    for (int t = 0; t < sincTaps; ++t)
        sum += d[t] * taps[t];
    return sum;
}

/** Four reads through one row: out[j] is exactly sincInterpolateRow (data,
    frames, positions[j], rowTaps). The four tap sums run side by side in
    the lanes of a vector, each still added in tap order, so the results are
    the same bits while the four chains of sixteen additions overlap. */
void sincInterpolateRow4 (const float* data, int frames, const double* positions, const SincRowTaps& rowTaps,
                          float* out) noexcept;

/** The row to read with when playing `ratio` times faster: the cut-off follows
    1 / ratio down to half the band at a ratio of 2 (row 0); ratios of 1 or
    less read with the widest band (row 15). */
int sincTableForRatio (double ratio) noexcept;
} // namespace tw::core
