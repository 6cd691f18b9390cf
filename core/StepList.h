#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tw::core
{
/** The 32 values of a captured step list as text: four decimals each,
    separated by single blanks. */
juce::String writeStepList (const float (&values)[32]);

/** Reads a step list property; true only for exactly 32 pieces (a piece that is
    no number, or not finite, reads 0; values are clamped to 0..1). On false
    `out` is untouched. */
bool readStepList (const juce::ValueTree& tree, const juce::Identifier& property, float (&out)[32]);
} // namespace tw::core
