#include "ui/pages/fx/EqGraph.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/look/EditorClock.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace
{
constexpr float fallDbPerSecond = 30.0f;
constexpr float displayRangeDb = 96.0f;
} // namespace

double EqGraph::sampleRateForDisplay() const
{
    // Before the first prepare no audio runs: any rate would do.
    const double rate = processor->getPreparedSampleRate();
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

    const auto now = tw::ui::editorMilliseconds();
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

    // Filled as one rectangle per device pixel column, not as a path: a
    // window repainting the trace's thin bands clips to many rectangles, and a
    // path's edge table spans all of them while a rectangle costs only its own
    // pixels. Between two points the outline is the same straight line; only
    // its smoothing runs vertically.
    const int count = (int) ys->size();
    const float bottom = plotY + plotH;
    const auto area = g.getClipBounds().toFloat().getIntersection ({ plotX, plotY, plotW, plotH });
    if (count < 2 || area.isEmpty())
        return;
    const float devicePixels = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const float step = 1.0f / devicePixels;
    const float last = (float) (count - 1);

    // Columns go in runs: below the run's lowest outline point every column
    // is filled, so that body is one rectangle of whole device rows, and only
    // the ragged part above it is filled column by column.
    constexpr int runColumns = 16;
    g.setColour (juce::Colour (0x478fa4c0));
    const float firstX = std::floor (area.getX() * devicePixels) / devicePixels;
    const int columns = (int) std::ceil ((area.getRight() - firstX) * devicePixels);
    float tops[runColumns];
    for (int runStart = 0; runStart < columns; runStart += runColumns)
    {
        const int inRun = juce::jmin (runColumns, columns - runStart);
        float body = bottom;
        for (int c = 0; c < inRun; ++c)
        {
            const float x = firstX + (float) (runStart + c) * step;
            const float at = juce::jlimit (0.0f, last, (x + step * 0.5f - plotX) / 2.0f);
            const int i = juce::jmin ((int) at, count - 2);
            tops[c] = juce::jmap (at - (float) i, (*ys)[(size_t) i], (*ys)[(size_t) i + 1]);
            body = c == 0 ? tops[c] : juce::jmax (body, tops[c]);
        }
        body = juce::jmin (bottom, std::ceil (body * devicePixels) / devicePixels);

        const float runLeft = juce::jmax (firstX + (float) runStart * step, plotX);
        const float runRight = juce::jmin (firstX + (float) (runStart + inRun) * step, plotX + plotW);
        if (body < bottom && runLeft < runRight)
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (runLeft, body, runRight, bottom));
        for (int c = 0; c < inRun; ++c)
        {
            const float x = firstX + (float) (runStart + c) * step;
            const float left = juce::jmax (x, plotX), right = juce::jmin (x + step, plotX + plotW);
            if (tops[c] < body && left < right)
                g.fillRect (juce::Rectangle<float>::leftTopRightBottom (left, tops[c], right, body));
        }
    }
}
