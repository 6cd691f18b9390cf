/*
 * Turns a 32-value step list into text and back: each value is written with four decimals,
 * blank-separated, and reading accepts only exactly 32 blank-separated tokens, clamping each to
 * 0..1.
 */
#include "core/StepList.h"

#include <cmath>

namespace tw::core
{
juce::String writeStepList (const float (&values)[32])
{
    juce::String text;
    for (int i = 0; i < 32; ++i)
    {
        if (i > 0)
            text << ' ';
        text << juce::String (values[i], 4);
    }
    return text;
}

bool readStepList (const juce::ValueTree& tree, const juce::Identifier& property, float (&out)[32])
{
    const auto pieces = juce::StringArray::fromTokens (tree.getProperty (property).toString(), " ", "");
    if (pieces.size() != 32)
        return false;

    for (int i = 0; i < 32; ++i)
    {
        const float v = pieces[i].getFloatValue();
        // getFloatValue gives 0 for a token that is not a number. A non-finite result such as
        // "inf" becomes 0 rather than being clamped to 1.
        out[i] = std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f;
    }
    return true;
}
} // namespace tw::core
