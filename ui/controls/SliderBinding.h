#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tw::ui
{
/** A slider's parameter attachment that also keeps the host's gesture paired
    when it is destroyed while the slider is being dragged (an editor closed
    mid-drag): JUCE's own attachment would leave that gesture open for ever.
    Construct it exactly like juce::AudioProcessorValueTreeState::SliderAttachment. */
class SliderBinding : public juce::AudioProcessorValueTreeState::SliderAttachment, private juce::Slider::Listener
{
public:
    SliderBinding (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Slider& slider);
    ~SliderBinding();

private:
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override { dragging = true; }
    void sliderDragEnded (juce::Slider*) override { dragging = false; }

    juce::Slider& slider;
    juce::RangedAudioParameter* parameter = nullptr;
    bool dragging = false;
};
} // namespace tw::ui
