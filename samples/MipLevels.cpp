/*
 * Builds the mip levels by repeated low-pass filtering and halving. Each level is made from the
 * one before it, and the first is made from the sample itself. Every call shares one decimation
 * filter, which is built once. halve() centres that filter on every second input frame and counts
 * frames outside the buffer as zero.
 */
#include "samples/MipLevels.h"

#include "samples/ResamplerSinc.h"

#include <cmath>

namespace tw::core
{
namespace
{
// The filter reaches 23 frames to each side of its centre, so it has 47 taps.
constexpr int halfTaps = 23;
constexpr int numTaps = 2 * halfTaps + 1;

struct DecimationFilter
{
    float h[numTaps];
};

// A 47-tap Blackman-windowed sinc at 0.45 of the input band: it leaves the
// top 10 % below the halved Nyquist frequency as transition band.
DecimationFilter makeDecimationFilter() noexcept
{
    constexpr double pi = 3.14159265358979323846;
    DecimationFilter filter{};
    double raw[numTaps];
    double sum = 0.0;
    for (int n = 0; n < numTaps; ++n)
    {
        const double blackman =
            0.42 - 0.5 * std::cos (2.0 * pi * n / (numTaps - 1)) + 0.08 * std::cos (4.0 * pi * n / (numTaps - 1));
        raw[n] = sinc (0.45 * (n - halfTaps)) * 0.45 * blackman;
        sum += raw[n];
    }
    for (int n = 0; n < numTaps; ++n)
        filter.h[n] = (float)(raw[n] / sum);
    return filter;
}

void halve (const DecimationFilter& filter, const float* prev, int prevFrames, std::vector<float>& out)
{
    const int frames = prevFrames / 2;
    out.assign ((size_t)frames, 0.0f);
    for (int j = 0; j < frames; ++j)
    {
        // Output frame j is centred on input frame 2j, and `first` is the input frame under tap 0.
        // For example, j = 0 gives -23, so the first 23 taps fall before the buffer and add
        // nothing.
        const int first = 2 * j - halfTaps;
        float sum = 0.0f;
        for (int t = 0; t < numTaps; ++t)
        {
            const int k = first + t;
            if (k >= 0 && k < prevFrames)
                sum += filter.h[t] * prev[k];
        }
        out[(size_t)j] = sum;
    }
}
} // namespace

void buildMipLevels (MipLevelSet& levels, const float* data, int frames)
{
    // A function-local static: it is built on the first call, and concurrent first callers wait
    // for it.
    static const DecimationFilter filter = makeDecimationFilter();

    const float* prev = data;
    int prevFrames = data != nullptr ? frames : 0;
    bool stopped = false;
    for (auto& level : levels)
    {
        // For example, a 7-frame previous level halves to 3, so this level and every later one is
        // cleared and releases its memory.
        if (stopped || prev == nullptr || prevFrames / 2 <= 3)
        {
            // Too short to be worth reading; and every later level would be shorter.
            stopped = true;
            level.clear();
            level.shrink_to_fit();
            continue;
        }
        halve (filter, prev, prevFrames, level);
        // The next level is decimated from this one, not from the sample.
        prev = level.data();
        prevFrames = (int)level.size();
    }
}
} // namespace tw::core
