#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Drawing shared by the controls and the pages: keys, lamps, etched lines and
// the logotype, so every surface of the panel looks like the same instrument.

namespace tw::ui
{
/** A light key; `alpha` scales every colour, a tint with non-zero alpha pulls
    the face 28 % towards it. */
void drawKeyFace (juce::Graphics& g, juce::Rectangle<float> area, bool down, bool hover, float alpha = 1.0f,
                  juce::Colour tint = juce::Colours::transparentBlack);

/** A small dark key with its shadow and lip; a pressed key sits 1 px lower. */
void drawDarkKey (juce::Graphics& g, juce::Rectangle<float> area, bool down, bool hover);

/** A round red lamp, glowing when lit. */
void drawLamp (juce::Graphics& g, juce::Point<float> centre, float diameter, bool lit);

/** A 2 px engraved line: dark edge above, light line below. */
void drawEtchedLine (juce::Graphics& g, float x1, float x2, float y);

/** The maker's two-word logotype, the first word `size` high. */
void drawLogotype (juce::Graphics& g, juce::Rectangle<float> area, float size, juce::Justification justification);

/** Graphics::fillRoundedRectangle for a large panel, with the same pixels:
    the straight parts are filled as rectangles and only the four corners as a
    path, each clipped to its own corner. A path filled through a clip of many
    small rectangles (a window repainting thin strips of a live display) costs
    far more than its area; rectangles cost only the area they cover. */
void fillRoundedPanel (juce::Graphics& g, juce::Rectangle<float> area, float radius);

/** Graphics::drawRoundedRectangle for a large panel, split like fillRoundedPanel. */
void outlineRoundedPanel (juce::Graphics& g, juce::Rectangle<float> area, float radius, float thickness);

/** What a full-window page draws first: the whole page dimmed (screenDeep at
    alpha 0x99), then `panel` filled in the page's panel colour and outlined
    in screenDeep, 2 wide, corner 8. */
void paintPageFrame (juce::Graphics& g, const juce::Component& page, juce::Rectangle<int> panel);

/** The plain 12 px font of small texts. */
juce::Font smallFont();
} // namespace tw::ui
