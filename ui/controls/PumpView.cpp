#include "ui/controls/PumpView.h"

#include "core/TickwrenAudioProcessor.h"
#include "pattern/PumpGain.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace palette = tw::ui::palette;

namespace
{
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
    if (d > 0.0f)
        return "pump " + juce::String (juce::roundToInt (d * 100.0f)) + " %  -  dips on the beats";
    return "pump off";
}

bool PumpView::refresh()
{
    const float newDepth = juce::jlimit (0.0f, 1.0f, parameterValue (*processor, "pump") + 0.6f * parameterValue (*processor, "rush"));
    const auto& status = processor->status;
    const uint32_t newMask = status.pumpMask.load();
    const float newGain = status.pumpGain.load();
    const float newPosition = status.currentStep.load() < 0 ? -1.0f : status.pumpPosition.load();

    if (newDepth == depth && newMask == beatMask && std::abs (newGain - gain) <= 0.002f
        && std::abs (newPosition - position) <= 0.05f)
        return false;

    depth = newDepth;
    beatMask = newMask;
    gain = newGain;
    position = newPosition;
    repaint();
    return true;
}

void PumpView::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float iw = juce::jmax (0.0f, w - 10.0f), ih = juce::jmax (0.0f, h - 10.0f);
    const float meterSpace = juce::jmin (iw, 6.0f);
    const float mw = juce::jmax (meterSpace - 2.0f, 0.0f);
    const float mx = iw - meterSpace + 6.0f;
    const float mh = juce::jmax (0.0f, ih - 12.0f);
    const float gx = 9.0f, gy = 21.0f;
    const float gw = juce::jmax (0.0f, iw - meterSpace - 8.0f);
    const float gh = juce::jmax (0.0f, mh - 10.0f);
    const float gb = gy + gh;

    g.setColour (palette::screenDeep);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    g.setColour (palette::screen);
    g.fillRect (5.0f, 5.0f, iw, ih);

    const float p = juce::jmax (position, 0.0f);
    const int s0 = ((int) std::floor (p / 16.0f)) % 2 == 0 ? 0 : 16;

    if (gh > 0.0f)
        for (int u = 0; u <= 16; ++u)
        {
            g.setColour (u % 4 == 0 ? palette::grid : palette::gridFaint);
            g.fillRect ((float) (int) (gx + (float) u * gw / 16.0f), gy, 1.0f, gh);
        }

    juce::Path curve, area;
    area.startNewSubPath (gx, gb);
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
    for (int j = 0; j < 16; ++j)
        if ((beatMask >> ((s0 + j) % 32)) & 1u)
            g.fillEllipse (gx + (float) j * gw / 16.0f + 1.0f, gb - 6.0f, 5.0f, 5.0f);

    if (position >= 0.0f && gh > 0.0f)
    {
        const float inBar = position - 16.0f * std::floor (position / 16.0f);
        g.setColour (palette::screenInk.withAlpha ((juce::uint8) 204));
        g.fillRect ((float) (int) (gx + inBar / 16.0f * gw), gy, 1.0f, gh);
    }

    g.setColour (palette::gridFaint);
    g.fillRect (mx, 11.0f, mw, mh);
    const float level = 11.0f + (1.0f - juce::jlimit (0.0f, 1.0f, gain)) * mh;
    g.setColour (palette::pumpCurve.brighter (0.3f));
    g.fillRect (mx, level, mw, 11.0f + mh - level);

    g.setColour (palette::screenInkMuted);
    g.setFont (juce::Font (12.0f, juce::Font::plain));
    g.drawText (captionFor (depth),
                juce::Rectangle<float> (10.0f, 7.0f, juce::jmax (0.0f, iw - meterSpace - 10.0f), juce::jmin (juce::jmax (0.0f, ih - 4.0f), 12.0f)),
                juce::Justification::centredLeft, true);
}
