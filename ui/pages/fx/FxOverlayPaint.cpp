/*
 * Paints both modes of the effect page from values that layout and the timer have already stored.
 * It draws the frame and title, then either the EQ's band buttons, bell strip and bell dots, or
 * the clipper's transfer curve. Painting reads cached texts, drawn values and the graph's
 * selection and band states, and no parameter itself. What shows therefore changes once tick has
 * refreshed those caches and asked for a repaint.
 */
#include "ui/pages/fx/FxOverlay.h"

#include "ui/look/Palette.h"
#include "ui/look/PanelColour.h"
#include "ui/pages/fx/EqGraph.h"
#include "ui/look/PanelDrawing.h"
#include "ui/pages/fx/PageFrame.h"

#include <cmath>

namespace palette = tw::ui::palette;

void FxOverlay::paint (juce::Graphics& g)
{
    tw::ui::paintPageFrame (g, *this, panel);
    const int titleWidth = mode == eqMode ? 50 : 120;
    tw::ui::fx::paintPageTitle (g, *this, mode == eqMode ? "eq" : "clipper",
                                { panel.getX() + 18, panel.getY() + 10, titleWidth, 30 });

    if (mode == eqMode)
    {
        tw::ui::fx::paintPageNote (g, *this, "after random pan, before up/down, width and the clipper. Not saved in slots.",
                                   { analyserLamp.getRight() + 16, panel.getY() + 10, 520, 30 });
        paintEq (g);
    }
    else
    {
        const int from = panel.getX() + 118;
        // The note ends 10 px left of the reset button, clamped at zero width, and uses an
        // ellipsis so long text cannot run under the buttons.
        tw::ui::fx::paintPageNote (g, *this, "after the EQ, before the volume and the limiter. Not saved in slots.",
                                   { from, panel.getY() + 10, juce::jmax (resetButton.getX() - 10 - from, 0), 30 }, true);
        tw::ui::fx::paintPageNote (g, *this, curveCaption(), getCurveCaptionBounds(), true);
        paintCurveBox (g);
    }
}

void FxOverlay::paintEq (juce::Graphics& g)
{
    const auto ink = tw::ui::inkFor (*this, palette::ink);
    g.setFont (juce::Font (12.0f));
    for (int band = 0; band < numMainBands; ++band)
    {
        const auto button = bandButtons[(size_t)band].toFloat();
        // The band selected in the graph gets the key face; the others get the shade at alpha
        // 0x80, about half.
        g.setColour (band == graph->selectedBand ? palette::keyFace : palette::keyShade.withAlpha ((juce::uint8)0x80));
        g.fillRoundedRectangle (button, 4.0f);
        g.setColour (EqGraph::bandColour (band));
        // A 3 px strip in the band's colour, inset 6 px from each side.
        g.fillRect (button.getX() + 6.0f, button.getY(), juce::jmax (button.getWidth() - 12.0f, 0.0f), 3.0f);
        g.setColour (ink);
        // The value text starts 24 px down, below the lamp row that layout places at the top of
        // the button.
        g.drawText (bandTexts[(size_t)band],
                    juce::Rectangle<float> (button.getX() + 8.0f, button.getY() + 24.0f,
                                            juce::jmax (button.getWidth() - 16.0f, 0.0f), button.getHeight() - 24.0f),
                    juce::Justification::centredLeft, true);
    }

    const int selected = graph->selectedBand;
    // The whole strip lights up whenever any bell is selected.
    const bool bellSelected = selected >= EqGraph::firstBell && selected < EqGraph::numBands;
    g.setColour (bellSelected ? palette::keyFace : palette::keyShade.withAlpha ((juce::uint8)0x80));
    g.fillRoundedRectangle (bellStrip.toFloat(), 4.0f);

    g.setFont (juce::Font (11.0f, juce::Font::bold));
    for (int i = 0; i < numBells; ++i)
    {
        const int bell = EqGraph::firstBell + i;
        // Bells that are off leave their slot blank, and mouseDown ignores clicks there.
        if (!graph->isBandOn (bell))
            continue;
        const auto b = bellButtons[(size_t)i].toFloat();
        g.setColour (EqGraph::bandColour (bell));
        g.fillEllipse (b.getX() + 1.0f, b.getY() + 1.0f, 18.0f, 18.0f);
        g.setColour (palette::screen);
        g.drawText (juce::String (bell + 1), b, juce::Justification::centred, false);
        if (bell == selected)
        {
            g.setColour (ink);
            // The selection ring is 23 px across, around the 18 px dot.
            g.drawEllipse (b.getX() - 1.5f, b.getY() - 1.5f, 23.0f, 23.0f, 1.0f);
        }
    }

    g.setColour (ink);
    g.setFont (juce::Font (12.0f));
    const auto strip = bellStrip.toFloat();
    g.drawText (bellLine,
                juce::Rectangle<float> (strip.getX() + 8.0f, strip.getY() + 24.0f, juce::jmax (strip.getWidth() - 16.0f, 0.0f),
                                        strip.getHeight() - 24.0f),
                juce::Justification::centredLeft, true);
}

juce::String FxOverlay::curveCaption()
{
    // The drawing leaves out the output knob and auto gain, which only scale what comes out.
    return "the curve, before auto gain and output";
}

void FxOverlay::paintCurveBox (juce::Graphics& g) const
{
    const auto box = curveBox.toFloat();
    const float x0 = box.getX(), y0 = box.getY();
    g.setColour (palette::screen);
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (palette::gridFaint);
    // The constants assume the 230 px square box from layOutClipper, with 115 as its centre, so
    // changing that size means changing them too.
    g.drawLine (x0, y0 + 115.0f, x0 + 230.0f, y0 + 115.0f, 1.0f);
    g.drawLine (x0 + 115.0f, y0, x0 + 115.0f, y0 + 230.0f, 1.0f);
    g.setColour (palette::grid);
    // The diagonal is unity, output equal to input.
    g.drawLine (x0, y0 + 230.0f, x0 + 230.0f, y0, 1.0f);

    const bool on = drawnOn > 0.5f;
    // Drive in dB becomes linear gain: 18 dB gives 10^0.9, about 7.94. A negative drive counts as
    // 0 dB, gain 1.
    const float driveGain = std::pow (10.0f, juce::jmax (drawnDrive, 0.0f) / 20.0f);
    const float c = juce::jlimit (0.0f, 1.0f, drawnCurve);
    juce::Path curve;
    for (int i = 0; i <= 200; ++i)
    {
        // 201 points, with u running from -1 to +1 in steps of 0.01.
        const float u = 2.0f * (float)i / 200.0f - 1.0f;
        float out = u;
        if (on)
        {
            const float v = u * driveGain;
            // Blends a soft tanh with a hard clip by c. At c = 0 the curve is all tanh, at c = 1
            // all hard. For example, u = 0.5 with gain 1 and c = 0.5 gives 0.5 * 0.462 + 0.5 *
            // 0.5, about 0.481. When the clipper is off, out stays u and the curve lies on the
            // diagonal.
            out = std::tanh (v) * (1.0f - c) + juce::jlimit (-1.0f, 1.0f, v) * c;
        }
        // Output +1 maps to the top of the box and -1 to the bottom, since screen y grows
        // downward.
        const juce::Point<float> p (x0 + (float)i / 200.0f * 230.0f, y0 + 115.0f - out * 115.0f);
        if (i == 0)
            curve.startNewSubPath (p);
        else
            curve.lineTo (p);
    }
    g.setColour (on ? palette::red.brighter (0.3f) : palette::screenInkMuted);
    g.strokePath (curve, juce::PathStrokeType (2.0f));
}
