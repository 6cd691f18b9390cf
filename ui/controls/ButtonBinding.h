#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace tw::ui
{
/** Binds a toggle button to a switch parameter both ways, as JUCE's button
    attachment does. The button's own click callback also fires when the
    parameter changes from elsewhere (the host, undo, a preset), so whatever
    answers only the user's click hangs off onUserEdit instead: it runs when
    the user clicks, before the parameter is written, and the user's edit is
    stamped with it. The parameter must exist. */
class ButtonBinding : private juce::Button::Listener
{
public:
    ButtonBinding (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Button& button);
    ~ButtonBinding() override;

    std::function<void()> onUserEdit;

private:
    void buttonClicked (juce::Button*) override;
    void showValue (float value);

    juce::AudioProcessorValueTreeState& state;
    juce::Button& button;
    juce::ParameterAttachment attachment;
    bool showingValue = false;

    JUCE_DECLARE_NON_COPYABLE (ButtonBinding)
};
} // namespace tw::ui
