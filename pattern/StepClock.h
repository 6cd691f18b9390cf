#pragma once

// The step clock turns the host's transport for one block into the sixteenth
// steps that start inside it, under swing. It follows host loops that wrap
// inside a block, notices playhead jumps, and never emits a step twice while
// the host plays on. The swing formula lives here too, because the player's
// note and gate lengths and the MIDI export must place steps exactly as the
// clock does.

#include "pattern/PlayerInputs.h"

#include <cmath>
#include <cstdint>

namespace tw::core
{
/** Division rounded towards minus infinity, so negative (pre-roll) steps map
    onto bars and pattern steps the same way positive ones do. */
inline constexpr int64_t floorDiv (int64_t a, int64_t b) noexcept
{
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

/** The modulo that pairs with floorDiv: always in 0..b-1 for b > 0. */
inline constexpr int64_t floorMod (int64_t a, int64_t b) noexcept
{
    return a - floorDiv (a, b) * b;
}

/** Swing as the share of a beat pair at which the off-beat sixteenth sits:
    50 % is straight, 75 % a dotted feel; anything outside is clamped. */
inline double swingAmount (double percent) noexcept
{
    const double amount = percent / 100.0;
    return amount < 0.5 ? 0.5 : (amount > 0.75 ? 0.75 : amount);
}

/** Beat position of absolute step k: even steps stay on the grid, odd steps
    move later with swing, so only the second and fourth sixteenth of each
    beat are shifted. */
inline double stepTimeInBeats (int64_t k, double swingPercent) noexcept
{
    const int64_t pair = floorDiv (k, 2);
    const double pairStart = static_cast<double> (pair) * 0.5;
    return (k - pair * 2) == 0 ? pairStart : pairStart + swingAmount (swingPercent) * 0.5;
}

/** Beats from step k to step k + 1 under swing. */
inline double stepLengthInBeats (int64_t k, double swingPercent) noexcept
{
    return stepTimeInBeats (k + 1, swingPercent) - stepTimeInBeats (k, swingPercent);
}
} // namespace tw::core

/** One step that starts inside a block. */
struct StepTick
{
    int64_t sampleOffset = 0; // offset of the step's start inside the block
    int64_t step = 0;         // absolute sixteenth index from the song start (negative in pre-roll)
    double lengthBeats = 0.0; // beats to the next step
    double beat = 0.0;        // the step's position in beats
};

struct StepClock
{
    static constexpr int maxTicks = 64;

    /** Below every real step, so after a reset any step may play. */
    static constexpr int64_t noStep = -(int64_t (1) << 62);

    double lastEndBeat = -1.0; // where the previous call ended, -1 when cold
    int64_t lastStep = noStep; // the last step emitted

    /** Back to cold: the next playing block reports a jump. */
    void reset() noexcept
    {
        lastEndBeat = -1.0;
        lastStep = noStep;
    }

    /** The steps of one block into `ticks` (at most 64); `jumped` tells
        whether the playhead did not continue where the last call ended. */
    int collectSteps (const BlockPosition& position, double swingPercent, StepTick* ticks, bool& jumped) noexcept;

    /** The steps of one contiguous span of `spanSamples` frames starting at
        beat `spanStart`, written at `offsetBase` + their offset in the span.
        Steps from `scanStart` on count, so a step the host skipped over in a
        small gap still plays (at the span's first frame). */
    int emitSteps (double spanStart, int64_t offsetBase, int64_t spanSamples, double samplesPerBeat,
                   double swingPercent, StepTick* ticks, int count, double scanStart) noexcept;
};
