#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <functional>
#include <optional>
#include <utility>

namespace tw::core
{
/** A framework parameter (float, int, choice or switch) that reads typed text
    with a reader of its own value texts (ParameterTextReaders.h) and keeps its
    value for a text the reader cannot read. The host's text field and the
    knobs both take typed text through getValueForText, so both behave alike. */
template <typename Parameter> class TextReadingParameter final : public Parameter
{
public:
    /** The typed text's value in the parameter's own units, or nothing. */
    using Reader = std::function<std::optional<float> (const juce::String&)>;

    template <typename... Arguments>
    explicit TextReadingParameter (Reader reader, Arguments&&... arguments)
        : Parameter (std::forward<Arguments> (arguments)...), read (std::move (reader))
    {
    }

    float getValueForText (const juce::String& text) const override
    {
        if (const auto typed = read (text); typed.has_value() && std::isfinite (*typed))
            return this->convertTo0to1 (*typed);
        return static_cast<const juce::AudioProcessorParameter&> (*this).getValue();
    }

private:
    const Reader read;
};
} // namespace tw::core
