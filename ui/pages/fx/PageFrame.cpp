#include "ui/pages/fx/PageFrame.h"

#include "ui/look/Palette.h"
#include "ui/look/PanelColour.h"
#include "ui/look/PanelDrawing.h"

namespace tw::ui::fx
{
void paintPageFrame (juce::Graphics& g, const juce::Component& page, juce::Rectangle<int> panel)
{
    g.fillAll (palette::screenDeep.withAlpha ((juce::uint8)0x99));
    const auto area = panel.toFloat();
    g.setColour (panelColourOf (page));
    fillRoundedPanel (g, area, 8.0f);
    g.setColour (palette::screenDeep);
    outlineRoundedPanel (g, area, 8.0f, 2.0f);
}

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
    g.drawText (text, area, juce::Justification::centredLeft, ellipsis);
}
} // namespace tw::ui::fx
