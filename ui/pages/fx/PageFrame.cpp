/*
 * Draws the effect pages' title and note text, each in the colour inkFor gives for the page and a
 * palette ink.
 */
#include "ui/pages/fx/PageFrame.h"

#include "ui/look/Palette.h"
#include "ui/look/PanelColour.h"

namespace tw::ui::fx
{
void paintPageTitle (juce::Graphics& g, const juce::Component& page, const juce::String& title,
                     juce::Rectangle<int> area)
{
    g.setColour (inkFor (page, palette::ink));
    g.setFont (juce::Font (20.0f, juce::Font::bold));
    g.drawText (title, area, juce::Justification::centredLeft, false);
}

void paintPageNote (juce::Graphics& g, const juce::Component& page, const juce::String& text, juce::Rectangle<int> area,
                    bool ellipsis)
{
    g.setColour (inkFor (page, palette::inkMuted));
    g.setFont (juce::Font (12.0f));
    // When ellipsis is set, text too long for the area ends in an ellipsis instead of being cut
    // off.
    g.drawText (text, area, juce::Justification::centredLeft, ellipsis);
}
} // namespace tw::ui::fx
