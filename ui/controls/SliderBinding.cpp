/*
 * Puts a slider listener beside JUCE's attachment. A drag start stamps the edit and calls
 * onUserEdit, and the destructor closes a gesture that is still open.
 */
#include "ui/controls/SliderBinding.h"

#include "ui/controls/UserEdits.h"

namespace tw::ui
{
SliderBinding::SliderBinding (juce::AudioProcessorValueTreeState& s, const juce::String& parameterId, juce::Slider& sl)
    : juce::AudioProcessorValueTreeState::SliderAttachment (s, parameterId, sl),
      state (s),
      slider (sl),
      parameter (s.getParameter (parameterId))
{
    slider.addListener (this);
}

SliderBinding::~SliderBinding()
{
    slider.removeListener (this);
    // sliderDragEnded clears dragging, so this runs only for a drag that never ended.
    if (dragging && parameter != nullptr)
        parameter->endChangeGesture();
}

void SliderBinding::sliderDragStarted (juce::Slider*)
{
    dragging = true;
    stampUserEdit (state);
    if (onUserEdit)
        onUserEdit();
}
} // namespace tw::ui
