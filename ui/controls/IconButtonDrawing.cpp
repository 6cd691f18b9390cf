/*
 * Shared drawing for the icon keys: a captioned key base that returns the square where the icon
 * goes, a die face with pips, a circular arrow, and a growing wave with an arrowhead. Callers
 * paint the base first, then draw an icon into the returned square in iconInk, which drops to
 * alpha 102 when the button is disabled.
 */
#include "ui/controls/IconButtonDrawing.h"

#include "ui/look/Palette.h"

#include <cmath>

namespace tw::ui
{
int iconButtonWidth (const juce::String& caption)
{
    // The caption's width in the bold 13 pt font, plus 42 px for the icon and margins, rounded up.
    return (int) std::ceil (juce::Font (13.0f, juce::Font::bold).getStringWidthFloat (caption) + 42.0f);
}

juce::Colour iconInk (const juce::Component& button)
{
    return palette::ink.withAlpha ((juce::uint8) (button.isEnabled() ? 255 : 102));
}

juce::Rectangle<float> paintIconButtonBase (juce::Graphics& g, juce::Button& button, const juce::String& caption,
                                            bool highlighted, bool down)
{
    const float f = (float) juce::jmax (0, button.getWidth() - 2);
    const float h2 = (float) juce::jmax (0, button.getHeight() - 2);
    // Pressing moves the whole key 1 px down.
    const float t = down ? 2.0f : 1.0f;

    g.setColour (highlighted ? palette::keyFace : palette::panel.brighter (0.05f));
    g.fillRoundedRectangle (1.0f, t, f, h2, 4.0f);
    g.setColour (palette::keyShade.darker (0.25f));
    g.drawRoundedRectangle (1.5f, t + 0.5f, juce::jmax (0.0f, f - 1.0f), juce::jmax (0.0f, h2 - 1.0f), 4.0f, 1.0f);

    // The icon square is the key height less 8, capped at 26; the caption starts 13 px to the
    // right of that width.
    const float u = juce::jmin (26.0f, h2 - 8.0f);
    g.setColour (iconInk (button));
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText (caption, juce::Rectangle<float> (u + 13.0f, t, juce::jmax (0.0f, f + 1.0f - (u + 11.0f) - 4.0f), h2),
                juce::Justification::centredLeft, true);

    // The square sits at x 7, centred vertically on the key. A 30 px high key gives h2 = 28, u =
    // 20 and y = 14 + 1 − 10 = 5 when not pressed.
    return { 7.0f, h2 / 2.0f + t - u / 2.0f, u, u };
}

// Pips sit on a grid of quarter steps across the face, so (2, 2) is the centre. Counts outside
// 1..6 give no pips, which is how the blank face of the Alt look is drawn.
std::vector<juce::Point<int>> dicePipPositions (int pips)
{
    switch (pips)
    {
        case 1: return { { 2, 2 } };
        case 2: return { { 1, 1 }, { 3, 3 } };
        case 3: return { { 1, 1 }, { 2, 2 }, { 3, 3 } };
        case 4: return { { 1, 1 }, { 3, 1 }, { 1, 3 }, { 3, 3 } };
        case 5: return { { 1, 1 }, { 3, 1 }, { 1, 3 }, { 3, 3 }, { 2, 2 } };
        case 6: return { { 1, 1 }, { 3, 1 }, { 1, 2 }, { 3, 2 }, { 1, 3 }, { 3, 3 } };
        default: return {};
    }
}

void drawDiceFace (juce::Graphics& g, juce::Rectangle<float> square, int pips, bool hovered, bool down, bool enabled)
{
    const float s = square.getWidth();
    const float c = 0.2f * s;
    // A pressed face moves 1 px down and loses the shadow otherwise drawn 1.5 px below it.
    if (down)
    {
        square = square.translated (0.0f, 1.0f);
    }
    else
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 71));
        g.fillRoundedRectangle (square.translated (0.0f, 1.5f), c);
    }

    const auto face = juce::Colour (hovered ? 0xfff5f2ebu : 0xfff4f1eau);
    g.setColour (enabled ? face : face.withMultipliedAlpha (0.45f));
    g.fillRoundedRectangle (square, c);

    const float x = square.getX(), y = square.getY();
    g.setColour (palette::ink.withAlpha (enabled ? 0.85f : 0.35f));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (0.0f, s - 1.0f), juce::jmax (0.0f, s - 1.0f), c, 1.2f);

    // The pip diameter is 17% of the side, at least 2 px. A 20 px face gives 3.4 px pips centred
    // at 5, 10 and 15 px.
    const float d = juce::jmax (2.0f, 0.17f * s);
    g.setColour (palette::ink.withAlpha ((juce::uint8) (enabled ? 255 : 102)));
    for (auto p : dicePipPositions (pips))
        g.fillEllipse (x + (float) p.x * 0.25f * s - d / 2.0f, y + (float) p.y * 0.25f * s - d / 2.0f, d, d);
}

void drawCircularArrow (juce::Graphics& g, juce::Rectangle<float> square, juce::Colour colour)
{
    const float s = square.getWidth();
    const auto centre = square.getCentre();
    const float r = 0.32f * s;
    // In JUCE's angles, measured clockwise from 12 o'clock, the arc runs from 0.35π to 1.9π. This
    // leaves a 0.45π gap near the top right, where the arrowhead sits at the start point.
    const float from = 0.35f * juce::MathConstants<float>::pi, to = 1.9f * juce::MathConstants<float>::pi;

    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, r, r, 0.0f, from, to, true);
    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (juce::jmax (0.1f * s, 1.6f), juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));

    const float px = centre.x + r * std::sin (from), py = centre.y - r * std::cos (from);
    const float a = 0.75f * r;
    juce::Path head;
    head.addTriangle (px - a, py - 0.9f * a, px + 0.9f * a, py - 0.15f * a, px - 0.2f * a, py + 0.9f * a);
    g.fillPath (head);
}

void drawShuffleIcon (juce::Graphics& g, juce::Rectangle<float> square, juce::Colour colour)
{
    const float s = square.getWidth();
    const float m = 0.88f * s;
    const float x0 = square.getX() + 0.06f * s;
    const float yc = square.getCentreY();

    juce::Path wave;
    wave.startNewSubPath (x0, yc);
    juce::Point<float> last { x0, yc };
    for (int i = 1; i <= 24; ++i)
    {
        const float t = (float) i / 24.0f;
        // Twenty-four segments span 82% of m as one and a half sine periods, with an amplitude
        // that grows from 8% to 30% of m.
        last = { x0 + t * 0.82f * m, yc - std::sin (3.0f * juce::MathConstants<float>::pi * t) * (0.22f * t + 0.08f) * m };
        wave.lineTo (last);
    }
    g.setColour (colour);
    g.strokePath (wave, juce::PathStrokeType (juce::jmax (0.09f * m, 1.6f), juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded));

    const float k = 0.2f * m;
    juce::Path head;
    // The arrowhead points right from the wave's last point.
    head.addTriangle (last.x - 0.5f, last.y - 0.6f * k, last.x - 0.5f, last.y + 0.6f * k, last.x + 0.85f * k, last.y);
    g.fillPath (head);
}
} // namespace tw::ui
