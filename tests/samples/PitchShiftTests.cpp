#include "samples/PhaseVocoder.h"
#include "samples/PitchShift.h"
#include "samples/PitchShiftFft.h"
#include "samples/ResamplerSinc.h"

#include "samples/SampleDspTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <thread>
#include <vector>

using namespace sampledsp_test;

namespace
{
constexpr double fs = 48000.0;

std::vector<float> shift (const std::vector<float>& x, float semitones, int algorithm, double rate = fs)
{
    std::vector<float> out;
    tw::core::pitchShift (x.data(), (int)x.size(), semitones, algorithm, out, rate);
    return out;
}

// A sine with an exponential decay: the shape of a short hit.
std::vector<float> decayingSine (double hz, int frames, double amplitude, double decayMs)
{
    auto x = sine (hz, fs, frames, amplitude);
    for (int i = 0; i < frames; ++i)
        x[(size_t)i] *= (float)std::exp (-i / (decayMs * 0.001 * fs));
    return x;
}

// The largest |x| within 96 frames of each frame, computed directly.
std::vector<float> localPeaks (const std::vector<float>& x)
{
    const int n = (int)x.size();
    std::vector<float> peaks ((size_t)n, 0.0f);
    for (int i = 0; i < n; ++i)
        for (int j = std::max (0, i - 96); j <= std::min (n - 1, i + 95); ++j)
            peaks[(size_t)i] = std::max (peaks[(size_t)i], std::abs (x[(size_t)j]));
    return peaks;
}
} // namespace

TEST (PitchShift, PlainCopyWhenNothingToDo)
{
    const auto x = sine (440.0, fs, 3000, 0.5);
    EXPECT_EQ (shift (x, 7.0f, 0), x);   // Tape: the voices resample instead
    EXPECT_EQ (shift (x, 0.004f, 1), x); // below the smallest audible step
    EXPECT_EQ (shift (x, -0.004f, 6), x);
    EXPECT_EQ (shift (x, 5.0f, 7), x); // unknown algorithm
    EXPECT_EQ (shift (x, 5.0f, -1), x);
    EXPECT_EQ (shift (x, std::nanf (""), 1), x);

    std::vector<float> out (5, 1.0f);
    tw::core::pitchShift (x.data(), 0, 12.0f, 1, out, fs);
    EXPECT_TRUE (out.empty());
    tw::core::pitchShift (nullptr, 10, 12.0f, 1, out, fs);
    EXPECT_TRUE (out.empty());
}

TEST (PitchShift, EveryRenderKeepsTheLengthAndStaysFinite)
{
    std::vector<std::vector<float>> inputs;
    inputs.push_back (std::vector<float> (4000, 0.0f)); // silence
    inputs.push_back (std::vector<float> (4000, 0.7f)); // DC
    std::vector<float> square (4000);
    for (int i = 0; i < 4000; ++i)
        square[(size_t)i] = (i / 24) % 2 ? -1.0f : 1.0f; // full scale
    inputs.push_back (square);
    inputs.push_back (decayingSine (3000.0, 4000, 0.9, 20.0));
    for (int n : { 1, 2, 15, 16, 257 })
        inputs.push_back (std::vector<float> ((size_t)n, 0.5f));

    for (int algorithm = 1; algorithm <= 6; ++algorithm)
        for (float semis : { -1000.0f, -24.0f, -12.0f, -0.3f, 5.0f, 12.0f, 24.0f, 1000.0f })
            for (const auto& x : inputs)
            {
                const auto y = shift (x, semis, algorithm);
                ASSERT_EQ (y.size(), x.size()) << algorithm << " " << semis;
                ASSERT_TRUE (allFinite (y)) << algorithm << " " << semis << " n " << x.size();
            }
    // Silence stays silence.
    for (int algorithm = 1; algorithm <= 6; ++algorithm)
        for (float v : shift (inputs[0], 7.0f, algorithm))
            ASSERT_EQ (v, 0.0f) << algorithm;
    // A rate of 1000 Hz or less counts as 48 kHz.
    const auto hit = decayingSine (1000.0, 4000, 0.8, 30.0);
    EXPECT_EQ (shift (hit, 12.0f, 4, 0.0), shift (hit, 12.0f, 4, 48000.0));
    EXPECT_EQ (shift (hit, 12.0f, 3, 1000.0), shift (hit, 12.0f, 3, 48000.0));
}

TEST (PitchShift, OctaveUpMovesASineWhereEachAlgorithmShould)
{
    // Bright moves 1 kHz by the log-frequency rule: the test's own evaluation of
    // 2^(10 z') w0 with z' = z + 0.1 (1 - z).
    const double w0 = 2.0 * pi / 2048.0;
    const double z = std::log2 ((2.0 * pi * 1000.0 / fs) / w0) / 10.0;
    const double brightHz = std::pow (2.0, 10.0 * (z + 0.1 * (1.0 - z))) * w0 * fs / (2.0 * pi);

    // Granular grains restart every 72 frames (1.5 ms) without phase alignment,
    // so a pure tone comes out clean only when its shift is a whole number of
    // grain-rate cycles: 4/3 kHz moves by 1333 Hz, two cycles of 666.7 Hz.
    struct Case
    {
        int algorithm;
        double inputHz;
        double expectedHz;
        double tolerance;
    };
    const Case cases[] = {
        { 1, 1000.0, 2000.0, 0.01 }, { 2, 1000.0, brightHz, 0.015 }, { 3, 4000.0 / 3.0, 8000.0 / 3.0, 0.01 },
        { 4, 1000.0, 2000.0, 0.01 }, { 5, 1000.0, 7000.0, 0.01 },
    };
    for (const auto& k : cases)
    {
        const auto x = sine (k.inputHz, fs, 24000, 0.5); // 500 ms
        const auto y = shift (x, 12.0f, k.algorithm);
        ASSERT_EQ (y.size(), x.size());
        const double hz = dominantFrequency (y, 4000, 8192, fs, 100.0, 12000.0);
        EXPECT_NEAR (hz, k.expectedHz, k.expectedHz * k.tolerance) << "algorithm " << k.algorithm;
    }

    // Noise resynthesis keeps only the magnitudes: a band of noise whose power
    // centroid sits at the doubled frequency.
    const auto x = sine (1000.0, fs, 24000, 0.5);
    const auto y = shift (x, 12.0f, 6);
    double weighted = 0.0, total = 0.0;
    for (double f = 200.0; f <= 6000.0; f += 20.0)
    {
        const double m = dftMagnitude (y, 4000, 8192, f, fs);
        weighted += f * m * m;
        total += m * m;
    }
    EXPECT_NEAR (weighted / total, 2000.0, 100.0);
}

TEST (PitchShift, KeepLengthFollowsTheInputsLevelContour)
{
    const auto x = decayingSine (1000.0, 24000, 0.8, 80.0);
    const auto y = shift (x, 12.0f, 1);
    // Compare 10 ms RMS windows while the input is above -40 dB.
    for (int start = 960; start + 480 <= 24000; start += 960)
    {
        const double in = rms (x, start, 480);
        if (in < 0.008)
            break;
        const double out = rms (y, start, 480);
        EXPECT_NEAR (20.0 * std::log10 (out / in), 0.0, 1.5) << "at frame " << start;
    }
    EXPECT_NEAR (dominantFrequency (y, 960, 4096, fs, 100.0, 12000.0), 2000.0, 20.0);
}

TEST (PitchShift, RendersNeverExceedTheLocalPeakByMoreThan20Percent)
{
    // A loud burst after a quiet stretch: the worst case for a level match.
    auto x = decayingSine (700.0, 12000, 0.05, 200.0);
    for (int i = 6000; i < 6400; ++i)
        x[(size_t)i] += (float)(0.9 * std::sin (2.0 * pi * 5000.0 * i / fs));
    const auto peaks = localPeaks (x);
    for (int algorithm : { 1, 2, 3, 5, 6 })
        for (float semis : { -12.0f, 7.0f, 12.0f })
        {
            const auto y = shift (x, semis, algorithm);
            for (size_t i = 0; i < y.size(); ++i)
                ASSERT_LE (std::abs (y[i]), 1.2f * peaks[i] + 1e-6f) << algorithm << " " << semis << " frame " << i;
        }
}

TEST (PitchShift, TransientKeepsTheAttackAndBlendsIntoKeepLength)
{
    const auto x = decayingSine (1500.0, 9600, 0.9, 40.0);
    const auto keep = shift (x, 12.0f, 1);
    const auto transient = shift (x, 12.0f, 4);
    const int attack = 192, fade = 96; // 4 ms and 2 ms at 48 kHz
    for (int k = 0; k < attack; ++k)
        ASSERT_EQ (transient[(size_t)k], x[(size_t)k]) << k;
    for (int k = attack; k < attack + fade; ++k)
    {
        const double c = 0.5 - 0.5 * std::cos (pi * (k - attack) / fade);
        ASSERT_NEAR (transient[(size_t)k], (1.0 - c) * x[(size_t)k] + c * keep[(size_t)k], 1e-6) << k;
    }
    for (size_t k = attack + fade; k < x.size(); ++k)
        ASSERT_EQ (transient[k], keep[k]) << k;
}

TEST (PitchShift, FrequencyShiftDownRemovesLowPartials)
{
    // -12 semitones: every partial moves down by 3000 Hz.
    const auto low = sine (1000.0, fs, 16384, 0.5);
    const auto high = sine (5000.0, fs, 16384, 0.5);
    const auto lowOut = shift (low, -12.0f, 5);
    const auto highOut = shift (high, -12.0f, 5);
    EXPECT_LT (rms (lowOut, 2000, 8000), 0.01 * rms (low, 2000, 8000));
    EXPECT_NEAR (dominantFrequency (highOut, 2000, 8192, fs, 100.0, 12000.0), 2000.0, 10.0);
}

TEST (PitchShift, RendersAreDeterministic)
{
    const auto x = decayingSine (2500.0, 6000, 0.7, 25.0);
    for (int algorithm = 1; algorithm <= 6; ++algorithm)
        EXPECT_EQ (shift (x, 5.0f, algorithm), shift (x, 5.0f, algorithm)) << algorithm;
}

TEST (PitchShift, ConcurrentRendersMatchASerialOne)
{
    // The render job runs several samples at once: no state may be shared.
    const auto x = decayingSine (1800.0, 8000, 0.7, 30.0);
    std::vector<std::vector<float>> serial (6), parallel (6);
    for (int a = 1; a <= 6; ++a)
        serial[(size_t)a - 1] = shift (x, -5.0f, a);
    std::vector<std::thread> threads;
    for (int a = 1; a <= 6; ++a)
        threads.emplace_back ([&, a] { parallel[(size_t)a - 1] = shift (x, -5.0f, a); });
    for (auto& t : threads)
        t.join();
    for (int a = 1; a <= 6; ++a)
        EXPECT_EQ (parallel[(size_t)a - 1], serial[(size_t)a - 1]) << a;
}

TEST (PitchShift, TapeChangesLengthWhileRendersKeepIt)
{
    // Tape leaves the audio untouched; a voice playing it an octave up steps two
    // frames per output frame and so finishes in half the time. A render plays at
    // a step of 1 and lasts as long as the input.
    tw::core::installSincTable();
    const auto x = decayingSine (1000.0, 9600, 0.8, 50.0);
    const auto tape = shift (x, 12.0f, 0);
    ASSERT_EQ (tape, x);
    const double step = std::exp2 (12.0 / 12.0);
    std::vector<float> played;
    for (double pos = 0.0; pos + 1.0 < (double)tape.size(); pos += step)
        played.push_back (
            tw::core::sincInterpolate (tape.data(), (int)tape.size(), pos, tw::core::sincTableForRatio (step)));
    EXPECT_NEAR ((double)played.size(), x.size() / 2.0, 1.0);
    EXPECT_NEAR (dominantFrequency (played, 0, 2048, fs, 100.0, 12000.0), 2000.0, 20.0);

    for (int algorithm = 1; algorithm <= 6; ++algorithm)
        EXPECT_EQ (shift (x, 12.0f, algorithm).size(), x.size()) << algorithm;
}

TEST (PitchShiftParts, FftMatchesAPlainDftAndInverts)
{
    const int n = 64;
    std::vector<std::complex<double>> data ((size_t)n);
    std::uint32_t s = 99;
    for (auto& v : data)
    {
        const double re = tw::core::lcgRandom (s) - 0.5;
        v = { re, tw::core::lcgRandom (s) - 0.5 };
    }
    const auto original = data;
    tw::core::fft (data, false);
    for (int k = 0; k < n; ++k)
    {
        std::complex<double> sum;
        for (int j = 0; j < n; ++j)
            sum += original[(size_t)j] * std::polar (1.0, -2.0 * pi * k * j / n);
        ASSERT_NEAR (std::abs (data[(size_t)k] - sum), 0.0, 1e-12) << k;
    }
    tw::core::fft (data, true);
    for (int j = 0; j < n; ++j)
        ASSERT_NEAR (std::abs (data[(size_t)j] - original[(size_t)j]), 0.0, 1e-14);

    EXPECT_EQ (tw::core::nextPowerOfTwo (0), 1);
    EXPECT_EQ (tw::core::nextPowerOfTwo (1), 1);
    EXPECT_EQ (tw::core::nextPowerOfTwo (5), 8);
    EXPECT_EQ (tw::core::nextPowerOfTwo (1024), 1024);
}

TEST (PitchShiftParts, SmallHelpers)
{
    for (double d : { -10.0, -3.5, 0.0, 2.0, 3.2, 9.0, 100.0 })
    {
        const double w = tw::core::wrapPhase (d);
        EXPECT_GE (w, -pi);
        EXPECT_LT (w, pi);
        EXPECT_NEAR (std::remainder (w - d, 2.0 * pi), 0.0, 1e-9) << d;
    }

    // Bright leaves the top of the band in place on the way up and the bottom
    // on the way down.
    EXPECT_NEAR (tw::core::mapBinFrequency (pi, 2.0, 12.0, true), pi, 1e-9);
    const double w0 = 2.0 * pi / 2048.0;
    EXPECT_NEAR (tw::core::mapBinFrequency (w0, 0.5, -12.0, true), w0, 1e-12);
    EXPECT_NEAR (tw::core::mapBinFrequency (0.3, 1.5, 7.0, false), 0.45, 1e-12);

    // The generator's sequence: state = state x 1664525 + 1013904223.
    std::uint32_t state = 0x9e3779b9u;
    const double u = tw::core::lcgRandom (state);
    EXPECT_EQ (state, 0x9e3779b9u * 1664525u + 1013904223u);
    EXPECT_DOUBLE_EQ (u, (state >> 8) / 16777216.0);

    // Envelopes against direct sums.
    const auto x = decayingSine (900.0, 300, 0.9, 2.0);
    const auto r = tw::core::rmsEnvelope (x.data(), 300, 24);
    const auto p = tw::core::peakEnvelope (x.data(), 300, 96, 95);
    const auto direct = localPeaks (x);
    for (int i = 0; i < 300; i += 7)
    {
        double sum = 0.0;
        const int lo = std::max (0, i - 24), hi = std::min (300, i + 24);
        for (int j = lo; j < hi; ++j)
            sum += (double)x[(size_t)j] * x[(size_t)j];
        EXPECT_NEAR (r[(size_t)i], std::sqrt (sum / (hi - lo)), 1e-9) << i;
        EXPECT_EQ (p[(size_t)i], direct[(size_t)i]) << i;
    }
}
