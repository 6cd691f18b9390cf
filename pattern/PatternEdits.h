#pragma once

#include "pattern/Pattern.h"
#include "common/StepEvent.h"

namespace juce
{
class Random;
}

// The user's hand edits of a pattern, as pure operations on a copy. The
// processor takes its copy under the pattern cell's lock, calls one of these,
// and writes the copy back (and pushes the roll history) as the result says:
// an operation returning bool tells whether anything changed.
// Steps outside 0..31 are ignored by the writers; the readers clamp them.

namespace tw::core
{
/** Clears every drawn level and drawn open hat when some step has a drawn
    level; returns false (and leaves the pattern alone, drawn opens included)
    when every drawn level is 0. */
bool clearDrawnSteps (Pattern& pattern) noexcept;

/** Draws one step: level clamped -1..1 (not a number reads as 0), open only
    together with a positive level. False for a step outside 0..31. */
bool setDrawnStep (Pattern& pattern, int step, float level, bool open) noexcept;

/** The drawn level of a step (clamped to 0..31); not a number reads as 0. */
float getDrawnLevel (const Pattern& pattern, int step) noexcept;
bool getDrawnOpen (const Pattern& pattern, int step) noexcept;

/** Sets one step's ratchet count, clamped 1..8; false when the stored count
    (0 reads as 1) already equals it or the step is outside 0..31. */
bool setRatchets (Pattern& pattern, int step, int count) noexcept;

/** The stored count of a step (clamped to 0..31), 0 read as 1. */
int getRatchets (const Pattern& pattern, int step) noexcept;

/** Every step's count back to 1. */
void clearRatchets (Pattern& pattern) noexcept;

/** Random ratchet counts for the steps that hit in `events` (counts 2, 3, 4
    or 6, more likely on odd steps and at the end of a bar); other steps get 1. */
void randomizeRatchets (Pattern& pattern, const StepEvent (&events)[Pattern::numSteps], juce::Random& random) noexcept;

/** Sets the flag; true when it changed. */
bool setLockSamples (Pattern& pattern, bool lock) noexcept;

/** Whether any glitch pick carries the "lock all" mark. */
bool hasLockedGlitches (const Pattern& pattern) noexcept;

/** Frees every hand-picked glitch (1..127 without the mark); true when one changed. */
bool clearPickedGlitches (Pattern& pattern) noexcept;

/** Frees every pick carrying the "lock all" mark. */
void unlockAllGlitches (Pattern& pattern) noexcept;

/** Every free step takes the glitch it played last (1..4, or 5 "none" for
    anything else), with the mark; `played` holds the last pass's kinds. */
void lockAllGlitches (Pattern& pattern, const int (&played)[Pattern::numSteps]) noexcept;

/** Gives each listed step in 0..31 the glitch pick `pick` (clamped 0..5,
    unmarked); true when one changed. */
bool setGlitchPicks (Pattern& pattern, const int* steps, int count, int pick) noexcept;

/** Every snare pick back to 0; true when one changed. */
bool clearSnarePicks (Pattern& pattern) noexcept;

/** Gives each listed step in 0..31 the snare pick `pick` (clamped 0..3);
    true when one changed. */
bool setSnarePicks (Pattern& pattern, const int* steps, int count, int pick) noexcept;
} // namespace tw::core
