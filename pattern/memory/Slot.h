#pragma once

// One memory slot: a named pattern together with the 38 pattern values that
// were in force when it was stored, so that a recall brings back the sound of
// the moment and not only the hits. Lives on the message thread; the audio
// thread sees slots only through the SlotBank copy, which carries no names.

#include "pattern/Pattern.h"
#include "pattern/PatternValues.h"

#include <juce_core/juce_core.h>

struct Slot
{
    static constexpr int numSlots = 16;

    bool used = false;
    juce::String name;
    Pattern pattern;
    PatternValues values; // plain (denormalised) units, PatternValues order

    /** An empty slot: not used, no name, a fresh pattern, every value 0. */
    Slot() = default;

    /** Copies all four fields. */
    void copyFrom (const Slot& other);

    /** Takes the other slot's name by exchanging the two names (no copy of
        the text) and copies the other three fields. */
    void takeFrom (Slot& other) noexcept;
};

namespace tw::core
{
/** Whether `index` names one of the sixteen slots; every slot operation
    ignores any other index. */
inline constexpr bool isSlotIndex (int index) noexcept
{
    return index >= 0 && index < Slot::numSlots;
}

/** The name a slot is given when it is stored without one: "Pattern 1" .. "Pattern 16". */
juce::String defaultSlotName (int index);

/** Stores a pattern and its values in the slot at `index`. An empty slot, or
    a used one whose name was emptied, is named after its number; a used slot
    with a name keeps it. */
void storeInSlot (Slot& slot, int index, const Pattern& pattern, const PatternValues& values);

/** The lowest index of a used slot that holds exactly `pattern` and whose
    values each lie strictly within 1e-5 of `values`; -1 when none does. A
    value that is not a number never matches. */
int findMatchingSlot (const Slot (&slots)[Slot::numSlots], const Pattern& pattern,
                      const PatternValues& values) noexcept;
} // namespace tw::core
