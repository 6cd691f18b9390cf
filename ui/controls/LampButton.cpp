/*
 * Draws and hit-tests the lamp switch. paintButton sends every paint through paintCachedContent,
 * which builds a key from the state that paintContent draws from and hands paintContent to the
 * cached layer as the drawing to run. Disabled keys reuse the same content inside a translucent
 * layer. getClickArea shapes the click zone in both layouts, and hitTest keeps presses inside it;
 * the row layout measures its caption with lampCaptionWidth.
 */
#include "ui/controls/LampButton.h"

#include "ui/look/PanelColour.h"
#include "ui/look/PanelDrawing.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace tw::ui
{
int lampCaptionWidth (const juce::String& text)
{
    // A caption holding a line break is set smaller, in 11.5 rather than 13, the same size
    // paintContent uses for two lines.
    const bool twoLines = text.containsChar ('\n');
    const juce::Font font (twoLines ? 11.5f : 13.0f, juce::Font::bold);
    int widest = 0;
    // Each line is measured on its own and rounded up, so the widest line sets the width.
    for (auto& line : juce::StringArray::fromLines (text))
        widest = juce::jmax (widest, (int) std::ceil (font.getStringWidthFloat (line)));
    return widest;
}
} // namespace tw::ui

LampButton::LampButton (const juce::String& caption, bool row) : juce::ToggleButton (caption), rowLayout (row)
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

juce::Rectangle<int> LampButton::getClickArea() const
{
    const int w = getWidth(), h = getHeight();
    if (rowLayout)
        return { 0, 0, juce::jmax (0, juce::jmin (tw::ui::lampCaptionWidth (getButtonText()) + 46, w)), h };

    const int t = (int) std::ceil (juce::Font (13.0f, juce::Font::bold).getStringWidthFloat (getButtonText()));
    // Stacked, the zone is at least 42 wide, or the caption plus 8, and is centred. For example, a
    // 50 px caption in an 80 px button gives a 58 px zone starting at x 11.
    const int b = juce::jmin (t < 35 ? 42 : t + 8, w);
    return { (w - b) / 2, 0, b, h };
}

bool LampButton::hitTest (int x, int y)
{
    // A press outside the zone makes hitTest return false, so the press goes to whatever lies
    // behind the button.
    return getClickArea().contains (x, y);
}

void LampButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (isEnabled())
    {
        paintCachedContent (g, highlighted, down);
        return;
    }
    // The content is drawn the same way whether the button is enabled or not; disabled, it is
    // simply composited at 0.45 alpha.
    g.beginTransparencyLayer (0.45f);
    paintCachedContent (g, highlighted, down);
    g.endTransparencyLayer();
}

void LampButton::paintCachedContent (juce::Graphics& g, bool highlighted, bool down)
{
    tw::ui::LayerKey key;
    // The key covers toggle, hover, press, lamp, layout, caption and ink.
    key.add (getToggleState()).add (highlighted).add (down).add (showLamp).add (rowLayout).add (getButtonText());
    key.add (tw::ui::inkFor (*this, tw::ui::palette::ink));
    contentLayer.draw (g, getLocalBounds(), key,
                       [this, highlighted, down] (juce::Graphics& layer) { paintContent (layer, highlighted, down); });
}

void LampButton::paintContent (juce::Graphics& g, bool highlighted, bool down)
{
    const bool on = getToggleState();
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto caption = getButtonText();
    const bool twoLines = caption.containsChar ('\n');
    const auto ink = tw::ui::inkFor (*this, tw::ui::palette::ink);
    const int style = on ? juce::Font::bold : juce::Font::plain;

    if (rowLayout)
    {
        const float m = h / 2.0f;
        if (showLamp)
            tw::ui::drawLamp (g, { 5.0f, m }, 8.0f, on);
        tw::ui::drawDarkKey (g, { 14.0f, m - 8.0f, 22.0f, 15.0f }, on || down, highlighted);

        g.setColour (ink);
        g.setFont (juce::Font (twoLines ? 11.5f : 13.0f, style));
        const int textWidth = juce::jmax (0, getWidth() - 42);
        // Two lines sit in a 25 px band centred vertically and are never shrunk; a single line may
        // shrink to 0.8 to fit.
        if (twoLines)
            g.drawFittedText (caption, 42, (getHeight() - 25) / 2, textWidth, 25, juce::Justification::centredLeft, 2, 1.0f);
        else
            g.drawFittedText (caption, 42, 0, textWidth, getHeight(), juce::Justification::centredLeft, 1, 0.8f);
        return;
    }

    const float cx = w / 2.0f;
    // The stacked key is 34 wide, or 6 less than a narrower button.
    const float k = juce::jmin (34.0f, w - 6.0f);
    if (showLamp)
        tw::ui::drawLamp (g, { cx, 7.0f }, 9.0f, on);
    tw::ui::drawDarkKey (g, { cx - k / 2.0f, 15.0f, k, 26.0f }, on || down, highlighted);

    g.setColour (ink);
    g.setFont (juce::Font (13.0f, style));
    // The caption starts at 43, just under the key, which ends at 41 (15 + 26).
    g.drawFittedText (caption, 0, 43, getWidth(), juce::jmax (0, getHeight() - 43), juce::Justification::centredTop, 1, 0.8f);
}
