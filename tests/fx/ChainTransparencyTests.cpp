// The whole chain at its default settings must not colour the sound: only the
// limiter's look-ahead delays it.

#include "fx/EchoDelay.h"
#include "fx/EqDynamics.h"
#include "fx/FdnReverb.h"
#include "fx/FxOrder.h"
#include "fx/GritShaper.h"
#include "fx/HighSmoother.h"
#include "fx/OutputLimiter.h"
#include "fx/SmearDiffuser.h"
#include "fx/StereoWidth.h"
#include "fx/FxTestSignals.h"

#include <gtest/gtest.h>

#include <memory>

using namespace fxtest;

namespace
{
// The blocks as the processor holds them, run the way the audio callback
// runs them: smoother, the eight units in FxOrder (all switched on), limiter.
struct Chain
{
    HighSmoother smoother;
    // One GritShaper per channel; prepareBoth prepares them together and processBlock runs them as
    // a pair.
    GritShaper gritLeft, gritRight;
    SmearDiffuser smear;
    FdnReverb reverb;
    EqDynamics eq;
    EchoDelay delay;
    OutputLimiter limiter;

    // Every block is prepared at the same rate before the first process call; the tests build
    // Chain with make_unique.
    explicit Chain (double rate)
    {
        smoother.prepare (rate);
        GritShaper::prepareBoth (gritLeft, gritRight, rate);
        smear.prepare (rate);
        reverb.prepare (rate);
        eq.prepare (rate);
        delay.prepare (rate);
        limiter.prepare (rate);
    }

    void process (float* left, float* right, int n, const FxOrder& order)
    {
        // Default-constructed settings and zero amounts are built on every call; they are the
        // defaults the transparency test expects to pass audio through unchanged.
        const EqSettings eqSettings;
        const ReverbSettings reverbSettings;
        const DelaySettings delaySettings;
        const float gritAmount = 0.0f, smearAmount = 0.0f, smoothAmount = 0.0f;

        // The smoother gets both flag bits but amount 0.
        smoother.process (left, right, n, smoothAmount, HighSmoother::bandBit | HighSmoother::attackBit);
        // Units run in the sequence stored in order.units; a value matching no case is skipped.
        for (auto unit : order.units)
        {
            switch (unit)
            {
                case FxOrder::grit:
                    GritShaper::processBlock (gritLeft, gritRight, left, right, n, gritAmount);
                    break;
                case FxOrder::smear:
                    smear.process (left, right, n, smearAmount);
                    break;
                case FxOrder::reverb:
                    reverb.process (left, right, n, reverbSettings);
                    break;
                case FxOrder::eq:
                    eq.processEq (left, right, n, eqSettings);
                    break;
                case FxOrder::dynamics:
                    eq.processDynamics (left, right, n, eqSettings);
                    break;
                case FxOrder::width:
                    tw::dsp::processWidth (left, right, n, eqSettings);
                    break;
                case FxOrder::clipper:
                    eq.processClipper (left, right, n, eqSettings);
                    break;
                case FxOrder::delay:
                    delay.process (left, right, n, delaySettings, 120.0);
                    break;
                default:
                    break;
            }
        }
        // The limiter always runs last, after every unit in the order.
        limiter.process (left, right, n, -0.1f);
    }
};
} // namespace

TEST (Chain, DefaultSettingsAreTransparentButForTheLookahead)
{
    struct Case
    {
        double rate;
        int lookahead;
        bool mono;
        std::array<std::int32_t, 8> order;
    };
    // The look-ahead tracks the rate: 44100 × 0.0015 = 66.15 → 66, 48000 gives 72, 96000 gives
    // 144. The last case runs a different permutation of the same eight units.
    const Case cases[] = {
        { 44100.0, 66, false, { 0, 1, 7, 2, 3, 4, 5, 6 } },
        { 48000.0, 72, false, { 0, 1, 7, 2, 3, 4, 5, 6 } },
        { 48000.0, 72, true, { 0, 1, 7, 2, 3, 4, 5, 6 } },
        { 96000.0, 144, false, { 6, 5, 4, 3, 2, 7, 1, 0 } },
    };
    for (const auto& c : cases)
    {
        auto chain = std::make_unique<Chain> (c.rate);
        FxOrder order;
        order.units = c.order;
        const size_t n = 20000;
        // Separate seeds give the two channels different noise.
        auto l = noise (n, 0.95f, 1u), r = noise (n, 0.95f, 2u);
        const auto l0 = l, r0 = r;
        // Fixed 512-sample blocks; the last one is 20000 − 39 × 512 = 32 samples.
        for (size_t start = 0; start < n; start += 512)
        {
            const int block = (int)std::min<size_t> (512, n - start);
            // In the mono case the right channel is passed as nullptr, so r must come back
            // untouched.
            chain->process (l.data() + start, c.mono ? nullptr : r.data() + start, block, order);
        }
        EXPECT_EQ (chain->limiter.getLookahead(), c.lookahead);
        for (size_t i = 0; i < n; ++i)
        {
            const auto d = (size_t)c.lookahead;
            // Bit-exact check: zeros for the first lookahead samples, then the input shifted by
            // exactly that many samples.
            ASSERT_EQ (l[i], i < d ? 0.0f : l0[i - d]) << "rate " << c.rate << " sample " << i;
            if (!c.mono)
            {
                ASSERT_EQ (r[i], i < d ? 0.0f : r0[i - d]) << "rate " << c.rate << " sample " << i;
            }
        }
        if (c.mono)
        {
            EXPECT_EQ (r, r0);
        }
        // For this input the limiter's meter must read exactly 0.
        EXPECT_EQ (chain->limiter.meterDb, 0.0f);
    }
}

TEST (Chain, EveryBlockSurvivesOddSampleRates)
{
    // Rates from 1 Hz to 384 kHz, with every block driven hard; the only check is that the output
    // stays finite.
    for (double rate : { 1.0, 100.0, 8000.0, 384000.0 })
    {
        auto chain = std::make_unique<Chain> (rate);
        EqSettings eq;
        eq.bands[EqSettings::lowCutBand].on = true;
        eq.bands[EqSettings::highCutBand].on = true;
        eq.bands[EqSettings::midBand].gain = 6.0f;
        eq.compUp = eq.compDown = 0.5f;
        eq.clipOn = eq.clipHq = eq.clipAuto = true;
        ReverbSettings verb;
        verb.mix = 0.5f;
        verb.mod = 1.0f;
        verb.predelay = 100.0f;
        DelaySettings delay;
        delay.mix = 0.5f;
        delay.wow = delay.flutter = 1.0f;
        auto l = noise (4096, 1.0f, 3u), r = noise (4096, 1.0f, 4u);
        for (int start = 0; start < 4096; start += 256)
        {
            float* bl = l.data() + start;
            float* br = r.data() + start;
            // The smoother is called with raw flag value 7 and full amount.
            chain->smoother.process (bl, br, 256, 1.0f, 7);
            GritShaper::processBlock (chain->gritLeft, chain->gritRight, bl, br, 256, 1.0f);
            chain->smear.process (bl, br, 256, 1.0f);
            chain->reverb.process (bl, br, 256, verb);
            // processPreview runs the whole EqDynamics block in one call instead of one call per
            // unit.
            chain->eq.processPreview (bl, br, 256, eq);
            chain->delay.process (bl, br, 256, delay, 120.0);
            chain->limiter.process (bl, br, 256, -0.1f);
        }
        EXPECT_TRUE (allFinite (l)) << rate;
        EXPECT_TRUE (allFinite (r)) << rate;
    }
}
