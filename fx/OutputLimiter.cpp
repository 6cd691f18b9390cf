#include "fx/OutputLimiter.h"

#include <algorithm>
#include <cmath>

void OutputLimiter::prepare (double sampleRate)
{
    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    lookahead = std::max (1, (int)std::lround (rate * 0.0015));
    delayLeft.assign ((size_t)lookahead, 0.0f);
    delayRight.assign ((size_t)lookahead, 0.0f);
    average.assign ((size_t)lookahead, 1.0f);
    minimumGains.assign ((size_t)lookahead + 1, 1.0f);
    minimumTimes.assign ((size_t)lookahead + 1, 0u);
    releaseCoef = (float)(1.0 - std::exp (-1.0 / (0.06 * rate)));
    reset();
}

void OutputLimiter::reset() noexcept
{
    std::fill (delayLeft.begin(), delayLeft.end(), 0.0f);
    std::fill (delayRight.begin(), delayRight.end(), 0.0f);
    std::fill (average.begin(), average.end(), 1.0f);
    // An empty queue stands for a window of 1s: every needed gain is at most 1.
    minimumFront = minimumSize = 0;
    clock = 0;
    sum = (double)lookahead;
    gain = 1.0f;
    count = 0;
    meterDb = 0.0f;
    renormCounter = 0;
}

void OutputLimiter::process (float* left, float* right, int numSamples, float ceilingDb) noexcept
{
    const int d = lookahead;
    if (numSamples <= 0 || left == nullptr || (int)delayLeft.size() != d ||
        (int)minimumGains.size() != d + 1 || (int)minimumTimes.size() != d + 1)
        return;

    const bool stereo = right != nullptr && right != left;
    const float ceiling = (float)std::pow (10.0, std::min (ceilingDb, 0.0f) / 20.0);
    const int countWrap = d * (d + 1);
    float lowest = 1.0f;

    for (int n = 0; n < numSamples; ++n)
    {
        const float x = left[n];
        const float y = stereo ? right[n] : x;

        const float peak = std::max (std::abs (x), std::abs (y));
        const float needed = peak > ceiling ? ceiling / peak : 1.0f;

        // The minimum over the last d + 1 needed gains. The gain that just left
        // the window goes first, so the queue never holds more than d + 1
        // entries; then queued gains that the new one undercuts or equals.
        const int capacity = d + 1;
        while (minimumSize > 0 && clock - minimumTimes[(size_t)minimumFront] > (unsigned)d)
        {
            minimumFront = minimumFront + 1 < capacity ? minimumFront + 1 : 0;
            --minimumSize;
        }
        while (minimumSize > 0)
        {
            const int back = (minimumFront + minimumSize - 1) % capacity;
            if (minimumGains[(size_t)back] < needed)
                break;
            --minimumSize;
        }
        const int slot = (minimumFront + minimumSize) % capacity;
        minimumGains[(size_t)slot] = needed;
        minimumTimes[(size_t)slot] = clock;
        ++minimumSize;
        ++clock;
        float need = minimumGains[(size_t)minimumFront];

        // Down at once, up with the release.
        if (need >= gain)
            need = gain + (need - gain) * releaseCoef;
        gain = need;

        const int j = count % d;
        sum += (double)gain - (double)average[(size_t)j];
        average[(size_t)j] = gain;
        if (++renormCounter > 4095)
        {
            // The running sum drifts by rounding; recompute it exactly now and then.
            double exact = 0.0;
            for (float v : average)
                exact += (double)v;
            sum = exact;
            renormCounter = 0;
        }

        const float w = (float)std::min (1.0, sum / (double)d);

        const float dx = delayLeft[(size_t)j];
        const float dy = delayRight[(size_t)j];
        delayLeft[(size_t)j] = x;
        delayRight[(size_t)j] = y;

        left[n] = std::clamp (dx * w, -ceiling, ceiling);
        if (stereo)
            right[n] = std::clamp (dy * w, -ceiling, ceiling);

        lowest = std::min (lowest, w);

        if (++count >= countWrap)
            count = 0;
    }

    meterDb = lowest > 1e-9f ? 20.0f * std::log10 (lowest) : -180.0f;
}
