#include "ui/controls/SliderBinding.h"

namespace tw::ui
{
SliderBinding::SliderBinding (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Slider& s)
    : juce::AudioProcessorValueTreeState::SliderAttachment (state, parameterId, s),
      slider (s),
      parameter (state.getParameter (parameterId))
{
    slider.addListener (this);
}

SliderBinding::~SliderBinding()
{
    slider.removeListener (this);
    if (dragging && parameter != nullptr)
        parameter->endChangeGesture();
}
} // namespace tw::ui
