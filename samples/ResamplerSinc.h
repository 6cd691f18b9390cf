#pragma once

// The windowed-sinc reader that the voices use to play a sample (or one of its
// mip levels) at another speed without the dullness of linear interpolation.
// One table per process: 16 cut-offs x 257 fractional phases x 16 taps, built
// once off the audio thread and only read afterwards.

namespace tw::core
{
inline constexpr int sincRows = 16;    // cut-offs 0.45 .. 0.90 of Nyquist
inline constexpr int sincPhases = 257; // fractions 0/256 .. 256/256 inclusive
inline constexpr int sincTaps = 16;    // frames i-7 .. i+8

struct SincTable
{
    float taps[sincRows][sincPhases][sincTaps];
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

/** The row to read with when playing `ratio` times faster: the cut-off follows
    1 / ratio down to half the band at a ratio of 2 (row 0); ratios of 1 or
    less read with the widest band (row 15). */
int sincTableForRatio (double ratio) noexcept;
} // namespace tw::core
