#pragma once

// The nine built-in patterns that a slot's menu offers: each is a seed that
// always rolls the same pattern, plus the handful of settings that give it
// its character; every other value keeps the caller's defaults.

#include "pattern/memory/Slot.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace tw::core
{
/** One row of the built-in table (floats in plain parameter units). */
struct FactoryPattern
{
    const char* name;
    std::uint32_t seed;
    std::int32_t style; // the "style" choice index
    float density;
    float groove;
    float swing; // percent
    float decay; // milliseconds
    float spread;
    float glitch;
    bool glitchStutter;
    bool glitchPitch;
    bool glitchReverse;
    bool glitchCrush;
    bool glitchStereo;
    std::int32_t fillEvery; // the "fillEvery" choice index
};

int getNumFactoryPatterns() noexcept;

/** The row's name; empty outside 0..8. */
juce::String getFactoryPatternName (int row);

/** The row's table entry; null outside 0..8. */
const FactoryPattern* getFactoryPattern (int row) noexcept;

/** A used slot named after the row, its pattern rolled from the row's seed,
    its values `defaults` with the row's settings; an empty slot outside 0..8. */
Slot makeFactorySlot (int row, const PatternValues& defaults);
} // namespace tw::core
