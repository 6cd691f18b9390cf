/*
 * Keeps a combo box and a choice parameter in step through a ParameterAttachment. The attachment's
 * callback selects the matching item, and the user's pick writes the item's value back as one
 * complete gesture.
 */
#include "ui/controls/ComboBoxBinding.h"

#include "ui/controls/UserEdits.h"

namespace tw::ui
{
ComboBoxBinding::ComboBoxBinding (juce::AudioProcessorValueTreeState& s, const juce::String& parameterId,
                                  juce::ComboBox& b)
    : state (s),
      box (b),
      parameter (*s.getParameter (parameterId)),
      attachment (parameter, [this] (float value) { showValue (value); }, s.undoManager)
{
    attachment.sendInitialUpdate();
    box.addListener (this);
}

ComboBoxBinding::~ComboBoxBinding()
{
    box.removeListener (this);
}

void ComboBoxBinding::showValue (float value)
{
    // The value is mapped to 0..1 and then to an item index. With 5 items, 0.5 normalised gives
    // round(0.5 × 4) = item 2.
    const int index = juce::roundToInt (parameter.convertTo0to1 (value) * (float) (box.getNumItems() - 1));
    if (index == box.getSelectedItemIndex())
        return;
    const juce::ScopedValueSetter<bool> fromParameter (showingValue, true);
    box.setSelectedItemIndex (index, juce::sendNotificationSync);
}

void ComboBoxBinding::comboBoxChanged (juce::ComboBox*)
{
    if (showingValue)
        return;
    stampUserEdit (state);
    if (onUserEdit)
        onUserEdit();
    const int items = box.getNumItems();
    // With one item or none the division is skipped and 0 is written.
    const float normalised = items > 1 ? (float) box.getSelectedItemIndex() / (float) (items - 1) : 0.0f;
    attachment.setValueAsCompleteGesture (parameter.convertFrom0to1 (normalised));
}
} // namespace tw::ui
