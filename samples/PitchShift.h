#pragma once

#include <cstdint>
#include <vector>

// Offline pitch shifting of one mono sample: the render that keeps a sample's
// length while the global pitch moves (everything except "Tape", which the
// voices do by playing faster or slower). Each call keeps its state in local
// vectors, so several threads may render at once. Allocates: never call on the
// audio thread.

namespace tw::core
{
/** Numbered as the pitch algorithm parameter numbers its choices. */
enum class PitchAlgorithm : int
{
    tape = 0,             // no render: the voices resample, so the length follows the pitch
    keepLength = 1,       // phase vocoder
    bright = 2,           // phase vocoder with the shift faded towards the top
    granular = 3,         // overlapping grains that stay in place
    transient = 4,        // keep length, with the untouched attack in front
    frequencyShift = 5,   // every partial moves by the same number of Hz
    noiseResynthesis = 6, // moved magnitudes with random phases
};

inline constexpr int numPitchAlgorithms = 7;

/** Fills `output` with `count` frames: `input` shifted by `semitones` with
    `algorithm` (0..6), at the same length. A plain copy when count is below 1,
    the algorithm is 0 or unknown, or |semitones| < 0.005. A rate of 1000 Hz or
    less counts as 48000. Deterministic: the same input gives the same output. */
void pitchShift (const float* input, int count, float semitones, int algorithm, std::vector<float>& output,
                 double sampleRate);

/** Algorithm 3: 6 ms grains, four per grain length, each reading the input
    around its own centre at `ratio` times the speed. */
void pitchShiftGranular (const float* input, int count, double ratio, std::vector<float>& output, double sampleRate);

/** Algorithm 5: moves the whole spectrum by `shiftHz` (one transform of the
    whole sample). */
void frequencyShift (const float* input, int count, double shiftHz, std::vector<float>& output, double sampleRate);

/** Algorithm 6: each frame's magnitudes moved by `ratio`, with random phases
    from a fixed seed. */
void noiseResynthesis (const float* input, int count, double ratio, std::vector<float>& output, double sampleRate);

/** The common last step: gives `shifted` the level contour of `input` (48-frame
    RMS, gain smoothed) and keeps every frame within 1.2 x the input's local
    peak (192 frames around it). `shifted` may be output's own data. */
void finishPitchShift (const float* input, const float* shifted, int count, std::vector<float>& output);

/** Largest |x| over frames i - before .. i + after (within the buffer). */
std::vector<float> peakEnvelope (const float* x, int count, int before, int after);

/** RMS over frames max(0, i - radius) .. min(count, i + radius) - 1. */
std::vector<double> rmsEnvelope (const float* x, int count, int radius);

/** Advances the 32-bit linear congruential generator and returns a value in 0..1. */
double lcgRandom (std::uint32_t& state) noexcept;
} // namespace tw::core
