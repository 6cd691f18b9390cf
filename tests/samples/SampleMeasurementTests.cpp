/*
 * Checks the sample analysis routines through their results on built test signals: onset finding,
 * the full measurement record, the normalised correlation used for pitch, and the gain and
 * smoothstep helpers. `findOnset` is exercised alone. `measureFromOnset` is checked to start its
 * measurement at the found onset. `measureSample` takes an explicit onset, so its loudness,
 * length, zero-crossing and pitch rules can be probed one at a time. The expected values are
 * derived in each test from the signal it builds, so changing a window length or threshold in the
 * measurement code should show up here as a specific numeric mismatch.
 */
#include "samples/AnalysisMath.h"
#include "samples/SampleMeasurement.h"

#include "samples/SampleDspTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace sampledsp_test;

namespace
{
// Fails on any infinite or NaN field; used where zero energy, full scale or an absurd rate could
// push a division or a log out of range.
void expectAllFinite (const SampleMeasurement& m)
{
    EXPECT_TRUE (std::isfinite (m.peak));
    EXPECT_TRUE (std::isfinite (m.peakDb));
    EXPECT_TRUE (std::isfinite (m.loudnessDb));
    EXPECT_TRUE (std::isfinite (m.zeroCrossingHz));
    EXPECT_TRUE (std::isfinite (m.lengthMs));
    EXPECT_TRUE (std::isfinite (m.pitchHz));
    EXPECT_TRUE (std::isfinite (m.pitchConfidence));
}
} // namespace

TEST (FindOnset, FirstFrameAtMinus50DbOfThePeakLessTwo)
{
    // Null data, zero length and all-zero data each give onset 0 rather than an error.
    EXPECT_EQ (tw::core::findOnset (nullptr, 10), 0);
    EXPECT_EQ (tw::core::findOnset (std::vector<float> (1).data(), 0), 0);
    EXPECT_EQ (tw::core::findOnset (std::vector<float> (500, 0.0f).data(), 500), 0);

    // Loudest first frame.
    std::vector<float> decay (400);
    // The envelope is largest at frame 0, so the onset cannot move earlier than the start.
    for (int i = 0; i < 400; ++i)
        decay[(size_t)i] = std::exp (-i / 50.0f);
    EXPECT_EQ (tw::core::findOnset (decay.data(), 400), 0);

    // Silence with noise just under -50 dB, then a hit: the first frame at
    // 0.00316 x peak or above, less two frames.
    const float peak = 0.8f;
    // 0.00316 is the amplitude ratio of -50 dB, so with a 0.8 peak the threshold is about 0.00253.
    const float threshold = 0.00316f * peak;
    std::vector<float> hit (3000, 0.0f);
    // Alternating noise at 98 % of the threshold must never trigger, whatever its sign.
    for (int i = 0; i < 1000; ++i)
        hit[(size_t)i] = (i % 2 ? -1.0f : 1.0f) * threshold * 0.98f;
    // The first frame whose magnitude reaches the threshold is negative, so the comparison must
    // use the absolute value: 1000 - 2 gives the expected 998.
    hit[1000] = -threshold * 1.02f;
    hit[1005] = 0.1f;
    hit[1010] = peak;
    EXPECT_EQ (tw::core::findOnset (hit.data(), 3000), 998);

    // Exactly at the threshold counts; near the start it stops at 0.
    std::vector<float> early (100, 0.0f);
    // Frame 1 sits exactly on the threshold and 1 - 2 = -1 is clamped to 0.
    early[1] = threshold;
    early[50] = peak;
    EXPECT_EQ (tw::core::findOnset (early.data(), 100), 0);
}

TEST (MeasureSample, FromOnsetSkipsTheSilenceBeforeTheHit)
{
    // 50 ms of silence, then a 1.5 kHz tone at 44.1 kHz decaying to 1 % of its peak
    // in 120 ms; the length counts from the onset (two frames before the hit).
    const double fs = 44100.0;
    // 2205 frames is 50 ms at 44.1 kHz, and the 8820-frame tone lasts 200 ms.
    const int lead = 2205;
    std::vector<float> x (lead + 8820, 0.0f);
    // With tau = 0.12 / ln 100, exp(-0.12 / tau) = 0.01, so the envelope falls to 1 % at 120 ms.
    const double tau = 0.120 / std::log (100.0);
    for (int i = 0; i < 8820; ++i)
        x[(size_t)(lead + i)] = (float)(0.9 * std::exp (-i / fs / tau) * std::cos (2.0 * pi * 1500.0 * i / fs));
    const auto m = tw::core::measureFromOnset (x.data(), (int)x.size(), fs);
    EXPECT_EQ (m.onset, lead - 2);
    EXPECT_NEAR (m.peak, 0.9f, 1e-6);
    // Counting from two frames before the hit adds 2 / 44100 s, which is 2000 / fs ms, to the 120
    // ms decay.
    EXPECT_NEAR (m.lengthMs, 120.0 + 2000.0 / fs, 1.0);
    EXPECT_NEAR (m.pitchHz, 1500.0f, 7.5f);
}

// Null data, zero frames, and a zero or negative rate all return the defaults, whose peakDb is
// -120 rather than the -180 floor that measured silence gets.
TEST (MeasureSample, UnusableInputGivesDefaults)
{
    const std::vector<float> x (64, 0.5f);
    for (const auto& m :
         { tw::core::measureSample (nullptr, 64, 48000.0, 0), tw::core::measureSample (x.data(), 0, 48000.0, 0),
           tw::core::measureSample (x.data(), 64, 0.0, 0), tw::core::measureSample (x.data(), 64, -1.0, 0) })
    {
        EXPECT_EQ (m.onset, 0);
        EXPECT_EQ (m.peak, 0.0f);
        EXPECT_EQ (m.peakDb, -120.0f);
        EXPECT_EQ (m.loudnessDb, -120.0f);
        EXPECT_EQ (m.lengthMs, 0.0f);
        EXPECT_EQ (m.pitchHz, 0.0f);
    }
}

TEST (MeasureSample, SilenceMeasuresThePeakOnly)
{
    const std::vector<float> silence (5000, 0.0f);
    const auto m = tw::core::measureFromOnset (silence.data(), 5000, 44100.0);
    EXPECT_EQ (m.onset, 0);
    EXPECT_EQ (m.peak, 0.0f);
    // A zero peak goes through gainToDb and lands on its -180 floor, while loudness keeps a -120
    // floor.
    EXPECT_EQ (m.peakDb, -180.0f);
    EXPECT_EQ (m.loudnessDb, -120.0f);
    EXPECT_EQ (m.zeroCrossingHz, 0.0f);
    EXPECT_EQ (m.lengthMs, 0.0f);
    EXPECT_EQ (m.pitchHz, 0.0f);
    EXPECT_EQ (m.pitchConfidence, 0.0f);
}

TEST (MeasureSample, SineAt48kHz)
{
    const double fs = 48000.0;
    const auto x = sine (1000.0, fs, 9600, 0.5); // 200 ms
    const auto m = tw::core::measureSample (x.data(), 9600, fs, 0);
    EXPECT_NEAR (m.peak, 0.5f, 1e-4);
    EXPECT_NEAR (m.peakDb, 20.0 * std::log10 (0.5), 1e-3);
    // The RMS of a sine is its amplitude over the square root of 2, about -9.03 dB here.
    EXPECT_NEAR (m.loudnessDb, 20.0 * std::log10 (0.5 / std::sqrt (2.0)), 0.02);
    // 79 or 80 crossings over 1919 frame gaps, as exact zeros fall either way.
    EXPECT_NEAR (m.zeroCrossingHz, 1000.0f, 15.0f);
    EXPECT_NEAR (m.pitchHz, 1000.0f, 2.0f);
    EXPECT_GT (m.pitchConfidence, 0.95f);
    EXPECT_LE (m.pitchConfidence, 1.0f);
    // The last frame at 1 % of the peak lies within the last period.
    EXPECT_NEAR (m.lengthMs, 9599 * 1000.0 / fs, 1.0);
}

// The tolerance is 0.4 % of each frequency, and two of the tones do not divide the rate evenly.
TEST (MeasureSample, PitchOfLowAndOffGridTones)
{
    const double fs = 44100.0;
    for (double hz : { 110.0, 233.3, 440.0, 1234.5 })
    {
        const auto x = sine (hz, fs, 8000, 0.7);
        const auto m = tw::core::measureSample (x.data(), 8000, fs, 0);
        EXPECT_NEAR (m.pitchHz, hz, hz * 0.004) << hz;
        EXPECT_GT (m.pitchConfidence, 0.9f) << hz;
    }
}

TEST (MeasureSample, PitchNeedsRoomForTheWholeSearch)
{
    // At 48 kHz the search needs more than 240 + 2160 + 800 frames after the onset.
    const double fs = 48000.0;
    // An onset of 100 leaves 2880 frames, short of the 3200 the search needs.
    const auto tooShort = sine (1000.0, fs, 2880 + 100, 0.5);
    auto m = tw::core::measureSample (tooShort.data(), (int)tooShort.size(), fs, 100);
    EXPECT_EQ (m.onset, 100);
    EXPECT_EQ (m.pitchHz, 0.0f);
    EXPECT_EQ (m.pitchConfidence, 0.0f);

    // 3201 frames succeed and 3200 fail, so strictly more than 3200 frames after the onset are
    // required.
    const auto justEnough = sine (1000.0, fs, 3201, 0.5);
    m = tw::core::measureSample (justEnough.data(), 3201, fs, 0);
    EXPECT_NEAR (m.pitchHz, 1000.0f, 2.0f);
    const auto oneLess = sine (1000.0, fs, 3200, 0.5);
    EXPECT_EQ (tw::core::measureSample (oneLess.data(), 3200, fs, 0).pitchHz, 0.0f);
}

TEST (MeasureSample, ShortRemainderUsesTheRmsOfEverything)
{
    // 100 frames at 48 kHz: shorter than one 5 ms window (240 frames).
    std::vector<float> x (100);
    double sum = 0.0;
    // Frames 0, 3, ..., 99 give 34 values of 0.9 and 66 of -0.2: the mean square is 30.18 / 100
    // and the RMS is about 0.549.
    for (int i = 0; i < 100; ++i)
    {
        x[(size_t)i] = (i % 3 == 0) ? 0.9f : -0.2f;
        sum += (double)x[(size_t)i] * x[(size_t)i];
    }
    const auto m = tw::core::measureSample (x.data(), 100, 48000.0, 0);
    EXPECT_NEAR (m.loudnessDb, 20.0 * std::log10 (std::sqrt (sum / 100.0)), 1e-3);
}

TEST (MeasureSample, LoudestFiveMsWindowNearTheStart)
{
    // Quiet start, then a loud 5 ms burst 10 ms in, then a louder one after 40 ms
    // which is outside the search.
    const double fs = 48000.0;
    std::vector<float> x (9600, 0.01f);
    // The burst spans frames 480 to 719, one whole 240-frame window, so the loudest window's RMS
    // is exactly 0.5.
    for (int i = 480; i < 480 + 240; ++i)
        x[(size_t)i] = 0.5f;
    // This burst starts at 2400 frames (50 ms); if it were searched, loudness would read 0.9.
    for (int i = 2400; i < 2400 + 240; ++i)
        x[(size_t)i] = 0.9f;
    const auto m = tw::core::measureSample (x.data(), 9600, fs, 0);
    EXPECT_NEAR (m.loudnessDb, 20.0 * std::log10 (0.5), 1e-3);
}

TEST (MeasureSample, LengthRunsToTheLastFrameAtOnePercentOfThePeak)
{
    const double fs = 44100.0;
    std::vector<float> x (20000, 0.0f);
    x[200] = 1.0f;
    for (int i = 201; i < 20000; ++i)
        x[(size_t)i] = 0.0099f;
    // The tail of 0.0099 stays under 1 % of the unit peak; this frame has magnitude 0.01 and is
    // 4410 frames (100 ms) past the onset.
    x[4410 + 200] = -0.01f; // exactly 1 %: counts
    const auto m = tw::core::measureSample (x.data(), 20000, fs, 200);
    EXPECT_EQ (m.onset, 200);
    EXPECT_NEAR (m.lengthMs, 100.0f, 1e-3);

    // The onset is clamped into the buffer.
    EXPECT_EQ (tw::core::measureSample (x.data(), 20000, fs, 50000).onset, 19999);
    EXPECT_EQ (tw::core::measureSample (x.data(), 20000, fs, -7).onset, 0);
}

TEST (MeasureSample, ZeroCrossingsOverTheFirst40Ms)
{
    // A square wave switching sign every 10 frames at 44.1 kHz: 2205 Hz of
    // crossings per second over the 1764 frames of 40 ms.
    const double fs = 44100.0;
    std::vector<float> x (6000);
    for (int i = 0; i < 6000; ++i)
        x[(size_t)i] = ((i / 10) % 2) ? -1.0f : 1.0f;
    int crossings = 0;
    // Sign changes fall at frames 10, 20, ..., 1760, giving 176 crossings over 1763 gaps: 176 *
    // 44100 / 3526 is about 2201 Hz.
    for (int i = 1; i < 1764; ++i)
        crossings += ((x[(size_t)i - 1] < 0) != (x[(size_t)i] < 0));
    const auto m = tw::core::measureSample (x.data(), 6000, fs, 0);
    EXPECT_NEAR (m.zeroCrossingHz, crossings * fs / (2.0 * 1763), 1e-2);
    expectAllFinite (m);
}

TEST (MeasureSample, StaysFiniteForDcFullScaleAndTinyBuffers)
{
    const double fs = 44100.0;
    const std::vector<float> dc (20000, 0.5f);
    auto m = tw::core::measureSample (dc.data(), 20000, fs, 0);
    expectAllFinite (m);
    // Constant DC never changes sign and has no period, so both zero-crossing rate and pitch are
    // zero.
    EXPECT_EQ (m.zeroCrossingHz, 0.0f);
    EXPECT_EQ (m.pitchHz, 0.0f);
    EXPECT_NEAR (m.loudnessDb, 20.0 * std::log10 (0.5), 1e-3);
    // Every frame is at the peak, so the length runs to the last frame, 19999.
    EXPECT_NEAR (m.lengthMs, 19999 * 1000.0 / fs, 1e-3);

    std::vector<float> full (20000);
    for (int i = 0; i < 20000; ++i)
        full[(size_t)i] = (i / 37) % 2 ? -1.0f : 1.0f;
    m = tw::core::measureSample (full.data(), 20000, fs, 0);
    expectAllFinite (m);
    EXPECT_EQ (m.peakDb, 0.0f);

    // A nonsense rate measures without overflow.
    expectAllFinite (tw::core::measureSample (full.data(), 20000, 1.0e15, 0));

    for (int n : { 1, 2, 3, 15 })
    {
        std::vector<float> tiny ((size_t)n, 0.25f);
        // The largest magnitude is the negative first frame, so the peak is measured as an
        // absolute value.
        tiny[0] = -0.5f;
        m = tw::core::measureFromOnset (tiny.data(), n, fs);
        expectAllFinite (m);
        EXPECT_NEAR (m.peak, 0.5f, 1e-6) << n;
        EXPECT_EQ (m.pitchHz, 0.0f);
    }
}

TEST (MeasureSample, CorrelationIsNormalised)
{
    const auto x = sine (1000.0, 48000.0, 400, 0.3);
    double e0 = 0.0;
    for (int j = 0; j < 200; ++j)
        e0 += (double)x[(size_t)j] * x[(size_t)j];
    // A 1000 Hz tone at 48 kHz has a 48-frame period; the 400-frame buffer lets a 200-frame window
    // be read at lags up to 200.
    EXPECT_NEAR (tw::core::correlationAt (x.data(), 200, e0, 48), 1.0f, 1e-3);  // one period
    EXPECT_NEAR (tw::core::correlationAt (x.data(), 200, e0, 24), -1.0f, 1e-3); // half a period
    const std::vector<float> silent (400, 0.0f);
    // Zero energy yields 0 rather than a division by zero.
    EXPECT_EQ (tw::core::correlationAt (silent.data(), 200, 0.0, 10), 0.0f);
}

TEST (AnalysisMath, GainToDbAndSmoothstep)
{
    EXPECT_FLOAT_EQ (tw::core::gainToDb (1.0f), 0.0f);
    EXPECT_NEAR (tw::core::gainToDb (0.5f), -6.0206f, 1e-4);
    // 1e-9 is exactly -180 dB, so gainToDb clamps at -180 and zero or negative gains fall back to
    // the same floor.
    EXPECT_EQ (tw::core::gainToDb (1.0e-9f), -180.0f);
    EXPECT_EQ (tw::core::gainToDb (0.0f), -180.0f);
    EXPECT_EQ (tw::core::gainToDb (-1.0f), -180.0f);

    // These match 3t² - 2t³ clamped to [0, 1]: t = 0.25 gives 0.1875 - 0.03125 = 0.15625.
    const std::pair<float, float> cases[] = { { -1.0f, 0.0f }, { 0.0f, 0.0f }, { 0.25f, 0.15625f },
                                              { 0.5f, 0.5f },  { 1.0f, 1.0f }, { 3.0f, 1.0f } };
    for (auto [x, expected] : cases)
        EXPECT_NEAR (tw::core::smoothstep (0.0f, 1.0f, x), expected, 1e-6) << x;
    // The edges rescale x first, so the midpoint of 2 and 4 maps to t = 0.5.
    EXPECT_NEAR (tw::core::smoothstep (2.0f, 4.0f, 3.0f), 0.5f, 1e-6);
}
