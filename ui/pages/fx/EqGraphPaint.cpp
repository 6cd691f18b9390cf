/*
 * Paints the graph in two levels. The rounded screen, grid, scales and analyser trace are drawn
 * afresh on every paint. The band curves, summed curve, handles, info box and bypass note go
 * through curveLayer, which redraws them only when its key changes. paint covers the component in
 * 128 px columns and skips any column the clip misses. The curves read bandPaths, sumPath and
 * fillPath as they were last built, and the bypass state comes from lastSettings.
 */
#include "ui/pages/fx/EqGraph.h"

#include "ui/pages/fx/ParameterEdits.h"
#include "ui/look/Palette.h"
#include "ui/look/PanelColour.h"
#include "ui/look/PanelDrawing.h"

namespace palette = tw::ui::palette;

namespace
{
// For example, 2000 gives "2k" and 500 gives "500"; the division is integral, so this suits only
// whole kilohertz at and above 1000.
juce::String frequencyLabel (int hz) { return hz >= 1000 ? juce::String (hz / 1000) + "k" : juce::String (hz); }
} // namespace

void EqGraph::paint (juce::Graphics& g)
{
    // The analyser moves 30 times a second; the curves, handles and texts over
    // it are drawn from a cached layer. The grid under it is cheaper drawn
    // afresh than blended from an image.
    tw::ui::LayerKey curveKey;
    // Whatever the foreground draws must appear in this key; a change to any of these values makes
    // the layer repaint, while anything left out would keep showing its cached pixels.
    curveKey.addIdentity (&getLookAndFeel()).add (pathVersion).add (lastSettings.eqOn);
    curveKey.add (selectedBand).add (hoveredBand).add (draggedBand);
    for (int band = 0; band < numBands; ++band)
    {
        const auto handle = handlePosition (band);
        curveKey.add (valueOf (bandParameterIds (band).on)).add (handle.x).add (handle.y);
    }
    // The info text carries values the rest of the key lacks, such as a bell's quality, so it
    // joins the key only while a box is shown.
    if (const int infoBand = draggedBand >= 0 ? draggedBand : hoveredBand; infoBand >= 0)
        curveKey.add (infoText (infoBand));

    // Painted column by column: an analyser frame repaints thin bands across
    // the plot, and a clip of many rectangles makes every shape drawn through
    // it cost as much as the whole plot; within a column there are only a few.
    constexpr int columnWidth = 128;
    // A 600 px wide graph is painted as 5 columns, starting at 0, 128, 256, 384 and 512.
    for (int x = 0; x < getWidth(); x += columnWidth)
    {
        const juce::Rectangle<int> column (x, 0, columnWidth, getHeight());
        if (! g.clipRegionIntersects (column))
            continue;
        // Restores the full clip before the next column, since reduceClipRegion only ever narrows
        // it.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (column);
        paintBackground (g);
        if (analyserOn)
            paintAnalyser (g);
        // The layer is given the whole bounds, and the column's clip limits what is actually
        // copied.
        curveLayer.draw (g, getLocalBounds(), curveKey, [this] (juce::Graphics& layer) { paintForeground (layer); });
    }
}

void EqGraph::paintBackground (juce::Graphics& g) const
{
    // The screen's round corners show the panel (the graph is opaque); the
    // screen is filled as rectangles with only its corners as paths, which
    // stays cheap through a clip of many bands.
    const auto bounds = getLocalBounds();
    // The corner radius. The r×r squares at the four corners are filled with the panel colour
    // first, and then the rounded screen is laid over them.
    const int r = 5;
    g.setColour (tw::ui::panelColourOf (this));
    // The top r rows and the bottom r rows, each giving its left and right corner squares.
    for (const auto rows : { bounds.withHeight (r), bounds.withTop (bounds.getBottom() - r) })
    {
        g.fillRect (rows.withWidth (r));
        g.fillRect (rows.withLeft (rows.getRight() - r));
    }
    g.setColour (palette::screen);
    tw::ui::fillRoundedPanel (g, bounds.toFloat(), (float) r);
    g.setFont (juce::Font (12.0f));
    paintGrid (g);
    // The analyser's scale sits right of the plot, clear of its trace.
    if (analyserOn)
        paintAnalyserScale (g);
}

void EqGraph::paintForeground (juce::Graphics& g) const
{
    paintCurves (g);
    paintHandles (g);
    paintInfoBox (g);

    if (!lastSettings.eqOn)
    {
        g.setColour (palette::screenInk);
        g.setFont (juce::Font (13.0f, juce::Font::bold));
        g.drawText ("EQ bypassed", plotArea.reduced (8.0f), juce::Justification::topLeft, false);
    }
}

void EqGraph::paintGrid (juce::Graphics& g) const
{
    const float top = plotArea.getY(), bottom = plotArea.getBottom();
    if (plotArea.getHeight() > 0.0f)
    {
        // The frequency lines fall at 30 to 90 Hz, 100 to 900 Hz and 1 to 9 kHz, with 10 kHz added
        // after the loop. Strong lines mark 100 Hz, 1 kHz and 10 kHz; 10 Hz is skipped because
        // that decade starts at step 3.
        for (int decade = 10; decade <= 1000; decade *= 10)
            for (int step = decade == 10 ? 3 : 1; step <= 9; ++step)
            {
                const int hz = step * decade;
                const bool strong = step == 1;
                g.setColour (strong ? palette::grid : palette::gridFaint.withAlpha (0.7f));
                // Truncating to a whole pixel keeps each 1 px line sharp instead of blended across
                // two pixels.
                g.fillRect ((float)(int)xAtFrequency ((float)hz), top, 1.0f, bottom - top);
            }
        g.setColour (palette::grid);
        g.fillRect ((float)(int)xAtFrequency (10000.0f), top, 1.0f, bottom - top);
    }

    g.setColour (palette::screenInkMuted);
    // Labels sit in 40 px boxes centred under their line, just below the plot, and are drawn even
    // when the plot has no height.
    for (int hz : { 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 })
    {
        const float x = xAtFrequency ((float)hz);
        g.drawText (frequencyLabel (hz), juce::Rectangle<float> (x - 20.0f, bottom + 1.0f, 40.0f, 12.0f),
                    juce::Justification::centred, false);
    }

    for (int db : { -18, -12, -6, 0, 6, 12, 18 })
    {
        // There are lines every 6 dB, with 0 dB in the strong grid colour; each label is
        // right-aligned in a 30 px box at the component's left edge.
        const float y = (float)(int)yAtDb ((float)db);
        g.setColour (db == 0 ? palette::grid : palette::gridFaint);
        g.fillRect (plotArea.getX(), y, plotArea.getWidth(), 1.0f);
        g.setColour (palette::screenInkMuted);
        g.drawText ((db > 0 ? "+" : "") + juce::String (db), juce::Rectangle<float> (2.0f, y - 6.0f, 30.0f, 12.0f),
                    juce::Justification::centredRight, false);
    }
}

void EqGraph::paintCurves (juce::Graphics& g) const
{
    const bool eqOn = lastSettings.eqOn;
    for (int band = 0; band < numBands; ++band)
    {
        // A band that is off draws no curve, though its handle can still show.
        if (valueOf (bandParameterIds (band).on) < 0.5f)
            continue;
        // A bypassed EQ dims every curve to 0.12; otherwise the selected band's curve is at 0.55
        // and the others are at 0.25.
        const float alpha = !eqOn ? 0.12f : (band == selectedBand ? 0.55f : 0.25f);
        g.setColour (bandColour (band).withAlpha (alpha));
        g.strokePath (bandPaths[(size_t)band], juce::PathStrokeType (1.2f));
    }

    const auto curve = eqOn ? palette::amber : palette::screenInkMuted;
    g.setColour (curve.withAlpha ((juce::uint8)0x29));
    g.fillPath (fillPath);
    g.setColour (curve);
    g.strokePath (sumPath, juce::PathStrokeType (2.2f));
}

void EqGraph::paintHandles (juce::Graphics& g) const
{
    const bool eqOn = lastSettings.eqOn;
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    for (int band = 0; band < numBands; ++band)
    {
        // Only visible bands get a handle, so a bell that is switched off shows nothing here.
        if (!isBandVisible (band))
            continue;
        const auto centre = handlePosition (band);
        // A handle grows from 7.5 to 9 px radius when it is selected, hovered or dragged.
        const bool big = band == selectedBand || band == hoveredBand || band == draggedBand;
        const float radius = big ? 9.0f : 7.5f;
        const auto circle = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
        const auto colour = eqOn ? bandColour (band) : palette::screenInkMuted;
        const bool on = isBandOn (band);

        // An on band is a filled disc with its number in the screen colour; an off band is a
        // hollow ring with its number in the band colour.
        g.setColour (on ? colour : palette::screen);
        g.fillEllipse (circle);
        if (!on)
        {
            g.setColour (colour);
            g.drawEllipse (circle, 1.5f);
        }
        g.setColour (on ? palette::screen : colour);
        // Numbers count from 1, so band 0 shows "1".
        g.drawText (juce::String (band + 1), circle, juce::Justification::centred, false);

        if (band == selectedBand)
        {
            g.setColour (palette::screenInk);
            g.drawEllipse (circle.expanded (3.0f), 1.0f);
        }
    }
}

juce::String EqGraph::infoText (int band) const
{
    const auto ids = bandParameterIds (band);
    auto text = juce::String (band + 1) + " " + bandName (band) + "  "
                + tw::ui::fx::valueTextOf (tree, ids.frequency);
    // Gain and slope are appended only for bands that have those ids.
    for (const auto& id : { ids.gain, ids.slope })
        if (id.isNotEmpty())
            text << "  " << tw::ui::fx::valueTextOf (tree, id);
    text << "  " << tw::ui::fx::valueTextOf (tree, ids.quality);
    if (valueOf (ids.on) < 0.5f)
        text << "  (off)";
    return text;
}

void EqGraph::paintInfoBox (juce::Graphics& g) const
{
    const int band = draggedBand >= 0 ? draggedBand : hoveredBand;
    if (band < 0)
        return;

    const auto text = infoText (band);
    const juce::Font font (12.0f);
    // The box is the text's width plus 8 px of padding on each side.
    const float width = std::ceil (font.getStringWidthFloat (text)) + 16.0f;
    const auto handle = handlePosition (band);
    // This keeps the box inside the plot horizontally. For example, with the plot spanning 40 to
    // 640 and a 100 px box, a handle at 620 centres the box at 590. The jmax pins a box wider than
    // the plot to the plot's left edge instead of giving jlimit an inverted range.
    const float centreX = juce::jlimit (plotArea.getX() + width * 0.5f,
                                        juce::jmax (plotArea.getX() + width * 0.5f, plotArea.getRight() - width * 0.5f),
                                        handle.x);
    // The box goes 24 px below a handle in the upper half and 24 px above one in the lower half;
    // the box is 20 px tall, so its near edge is 14 px from the handle's centre.
    const float centreY = handle.y < plotArea.getCentreY() ? handle.y + 24.0f : handle.y - 24.0f;
    const auto box = juce::Rectangle<float> (width, 20.0f).withCentre ({ centreX, centreY });

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0xbf));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (palette::screenInk);
    g.setFont (font);
    g.drawText (text, box, juce::Justification::centred, false);
}
