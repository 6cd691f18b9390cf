#pragma once

#include <cstdint>

/** What one measurement of a mono sample buffer found. The defaults describe an
    empty or unusable buffer. */
struct SampleMeasurement
{
    std::int32_t onset = 0; // frame where the measurement starts
    float peak = 0.0f;      // largest |x| from the onset on (linear)
    float peakDb = -120.0f;
    float loudnessDb = -120.0f;   // loudest 5 ms RMS near the start
    float zeroCrossingHz = 0.0f;  // brightness: zero-crossing rate of the first 40 ms
    float lengthMs = 0.0f;        // onset to the last frame at 1 % of the peak or more
    float pitchHz = 0.0f;         // detected fundamental, 0 = none
    float pitchConfidence = 0.0f; // normalised autocorrelation at the period, 0..1
};

namespace tw::core
{
/** The frame where a hit begins: the first frame at -50 dB of the buffer's peak
    or louder, two frames earlier so the attack's first slope is kept. 0 for an
    empty or silent buffer. */
int findOnset (const float* data, int frames) noexcept;

/** Measures `frames` frames from `onset` (clamped into the buffer). A null
    buffer, no frames or a rate that is not positive give the defaults. */
SampleMeasurement measureSample (const float* data, int frames, double sampleRate, int onset) noexcept;

/** measureSample() from the onset that findOnset() finds. */
SampleMeasurement measureFromOnset (const float* data, int frames, double sampleRate) noexcept;

/** Normalised correlation of the `windowLength` frames at `window` with the same
    number of frames `lag` later; 0 when either part is silent. Reads
    window[0 .. windowLength + lag - 1]; `windowEnergy` is the sum of squares of
    the first `windowLength` frames. */
float correlationAt (const float* window, int windowLength, double windowEnergy, int lag) noexcept;
} // namespace tw::core
