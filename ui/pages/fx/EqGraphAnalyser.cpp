#include "ui/pages/fx/EqGraph.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/pages/fx/AnalyserSwitch.h"
#include "ui/pages/fx/StandInPalette.h"

#include <cmath>

namespace
{
constexpr float silentDb = -120.0f;
constexpr float floorDb = -140.0f;
constexpr float fallDbPerSecond = 30.0f;
constexpr float displayRangeDb = 96.0f;
} // namespace

double EqGraph::sampleRateForDisplay() const
{
    const double rate = processor->getSampleRate();
    return rate > 0.0 ? rate : 48000.0;
}

void EqGraph::storeAnalyserSwitch (bool wanted) { tw::ui::fx::analyserSwitchOf (*processor).exchange (wanted); }

void EqGraph::updateAnalyserSwitch()
{
    const bool wanted = valueOf ("analyser") > 0.5f && isVisible() && getParentComponent() != nullptr;
    if (wanted == analyserOn)
        return;
    analyserOn = wanted;
    storeAnalyserSwitch (wanted);
    // Every switch starts the display afresh.
    std::fill (spectrum.begin(), spectrum.end(), silentDb);
    repaint();
}

void EqGraph::pullAnalyserSamples()
{
    // Drain completely, so a late tick never leaves the FIFO full.
    for (int count = processor->readAnalyserSamples (scratch.data()); count > 0;
         count = processor->readAnalyserSamples (scratch.data()))
    {
        for (int i = 0; i < count; ++i)
        {
            ring[(size_t)ringWritePosition] = scratch[(size_t)i];
            ringWritePosition = (ringWritePosition + 1) % fftSize;
        }
    }

    const double twoPi = juce::MathConstants<double>::twoPi;
    for (int i = 0; i < fftSize; ++i)
    {
        const float window = (float)(0.5 - 0.5 * std::cos (twoPi * i / (fftSize - 1)));
        real[(size_t)i] = window * ring[(size_t)((ringWritePosition + i) % fftSize)];
        imaginary[(size_t)i] = 0.0f;
    }
    fft (real.data(), imaginary.data(), fftSize);

    const auto now = juce::Time::getMillisecondCounter();
    const float dt = lastTickMs != 0 ? juce::jlimit (0.0f, 0.2f, (float)(now - lastTickMs) * 0.001f) : 0.033f;
    lastTickMs = now;
    const float fall = fallDbPerSecond * dt;

    for (int k = 1; k < numSpectrumBins; ++k)
    {
        const float re = real[(size_t)k], im = imaginary[(size_t)k];
        const float magnitude = std::sqrt (re * re + im * im) / 1024.0f; // a full-scale sine reads about 0 dB
        const float level = magnitude > 1.0e-7f ? 20.0f * std::log10 (magnitude) : floorDb;
        auto& held = spectrum[(size_t)k];
        held = level > held ? level : held - fall;
    }

    const auto area = plotArea.expanded (2.0f).getSmallestIntegerContainer().getIntersection (getLocalBounds());
    if (!area.isEmpty())
        repaint (area);
}

void EqGraph::fft (float* re, float* im, int size) noexcept
{
    for (int i = 1, j = 0; i < size; ++i)
    {
        int bit = size >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
        {
            std::swap (re[i], re[j]);
            std::swap (im[i], im[j]);
        }
    }

    for (int length = 2; length <= size; length <<= 1)
    {
        const double angle = -juce::MathConstants<double>::twoPi / length;
        const float stepRe = (float)std::cos (angle), stepIm = (float)std::sin (angle);
        const int half = length / 2;
        for (int start = 0; start < size; start += length)
        {
            float wRe = 1.0f, wIm = 0.0f;
            for (int k = 0; k < half; ++k)
            {
                const int a = start + k, b = a + half;
                const float tRe = re[b] * wRe - im[b] * wIm;
                const float tIm = re[b] * wIm + im[b] * wRe;
                re[b] = re[a] - tRe;
                im[b] = im[a] - tIm;
                re[a] += tRe;
                im[a] += tIm;
                const float nextRe = wRe * stepRe - wIm * stepIm;
                wIm = wRe * stepIm + wIm * stepRe;
                wRe = nextRe;
            }
        }
    }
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
        const int lowBin = (int)std::floor (low / rate * fftSize);
        const int highBin = (int)std::ceil (frequencyAtX (plotX + (float)x + 2.0f) / rate * fftSize);
        const int first = juce::jlimit (1, lastBin, lowBin);
        const int last = juce::jlimit (first, lastBin, highBin);
        float v = floorDb;
        for (int k = first; k <= last; ++k)
            v = juce::jmax (v, spectrum[(size_t)k]);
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
