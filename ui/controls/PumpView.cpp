/*
 * Shows the pump over one bar. A timer calls refresh about thirty times a second. refresh reads
 * the pump and rush parameters and the processor's published status, stores the depth, beat mask,
 * gain and position it saw, and repaints only the areas that changed. paint hands paintStill to
 * the still layer under a key of look, depth, mask and shown bar start, then draws the playhead
 * column and the meter's level on top. geometry derives every area from the current size, so the
 * areas refresh repaints match what paint draws.
 */
#include "ui/controls/PumpView.h"

#include "core/TickwrenAudioProcessor.h"
#include "pattern/PumpGain.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace palette = tw::ui::palette;

namespace
{
// Reads the parameter's current value from the tree's atomic; an id the tree does not know gives
// 0.
float parameterValue (TickwrenAudioProcessor& processor, const char* id)
{
    if (auto* value = processor.getParameterTree().getRawParameterValue (id))
        return value->load();
    return 0.0f;
}
} // namespace

PumpView::PumpView (TickwrenAudioProcessor& p) : processor (&p)
{
    setTooltip ("The pump: the hats' level over each beat, lowest on the beat and back up before the next. "
                "Pump and Rush set its depth.");
    startTimer (33);
}

PumpView::~PumpView()
{
    stopTimer();
}

juce::String PumpView::captionFor (float d)
{
    // Rounds the depth to a percent: 0.456 gives "pump 46 %  -  dips on the beats", and 0 or below
    // gives "pump off".
    if (d > 0.0f)
        return "pump " + juce::String (juce::roundToInt (d * 100.0f)) + " %  -  dips on the beats";
    return "pump off";
}

PumpView::Geometry PumpView::geometry() const noexcept
{
    Geometry geo {};
    const float w = (float) getWidth(), h = (float) getHeight();
    // Keeps a 5-pixel border. At 200 x 100 this gives iw 190, mh 78, gw 176, gh 68 and gb 89, so
    // the graph and the meter share a bottom edge. The clamps at 0 keep a tiny view from getting
    // negative sizes.
    geo.iw = juce::jmax (0.0f, w - 10.0f);
    geo.ih = juce::jmax (0.0f, h - 10.0f);
    geo.meterSpace = juce::jmin (geo.iw, 6.0f);
    geo.mw = juce::jmax (geo.meterSpace - 2.0f, 0.0f);
    geo.mx = geo.iw - geo.meterSpace + 6.0f;
    geo.mh = juce::jmax (0.0f, geo.ih - 12.0f);
    geo.gx = 9.0f;
    geo.gy = 21.0f;
    geo.gw = juce::jmax (0.0f, geo.iw - geo.meterSpace - 8.0f);
    geo.gh = juce::jmax (0.0f, geo.mh - 10.0f);
    geo.gb = geo.gy + geo.gh;
    return geo;
}

int PumpView::shownBarStart (float at) noexcept
{
    const float p = juce::jmax (at, 0.0f);
    // Bars are 16 steps and alternate within a 32-step pattern: position 20 lies in bar 1 and
    // shows steps 16 to 31, and a negative position counts as 0.
    return ((int) std::floor (p / 16.0f)) % 2 == 0 ? 0 : 16;
}

juce::Rectangle<int> PumpView::playheadArea (const Geometry& geo, float at) const noexcept
{
    if (at < 0.0f || geo.gh <= 0.0f)
        return {};
    // The position modulo 16: 37.5 gives 5.5, so with gx 9 and gw 176 the column sits at x 69.
    const float inBar = at - 16.0f * std::floor (at / 16.0f);
    return juce::Rectangle<float> ((float) (int) (geo.gx + inBar / 16.0f * geo.gw), geo.gy, 1.0f, geo.gh)
        .getSmallestIntegerContainer();
}

bool PumpView::refresh()
{
    // Rush adds 60 % of its value to Pump, capped at 1: pump 0.5 with rush 0.5 gives 0.8, and pump
    // 0.7 with rush 1 gives 1.
    const float newDepth = juce::jlimit (0.0f, 1.0f, parameterValue (*processor, "pump") + 0.6f * parameterValue (*processor, "rush"));
    const auto& status = processor->status;
    const uint32_t newMask = status.pumpMask.load();
    const float newGain = status.pumpGain.load();
    const float newPosition = status.currentStep.load() < 0 ? -1.0f : status.pumpPosition.load();

    // Cleared first so that the list stays empty when nothing moved.
    lastRepaint.clear();
    if (newDepth == depth && newMask == beatMask && std::abs (newGain - gain) <= 0.002f
        && std::abs (newPosition - position) <= 0.05f)
        return false;

    // While it plays only the playhead and the meter move: repainting just
    // their columns keeps a playing view cheap, since the window repaints
    // what lies under them too.
    const auto geo = geometry();
    // These three make up the still layer's key, so a change in any of them needs the whole view
    // redrawn.
    if (newDepth != depth || newMask != beatMask || shownBarStart (newPosition) != shownBarStart (position))
    {
        lastRepaint.add (getLocalBounds());
    }
    else
    {
        if (newPosition != position)
        {
            // Erases the old column and draws the new one; the stored position is still the old
            // one at this point.
            lastRepaint.add (playheadArea (geo, position));
            lastRepaint.add (playheadArea (geo, newPosition));
        }
        if (newGain != gain)
            lastRepaint.add (juce::Rectangle<float> (geo.mx, 11.0f, geo.mw, geo.mh).getSmallestIntegerContainer());
    }

    depth = newDepth;
    beatMask = newMask;
    gain = newGain;
    position = newPosition;
    for (const auto& area : lastRepaint)
        repaint (area);
    return true;
}

void PumpView::paint (juce::Graphics& g)
{
    const auto geo = geometry();
    const int barStart = shownBarStart (position);
    tw::ui::LayerKey key;
    key.addIdentity (&getLookAndFeel()).add (depth).add ((std::uint64_t) beatMask).add (barStart);
    still.draw (g, getLocalBounds(), key, [this, &geo, barStart] (juce::Graphics& layer) { paintStill (layer, geo, barStart); });

    if (const auto playhead = playheadArea (geo, position); ! playhead.isEmpty())
    {
        g.setColour (palette::screenInk.withAlpha ((juce::uint8) 204));
        g.fillRect (playhead);
    }

    // The meter fills up from its bottom to gain times mh: gain 0.75 with mh 78 puts the top at
    // 30.5 and fills 58.5 pixels.
    const float level = 11.0f + (1.0f - juce::jlimit (0.0f, 1.0f, gain)) * geo.mh;
    g.setColour (palette::pumpCurve.brighter (0.3f));
    g.fillRect (geo.mx, level, geo.mw, 11.0f + geo.mh - level);
}

void PumpView::paintStill (juce::Graphics& g, const Geometry& geo, int s0) const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float gx = geo.gx, gy = geo.gy, gw = geo.gw, gh = geo.gh, gb = geo.gb;

    g.setColour (palette::screenDeep);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    g.setColour (palette::screen);
    g.fillRect (5.0f, 5.0f, geo.iw, geo.ih);

    if (gh > 0.0f)
        for (int u = 0; u <= 16; ++u)
        {
            g.setColour (u % 4 == 0 ? palette::grid : palette::gridFaint);
            g.fillRect ((float) (int) (gx + (float) u * gw / 16.0f), gy, 1.0f, gh);
        }

    juce::Path curve, area;
    area.startNewSubPath (gx, gb);
    // 257 points span the 16 steps of the shown bar, so the position advances one step every 16
    // points and the last point reaches s0 + 16.
    for (int i = 0; i <= 256; ++i)
    {
        const float x = gx + (float) i * gw / 256.0f;
        const float y = gb - tw::dsp::pumpGain (s0 + i * 16.0 / 256.0, beatMask, depth) * gh;
        area.lineTo (x, y);
        if (i == 0)
            curve.startNewSubPath (x, y);
        else
            curve.lineTo (x, y);
    }
    area.lineTo (gx + gw, gb);
    area.closeSubPath();
    const bool on = depth > 0.0f;
    g.setColour (palette::pumpCurve.withAlpha (on ? 0.25f : 0.08f));
    g.fillPath (area);
    g.setColour (on ? palette::pumpCurve.brighter (0.3f) : palette::screenInkMuted);
    g.strokePath (curve, juce::PathStrokeType (1.6f));

    g.setColour (palette::pumpBeat);
    // A dot marks each step whose bit is set in the 32-bit mask: with s0 at 16, step j 3 reads bit
    // 19.
    for (int j = 0; j < 16; ++j)
        if ((beatMask >> ((s0 + j) % 32)) & 1u)
            g.fillEllipse (gx + (float) j * gw / 16.0f + 1.0f, gb - 6.0f, 5.0f, 5.0f);

    g.setColour (palette::gridFaint);
    g.fillRect (geo.mx, 11.0f, geo.mw, geo.mh);

    g.setColour (palette::screenInkMuted);
    g.setFont (juce::Font (12.0f, juce::Font::plain));
    g.drawText (captionFor (depth),
                juce::Rectangle<float> (10.0f, 7.0f, juce::jmax (0.0f, geo.iw - geo.meterSpace - 10.0f),
                                        juce::jmin (juce::jmax (0.0f, geo.ih - 4.0f), 12.0f)),
                juce::Justification::centredLeft, true);
}
