#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace tw::ui
{
/** A slider's parameter attachment that also keeps the host's gesture paired
    when it is destroyed while the slider is being dragged (an editor closed
    mid-drag): JUCE's own attachment would leave that gesture open for ever.
    Every change the user makes (a drag, a click, the wheel, a typed value,
    a double-click back to the default) starts with the slider's drag start,
    which a change from the parameter never sends: there it stamps the user's
    edit and calls onUserEdit.
    Construct it exactly like juce::AudioProcessorValueTreeState::SliderAttachment. */
class SliderBinding : public juce::AudioProcessorValueTreeState::SliderAttachment, private juce::Slider::Listener
{
public:
    SliderBinding (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Slider& slider);
    ~SliderBinding();

    /** Called when the user begins a change of the slider, before it is written. */
    std::function<void()> onUserEdit;

private:
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override { dragging = false; }

    juce::AudioProcessorValueTreeState& state;
    juce::Slider& slider;
    juce::RangedAudioParameter* parameter = nullptr;
    bool dragging = false;
};
} // namespace tw::ui
