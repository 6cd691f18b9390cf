#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// JUCE's integer and choice parameters turn a value that is not a number into
// 0 (its rounding of NaN), whatever their range: a host sending NaN would set
// "loopEnd" to a one-step loop and every choice to its first entry. Every
// other parameter keeps the NaN, which the engines read as the default
// (ParameterTable), so these read NaN as their default too. Finite values map
// exactly as JUCE maps them.

namespace tw::core
{
class IntParameter : public juce::AudioParameterInt
{
public:
    IntParameter (const juce::ParameterID& id, const juce::String& displayName, int minimum, int maximum,
                  int defaultPlain, const juce::AudioParameterIntAttributes& attributes);

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return finiteRange; }

private:
    const juce::NormalisableRange<float> finiteRange;
};

class ChoiceParameter : public juce::AudioParameterChoice
{
public:
    ChoiceParameter (const juce::ParameterID& id, const juce::String& displayName, const juce::StringArray& entries,
                     int defaultIndex);

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return finiteRange; }

private:
    const juce::NormalisableRange<float> finiteRange;
};
} // namespace tw::core
