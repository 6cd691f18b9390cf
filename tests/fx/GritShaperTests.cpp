/*
 * Tests GritShaper, a saturator that runs 4x oversampled through half-band filters and shapes with
 * an antiderivative-antialiased tanh. It high-passes only the added distortion and matches the
 * output RMS back to the input. GritModel reimplements one shaper in double, and
 * ProcessSampleFollowsTheModel compares the two sample by sample. GritPair drives a stereo pair
 * through processBlock, where the amount sets drive and dry/wet mix. Other tests cover bypass and
 * clearing at zero amount, mono operation, reset, auto-gain limits and bad sample rates.
 */
#include "fx/GritShaper.h"
#include "fx/FxTestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace fxtest;

namespace
{
// A double-precision model of one shaper, written from the published forms:
// the ADAA of tanh(c u)/c, the RBJ cookbook high-pass (200 Hz, Q 0.7071) run
// twice on the distortion, and the RMS level match. The half-band filters are
// the library's own (they have their own tests).
struct GritModel
{
    // One upsampler and two identical downsamplers, so the shaped and dry paths get the same
    // decimation delay.
    HalfbandFilter up, downWet, downDry;
    // prevShaped and prevRaw are the previous oversampled inputs needed by the first-order ADAA
    // and by dry alignment. dry is the last decimated dry sample, kept for comparison with the
    // shaper's.
    double prevShaped = 0, prevRaw = 0, dry = 0;
    double hx[2][2]{}, hy[2][2]{}; // direct form I memories per section
    double b0, b1, b2, a1, a2, rmsCoef, gainCoef;
    // Smoothed mean squares of the dry input and the pre-gain output, and the smoothed gain, which
    // starts at unity.
    double msDry = 0, msOut = 0, gain = 1;

    GritModel (double rate, double rmsMs)
    {
        // RBJ high-pass at 200 Hz with Q 1/sqrt 2. Dividing by a0 lets highPass leave a0 out.
        const double w = 2.0 * pi * 200.0 / rate;
        const double alpha = std::sin (w) / (2.0 * 0.70710678);
        const double a0 = 1.0 + alpha;
        b0 = (1.0 + std::cos (w)) / 2.0 / a0;
        b1 = -(1.0 + std::cos (w)) / a0;
        b2 = b0;
        a1 = -2.0 * std::cos (w) / a0;
        a2 = (1.0 - alpha) / a0;
        // One-pole coefficients exp(-1 / (time x rate)): rmsMs for the level meters and a fixed 2
        // ms for the gain.
        rmsCoef = std::exp (-1.0 / (rmsMs * 0.001 * rate));
        gainCoef = std::exp (-1.0 / (0.002 * rate));
    }

    static double logCosh (double u) { return std::log (std::cosh (u)); }

    double highPass (int section, double x)
    {
        const double y = b0 * x + b1 * hx[section][0] + b2 * hx[section][1] - a1 * hy[section][0] - a2 * hy[section][1];
        hx[section][1] = hx[section][0];
        hx[section][0] = x;
        hy[section][1] = hy[section][0];
        hy[section][0] = y;
        return y;
    }

    double process (float x, double drive)
    {
        const double c = std::max (1.0, drive);
        float raw[4], shaped[4], dryPath[4];
        up.upsample (x, raw);
        for (int k = 0; k < 4; ++k)
        {
            const double s = raw[k];
            // Adds a small even-order term that makes the curve asymmetric: at s = 0.5, f = 0.525.
            const double f = s + 0.1 * s * std::abs (s);
            // First-order ADAA takes the difference quotient of log(cosh(c u)) / c^2, the
            // antiderivative of tanh(c u) / c, between successive inputs. When the inputs are
            // within 1e-4 the quotient is ill-conditioned, so tanh at their midpoint is used
            // instead.
            const double v = std::abs (f - prevShaped) > 1e-4
                                 ? (logCosh (c * f) - logCosh (c * prevShaped)) / (c * c * (f - prevShaped))
                                 : std::tanh (c * (f + prevShaped) / 2) / c;
            shaped[k] = (float)v;
            // The ADAA output stands for the midpoint of the two inputs, so the dry path averages
            // the same pair to stay time-aligned.
            dryPath[k] = (float)((s + prevRaw) / 2);
            prevShaped = f;
            prevRaw = s;
        }
        dry = downDry.downsample (dryPath);
        const double wet = downWet.downsample (shaped);
        // Only wet - dry passes the two 200 Hz sections. Low-frequency distortion products are
        // removed, while the dry signal keeps its full band.
        const double out = dry + highPass (1, highPass (0, wet - dry));
        msDry = msDry * rmsCoef + (1 - rmsCoef) * dry * dry;
        msOut = msOut * rmsCoef + (1 - rmsCoef) * out * out;
        // Target gain sqrt(msDry / msOut) restores the dry RMS and is held to 0.25..4 (±12 dB).
        // Below 1e-12 output power the target is 1, so silence never divides by zero.
        const double target = msOut > 1e-12 ? std::clamp (std::sqrt (msDry / msOut), 0.25, 4.0) : 1.0;
        gain = gain * gainCoef + (1 - gainCoef) * target;
        return gain * out;
    }
};

struct GritPair
{
    GritShaper left, right;
    // The pair is expected to behave as 30 ms shapers, the setting AmountSetsDriveAndMix prepares
    // its reference with.
    explicit GritPair (double rate) { GritShaper::prepareBoth (left, right, rate); }
    void process (std::vector<float>& l, std::vector<float>& r, float amount)
    {
        GritShaper::processBlock (left, right, l.data(), r.data(), (int)l.size(), amount);
    }
};

bool isCleared (const GritShaper& s)
{
    // True when the gain is back at unity and the ADAA memories, meters, high-pass memories and
    // the half-band arrays checked here are all zero.
    return s.gain == 1.0f && s.dry == 0.0f && s.prevShaped == 0.0f && s.prevRaw == 0.0f && s.msDry == 0.0f &&
           s.msOut == 0.0f && s.hp1[0] == 0.0f && s.hp1[1] == 0.0f && s.hp2[0] == 0.0f && s.hp2[1] == 0.0f &&
           std::all_of (std::begin (s.up.x1), std::end (s.up.x1), [] (float v) { return v == 0.0f; }) &&
           std::all_of (std::begin (s.downWet.y2), std::end (s.downWet.y2), [] (float v) { return v == 0.0f; }) &&
           std::all_of (std::begin (s.downDry.x2), std::end (s.downDry.x2), [] (float v) { return v == 0.0f; });
}
} // namespace

TEST (GritShaper, LogCoshAntiderivativeMatchesLogCosh)
{
    for (float u : { 0.0f, 0.001f, -0.3f, 1.0f, -2.5f, 7.0f, 20.0f, -60.0f, 200.0f })
    {
        // Above |u| = 15 the reference switches to |u| - log 2, which matches log cosh there far
        // below the tolerance. The tolerance grows with |u|, as float spacing does.
        const double expected =
            std::abs (u) > 15.0f ? std::abs ((double)u) - std::log (2.0) : std::log (std::cosh ((double)u));
        EXPECT_NEAR (GritShaper::logCoshAntiderivative (u), expected, 2e-6 * std::max (1.0, std::abs ((double)u))) << u;
    }
}

TEST (GritShaper, ProcessSampleFollowsTheModel)
{
    // Drives of the chain at amounts 0.25 and 1, and a voice's 5 ms shaper.
    struct Case
    {
        double rate;
        double rmsMs;
        float drive;
        double hz;
        double amplitude;
    };
    // Drives 12 and 1.6875 come from amounts 1 and 0.25 through 1 + 11a^2. 5 ms is the short RMS
    // time, 30 ms the long one.
    const Case cases[] = {
        { 44100.0, 30.0, 12.0f, 2000.0, 0.8 },
        { 44100.0, 30.0, 1.6875f, 2000.0, 0.8 },
        { 48000.0, 5.0, 4.0f, 700.0, 0.5 },
        { 96000.0, 30.0, 0.5f, 3000.0, 1.0 }, // drive below 1 acts as 1
    };
    for (const auto& c : cases)
    {
        GritShaper shaper;
        shaper.prepare (c.rate, c.rmsMs);
        GritModel model (c.rate, c.rmsMs);
        const auto x = sine (c.hz, c.rate, 6000, c.amplitude);
        double worst = 0.0;
        for (float v : x)
        {
            const double expected = model.process (v, c.drive);
            const float y = shaper.processSample (v, c.drive);
            worst = std::max (worst, std::abs (y - expected));
            // The aligned dry sample must match as well, since processBlock blends against it.
            ASSERT_NEAR (shaper.dry, model.dry, 1e-6);
        }
        // 5e-4 allows for float rounding in the shaper against the double model.
        EXPECT_LT (worst, 5e-4) << "drive " << c.drive << " rate " << c.rate;
    }
}

TEST (GritShaper, ZeroAmountLeavesAudioUntouchedAndShapersCleared)
{
    // Zero, negative and NaN amounts must all bypass after earlier processing has left state
    // behind.
    for (float amount : { 0.0f, -0.5f, std::nanf ("") })
    {
        GritPair grit (44100.0);
        auto l = noise (512, 0.9f, 1u), r = noise (512, 0.9f, 2u);
        grit.process (l, r, 0.7f); // leave some state behind
        const auto l0 = l, r0 = r;
        grit.process (l, r, amount);
        EXPECT_EQ (l, l0);
        EXPECT_EQ (r, r0);
        EXPECT_TRUE (isCleared (grit.left)) << amount;
        EXPECT_TRUE (isCleared (grit.right)) << amount;
    }
}

TEST (GritShaper, AmountSetsDriveAndMix)
{
    // amount a: drive 1 + 11 a^2, mix 2a below 0.5 else 1, blended against the
    // shaper's aligned dry sample.
    struct Case
    {
        float amount;
        float drive;
        float mix;
    };
    // Amount 0.25 gives drive 1 + 11 x 0.0625 = 1.6875 and mix 0.5. Amount 0.5 gives drive 3.75
    // with mix already 1. Amount 3 is held at 1, giving drive 12.
    const Case cases[] = {
        { 1.0f, 12.0f, 1.0f }, { 0.25f, 1.6875f, 0.5f }, { 0.5f, 3.75f, 1.0f }, { 3.0f, 12.0f, 1.0f }
    };
    for (const auto& c : cases)
    {
        GritPair grit (44100.0);
        GritShaper reference;
        reference.prepare (44100.0, 30.0);
        auto l = sine (2000.0, 44100.0, 2048, 0.7);
        auto r = l;
        std::vector<float> expected (l.size());
        for (size_t i = 0; i < l.size(); ++i)
        {
            const float y = reference.processSample (l[i], c.drive);
            // Blends against the shaper's aligned dry sample rather than the raw input, so the
            // blend stays time-aligned with the shaped output.
            expected[i] = reference.dry + (y - reference.dry) * c.mix;
        }
        grit.process (l, r, c.amount);
        for (size_t i = 0; i < l.size(); ++i)
            ASSERT_FLOAT_EQ (l[i], expected[i]) << "amount " << c.amount << " sample " << i;
    }
}

TEST (GritShaper, LowSinePassesCleanHighSineGetsHarmonics)
{
    const double rate = 44100.0;
    const auto thirdHarmonicRatio = [rate] (double hz)
    {
        GritPair grit (rate);
        auto l = sine (hz, rate, 44100, 0.8);
        auto r = l;
        grit.process (l, r, 1.0f);
        // Third harmonic over fundamental, measured on the second half once the auto gain has
        // settled.
        return toneLevel (l, 22050, 22050, 3.0 * hz, rate) / toneLevel (l, 22050, 22050, hz, rate);
    };
    const double low = thirdHarmonicRatio (50.0);
    const double high = thirdHarmonicRatio (2000.0);
    // A 50 Hz tone's third harmonic at 150 Hz falls below the 200 Hz high-pass on the distortion;
    // a 2 kHz tone's at 6 kHz passes.
    EXPECT_LT (low, 0.03);
    EXPECT_GT (high, 0.05);
    EXPECT_GT (high, 10.0 * low);
}

TEST (GritShaper, AutoGainHoldsLevelWithinItsLimits)
{
    GritPair grit (44100.0);
    auto l = sine (2000.0, 44100.0, 22050, 0.9);
    auto r = noise (22050, 1.0f, 3u);
    const auto l0 = l;
    grit.process (l, r, 1.0f);
    // Auto gain must keep the shaped sine within 1 dB of its input RMS over the second half.
    EXPECT_NEAR (toDb (rms (l, 11025, 11025) / rms (l0, 11025, 11025)), 0.0, 1.0);
    for (const auto* s : { &grit.left, &grit.right })
    {
        EXPECT_GE (s->gain, 0.25f);
        EXPECT_LE (s->gain, 4.0f);
    }

    // A voice's shaper fed a burst then silence: the gain stays within 0.25..4 throughout.
    GritShaper voice;
    voice.prepare (44100.0, 5.0);
    // 4000 noise samples followed by 8000 silent ones: the clamp must hold while msOut decays
    // toward the 1e-12 threshold.
    auto burst = noise (4000, 1.0f, 4u);
    burst.resize (12000, 0.0f);
    for (float v : burst)
    {
        voice.processSample (v, 12.0f);
        ASSERT_GE (voice.gain, 0.25f);
        ASSERT_LE (voice.gain, 4.0f);
    }
}

TEST (GritShaper, SilenceGivesSilenceAndUnityGain)
{
    GritPair grit (44100.0);
    std::vector<float> l (4096, 0.0f), r (4096, 0.0f);
    grit.process (l, r, 1.0f);
    EXPECT_EQ (peak (l, 0, l.size()), 0.0);
    EXPECT_EQ (peak (r, 0, r.size()), 0.0);
    // With no signal both mean squares stay 0, the target stays at unity and the gain never moves
    // from 1.
    EXPECT_EQ (grit.left.gain, 1.0f);
}

TEST (GritShaper, MonoRunsOnlyTheLeftShaper)
{
    GritPair stereo (44100.0), monoNull (44100.0), monoSame (44100.0);
    auto l = noise (1024, 0.5f, 5u), r = noise (1024, 0.5f, 6u);
    stereo.process (l, r, 0.8f);

    auto a = noise (1024, 0.5f, 5u);
    // A null right pointer and a right pointer aliased to the left both run only the left shaper,
    // so the right one stays cleared.
    GritShaper::processBlock (monoNull.left, monoNull.right, a.data(), nullptr, (int)a.size(), 0.8f);
    auto b = noise (1024, 0.5f, 5u);
    GritShaper::processBlock (monoSame.left, monoSame.right, b.data(), b.data(), (int)b.size(), 0.8f);

    EXPECT_EQ (a, l);
    EXPECT_EQ (b, l);
    EXPECT_TRUE (isCleared (monoNull.right));
    EXPECT_TRUE (isCleared (monoSame.right));
}

TEST (GritShaper, ResetReproducesAFreshShaper)
{
    GritPair used (44100.0), fresh (44100.0);
    auto l = noise (2048, 1.0f, 7u), r = noise (2048, 1.0f, 8u);
    used.process (l, r, 0.9f);
    // Both shapers are reset; the next run must match a never-used pair bitwise.
    used.left.reset();
    used.right.reset();
    auto l1 = sine (1000.0, 44100.0, 1024, 0.6), r1 = l1;
    auto l2 = l1, r2 = r1;
    used.process (l1, r1, 0.6f);
    fresh.process (l2, r2, 0.6f);
    EXPECT_EQ (l1, l2);
    EXPECT_EQ (r1, r2);
}

TEST (GritShaper, HostileInputStaysFinite)
{
    for (auto input : hostileInputs (8192))
    {
        // Rates of 0 and -1 must still give finite output; NonPositiveRateCountsAs44100 checks how
        // such rates are treated.
        for (double rate : { 0.0, -1.0, 44100.0, 192000.0 })
        {
            GritPair grit (rate);
            grit.process (input.left, input.right, 1.0f);
            EXPECT_TRUE (allFinite (input.left)) << input.name << " " << rate;
            EXPECT_TRUE (allFinite (input.right)) << input.name << " " << rate;
        }
    }
}

TEST (GritShaper, NonPositiveRateCountsAs44100)
{
    GritShaper a, b;
    a.prepare (0.0, 30.0);
    b.prepare (44100.0, 30.0);
    // Coefficients derived from the rate must be bitwise equal, so a rate of 0 is handled exactly
    // as 44100.
    EXPECT_EQ (a.b0, b.b0);
    EXPECT_EQ (a.a1, b.a1);
    EXPECT_EQ (a.rmsCoef, b.rmsCoef);
    EXPECT_EQ (a.gainCoef, b.gainCoef);
}
