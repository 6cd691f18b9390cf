/*
 * Implements the hand edits on a Pattern copy: drawn levels and opens, ratchet counts, the sample
 * lock, and glitch and snare picks. Writers skip steps outside 0..31 and report whether anything
 * changed, so the caller writes back and records history only on a real change. Readers clamp the
 * step instead. Glitch picks keep a kind and the lock mark in one byte per step, and the clear,
 * lock and unlock operations tell hand picks from "lock all" picks by that mark alone.
 */
#include "pattern/PatternEdits.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tw::core
{
namespace
{
constexpr int numSteps = Pattern::numSteps;

bool isStep (int step) noexcept
{
    return step >= 0 && step < numSteps;
}

int clampStep (int step) noexcept
{
    return std::clamp (step, 0, numSteps - 1);
}

/** Writes `value` into every listed step in range; true when one changed. */
bool setPicks (std::uint8_t (&picks)[numSteps], const int* steps, int count, std::uint8_t value) noexcept
{
    // A null list or a count of zero or less changes nothing. Duplicate or out-of-range entries do
    // no harm, because only a value that differs counts as a change.
    if (steps == nullptr || count <= 0)
        return false;

    bool changed = false;
    for (int i = 0; i < count; ++i)
    {
        const int step = steps[i];
        if (isStep (step) && picks[step] != value)
        {
            picks[step] = value;
            changed = true;
        }
    }
    return changed;
}
} // namespace

bool clearDrawnSteps (Pattern& pattern) noexcept
{
    // Only drawn levels are checked, so a drawn open on a step whose level is 0 does not by itself
    // cause a clear.
    const bool anyDrawn = std::any_of (std::begin (pattern.drawnLevel), std::end (pattern.drawnLevel),
                                       [] (float level) { return level != 0.0f; });
    if (anyDrawn)
        pattern.clearDrawing();
    return anyDrawn;
}

bool setDrawnStep (Pattern& pattern, int step, float level, bool open) noexcept
{
    if (! isStep (step))
        return false;

    // Non-finite levels, NaN and infinity alike, become 0, which reads as "not drawn". A level of
    // 2.5 clamps to 1, a forced hit at full level.
    const float clamped = std::isfinite (level) ? std::clamp (level, -1.0f, 1.0f) : 0.0f;
    pattern.drawnLevel[step] = clamped;
    pattern.drawnOpen[step] = clamped > 0.0f && open; // a rest cannot be open
    return true;
}

float getDrawnLevel (const Pattern& pattern, int step) noexcept
{
    // Out-of-range steps read the nearest end: -3 reads step 0, and 40 reads step 31.
    const float level = pattern.drawnLevel[clampStep (step)];
    return std::isfinite (level) ? level : 0.0f; // garbage from a file reads as "not drawn"
}

bool getDrawnOpen (const Pattern& pattern, int step) noexcept
{
    return pattern.drawnOpen[clampStep (step)];
}

bool setRatchets (Pattern& pattern, int step, int count) noexcept
{
    if (! isStep (step))
        return false;

    // A count of 0 becomes 1 and a count of 12 becomes 8. Comparing through getRatchets means that
    // setting 1 on a stored 0 reports no change.
    const int wanted = std::clamp (count, 1, 8);
    if (getRatchets (pattern, step) == wanted)
        return false; // a stored 0 already reads as 1

    pattern.ratchets[step] = static_cast<std::uint8_t> (wanted);
    return true;
}

int getRatchets (const Pattern& pattern, int step) noexcept
{
    const int stored = pattern.ratchets[clampStep (step)];
    return stored == 0 ? 1 : stored;
}

void clearRatchets (Pattern& pattern) noexcept
{
    // This stores 1 rather than 0; both read as a single hit.
    std::fill (std::begin (pattern.ratchets), std::end (pattern.ratchets), std::uint8_t { 1 });
}

void randomizeRatchets (Pattern& pattern, const StepEvent (&events)[numSteps], juce::Random& random) noexcept
{
    for (int s = 0; s < numSteps; ++s)
    {
        std::uint8_t count = 1;

        if (events[s].hit)
        {
            // Rolls sit best on the off-sixteenths and towards the end of a bar.
            const float chance = 0.12f + (s % 2 != 0 ? 0.08f : 0.0f) + (s % 16 >= 12 ? 0.08f : 0.0f);
            // Example chances: step 4 gets 0.12, step 5 gets 0.20, and step 13 (odd and in the
            // last quarter of its bar) gets 0.28. Step 29 also gets 0.28, because s % 16 folds bar
            // 2 onto bar 1.
            if (random.nextFloat() < chance)
            {
                const float kind = random.nextFloat();
                // Once a roll is drawn, 55% of rolls give 2, 25% give 3, 15% give 4 and 5% give 6.
                count = kind < 0.55f ? 2 : (kind < 0.8f ? 3 : (kind < 0.95f ? 4 : 6));
            }
        }

        // Every step is written, so a hand-set count on a step that does not hit goes back to 1.
        pattern.ratchets[s] = count;
    }
}

bool setLockSamples (Pattern& pattern, bool lock) noexcept
{
    if (pattern.lockSamples == lock)
        return false;
    pattern.lockSamples = lock;
    return true;
}

bool hasLockedGlitches (const Pattern& pattern) noexcept
{
    return std::any_of (std::begin (pattern.glitchPick), std::end (pattern.glitchPick),
                        [] (std::uint8_t pick) { return (pick & Pattern::glitchLockMark) != 0; });
}

bool clearPickedGlitches (Pattern& pattern) noexcept
{
    bool changed = false;
    // Only unmarked non-zero picks are freed. Picks made by "lock all" survive here;
    // unlockAllGlitches frees those.
    for (auto& pick : pattern.glitchPick)
        if (pick != 0 && (pick & Pattern::glitchLockMark) == 0)
        {
            pick = 0;
            changed = true;
        }
    return changed;
}

void unlockAllGlitches (Pattern& pattern) noexcept
{
    for (auto& pick : pattern.glitchPick)
        if ((pick & Pattern::glitchLockMark) != 0)
            pick = 0;
}

void lockAllGlitches (Pattern& pattern, const int (&played)[numSteps]) noexcept
{
    for (int s = 0; s < numSteps; ++s)
    {
        // An existing pick, whether hand-made or already locked, is kept. Only free steps take
        // what they played.
        if (pattern.glitchPick[s] != 0)
            continue;

        const int kind = played[s];
        // Played kinds outside 1..4, such as 0, lock as "none", so the step stays glitch-free.
        // Kind 3, for example, is stored as 0x83.
        const int pick = (kind >= Pattern::glitchStutter && kind <= Pattern::glitchCrush) ? kind : Pattern::glitchNone;
        pattern.glitchPick[s] = static_cast<std::uint8_t> (pick | Pattern::glitchLockMark);
    }
}

bool setGlitchPicks (Pattern& pattern, const int* steps, int count, int pick) noexcept
{
    // Clamping to 0..5 keeps the mark bit clear, so these picks count as hand picks. A pick of 9
    // becomes 5, "none".
    return setPicks (pattern.glitchPick, steps, count, static_cast<std::uint8_t> (std::clamp (pick, 0, 5)));
}

bool clearSnarePicks (Pattern& pattern) noexcept
{
    bool changed = false;
    for (auto& pick : pattern.snarePick)
        if (pick != 0)
        {
            pick = 0;
            changed = true;
        }
    return changed;
}

bool setSnarePicks (Pattern& pattern, const int* steps, int count, int pick) noexcept
{
    // A pick of -1 becomes 0, "as knob", and 7 becomes 3, "none".
    return setPicks (pattern.snarePick, steps, count, static_cast<std::uint8_t> (std::clamp (pick, 0, 3)));
}
} // namespace tw::core
