/*
 * Turns the hits from detectOnsets into spans of the mono loop. Each span starts 1 ms before its
 * hit and runs to 1 ms before the next hit, at most 1.5 s and at least 15 ms. Spans quieter than
 * -50 dB of the loudest are then dropped, and past the limit only the loudest are kept. fadeSlice
 * softens the cut edges of each channel afterwards.
 */
#include "samples/slicer/SliceCutting.h"

#include "samples/slicer/OnsetDetection.h"
#include "samples/SampleFiles.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tw::core
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double leadSeconds = 0.001; // a slice starts this long before its hit
constexpr double longestSeconds = 1.5;
constexpr double shortestSeconds = 0.015;
constexpr float quietestOfLoudest = 0.00316f; // -50 dB

// Rounds to the nearest frame: at 44.1 kHz, 1 ms is 44 frames and 15 ms is 662 (661.5 rounds up).
long long framesOf (double seconds, double sampleRate) noexcept
{
    return (long long)std::llround (seconds * sampleRate);
}

float peakOf (const float* x, int start, int end) noexcept
{
    float peak = 0.0f;
    for (int i = start; i < end; ++i)
        peak = std::max (peak, std::abs (x[i]));
    return peak;
}

/** Keeps the `most` loudest slices in time order; on equal peaks at the
    border the earlier slices win. */
std::vector<LoopSlice> keepLoudest (const std::vector<LoopSlice>& slices, int most)
{
    if (most <= 0)
        return {};

    std::vector<float> peaks;
    for (const auto& s : slices)
        peaks.push_back (s.peak);
    std::sort (peaks.begin(), peaks.end(), std::greater<float>());
    // Requires most to be at most slices.size(), which cutSlices ensures by calling this only when
    // there are more slices than most.
    const float threshold = peaks[(size_t)most - 1];

    std::vector<LoopSlice> kept;
    for (const auto& s : slices)
        if (s.peak >= threshold && (int)kept.size() < most)
            kept.push_back (s);
    return kept;
}
} // namespace

std::vector<LoopSlice> cutSlices (const float* mono, int frameCount, double sampleRate, int mostSlices)
{
    const auto onsets = detectOnsets (mono, frameCount, sampleRate);

    if (onsets.empty())
        return {};

    const long long lead = framesOf (leadSeconds, sampleRate);
    const long long longest = framesOf (longestSeconds, sampleRate);
    const long long shortest = framesOf (shortestSeconds, sampleRate);

    std::vector<LoopSlice> slices;
    float loudest = 0.0f;

    for (size_t i = 0; i < onsets.size(); ++i)
    {
        long long start = onsets[i] - lead;
        if (start < 1)
            start = 0;

        // Example at 44.1 kHz: hits at 0 and 4410 give a first span from 0 to 4366, ending where
        // the next span's lead begins.
        const long long limit = i + 1 < onsets.size() ? onsets[i + 1] - lead : (long long)frameCount;
        const long long end = std::min ({ start + longest, limit, (long long)frameCount });

        // A span under 15 ms, such as one from a hit at the very end of the loop, is skipped.
        if (end - start < shortest)
            continue;

        LoopSlice slice;
        slice.start = (int)start;
        slice.length = (int)(end - start);
        slice.peak = peakOf (mono, slice.start, (int)end);
        loudest = std::max (loudest, slice.peak);
        slices.push_back (slice);
    }

    // The floor is measured against the loudest span, so that span always survives this step.
    slices.erase (std::remove_if (slices.begin(), slices.end(),
                                  [loudest] (const LoopSlice& s) { return s.peak < quietestOfLoudest * loudest; }),
                  slices.end());

    // A negative mostSlices means no limit.
    if (mostSlices >= 0 && (int)slices.size() > mostSlices)
        return keepLoudest (slices, mostSlices);

    return slices;
}

void fadeSlice (float* channel, int frameCount, double sampleRate) noexcept
{
    if (channel == nullptr || frameCount < 1 || !(sampleRate > 0.0) || !(sampleRate <= maxReadableRate))
        return;

    const int n = frameCount;
    // The fade-in is 0.5 ms, at most a quarter of the slice; the fade-out is 5 ms, at most half.
    // At 44.1 kHz a 100-frame slice gets 22 frames in and 50 out (221 capped at 50).
    const int fadeIn = (int)std::min<long long> (std::max (1LL, framesOf (0.0005, sampleRate)), n / 4);
    const int fadeOut = (int)std::min<long long> (std::max (1LL, framesOf (0.005, sampleRate)), n / 2);

    // A slice under four frames gets no fade-in, since n / 4 is then 0.
    for (int i = 0; i < fadeIn; ++i)
        channel[i] *= (float)i / (float)fadeIn;

    // The cosine starts one step in, so the last frame is scaled by 0.5 + 0.5 cos(pi) and becomes
    // exactly silent.
    for (int i = 0; i < fadeOut; ++i)
        channel[n - fadeOut + i] *= (float)(0.5 + 0.5 * std::cos ((i + 1) * pi / fadeOut));
}
} // namespace tw::core
