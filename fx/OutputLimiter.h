#pragma once

#include <vector>

/** Stereo-linked look-ahead brick-wall limiter, the last stage of the output.

    It works out the gain each incoming sample needs, takes the minimum over
    the look-ahead window, releases upward with a 60 ms one-pole and smooths
    the result with a moving average as long as the look-ahead, so the gain
    reaches the needed value exactly when the delayed peak leaves. A final
    clamp catches what rounding leaves. The look-ahead (1.5 ms) is the
    plug-in's latency while the limiter is on. */
struct OutputLimiter
{
    /** Sample rates that are not positive count as 44100. Allocates. */
    void prepare (double sampleRate);

    void reset() noexcept;

    /** In place; `right` null (or equal to `left`) is mono. Ceilings above
        0 dB count as 0 dB. Updates meterDb with the block's deepest gain. */
    void process (float* left, float* right, int numSamples, float ceilingDb) noexcept;

    /** The look-ahead in samples: the latency to report while the limiter is on. */
    int getLookahead() const noexcept { return lookahead; }

    int lookahead = 1;
    std::vector<float> delayLeft, delayRight;
    std::vector<float> average; // last d released gains

    // The minimum of the needed gains of the last d + 1 samples, kept as a queue of the gains that can still
    // become the minimum (ascending, oldest first) with the sample clock at
    // which each arrived, so each sample costs O(1) instead of a scan.
    std::vector<float> minimumGains;
    std::vector<unsigned> minimumTimes;
    int minimumFront = 0, minimumSize = 0;
    unsigned clock = 0;
    double sum = 0.0;
    int renormCounter = 0;
    float gain = 1.0f;
    float releaseCoef = 0.0f;
    int count = 0;
    float meterDb = 0.0f;
};
