#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace tw::ui
{
/** Binds a combo box to a choice parameter both ways, as JUCE's combo box
    attachment does (item i of n is the normalised value i / (n - 1)). The
    user's pick arrives from the box's popup, a window of its own and maybe
    long after the press that opened it, so the pick itself stamps the user's
    edit and calls onUserEdit before the parameter is written; a change from
    the parameter does neither (the box's own onChange hears both). The
    parameter must exist. */
class ComboBoxBinding : private juce::ComboBox::Listener
{
public:
    ComboBoxBinding (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::ComboBox& box);
    ~ComboBoxBinding() override;

    std::function<void()> onUserEdit;

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void showValue (float value);

    juce::AudioProcessorValueTreeState& state;
    juce::ComboBox& box;
    juce::RangedAudioParameter& parameter;
    juce::ParameterAttachment attachment;
    bool showingValue = false;

    JUCE_DECLARE_NON_COPYABLE (ComboBoxBinding)
};
} // namespace tw::ui
