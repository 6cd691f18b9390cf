/*
 * Checks SmearDiffuser against a reference built from the allpass difference equations. In the
 * reference, each channel runs six Schroeder allpasses in series, with delay lengths and gain that
 * grow with the amount, and the wet chain is mixed back with the dry input. Other tests cover the
 * buffer sizes fixed by prepare, the idle path when the amount drops to zero or below, the mono
 * path, an unprepared diffuser and extreme input. The tests read the diffuser's lines, positions,
 * active flag and sample rate directly.
 */
#include "fx/SmearDiffuser.h"
#include "fx/FxTestSignals.h"

#include <gtest/gtest.h>

#include <deque>

using namespace fxtest;

namespace
{
// A Schroeder allpass written from its difference equations with an explicit
// history: w[n] = v[n] + g w[n-L], y[n] = w[n-L] - g w[n].
struct AllpassModel
{
    // Holds exactly L past values of w, and the front is w[n-L] because each call pops one and
    // pushes one. With L = 1 and g = 0.5, an impulse gives -0.5 and then 0.75.
    std::deque<double> history;
    double g;
    AllpassModel (int length, double gain) : history ((size_t)length, 0.0), g (gain) {}
    double process (double v)
    {
        const double delayed = history.front();
        history.pop_front();
        const double w = v + g * delayed;
        history.push_back (w);
        return delayed - g * w;
    }
};

std::vector<float> smearModel (const std::vector<float>& x, int channel, double rate, double amount)
{
    // Delay times in milliseconds, one row per channel; row 0 is the left chain, which the mono
    // test compares against.
    const double times[2][6] = { { 0.31, 0.53, 0.79, 1.13, 1.61, 2.27 }, { 0.37, 0.59, 0.73, 1.21, 1.53, 2.39 } };
    // Amounts above 1 behave as 1, so the 2.0 case must match the 1.0 model.
    const double a = std::min (amount, 1.0);
    // Lengths scale from 0.6x to 1.5x. At amount 0.3 the scale is 0.87, so the first left line is
    // round(0.31 ms x 44.1 x 0.87) = round(11.89) = 12 samples at 44.1 kHz, and the gain is 0.455.
    const double scale = 0.6 + 0.9 * a;
    std::vector<AllpassModel> chain;
    for (double t : times[channel])
        chain.emplace_back ((int)std::lround (t * 0.001 * rate * scale), 0.35 + 0.35 * a);
    std::vector<float> y (x.size());
    for (size_t n = 0; n < x.size(); ++n)
    {
        double v = x[n];
        for (auto& ap : chain)
            v = ap.process (v);
        // As the amount goes to 1, dry falls from 1 to 0.5 and wet rises to 0.85; at 0.3 that is
        // 0.85 dry and 0.255 wet.
        y[n] = (float)((1.0 - 0.5 * a) * x[n] + 0.85 * a * v);
    }
    return y;
}

bool linesCleared (const SmearDiffuser& s)
{
    for (const auto& channel : s.allpasses)
        for (const auto& ap : channel)
        {
            // A cleared line is both zeroed and rewound, so the next input starts at slot 0 as in
            // a fresh diffuser.
            if (ap.position != 0)
                return false;
            for (float v : ap.buffer)
                if (v != 0.0f)
                    return false;
        }
    return true;
}
} // namespace

TEST (SmearDiffuser, BufferSizesAndLongestDelay)
{
    SmearDiffuser smear;
    smear.prepare (44100.0);
    // The size is fixed by prepare alone, before any amount is given; the lengths checked below
    // are set by process.
    for (const auto& channel : smear.allpasses)
        for (const auto& ap : channel)
            EXPECT_EQ (ap.buffer.size(), 223u);

    std::vector<float> l (64, 0.0f), r (64, 0.0f);
    smear.process (l.data(), r.data(), 64, 1.0f);
    EXPECT_EQ (smear.allpasses[1][5].length, 158); // 2.39 ms x 1.5 at 44.1 kHz
    EXPECT_EQ (smear.allpasses[0][0].length, 21);  // 0.31 ms x 1.5

    SmearDiffuser fallback;
    // A non-positive rate falls back to 44.1 kHz and so to the same buffer sizes.
    fallback.prepare (-3.0);
    EXPECT_EQ (fallback.sampleRate, 44100.0);
    EXPECT_EQ (fallback.allpasses[0][0].buffer.size(), 223u);
}

TEST (SmearDiffuser, MatchesAllpassModelAcrossAmounts)
{
    struct Case
    {
        double rate;
        float amount;
    };
    const Case cases[] = {
        { 44100.0, 1.0f }, { 44100.0, 0.3f }, { 48000.0, 0.05f }, { 96000.0, 0.75f }, { 44100.0, 2.0f }
    };
    for (const auto& c : cases)
    {
        SmearDiffuser smear;
        smear.prepare (c.rate);
        auto l = noise (3000, 0.8f, 11u), r = noise (3000, 0.8f, 12u);
        const auto expectedL = smearModel (l, 0, c.rate, c.amount);
        const auto expectedR = smearModel (r, 1, c.rate, c.amount);
        // Several blocks, to cover state carried across calls.
        for (int start = 0; start < 3000; start += 500)
            smear.process (l.data() + start, r.data() + start, 500, c.amount);
        // The tolerance allows for float processing measured against the double model.
        for (size_t i = 0; i < l.size(); ++i)
        {
            ASSERT_NEAR (l[i], expectedL[i], 2e-5) << "amount " << c.amount << " sample " << i;
            ASSERT_NEAR (r[i], expectedR[i], 2e-5) << "amount " << c.amount << " sample " << i;
        }
    }
}

TEST (SmearDiffuser, ZeroAmountPassesAndClearsOnce)
{
    SmearDiffuser smear;
    smear.prepare (44100.0);
    auto l = noise (512, 0.5f, 1u), r = noise (512, 0.5f, 2u);
    smear.process (l.data(), r.data(), 512, 0.6f);
    EXPECT_TRUE (smear.active);
    EXPECT_FALSE (linesCleared (smear));

    auto l2 = noise (256, 0.5f, 3u), r2 = noise (256, 0.5f, 4u);
    const auto l2in = l2, r2in = r2;
    // Zero amount must leave both channels bit-identical and clear the lines on this first idle
    // block.
    smear.process (l2.data(), r2.data(), 256, 0.0f);
    EXPECT_EQ (l2, l2in);
    EXPECT_EQ (r2, r2in);
    EXPECT_TRUE (linesCleared (smear));
    EXPECT_FALSE (smear.active);

    // Only the first idle block clears: afterwards the lines are left alone.
    smear.allpasses[0][0].buffer[3] = 0.25f;
    // A negative amount counts as idle too; the diffuser is already inactive, so the planted value
    // survives.
    smear.process (l2.data(), r2.data(), 256, -1.0f);
    EXPECT_EQ (smear.allpasses[0][0].buffer[3], 0.25f);

    // After rising again the first block starts from silence: it matches a fresh diffuser.
    smear.reset();
    SmearDiffuser fresh;
    fresh.prepare (44100.0);
    auto a = noise (400, 0.5f, 5u), b = a, c = a, d = a;
    smear.process (a.data(), b.data(), 400, 0.4f);
    fresh.process (c.data(), d.data(), 400, 0.4f);
    EXPECT_EQ (a, c);
}

TEST (SmearDiffuser, MonoProcessesOnlyTheLeftChain)
{
    for (bool sameBuffer : { false, true })
    {
        SmearDiffuser smear;
        smear.prepare (44100.0);
        auto l = noise (1000, 0.5f, 6u);
        const auto expected = smearModel (l, 0, 44100.0, 0.8f);
        // A null right pointer and a right pointer aliasing the left both run the left chain once
        // and leave the right chain at rest.
        smear.process (l.data(), sameBuffer ? l.data() : nullptr, 1000, 0.8f);
        for (size_t i = 0; i < l.size(); ++i)
            ASSERT_NEAR (l[i], expected[i], 2e-5);
        for (const auto& ap : smear.allpasses[1])
        {
            EXPECT_EQ (ap.position, 0);
            for (float v : ap.buffer)
                ASSERT_EQ (v, 0.0f);
        }
    }
}

TEST (SmearDiffuser, UnpreparedDiffuserPassesAudio)
{
    SmearDiffuser smear;
    auto l = noise (100, 0.5f, 1u), r = l;
    const auto in = l;
    smear.process (l.data(), r.data(), 100, 1.0f);
    EXPECT_EQ (l, in);
    EXPECT_EQ (r, in);
}

TEST (SmearDiffuser, HostileInputStaysFinite)
{
    for (auto input : hostileInputs (8192))
    {
        SmearDiffuser smear;
        smear.prepare (44100.0);
        smear.process (input.left.data(), input.right.data(), (int)input.left.size(), 1.0f);
        EXPECT_TRUE (allFinite (input.left)) << input.name;
        EXPECT_TRUE (allFinite (input.right)) << input.name;
        // With the amount at its highest, every hostile input must stay finite and below a peak of
        // 8.
        EXPECT_LT (peak (input.left, 0, input.left.size()), 8.0) << input.name;
    }
}
