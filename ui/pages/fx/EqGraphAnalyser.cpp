#include "ui/pages/fx/EqGraph.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace
{
constexpr float fallDbPerSecond = 30.0f;
constexpr float displayRangeDb = 96.0f;
} // namespace

double EqGraph::sampleRateForDisplay() const
{
    const double rate = processor->getSampleRate();
    return rate > 0.0 ? rate : 48000.0;
}

void EqGraph::storeAnalyserSwitch (bool wanted) { processor->analyserEnabled.exchange (wanted); }

void EqGraph::updateAnalyserSwitch()
{
    const bool wanted = valueOf ("analyser") > 0.5f && isVisible() && getParentComponent() != nullptr;
    if (wanted == analyserOn)
        return;
    analyserOn = wanted;
    storeAnalyserSwitch (wanted);
    // Every switch starts the display afresh.
    analyser.clearLevels();
    repaint();
}

void EqGraph::pullAnalyserSamples()
{
    // Drain completely, so a late tick never leaves the FIFO full.
    for (int count = processor->readAnalyserSamples (scratch.data()); count > 0;
         count = processor->readAnalyserSamples (scratch.data()))
        analyser.push (scratch.data(), count);

    const auto now = juce::Time::getMillisecondCounter();
    const float dt = lastTickMs != 0 ? juce::jlimit (0.0f, 0.2f, (float)(now - lastTickMs) * 0.001f) : 0.033f;
    lastTickMs = now;
    analyser.update (fallDbPerSecond * dt);

    const auto area = plotArea.expanded (2.0f).getSmallestIntegerContainer().getIntersection (getLocalBounds());
    if (!area.isEmpty())
        repaint (area);
}

void EqGraph::paintAnalyser (juce::Graphics& g) const
{
    const double rate = sampleRateForDisplay();
    const float plotX = plotArea.getX(), plotY = plotArea.getY();
    const float plotW = plotArea.getWidth(), plotH = plotArea.getHeight();
    const int lastBin = numSpectrumBins - 1;

    juce::Path path;
    path.startNewSubPath (plotX, plotY + plotH);
    for (int x = 0; x <= (int)plotW; x += 2)
    {
        const double low = 20.0 * std::pow (1000.0, juce::jlimit (0.0, 1.0, x / (double)juce::jmax (plotW, 1.0f)));
        const int lowBin = (int)std::floor (low / rate * SpectrumAnalyser::size);
        const int highBin = (int)std::ceil (frequencyAtX (plotX + (float)x + 2.0f) / rate * SpectrumAnalyser::size);
        const int first = juce::jlimit (1, lastBin, lowBin);
        const int last = juce::jlimit (first, lastBin, highBin);
        float v = SpectrumAnalyser::floorDb;
        for (int k = first; k <= last; ++k)
            v = juce::jmax (v, analyser.levelAt (k));
        v = juce::jlimit (-displayRangeDb, 0.0f, v);
        path.lineTo (plotX + (float)x, plotY + (0.0f - v) * plotH / displayRangeDb);
    }
    path.lineTo (plotX + plotW, plotY + plotH);
    path.closeSubPath();

    g.setColour (juce::Colour (0x478fa4c0));
    g.fillPath (path);

    g.setColour (tw::ui::palette::screenInkMuted);
    g.setFont (juce::Font (12.0f));
    for (int db : { 0, -24, -48, -72 })
    {
        const float y = (float)(int)(plotY + (float)-db * plotH / displayRangeDb);
        g.drawText (juce::String (db), juce::Rectangle<float> (plotArea.getRight() + 3.0f, y - 6.0f, 30.0f, 12.0f),
                    juce::Justification::centredLeft, false);
    }
}
