/*
 * Shared drawing for the in-window dialogs: a translucent black over the whole owner, then a
 * filled and outlined rounded panel, plus the style for the title label.
 */
#include "ui/dialogs/DialogLook.h"

namespace tw::ui
{
void paintDialogBackdrop (juce::Graphics& g, juce::Rectangle<int> whole, juce::Rectangle<int> panel)
{
    g.setColour (juce::Colour (0xb2000000));
    g.fillRect (whole);
    g.setColour (juce::Colour (0xff2a2a2a));
    // The fill and the outline use the same 10-pixel radius, so the border follows the panel's
    // edge.
    g.fillRoundedRectangle (panel.toFloat(), 10.0f);
    g.setColour (juce::Colour (0xff4a4a4a));
    g.drawRoundedRectangle (panel.toFloat(), 10.0f, 2.0f);
}

void styleDialogTitle (juce::Label& label)
{
    label.setFont (juce::Font (20.0f, juce::Font::bold));
    label.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    label.setJustificationType (juce::Justification::centred);
    label.setInterceptsMouseClicks (false, false);
}
} // namespace tw::ui
