/*
 * Implements the slot copy helpers, default naming and storing, and the search for a slot that
 * matches a pattern and its values. Patterns compare through Pattern::equals, and values compare
 * within a tolerance.
 */
#include "pattern/memory/Slot.h"

#include <cmath>
#include <utility>

void Slot::copyFrom (const Slot& other)
{
    used = other.used;
    name = other.name;
    pattern = other.pattern;
    values = other.values;
}

void Slot::takeFrom (Slot& other) noexcept
{
    used = other.used;
    // After the swap, the other slot holds this slot's old name, so the source is expected to be a
    // scratch slot that is then discarded.
    name.swapWith (other.name);
    pattern = other.pattern;
    values = other.values;
}

namespace tw::core
{
juce::String defaultSlotName (int index)
{
    // Indices are zero-based, so index 0 is named "Pattern 1".
    return "Pattern " + juce::String (index + 1);
}

void storeInSlot (Slot& slot, int index, const Pattern& pattern, const PatternValues& values)
{
    if (!slot.used || slot.name.isEmpty())
        slot.name = defaultSlotName (index);

    slot.used = true;
    slot.pattern = pattern;
    slot.values = values;
}

namespace
{
// Each value must differ by strictly less than 1e-5. The negated less-than makes a NaN on either
// side fail, so a NaN value never matches.
bool valuesMatch (const PatternValues& a, const PatternValues& b) noexcept
{
    // Parameters round-trip through normalised floats, so an exact comparison
    // would miss a slot the user just recalled.
    for (int i = 0; i < PatternValues::count; ++i)
        if (!(std::abs (static_cast<double> (a[i]) - static_cast<double> (b[i])) < 1.0e-5))
            return false;

    return true;
}
} // namespace

int findMatchingSlot (const Slot (&slots)[Slot::numSlots], const Pattern& pattern, const PatternValues& values) noexcept
{
    for (int i = 0; i < Slot::numSlots; ++i)
        if (slots[i].used && Pattern::equals (slots[i].pattern, pattern) && valuesMatch (slots[i].values, values))
            return i;

    return -1;
}
} // namespace tw::core
