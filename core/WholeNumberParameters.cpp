/*
 * Builds the whole-number ranges that IntParameter and ChoiceParameter hand out from
 * getNormalisableRange, so that a non-finite normalised or plain value resolves to the parameter's
 * default rather than to JUCE's rounding of NaN. Each constructor passes its bounds and its
 * default plain value to wholeNumberRange, and the range lives as a const member for the
 * parameter's lifetime.
 */
#include "core/WholeNumberParameters.h"

#include <cmath>

namespace tw::core
{
namespace
{
/** JUCE's whole-number range from start to end in steps of 1, except that a
    value that is not a number stands for `fallback`. */
juce::NormalisableRange<float> wholeNumberRange (float start, float end, float fallback)
{
    // The fallback is swapped in before clamping and rounding, because jlimit and roundToInt would
    // otherwise act on the NaN itself.
    auto finite = [fallback] (float v) { return std::isfinite (v) ? v : fallback; };
    juce::NormalisableRange<float> range{
        start, end,
        [fallback] (float low, float high, float proportion)
        { return std::isfinite (proportion) ? juce::jlimit (low, high, proportion * (high - low) + low) : fallback; },
        [finite] (float low, float high, float value)
        { return juce::jlimit (0.0f, 1.0f, (finite (value) - low) / (high - low)); },
        [finite] (float low, float high, float value)
        { return (float) juce::roundToInt (juce::jlimit (low, high, finite (value))); }
    };
    range.interval = 1.0f;
    return range;
}
} // namespace

IntParameter::IntParameter (const juce::ParameterID& id, const juce::String& displayName, int minimum, int maximum,
                            int defaultPlain, const juce::AudioParameterIntAttributes& attributes)
    : juce::AudioParameterInt (id, displayName, minimum, maximum, defaultPlain, attributes),
      finiteRange (wholeNumberRange ((float) minimum, (float) maximum, (float) defaultPlain))
{
}

// Choice indices run from 0 to the last entry, so three entries give 0..2, with the default index
// standing in for NaN.
ChoiceParameter::ChoiceParameter (const juce::ParameterID& id, const juce::String& displayName,
                                  const juce::StringArray& entries, int defaultIndex)
    : juce::AudioParameterChoice (id, displayName, entries, defaultIndex),
      finiteRange (wholeNumberRange (0.0f, (float) (entries.size() - 1), (float) defaultIndex))
{
}
} // namespace tw::core
