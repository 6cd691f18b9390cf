/*
 * A dark value box dragged vertically. paint gets the value text from the slider and asks
 * layoutText how to set it: digits beside a unit, large text or small text. The outline follows
 * the accent, and two fixed arrows at the right mark the drag direction. setUnit stores the unit
 * and repaints; layoutText only reads whether a unit is present.
 */
#include "ui/controls/NumBox.h"

#include "ui/look/Palette.h"

#include <cmath>

namespace palette = tw::ui::palette;

NumBox::NumBox (juce::Colour accentColour) : accent (accentColour)
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // A 90 px drag spans the whole range, and moves are never velocity-scaled.
    setMouseDragSensitivity (90);
    setVelocityBasedMode (false);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

NumBox::TextLayout NumBox::layoutText (const juce::String& valueText, bool hasUnit)
{
    // Only the text before the first space is tested. "4 bars" gives the head "4". A head that is
    // empty, negative or decimal fails the digit test and is shown small.
    const auto head = valueText.upToFirstOccurrenceOf (" ", false, false);
    const bool digitsOnly = head.isNotEmpty() && head.containsOnly ("0123456789");
    if (! digitsOnly)
        return { TextLayout::smallText, head };
    return { hasUnit ? TextLayout::headAndUnit : TextLayout::largeText, head };
}

void NumBox::paint (juce::Graphics& g)
{
    const float W = (float) juce::jmax (0, getWidth() - 1), H = (float) juce::jmax (0, getHeight() - 1);

    g.setColour (palette::screen);
    g.fillRoundedRectangle (0.5f, 0.5f, W, H, 4.0f);
    // The outline brightens while the mouse is over the box or dragging it.
    const bool lit = isMouseOverOrDragging();
    g.setColour (lit ? accent.brighter (0.3f) : accent);
    g.drawRoundedRectangle (0.5f, 0.5f, W, H, 4.0f, 1.5f);

    const auto text = getTextFromValue (getValue());
    const juce::Rectangle<float> area (6.5f, 2.5f, juce::jmax (0.0f, W - 12.0f), juce::jmax (0.0f, H - 4.0f));
    const auto layout = layoutText (text, unit.isNotEmpty());
    g.setColour (palette::screenInk);

    if (layout.kind == TextLayout::headAndUnit)
    {
        const juce::Font headFont (20.0f, juce::Font::bold), unitFont (12.0f, juce::Font::plain);
        const float a = std::ceil (headFont.getStringWidthFloat (layout.head));
        const float b = std::ceil (unitFont.getStringWidthFloat (unit));
        // Head, a 4 px gap and unit are centred as one group. For example, with a head 12 wide, a
        // unit 24 wide and a 60 px area, the group starts at 16.5.
        const float left = area.getX() + (area.getWidth() - (a + 4.0f + b)) / 2.0f;
        g.setFont (headFont);
        g.drawText (layout.head, juce::Rectangle<float> (left, area.getY(), a, area.getHeight()), juce::Justification::centred, false);
        g.setColour (palette::screenInkMuted);
        g.setFont (unitFont);
        // The unit's box starts 4 px lower, so the smaller font sits lower beside the large
        // digits.
        g.drawText (unit, juce::Rectangle<float> (left + a + 4.0f, area.getY() + 4.0f, b, juce::jmax (0.0f, area.getHeight() - 4.0f)),
                    juce::Justification::centredLeft, false);
    }
    else
    {
        g.setFont (juce::Font (layout.kind == TextLayout::largeText ? 20.0f : 15.0f, juce::Font::bold));
        // These cases draw the whole value text, not just the head.
        g.drawText (text, area, juce::Justification::centred, false);
    }

    // The arrows are centred 8 px inside the right edge, one above and one below the middle.
    const float cx = W + 0.5f - 8.0f, cy = H / 2.0f + 0.5f;
    juce::Path arrows;
    arrows.addTriangle (cx - 3.0f, cy - 3.0f, cx + 3.0f, cy - 3.0f, cx, cy - 7.0f);
    arrows.addTriangle (cx - 3.0f, cy + 3.0f, cx + 3.0f, cy + 3.0f, cx, cy + 7.0f);
    g.setColour (palette::screenInkMuted);
    g.fillPath (arrows);
}
