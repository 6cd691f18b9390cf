#pragma once

// The editor benchmarks' reference: filling the whole design area flat with the
// software renderer, measured in the same run as what it is compared with.

#include "AudioCost.h"

#include <juce_graphics/juce_graphics.h>

namespace tw::bench
{
/** Thread CPU seconds to fill the 1360 x 776 design area once at `scale`. */
inline double designAreaFlatFillSeconds (float scale, int repeats)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (1360 * scale), juce::roundToInt (776 * scale), true);
    const double start = threadCpuSeconds();
    for (int i = 0; i < repeats; ++i)
    {
        juce::Graphics g (image);
        // Alternating colours keep the renderer from skipping an unchanged fill.
        g.fillAll (juce::Colour (0xffc3c5c7 + (juce::uint32)(i & 1)));
    }
    return (threadCpuSeconds() - start) / repeats;
}
} // namespace tw::bench
