/*
 * Tests a look-ahead peak limiter. prepare sets a look-ahead of d samples from the rate. process
 * takes left and right blocks and a ceiling in dB, delays both channels by d and scales them by
 * one stereo-linked gain, so no output sample exceeds the ceiling. That gain is the lowest needed
 * gain over the last d + 1 input samples, released with a 60 ms time constant and smoothed by a
 * d-sample moving average. DirectLimiter recomputes the minimum by brute force at every sample;
 * the limiter's running minimum must match it across block sizes, rates and mono or stereo calls.
 */
#include "fx/OutputLimiter.h"
#include "fx/FxTestSignals.h"

#include <gtest/gtest.h>

using namespace fxtest;

TEST (OutputLimiter, LookaheadIsOnePointFiveMilliseconds)
{
    struct Case
    {
        double rate;
        int d;
    };
    // d is 1.5 ms rounded, at least 1: 44100 × 0.0015 = 66.15 gives 66, and 300 × 0.0015 = 0.45
    // rounds to 0 and is raised to 1. Rates of zero or below fall back to 44.1 kHz, giving 66.
    const Case cases[] = { { 44100.0, 66 }, { 48000.0, 72 }, { 96000.0, 144 }, { 0.0, 66 },
                           { -5.0, 66 },    { 8000.0, 12 },  { 300.0, 1 },     { 1.0, 1 } };
    for (const auto& c : cases)
    {
        OutputLimiter limiter;
        limiter.prepare (c.rate);
        EXPECT_EQ (limiter.getLookahead(), c.d) << c.rate;
        EXPECT_EQ (limiter.delayLeft.size(), (size_t)c.d);
        // The minimum window holds d + 1 gains, one more than the delay.
        EXPECT_EQ (limiter.minimumGains.size(), (size_t)c.d + 1);
    }
}

TEST (OutputLimiter, SignalBelowCeilingIsOnlyDelayed)
{
    for (double rate : { 44100.0, 48000.0 })
        for (bool mono : { false, true })
        {
            OutputLimiter limiter;
            limiter.prepare (rate);
            const int d = limiter.getLookahead();
            auto l = noise (5000, 0.8f, 1u), r = noise (5000, 0.8f, 2u);
            const auto l0 = l, r0 = r;
            for (int start = 0; start < 5000; start += 1000)
                limiter.process (l.data() + start, mono ? nullptr : r.data() + start, 1000, -1.0f);
            for (size_t i = 0; i < l.size(); ++i)
            {
                // ASSERT_EQ checks bit equality: below the ceiling the gain is exactly 1, and the
                // first d outputs are the zeros the delay line started with.
                const float expectedL = i < (size_t)d ? 0.0f : l0[i - (size_t)d];
                ASSERT_EQ (l[i], expectedL) << i;
                if (!mono)
                {
                    ASSERT_EQ (r[i], i < (size_t)d ? 0.0f : r0[i - (size_t)d]) << i;
                }
            }
            if (mono)
            {
                // In mono the right buffer is neither read nor written.
                EXPECT_EQ (r, r0);
            }
            EXPECT_EQ (limiter.meterDb, 0.0f);
        }
}

TEST (OutputLimiter, ClickIsCaughtWithALinearLookaheadRamp)
{
    // A steady 0.5 with a full-scale click at sample t and a -1 dB ceiling:
    // the gain ramps linearly over d samples from t, reaching c / 1 exactly
    // when the click leaves at t + d.
    OutputLimiter limiter;
    limiter.prepare (44100.0);
    const int d = 66;
    const size_t t = 1000;
    const double c = std::pow (10.0, -1.0 / 20.0);
    std::vector<float> l (3000, 0.5f), r (3000, 0.5f);
    l[t] = 1.0f;
    r[t] = -1.0f;
    limiter.process (l.data(), r.data(), (int)l.size(), -1.0f);

    for (size_t n = (size_t)d; n < t; ++n)
        ASSERT_EQ (l[n], 0.5f) << n;
    for (int i = 0; i < d; ++i)
    {
        // (i + 1) of the d averaged gains have dropped to c; e.g. i = 32 gives (33 + 33 × 0.891) /
        // 66 ≈ 0.946.
        const double w = ((d - (i + 1)) + (i + 1) * c) / d;
        ASSERT_NEAR (l[t + (size_t)i], 0.5 * w, 1e-6) << i;
    }
    // By t + d every averaged gain is c, so the click comes out at exactly the ceiling.
    EXPECT_NEAR (l[t + d], c, 1e-6);
    EXPECT_NEAR (r[t + d], -c, 1e-6);
    EXPECT_LE (peak (l, 0, l.size()), c + 1e-7);
    EXPECT_LE (peak (r, 0, r.size()), c + 1e-7);
    // The meter reports the deepest gain in dB, here the ceiling itself.
    EXPECT_NEAR (limiter.meterDb, -1.0, 1e-4);
}

TEST (OutputLimiter, GainRecoversWithTheSixtyMillisecondRelease)
{
    // After the window lets go of the click the released gain follows
    // 1 - (1 - c) e^(-t / 60 ms); the moving average lags it by d/2 samples.
    const double rate = 44100.0;
    OutputLimiter limiter;
    limiter.prepare (rate);
    const int d = limiter.getLookahead();
    const double c = std::pow (10.0, -6.0 / 20.0);
    std::vector<float> x (20000, 0.25f);
    x[100] = 1.0f;
    limiter.process (x.data(), nullptr, (int)x.size(), -6.0f);

    const double releaseStart = 100.0 + d + 1; // the click leaves the window
    for (double ms : { 20.0, 60.0, 150.0 })
    {
        // 60 ms at 44.1 kHz is 2646 samples, the release time constant.
        const double samples = ms * 0.001 * rate;
        const size_t n = (size_t)(releaseStart + samples);
        const double measuredDeficit = 1.0 - x[n] / 0.25;
        // The moving average lags by (d - 1) / 2, which is 32.5 samples at d = 66.
        const double expectedDeficit = (1.0 - c) * std::exp (-(samples - (d - 1) / 2.0) / (0.06 * rate));
        EXPECT_NEAR (measuredDeficit / expectedDeficit, 1.0, 0.01) << ms;
    }
}

TEST (OutputLimiter, CeilingAboveZeroActsAsZero)
{
    OutputLimiter limiter;
    limiter.prepare (44100.0);
    auto l = noise (4000, 2.0f, 3u), r = noise (4000, 2.0f, 4u);
    // A 3 dB ceiling is clamped to 0 dB, so the limit is 1; a peak above 0.99 shows that nothing
    // lower is used.
    limiter.process (l.data(), r.data(), 4000, 3.0f);
    EXPECT_LE (peak (l, 0, l.size()), 1.0);
    EXPECT_LE (peak (r, 0, r.size()), 1.0);
    EXPECT_GT (peak (l, 0, l.size()), 0.99);
}

TEST (OutputLimiter, MonoCallsStillLimitAndDelay)
{
    for (bool sameBuffer : { false, true })
    {
        OutputLimiter limiter;
        limiter.prepare (48000.0);
        std::vector<float> x (1000, 0.0f);
        x[200] = 4.0f;
        // Passing the same buffer for both channels counts as mono.
        limiter.process (x.data(), sameBuffer ? x.data() : nullptr, 1000, 0.0f);
        // At 48 kHz d = 72, so the 4.0 sample leaves at 272, scaled by 1 / 4.
        EXPECT_NEAR (x[272], 1.0f, 1e-6);
        EXPECT_LE (peak (x, 0, x.size()), 1.0);
        // -12.0412 dB is 20 log10(0.25).
        EXPECT_NEAR (limiter.meterDb, -12.0412, 1e-3);
    }
}

TEST (OutputLimiter, StereoLinkedGain)
{
    // A peak in the right channel turns the left channel down as well.
    OutputLimiter limiter;
    limiter.prepare (44100.0);
    std::vector<float> l (500, 0.5f), r (500, 0.0f);
    r[100] = 2.0f;
    limiter.process (l.data(), r.data(), 500, 0.0f);
    // At d = 66 the right peak of 2 leaves at 166, and its gain of 0.5 applies to the left's 0.5
    // as well.
    EXPECT_NEAR (l[166], 0.25f, 1e-6);
    EXPECT_NEAR (r[166], 1.0f, 1e-6);
}

TEST (OutputLimiter, ResetLeavesACleanState)
{
    OutputLimiter used, fresh;
    used.prepare (44100.0);
    fresh.prepare (44100.0);
    auto junk = noise (3000, 3.0f, 5u);
    used.process (junk.data(), nullptr, 3000, -3.0f);
    used.reset();
    EXPECT_EQ (used.meterDb, 0.0f);
    auto a = noise (2000, 1.5f, 6u), b = a;
    used.process (a.data(), nullptr, 2000, -0.5f);
    fresh.process (b.data(), nullptr, 2000, -0.5f);
    EXPECT_EQ (a, b);
}

TEST (OutputLimiter, EdgeCallsAreHarmless)
{
    OutputLimiter unprepared;
    std::vector<float> x (10, 2.0f);
    unprepared.process (x.data(), nullptr, 10, 0.0f); // unsized: untouched
    EXPECT_EQ (x[0], 2.0f);

    OutputLimiter limiter;
    limiter.prepare (44100.0);
    // A zero count and a null left pointer both return without touching anything.
    limiter.process (x.data(), nullptr, 0, 0.0f);
    limiter.process (nullptr, nullptr, 10, 0.0f);
    EXPECT_EQ (x[0], 2.0f);
}

TEST (OutputLimiter, HostileInputStaysFiniteAndBounded)
{
    for (auto input : hostileInputs (20000))
    {
        OutputLimiter limiter;
        limiter.prepare (44100.0);
        // Only the left channel is scaled up, so the two channels differ in level.
        for (auto& v : input.left)
            v *= 8.0f;
        limiter.process (input.left.data(), input.right.data(), (int)input.left.size(), -0.1f);
        EXPECT_TRUE (allFinite (input.left)) << input.name;
        EXPECT_TRUE (allFinite (input.right)) << input.name;
        // The bound is the -0.1 dB ceiling, about 0.9886.
        EXPECT_LE (peak (input.left, 0, input.left.size()), std::pow (10.0, -0.1 / 20.0) + 1e-7);
        EXPECT_TRUE (std::isfinite (limiter.meterDb));
    }
}

namespace
{
/** The limiter as its definition reads, with the plain d + 1 window scanned
    at every sample: the reference the fast running minimum must match. */
struct DirectLimiter
{
    // sum starts at d because the average starts filled with d gains of 1; releaseCoef is the
    // share of the gap closed per sample while releasing.
    explicit DirectLimiter (double rate)
        : d (std::max (1, (int)std::lround (rate * 0.0015))), window ((size_t)d + 1, 1.0f), average ((size_t)d, 1.0f),
          delayLeft ((size_t)d, 0.0f), delayRight ((size_t)d, 0.0f), sum (d),
          releaseCoef ((float)(1.0 - std::exp (-1.0 / (0.06 * rate))))
    {
    }

    void process (float* left, float* right, int n, float ceilingDb)
    {
        // Ceilings above 0 dB are clamped to 0 dB.
        const float c = (float)std::pow (10.0, std::min (ceilingDb, 0.0f) / 20.0);
        for (int i = 0; i < n; ++i)
        {
            const float x = left[i];
            const float y = right != nullptr ? right[i] : x;
            // The linked level is the larger magnitude; in mono x stands in for y.
            const float p = std::max (std::abs (x), std::abs (y));
            // The needed gain brings p down to c; e.g. p = 2 and c = 1 give 0.5.
            window[(size_t)(count % (d + 1))] = p > c ? c / p : 1.0f;
            float need = 1.0f;
            // A brute-force minimum over all d + 1 stored needs, the part the limiter works out
            // incrementally.
            for (float g : window)
                need = std::min (need, g);
            // A lower need takes effect at once; a higher one is approached by releaseCoef per
            // sample.
            if (need >= gain)
                need = gain + (need - gain) * releaseCoef;
            gain = need;

            // The average and both delay lines share index j, so each output is the input from d
            // samples before.
            const size_t j = (size_t)(count % d);
            sum += (double)gain - (double)average[j];
            average[j] = gain;
            // Recomputing the running sum every 4096 samples clears the rounding that the adds and
            // subtracts build up.
            if (++renorm > 4095)
            {
                sum = 0.0;
                for (float v : average)
                    sum += (double)v;
                renorm = 0;
            }
            // Rounding can push the mean of gains just above 1, so it is capped there.
            const float w = (float)std::min (1.0, sum / (double)d);
            const float dx = delayLeft[j], dy = delayRight[j];
            delayLeft[j] = x;
            delayRight[j] = y;
            // The clamp keeps the ceiling a hard bound even while the smoothed gain lags.
            left[i] = std::clamp (dx * w, -c, c);
            if (right != nullptr)
                right[i] = std::clamp (dy * w, -c, c);
            // d × (d + 1) is a multiple of both moduli, so count % d and count % (d + 1) carry on
            // without a jump at the wrap; at d = 66 the wrap comes at 4422.
            if (++count >= d * (d + 1))
                count = 0;
        }
    }

    int d;
    std::vector<float> window, average, delayLeft, delayRight;
    double sum;
    float releaseCoef, gain = 1.0f;
    int count = 0, renorm = 0;
};

/** Low sines whose over-ceiling halves fall for longer than the look-ahead,
    bursts that swell and fade, and a decaying low tone under noise. */
std::vector<std::pair<const char*, std::vector<float>>> fallingSignals (double rate, size_t n)
{
    std::vector<std::pair<const char*, std::vector<float>>> signals;
    // At 50 Hz each half-cycle lasts 10 ms, far longer than the 1.5 ms look-ahead.
    for (double hz : { 50.0, 63.0, 80.0 })
        signals.emplace_back ("low sine at amplitude 2", sine (hz, rate, n, 2.0));

    std::vector<float> bursts (n, 0.0f);
    for (size_t i = 0; i < n; ++i)
    {
        const double t = (double)(i % 9000) / rate; // a burst every 9000 samples
        // Each burst rises linearly over 3 ms toward a peak near 3 and decays with a 40 ms time
        // constant.
        const double envelope = 3.0 * std::exp (-t / 0.04) * std::min (1.0, t / 0.003);
        bursts[i] = (float)(envelope * std::sin (2.0 * pi * 70.0 * (double)i / rate));
    }
    signals.emplace_back ("70 Hz bursts with falling envelopes", bursts);

    auto tone = sine (55.0, rate, n, 1.0);
    const auto hiss = noise (n, 0.3f, 7u);
    // The tone starts at amplitude 4 and decays with a 0.5 s time constant over noise of 0.3.
    for (size_t i = 0; i < n; ++i)
        tone[i] = (float)(tone[i] * 4.0 * std::exp (-(double)i / (0.5 * rate)) + hiss[i]);
    signals.emplace_back ("decaying 55 Hz tone under noise", tone);
    return signals;
}
} // namespace

TEST (OutputLimiter, GainIsTheMinimumOfTheLastWindowForFallingSignals)
{
    // Block sizes vary from case to case, so the window crosses block borders.
    const int blockSizes[] = { 1, 64, 480, 4096 };
    size_t run = 0;
    for (double rate : { 44100.0, 48000.0 })
        for (const auto& [name, signal] : fallingSignals (rate, 60000))
            for (bool mono : { false, true })
            {
                // The block size cycles through the four values from run to run, so each size
                // meets different signals.
                const int block = blockSizes[run++ % 4];
                OutputLimiter limiter;
                limiter.prepare (rate);
                DirectLimiter reference (rate);
                auto l = signal, r = signal;
                // The right channel is the left scaled by -0.7, so in stereo the left sets the
                // linked peak while the right still tests the shared gain.
                for (auto& v : r)
                    v *= -0.7f;
                auto refL = l, refR = r;

                for (int start = 0; start < (int)l.size(); start += block)
                {
                    const int n = std::min (block, (int)l.size() - start);
                    limiter.process (l.data() + start, mono ? nullptr : r.data() + start, n, -0.5f);
                    reference.process (refL.data() + start, mono ? nullptr : refR.data() + start, n, -0.5f);
                }

                int wrong = 0;
                // 1e-6 leaves room only for float rounding.
                for (size_t i = 0; i < l.size(); ++i)
                    if (std::abs (l[i] - refL[i]) > 1e-6f || (!mono && std::abs (r[i] - refR[i]) > 1e-6f))
                        ++wrong;
                EXPECT_EQ (wrong, 0) << name << " at " << rate << (mono ? " mono" : " stereo");
            }
}
