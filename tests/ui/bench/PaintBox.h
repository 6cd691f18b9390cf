#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw::test
{
/** A component that paints whatever the test hands it, over an opaque fill,
    so drawing functions can be probed pixel by pixel. */
struct PaintBox : juce::Component
{
    PaintBox (int w, int h, juce::Colour background, std::function<void (juce::Graphics&)> painter)
        : fill (background), draw (std::move (painter))
    {
        setSize (w, h);
        setOpaque (true);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (fill);
        draw (g);
    }

    juce::Colour fill;
    std::function<void (juce::Graphics&)> draw;
};

/** What JUCE's brighter(k) and darker(k) do to one channel, written out. */
inline int brighterChannel (int c, float k) { return 255 - (int) ((float) (255 - c) / (1.0f + k)); }
inline int darkerChannel (int c, float k) { return (int) ((float) c / (1.0f + k)); }

/** a mixed towards b by t, per channel (alpha ignored). */
inline juce::Colour mix (juce::Colour a, juce::Colour b, float t)
{
    auto ch = [t] (int x, int y) { return (juce::uint8) juce::roundToInt ((float) x + ((float) y - (float) x) * t); };
    return juce::Colour (ch (a.getRed(), b.getRed()), ch (a.getGreen(), b.getGreen()), ch (a.getBlue(), b.getBlue()));
}
} // namespace tw::test
