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
    const Case cases[] = { { 44100.0, 66 }, { 48000.0, 72 }, { 96000.0, 144 }, { 0.0, 66 },
                           { -5.0, 66 },    { 8000.0, 12 },  { 300.0, 1 },     { 1.0, 1 } };
    for (const auto& c : cases)
    {
        OutputLimiter limiter;
        limiter.prepare (c.rate);
        EXPECT_EQ (limiter.getLookahead(), c.d) << c.rate;
        EXPECT_EQ (limiter.delayLeft.size(), (size_t)c.d);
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
                const float expectedL = i < (size_t)d ? 0.0f : l0[i - (size_t)d];
                ASSERT_EQ (l[i], expectedL) << i;
                if (!mono)
                {
                    ASSERT_EQ (r[i], i < (size_t)d ? 0.0f : r0[i - (size_t)d]) << i;
                }
            }
            if (mono)
            {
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
        const double w = ((d - (i + 1)) + (i + 1) * c) / d;
        ASSERT_NEAR (l[t + (size_t)i], 0.5 * w, 1e-6) << i;
    }
    EXPECT_NEAR (l[t + d], c, 1e-6);
    EXPECT_NEAR (r[t + d], -c, 1e-6);
    EXPECT_LE (peak (l, 0, l.size()), c + 1e-7);
    EXPECT_LE (peak (r, 0, r.size()), c + 1e-7);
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
        const double samples = ms * 0.001 * rate;
        const size_t n = (size_t)(releaseStart + samples);
        const double measuredDeficit = 1.0 - x[n] / 0.25;
        const double expectedDeficit = (1.0 - c) * std::exp (-(samples - (d - 1) / 2.0) / (0.06 * rate));
        EXPECT_NEAR (measuredDeficit / expectedDeficit, 1.0, 0.01) << ms;
    }
}

TEST (OutputLimiter, CeilingAboveZeroActsAsZero)
{
    OutputLimiter limiter;
    limiter.prepare (44100.0);
    auto l = noise (4000, 2.0f, 3u), r = noise (4000, 2.0f, 4u);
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
        limiter.process (x.data(), sameBuffer ? x.data() : nullptr, 1000, 0.0f);
        EXPECT_NEAR (x[272], 1.0f, 1e-6);
        EXPECT_LE (peak (x, 0, x.size()), 1.0);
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
        for (auto& v : input.left)
            v *= 8.0f;
        limiter.process (input.left.data(), input.right.data(), (int)input.left.size(), -0.1f);
        EXPECT_TRUE (allFinite (input.left)) << input.name;
        EXPECT_TRUE (allFinite (input.right)) << input.name;
        EXPECT_LE (peak (input.left, 0, input.left.size()), std::pow (10.0, -0.1 / 20.0) + 1e-7);
        EXPECT_TRUE (std::isfinite (limiter.meterDb));
    }
}
