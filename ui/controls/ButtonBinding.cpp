/*
 * Keeps a toggle button and a switch parameter in step through a ParameterAttachment. The
 * attachment's callback sets the toggle state, and a user's click writes 1 or 0 as one complete
 * gesture.
 */
#include "ui/controls/ButtonBinding.h"

#include "ui/controls/UserEdits.h"

namespace tw::ui
{
ButtonBinding::ButtonBinding (juce::AudioProcessorValueTreeState& s, const juce::String& parameterId, juce::Button& b)
    : state (s),
      button (b),
      attachment (*s.getParameter (parameterId), [this] (float value) { showValue (value); }, s.undoManager)
{
    attachment.sendInitialUpdate();
    button.addListener (this);
}

ButtonBinding::~ButtonBinding()
{
    button.removeListener (this);
}

void ButtonBinding::showValue (float value)
{
    // Others listening to the button still hear the change, as with JUCE's attachment.
    const juce::ScopedValueSetter<bool> fromParameter (showingValue, true);
    button.setToggleState (value >= 0.5f, juce::sendNotificationSync);
}

void ButtonBinding::buttonClicked (juce::Button*)
{
    // A click raised by showValue comes from the parameter, so it neither stamps a user edit nor
    // writes the value back.
    if (showingValue)
        return;
    stampUserEdit (state);
    if (onUserEdit)
        onUserEdit();
    attachment.setValueAsCompleteGesture (button.getToggleState() ? 1.0f : 0.0f);
}
} // namespace tw::ui
