#include "samples/SampleMeasurement.h"

#include "samples/AnalysisMath.h"

#include <algorithm>
#include <cmath>

namespace tw::core
{
namespace
{
// -50 dB: quiet enough to catch the first slope of a hit, loud enough to skip
// the noise floor of a recording.
constexpr float onsetThreshold = 0.00316f;

// The length runs to the last frame at 1 % (-40 dB) of the peak.
constexpr float tailThreshold = 0.01f;

float peakOf (const float* x, int n) noexcept
{
    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float a = std::abs (x[i]);
        if (a > peak)
            peak = a;
    }
    return peak;
}

// A frame count truncated to int. Capped so that a nonsense rate can neither
// overflow the conversion nor the sums of counts below.
int toFrames (double frames) noexcept
{
    return frames < 1.0e8 ? (int)frames : 100000000;
}

double sumOfSquares (const float* x, int n) noexcept
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += (double)x[i] * (double)x[i];
    return sum;
}

// Loudest 5 ms RMS within the first 40 ms, hopped by 1 ms; the RMS of the whole
// remainder when it is too short for one window or the start is silent.
float measureLoudness (const float* x, int m, double fs) noexcept
{
    const int window = std::max (1, toFrames (0.005 * fs));
    const int hop = std::max (1, toFrames (0.001 * fs));
    const int limit = std::max (window, std::min (toFrames (0.04 * fs), m));

    double loudest = 0.0;
    for (int start = 0; start + window <= limit && start + window <= m; start += hop)
        loudest = std::max (loudest, std::sqrt (sumOfSquares (x + start, window) / window));

    if (loudest <= 0.0)
        loudest = std::sqrt (sumOfSquares (x, m) / m);
    return gainToDb ((float)loudest);
}

float measureZeroCrossings (const float* x, int m, double fs) noexcept
{
    int span = std::min (toFrames (0.04 * fs), m);
    if (span < 3)
        span = std::min (m, 2);
    if (span < 2)
        return 0.0f;

    int crossings = 0;
    for (int i = 1; i < span; ++i)
        if ((x[i - 1] < 0.0f) != (x[i] < 0.0f))
            ++crossings;
    return (float)(crossings * fs / (2.0 * (span - 1)));
}

float measureLengthMs (const float* x, int m, double fs, float peak) noexcept
{
    const float threshold = tailThreshold * peak;
    int last = 0;
    for (int k = m - 1; k >= 0; --k)
    {
        if (std::abs (x[k]) >= threshold)
        {
            last = k;
            break;
        }
    }
    return (float)(last * 1000.0 / fs);
}

// Normalised autocorrelation over lags of 2000 Hz down to 60 Hz, 5 ms past the
// onset so that the click of the attack does not dominate.
void measurePitch (const float* x, int m, double fs, SampleMeasurement& result) noexcept
{
    const int skip = toFrames (0.005 * fs);
    const int length = toFrames (0.045 * fs);
    const int lo = std::max (2, toFrames (fs / 2000.0));
    const int hi = toFrames (fs / 60.0);
    if (!(hi + length + skip < m) || length < 1 || hi <= lo)
        return;

    const float* w = x + skip;
    const double e0 = sumOfSquares (w, length);

    // Arming on the first dip below 0.5 skips the high correlation of the
    // smallest lags, so the first strong peak after it (usually the period of
    // the fundamental) wins over its multiples.
    float prev = 1.0f;
    float best = 0.0f;
    int bestLag = 0;
    bool armed = false;
    for (int k = lo; k <= hi; ++k)
    {
        const float r = correlationAt (w, length, e0, k);
        if (r < prev && r < 0.5f)
            armed = true;
        if (armed && r > best)
        {
            best = r;
            bestLag = k;
        }
        prev = r;
        if (armed && best > 0.85f && r < best - 0.2f)
            break;
    }

    if (!(lo < bestLag && bestLag < hi))
        return;

    // Parabolic interpolation around the peak for a period between two lags.
    const float a = correlationAt (w, length, e0, bestLag - 1);
    const float b = correlationAt (w, length, e0, bestLag + 1);
    const float d = a - 2.0f * best + b;
    float offset = std::abs (d) > 1.0e-9f ? (a - b) * 0.5f / d : 0.0f;
    offset = std::clamp (offset, -0.5f, 0.5f);

    result.pitchHz = (float)(fs / (bestLag + offset));
    result.pitchConfidence = std::min (best, 1.0f);
}
} // namespace

int findOnset (const float* data, int frames) noexcept
{
    if (data == nullptr || frames < 1)
        return 0;

    const float peak = peakOf (data, frames);
    if (!(peak > 0.0f))
        return 0;

    const float threshold = onsetThreshold * peak;
    for (int i = 0; i < frames; ++i)
        if (std::abs (data[i]) >= threshold)
            return std::max (0, i - 2);
    return 0;
}

float correlationAt (const float* window, int windowLength, double windowEnergy, int lag) noexcept
{
    double cross = 0.0;
    double lagged = 0.0;
    for (int j = 0; j < windowLength; ++j)
    {
        const double later = window[j + lag];
        cross += (double)window[j] * later;
        lagged += later * later;
    }
    if (windowEnergy <= 0.0 || lagged <= 0.0)
        return 0.0f;
    return (float)(cross / std::sqrt (windowEnergy * lagged));
}

SampleMeasurement measureSample (const float* data, int frames, double sampleRate, int onset) noexcept
{
    SampleMeasurement result;
    if (data == nullptr || frames < 1 || !(sampleRate > 0.0))
        return result;

    result.onset = std::clamp (onset, 0, frames - 1);
    const float* x = data + result.onset;
    const int m = frames - result.onset;

    result.peak = peakOf (x, m);
    result.peakDb = gainToDb (result.peak);
    if (!(result.peak > 0.0f))
        return result;

    result.loudnessDb = measureLoudness (x, m, sampleRate);
    result.zeroCrossingHz = measureZeroCrossings (x, m, sampleRate);
    result.lengthMs = measureLengthMs (x, m, sampleRate, result.peak);
    measurePitch (x, m, sampleRate, result);
    return result;
}

SampleMeasurement measureFromOnset (const float* data, int frames, double sampleRate) noexcept
{
    return measureSample (data, frames, sampleRate, findOnset (data, frames));
}
} // namespace tw::core
