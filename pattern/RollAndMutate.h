#pragma once

#include "pattern/GeneratorSettings.h"
#include "pattern/Pattern.h"

#include <cstdint>

// Rolling draws a completely new pattern; mutating re-draws part of it,
// sparing the steps that carry the style's character. Both only write genes
// (what the pattern then plays is the step generator's business) and both
// draw from one xorshift32 state, one float per draw, so the same state
// always gives the same pattern.

namespace tw::core
{
/** Draws per roll: 32 steps x 10 genes, 4 global genes, 1 style. */
inline constexpr int drawsPerRoll = Pattern::numSteps * StepGenes::numGenes + Pattern::numGlobalGenes + 1;

/** Ten draws into genes 0..9 in order. */
void rollStepGenes (StepGenes& genes, std::uint32_t& state) noexcept;

/** A new pattern in place: every gene, the global genes (kept, though still
    drawn, with lockSamples, as is every gene 5), the rolled style; clears
    the drawing. Glitch picks, ratchets, snare picks and lockSamples stay. */
void rollPattern (Pattern& pattern, std::uint32_t& state) noexcept;

/** Re-rolls up to round (32 x amount) steps (at least 1) in place, sparing
    anchor steps of the effective style `style` (1..13) by the `anchor`
    amount, and now and then a global gene and the rolled style. Returns the
    number of steps re-rolled; an amount of 0 or less changes and draws nothing. */
int mutatePattern (Pattern& pattern, std::uint32_t& state, float amount, int style, float anchor) noexcept;

/** The user's mutation ("M"): the settings' effective style and anchor, and
    an amount of at least 0.05 so that a mutation always changes a step. */
int mutatePatternAsUser (Pattern& pattern, std::uint32_t& state, const GeneratorSettings& settings) noexcept;

/** A state from a seed: 0 becomes 0x9e3779b9, then two xorshift32 rounds. */
std::uint32_t seededRandomState (std::uint32_t seed) noexcept;

/** The first roll state of a new instance: the wall-clock milliseconds
    (truncated to 32 bits) mixed with the low 32 bits of the instance's
    address, so two instances made in the same millisecond still differ. */
std::uint32_t initialRandomState (std::uint32_t wallClockMs, std::uint32_t addressLow) noexcept;

/** Before each user roll: one round, the millisecond counter mixed in (a
    zero result becomes 0x9e3779b9), then two more rounds. */
void mixClockIntoRollState (std::uint32_t& state, std::uint32_t millisecondCounter) noexcept;
} // namespace tw::core
