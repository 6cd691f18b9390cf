#include "samples/PitchShift.h"

#include <algorithm>
#include <cmath>

namespace tw::core
{
namespace
{
// 48-frame RMS for the level contour, 192-frame peak window for the ceiling.
constexpr int rmsRadius = 24;
constexpr int peakBefore = 96;
constexpr int peakAfter = 95;
constexpr double maxGain = 16.0;
constexpr double gainSmoothing = 0.1;
constexpr double peakAllowance = 1.2;
} // namespace

std::vector<double> rmsEnvelope (const float* x, int count, int radius)
{
    std::vector<double> env ((size_t)std::max (0, count), 0.0);
    if (x == nullptr || count < 1)
        return env;

    std::vector<double> prefix ((size_t)count + 1, 0.0);
    for (int i = 0; i < count; ++i)
        prefix[(size_t)i + 1] = prefix[(size_t)i] + (double)x[i] * (double)x[i];

    for (int i = 0; i < count; ++i)
    {
        const int lo = std::max (0, i - radius);
        const int hi = std::min (count, i + radius);
        if (hi <= lo)
            continue;
        const double meanSquare = (prefix[(size_t)hi] - prefix[(size_t)lo]) / (hi - lo);
        env[(size_t)i] = std::sqrt (std::max (0.0, meanSquare));
    }
    return env;
}

std::vector<float> peakEnvelope (const float* x, int count, int before, int after)
{
    std::vector<float> env ((size_t)std::max (0, count), 0.0f);
    if (x == nullptr || count < 1)
        return env;

    // Sliding maximum: a queue of indices whose values fall from front to back.
    std::vector<int> queue ((size_t)count);
    size_t head = 0, tail = 0;
    int next = 0; // first frame not yet pushed
    for (int i = 0; i < count; ++i)
    {
        const int last = std::min (count - 1, i + after);
        for (; next <= last; ++next)
        {
            const float a = std::abs (x[next]);
            while (tail > head && std::abs (x[queue[tail - 1]]) <= a)
                --tail;
            queue[tail++] = next;
        }
        while (queue[head] < i - before)
            ++head;
        env[(size_t)i] = std::abs (x[queue[head]]);
    }
    return env;
}

void finishPitchShift (const float* input, const float* shifted, int count, std::vector<float>& output)
{
    if (input == nullptr || shifted == nullptr || count < 1)
    {
        output.clear();
        return;
    }

    const auto rmsIn = rmsEnvelope (input, count, rmsRadius);
    const auto rmsOut = rmsEnvelope (shifted, count, rmsRadius);
    const auto peakIn = peakEnvelope (input, count, peakBefore, peakAfter);

    // The floor keeps near-silent stretches from being boosted by noise ratios.
    const double floor = 1.0e-4 * *std::max_element (rmsIn.begin(), rmsIn.end()) + 1.0e-9;

    // Filled in place, so `shifted` may alias the output's data.
    output.resize ((size_t)count);
    double gain = 1.0;
    for (int i = 0; i < count; ++i)
    {
        const double target = std::min (maxGain, (floor + rmsIn[(size_t)i]) / (floor + rmsOut[(size_t)i]));
        gain += gainSmoothing * (target - gain);
        const double limit = peakAllowance * peakIn[(size_t)i] + 1.0e-9;
        const double value = gain * shifted[i];
        // A NaN from a broken input becomes silence rather than poisoning the voice.
        output[(size_t)i] = std::isnan (value) ? 0.0f : (float)std::clamp (value, -limit, limit);
    }
}
} // namespace tw::core
