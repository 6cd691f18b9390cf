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
    trace = traceOfLevels();
    repaintFromTick (getLocalBounds());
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

    auto before = std::move (trace);
    trace = traceOfLevels();
    repaintChangedTrace (before);
}

std::vector<float> EqGraph::traceOfLevels() const
{
    const double rate = sampleRateForDisplay();
    const float plotY = plotArea.getY();
    const float plotW = plotArea.getWidth(), plotH = plotArea.getHeight();
    const int count = (int) plotW / 2 + 1;

    // Which bins each point spans depends only on the plot's width and the
    // rate: worked out once, not 30 times a second.
    if (traceBins.size() != (size_t) juce::jmax (count, 0) || traceBinsRate != rate || traceBinsWidth != plotW)
    {
        const float plotX = plotArea.getX();
        const int lastBin = numSpectrumBins - 1;
        traceBins.clear();
        for (int x = 0; x <= (int) plotW; x += 2)
        {
            const double low = 20.0 * std::pow (1000.0, juce::jlimit (0.0, 1.0, x / (double) juce::jmax (plotW, 1.0f)));
            const int lowBin = (int) std::floor (low / rate * SpectrumAnalyser::size);
            const int highBin = (int) std::ceil (frequencyAtX (plotX + (float) x + 2.0f) / rate * SpectrumAnalyser::size);
            const int first = juce::jlimit (1, lastBin, lowBin);
            traceBins.push_back ({ first, juce::jlimit (first, lastBin, highBin) });
        }
        traceBinsRate = rate;
        traceBinsWidth = plotW;
    }

    std::vector<float> ys;
    ys.reserve (traceBins.size());
    for (const auto& [first, last] : traceBins)
    {
        float v = SpectrumAnalyser::floorDb;
        for (int k = first; k <= last; ++k)
            v = juce::jmax (v, analyser.levelAt (k));
        v = juce::jlimit (-displayRangeDb, 0.0f, v);
        ys.push_back (plotY + (0.0f - v) * plotH / displayRangeDb);
    }
    return ys;
}

void EqGraph::repaintChangedTrace (const std::vector<float>& before)
{
    const auto plot = plotArea.expanded (2.0f).getSmallestIntegerContainer().getIntersection (getLocalBounds());
    if (plot.isEmpty())
        return;
    if (before.size() != trace.size())
    {
        repaintFromTick (plot);
        return;
    }

    // The trace is a filled outline: a pixel changes only between its old and
    // new height, so each stretch of it repaints just that band (with a margin
    // for the smoothed edge) and the rest of the plot is left alone.
    constexpr int pointsPerStretch = 16;
    const int count = (int) trace.size();
    for (int first = 0; first < count; first += pointsPerStretch)
    {
        const int last = juce::jmin (count - 1, first + pointsPerStretch - 1);
        const int from = juce::jmax (0, first - 1), to = juce::jmin (count - 1, last + 1);
        bool changed = false;
        float top = trace[(size_t) from], bottom = top;
        for (int i = from; i <= to; ++i)
        {
            const float a = before[(size_t) i], b = trace[(size_t) i];
            changed = changed || a != b;
            top = juce::jmin (top, a, b);
            bottom = juce::jmax (bottom, a, b);
        }
        if (! changed)
            continue;
        // Stretches abut (a pixel's edge can move by one either side of its
        // segment), so the rectangles never overlap and split each other.
        const int left = first == 0 ? plot.getX() : (int) plotArea.getX() + 2 * first - 1;
        const int right = last == count - 1 ? plot.getRight() : (int) plotArea.getX() + 2 * (last + 1) - 1;
        const int upper = (int) std::floor (top) - 2, lower = (int) std::ceil (bottom) + 2;
        const auto stretch = juce::Rectangle<int>::leftTopRightBottom (left, upper, right, lower).getIntersection (plot);
        if (! stretch.isEmpty())
            repaintFromTick (stretch);
    }
}

void EqGraph::paintAnalyserScale (juce::Graphics& g) const
{
    const float plotY = plotArea.getY(), plotH = plotArea.getHeight();
    g.setColour (tw::ui::palette::screenInkMuted);
    g.setFont (juce::Font (12.0f));
    for (int db : { 0, -24, -48, -72 })
    {
        const float y = (float) (int) (plotY + (float) -db * plotH / displayRangeDb);
        g.drawText (juce::String (db), juce::Rectangle<float> (plotArea.getRight() + 3.0f, y - 6.0f, 30.0f, 12.0f),
                    juce::Justification::centredLeft, false);
    }
}

void EqGraph::paintAnalyser (juce::Graphics& g) const
{
    const float plotX = plotArea.getX(), plotY = plotArea.getY();
    const float plotW = plotArea.getWidth(), plotH = plotArea.getHeight();

    // A trace taken at another size (none yet) is taken afresh.
    std::vector<float> fresh;
    const auto* ys = &trace;
    if (trace.size() != (size_t) ((int) plotW / 2 + 1))
    {
        fresh = traceOfLevels();
        ys = &fresh;
    }

    // Only the stretch of the trace under the clip (and a point beyond each
    // side) is filled: the outline is a function of x, so within the clip the
    // shorter outline covers exactly the pixels the whole one would.
    const int count = (int) ys->size();
    const auto clip = g.getClipBounds();
    const int first = juce::jlimit (0, count - 1, (int) std::floor (((float) clip.getX() - plotX) / 2.0f) - 1);
    const int last = juce::jlimit (first, count - 1, (int) std::ceil (((float) clip.getRight() - plotX) / 2.0f) + 1);
    const float bottom = plotY + plotH;

    juce::Path path;
    path.preallocateSpace ((last - first) * 3 + 12);
    path.startNewSubPath (plotX + (float) (2 * first), bottom);
    for (int i = first; i <= last; ++i)
        path.lineTo (plotX + (float) (2 * i), (*ys)[(size_t) i]);
    path.lineTo (last == count - 1 ? plotX + plotW : plotX + (float) (2 * last), bottom);
    path.closeSubPath();

    g.setColour (juce::Colour (0x478fa4c0));
    g.fillPath (path);
}
