#include "samples/slicer/OnsetDetection.h"

#include "samples/SampleFiles.h"

#include <algorithm>
#include <cmath>

namespace tw::core
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double highPassHz = 150.0;
constexpr float thresholdOfLoudest = 0.01f; // -40 dB
constexpr float riseOverRecent = 2.0f;
constexpr float riseFloor = 1.0e-6f;
constexpr float silencePeak = 1.0e-6f;
constexpr int minFramesBetweenHits = 30;
constexpr int maxStepsBack = 3;
constexpr float stepBackAbove = 1.05f;

/** The peak of each whole 1 ms frame of the twice high-passed loop (a partial
    last frame is ignored). The high-passes keep kick and bass out of the
    decision, so hats and snares stand out. */
std::vector<float> highPassedFramePeaks (const float* x, int frameCount, double fs, int hop)
{
    const double a = std::exp (-2.0 * pi * highPassHz / fs);
    const int frames = frameCount / hop;
    std::vector<float> peaks ((size_t)frames, 0.0f);

    double xPrev = 0.0, y1 = 0.0, y1Prev = 0.0, y2 = 0.0;

    for (int f = 0; f < frames; ++f)
    {
        float peak = 0.0f;

        for (int i = f * hop, end = i + hop; i < end; ++i)
        {
            const double in = std::isfinite (x[i]) ? (double)x[i] : 0.0;
            y1 = a * (y1 + in - xPrev);
            y2 = a * (y2 + y1 - y1Prev);
            xPrev = in;
            y1Prev = y1;
            peak = std::max (peak, (float)std::abs (y2));
        }

        peaks[(size_t)f] = peak;
    }

    return peaks;
}
} // namespace

float recentFramePeak (const float* framePeaks, int frameCount, int j) noexcept
{
    const int first = std::max (0, j - 8);
    const int last = std::min (frameCount - 1, j - 2);
    float peak = 0.0f;

    for (int i = first; i <= last; ++i)
        peak = std::max (peak, framePeaks[i]);

    return peak;
}

std::vector<int> detectOnsets (const float* mono, int frameCount, double sampleRate)
{
    std::vector<int> onsets;

    // The rate sizes the frames: one beyond any file we read is refused too.
    if (mono == nullptr || frameCount < 1 || !(sampleRate > 0.0) || !(sampleRate <= maxReadableRate))
        return onsets;

    const int hop = (int)std::max (1L, std::lround (0.001 * sampleRate));
    const auto peaks = highPassedFramePeaks (mono, frameCount, sampleRate, hop);
    const int frames = (int)peaks.size();

    if (frames < 1)
        return onsets;

    const float loudest = *std::max_element (peaks.begin(), peaks.end());

    if (!(loudest > silencePeak))
        return onsets;

    const float threshold = thresholdOfLoudest * loudest;
    int lastDetected = 0;
    bool anyDetected = false;

    for (int j = 2; j < frames; ++j)
    {
        const float recent = recentFramePeak (peaks.data(), frames, j);
        const float v = peaks[(size_t)j];

        if (v < threshold || v < riseOverRecent * recent + riseFloor)
            continue;

        if (anyDetected && j - lastDetected < minFramesBetweenHits)
            continue;

        anyDetected = true;
        lastDetected = j;

        // Start at the rise that led to the peak, not at the peak itself.
        int onset = j;
        for (int step = 0; step < maxStepsBack && onset > 0 && peaks[(size_t)onset - 1] > stepBackAbove * recent;
             ++step)
            --onset;

        onsets.push_back (onset * hop);
    }

    // A hit right at the start has nothing before it to rise above.
    if (peaks[0] >= threshold && (onsets.empty() || onsets.front() > minFramesBetweenHits * hop))
        onsets.insert (onsets.begin(), 0);

    return onsets;
}
} // namespace tw::core
