#include "samples/AnalysisPeakTaming.h"

#include <algorithm>
#include <cmath>

namespace tw::core
{
void tamePeaks (const float* source, float* destination, int frames, double sampleRate, float tameDb) noexcept
{
    if (source == nullptr || destination == nullptr || frames < 1)
        return;

    float peak = 0.0f;
    for (int i = 0; i < frames; ++i)
        peak = std::max (peak, std::abs (source[i]));

    if (!(tameDb > 0.0f) || !(peak > 0.0f))
    {
        if (source != destination)
            std::copy (source, source + frames, destination);
        return;
    }

    // The engine's rate everywhere else defaults to 44100; a rate that is not
    // positive would turn the release factor into NaN.
    const double fs = sampleRate > 0.0 ? sampleRate : 44100.0;
    const float ceiling = peak * std::pow (10.0f, -tameDb / 20.0f);
    const int lookAhead = std::max (1, (int)(0.001 * fs));
    const double release = std::exp (-1.0 / (0.008 * fs));

    double gain = 1.0;
    for (int j = 0; j < frames; ++j)
    {
        // The gain is already down when a peak arrives: the deepest cut that any
        // frame of the look-ahead needs. Frames ahead of j are still unwritten,
        // so this also holds when source and destination are the same.
        double target = 1.0;
        const int end = std::min (j + lookAhead, frames - 1);
        for (int k = j; k <= end; ++k)
        {
            const float a = std::abs (source[k]);
            if (a > ceiling)
                target = std::min (target, (double)(ceiling / a));
        }
        gain = std::min (target, 1.0 - release * (1.0 - gain));
        destination[j] = (float)(gain * source[j]);
    }

    for (int j = 0; j < frames; ++j)
        destination[j] = std::clamp (destination[j], -ceiling, ceiling);
}
} // namespace tw::core
