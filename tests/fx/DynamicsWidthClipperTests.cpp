/*
 * Tests EqDynamics' dynamics and clipper and tw::dsp::processWidth against closed-form reference
 * curves (staticGainDb, staticClip, the ADAA mean) by feeding steady, sine or noise input and
 * comparing late samples or measured levels. Other tests check that the state behaves: the peak
 * hold and release, the gain gliding back when amounts return to 0, reset and switching to hq
 * giving output bit-identical to a fresh instance, and mono passed as nullptr or as the same
 * pointer applying the gain once. The last tests check finiteness on hostile input at a zero rate,
 * and the member values before prepare.
 */
#include "fx/EqDynamics.h"
#include "fx/StereoWidth.h"
#include "fx/FxTestSignals.h"

#include <gtest/gtest.h>

using namespace fxtest;

namespace
{
// The published static curve of the dynamics block, in dB of gain for a
// steady peak level L (dB).
double staticGainDb (double L, double up, double down)
{
    // Downward slope is 1 − 1/(1 + 9·down): down 1 gives 0.9, so at L = 0 the gain is −0.9 × 6 =
    // −5.4 dB. Levels between −9 and −6 dB get 0.
    double target = 0;
    if (L > -6)
        target = -(1 - 1 / (1 + 9 * down)) * (L + 6);
    if (L > -60 && L < -9)
        target += std::min ((1 - 1 / (1 + 3 * up)) * (-9 - L) * std::min ((L + 60) / 20, 1.0), 24.0);
    return target;
}

// The clipper's curve for a steady input: ceiling x blend of tanh and hard clip.
double staticClip (double x, double driveDb, double curve)
{
    // Drive in dB becomes a linear factor. The ceiling is 10^(−0.1/20) ≈ 0.98855, so x = 0.1 with
    // no drive and curve 0 gives tanh(0.1) × 0.98855 ≈ 0.0985.
    const double u = std::pow (10.0, driveDb / 20) * x;
    return std::pow (10.0, -0.1 / 20) * ((1 - curve) * std::tanh (u) + curve * std::clamp (u, -1.0, 1.0));
}

EqSettings dynamics (float up, float down)
{
    EqSettings s;
    s.compUp = up;
    s.compDown = down;
    return s;
}

EqSettings clipper (float drive, float curve, float out = 0.0f, bool hq = false, bool autoGain = false)
{
    EqSettings s;
    s.clipOn = true;
    s.clipDrive = drive;
    s.clipCurve = curve;
    s.clipOut = out;
    s.clipHq = hq;
    s.clipAuto = autoGain;
    return s;
}
} // namespace

TEST (Dynamics, SteadyLevelsFollowTheStaticCurve)
{
    struct Case
    {
        double levelDb;
        float up;
        float down;
        double expectedDb;
    };
    // At −58 dB the fade is (−58 + 60)/20 = 0.1; −70 lies below the −60 window, so it gets no
    // gain.
    const Case cases[] = {
        { 0.0, 0.0f, 1.0f, -5.4 },     // 0.9 x 6
        { -40.0, 1.0f, 0.0f, 23.25 },  // 0.75 x 31
        { -50.0, 1.0f, 0.0f, 15.375 }, // 0.75 x 41 x 0.5
        { -3.0, 0.0f, 0.5f, staticGainDb (-3.0, 0.0, 0.5) },
        { -20.0, 0.5f, 0.5f, staticGainDb (-20.0, 0.5, 0.5) },
        { -70.0, 1.0f, 1.0f, 0.0 }, // silence-level noise is not pulled up
        { -7.0, 1.0f, 1.0f, 0.0 },  // between the two knees
        { -58.0, 1.0f, 0.0f, staticGainDb (-58.0, 1.0, 0.0) },
    };
    for (const auto& c : cases)
    {
        EqDynamics eq;
        eq.prepare (48000.0);
        const auto level = (float)std::pow (10.0, c.levelDb / 20.0);
        // The right channel carries the negated level so that both polarities are checked; after
        // one second at 48 kHz the gain has settled.
        std::vector<float> l (48000, level), r (48000, -level);
        eq.processDynamics (l.data(), r.data(), (int)l.size(), dynamics (c.up, c.down));
        EXPECT_NEAR (toDb (l.back() / level), c.expectedDb, 0.01) << c.levelDb;
        EXPECT_NEAR (toDb (-r.back() / level), c.expectedDb, 0.01) << c.levelDb;
    }
}

TEST (Dynamics, PeakHoldsTwentyFiveMillisecondsThenReleases)
{
    const double rate = 48000.0;
    EqDynamics eq;
    eq.prepare (rate);
    // 25 ms × 48000 = 1200 samples of hold.
    EXPECT_EQ (eq.holdSamples, 1200);
    std::vector<float> x (20000, 0.0f);
    x[0] = 1.0f;
    auto s = dynamics (0.0f, 1.0f);
    eq.processDynamics (x.data(), nullptr, 1, s);
    EXPECT_EQ (eq.env, 1.0f);
    eq.processDynamics (x.data() + 1, nullptr, 1200, s);
    EXPECT_EQ (eq.env, 1.0f);        // held
    const int releaseSamples = 2880; // 60 ms
    // After the hold the envelope falls as a one-pole with a 60 ms time constant: 0.06 × 48000 =
    // 2880 samples takes it to e^−1 ≈ 0.368.
    eq.processDynamics (x.data() + 1201, nullptr, releaseSamples, s);
    EXPECT_NEAR (eq.env, std::exp (-1.0), 1e-3);
}

TEST (Dynamics, ZeroAmountsKeepRunningUntilTheGainSettles)
{
    EqDynamics eq;
    eq.prepare (48000.0);
    std::vector<float> loud (4800, 1.0f);
    eq.processDynamics (loud.data(), nullptr, 4800, dynamics (0.0f, 1.0f));
    // Full-scale input with down 1 settles near the static −5.4 dB.
    EXPECT_LT (eq.gainDb, -5.0f);

    // Amounts back to 0: the gain glides back to 0 dB over a few ms.
    std::vector<float> x (48, 0.5f);
    eq.processDynamics (x.data(), nullptr, 48, dynamics (0.0f, 0.0f));
    // The first sample is still attenuated and later ones rise as the gain glides back.
    EXPECT_LT (x[0], 0.5f);
    EXPECT_GT (x[47], x[0]);
    std::vector<float> more (4800, 0.5f);
    eq.processDynamics (more.data(), nullptr, 4800, dynamics (0.0f, 0.0f));
    EXPECT_LE (std::abs (eq.gainDb), 0.01f);

    auto y = noise (480, 1.0f, 3u);
    const auto y0 = y;
    eq.processDynamics (y.data(), nullptr, 480, dynamics (0.0f, 0.0f));
    // Once the gain has settled, zero amounts pass the audio bit-exact.
    EXPECT_EQ (y, y0);
}

TEST (Dynamics, MonoAppliesTheGainOnce)
{
    EqDynamics a, b;
    a.prepare (48000.0);
    b.prepare (48000.0);
    std::vector<float> x (4800, 1.0f), y (4800, 1.0f);
    a.processDynamics (x.data(), nullptr, 4800, dynamics (0.0f, 1.0f));
    // The same buffer as both left and right must match the nullptr mono run and get the gain
    // once: −5.4 dB, not double that.
    b.processDynamics (y.data(), y.data(), 4800, dynamics (0.0f, 1.0f));
    EXPECT_EQ (x, y);
    EXPECT_NEAR (toDb (y.back()), -5.4, 0.01);
}

TEST (Width, Cases)
{
    struct Case
    {
        float width;
        float expectedLeft;
        float expectedRight;
    };
    // Input left 1, right 0: mid 0.5, side 0.5.
    const Case cases[] = {
        { 1.0005f, 1.0f, 0.0f }, // within 0.001 of 1: untouched
        { 0.0f, 0.5f, 0.5f },    { 2.0f, 1.5f, -0.5f }, { 0.5f, 0.75f, 0.25f }, { 3.0f, 1.5f, -0.5f }, // clamped to 2
    };
    for (const auto& c : cases)
    {
        float l[1] = { 1.0f }, r[1] = { 0.0f };
        EqSettings s;
        s.width = c.width;
        tw::dsp::processWidth (l, r, 1, s);
        EXPECT_FLOAT_EQ (l[0], c.expectedLeft) << c.width;
        EXPECT_FLOAT_EQ (r[0], c.expectedRight) << c.width;
    }

    EqSettings s;
    s.width = 0.0f;
    float m[2] = { 1.0f, -1.0f };
    // With the same pointer for both channels, or nullptr, a mono buffer is left unchanged even at
    // width 0.
    tw::dsp::processWidth (m, m, 2, s);
    tw::dsp::processWidth (m, nullptr, 2, s);
    EXPECT_EQ (m[0], 1.0f);
    EXPECT_EQ (m[1], -1.0f);
}

TEST (Clipper, SteadyInputFollowsTheStaticCurve)
{
    struct Case
    {
        float drive;
        float curve;
        float x;
    };
    const Case cases[] = {
        { 0.0f, 0.0f, 0.1f }, // about 0.0985
        { 0.0f, 0.3f, 0.5f },  { 6.0f, 1.0f, 0.8f },  { 18.0f, 0.5f, -0.3f },
        { 12.0f, 0.0f, 1.0f }, { 30.0f, 0.2f, 0.2f }, // drive clamped to 18
    };
    for (const auto& c : cases)
    {
        EqDynamics eq;
        eq.prepare (48000.0);
        // After 64 equal samples the ADAA mean over the empty interval [x, x] is the curve value
        // itself, so the static curve applies.
        std::vector<float> l (64, c.x), r (64, c.x);
        eq.processClipper (l.data(), r.data(), 64, clipper (c.drive, c.curve));
        // The drive is clamped to 18 dB here to match the block, so the case with 30 is checked
        // against 18.
        const double expected = staticClip (c.x, std::min (c.drive, 18.0f), c.curve);
        EXPECT_NEAR (l.back(), expected, 1e-6) << c.drive << " " << c.curve;
        EXPECT_NEAR (r.back(), expected, 1e-6);
    }
    EXPECT_NEAR (staticClip (0.1, 0, 0), 0.0985, 5e-5);
}

TEST (Clipper, AdaaAveragesTheCurveBetweenSamples)
{
    // For a step from p to u the ADAA output is the mean of the curve over
    // [p, u]: (F(u) - F(p)) / (u - p), with F the antiderivative.
    EqDynamics eq;
    eq.prepare (48000.0);
    const auto s = clipper (0.0f, 0.5f);
    // The first sample is 0, so the following steps are 0 → 2 and 2 → −0.5.
    std::vector<float> x = { 0.0f, 2.0f, -0.5f };
    eq.processClipper (x.data(), nullptr, 3, s);
    const double ceiling = std::pow (10.0, -0.1 / 20);
    const auto mean = [] (double p, double u)
    {
        const double soft = (std::log (std::cosh (u)) - std::log (std::cosh (p))) / (u - p);
        // H is the antiderivative of the hard clip: v²/2 inside ±1 and |v| − 0.5 outside, meeting
        // at 0.5 when |v| = 1.
        const auto H = [] (double v) { return std::abs (v) <= 1 ? v * v / 2 : std::abs (v) - 0.5; };
        const double hard = (H (u) - H (p)) / (u - p);
        return 0.5 * soft + 0.5 * hard;
    };
    EXPECT_NEAR (x[1], ceiling * mean (0.0, 2.0), 1e-6);
    EXPECT_NEAR (x[2], ceiling * mean (2.0, -0.5), 1e-6);

    // Very large inputs stay finite (ln cosh is replaced by |v| - ln 2).
    std::vector<float> big = { 1000.0f, -1000.0f, 1000.0f };
    // 18 dB of drive is about ×7.94, so the curve sees ±7943.
    eq.processClipper (big.data(), nullptr, 3, clipper (18.0f, 0.0f));
    EXPECT_TRUE (allFinite (big));
    EXPECT_LE (std::abs (big[1]), 1.0f);
}

TEST (Clipper, OffPassesAndResets)
{
    EqDynamics eq;
    eq.prepare (48000.0);
    auto l = noise (480, 1.0f, 1u), r = noise (480, 1.0f, 2u);
    // A first run with hq and auto on dirties the filters, memories and auto gain before the
    // clipper is switched off.
    eq.processClipper (l.data(), r.data(), 480, clipper (12.0f, 0.5f, 0.0f, true, true));
    auto off = clipper (12.0f, 0.5f);
    off.clipOn = false;
    auto a = noise (256, 1.0f, 3u), b = a;
    const auto a0 = a;
    eq.processClipper (a.data(), b.data(), 256, off);
    EXPECT_EQ (a, a0);
    EXPECT_EQ (b, a0);
    EXPECT_EQ (eq.autoGain, 1.0f);
    EXPECT_EQ (eq.clipMemoryOversampled[0], 0.0);
    EXPECT_EQ (eq.upFilters[0].x1[0], 0.0f);
}

TEST (Clipper, SwitchingToHighQualityStartsFromAClearPath)
{
    EqDynamics used, fresh;
    used.prepare (48000.0);
    fresh.prepare (48000.0);
    auto junk = noise (480, 1.0f, 4u), junkR = junk;
    // Junk runs first with hq on, then with hq off, so the oversampling filters hold stale state
    // when hq is turned on again.
    used.processClipper (junk.data(), junkR.data(), 480, clipper (12.0f, 0.3f, 0.0f, true));
    used.processClipper (junk.data(), junkR.data(), 480, clipper (12.0f, 0.3f, 0.0f, false));

    // hq on again: resets the filters and memories before the first oversampled sample.
    auto a = sine (3000.0, 48000.0, 960, 0.9), b = a, ar = a, br = a;
    used.processClipper (a.data(), ar.data(), 960, clipper (12.0f, 0.3f, 0.0f, true));
    fresh.processClipper (b.data(), br.data(), 960, clipper (12.0f, 0.3f, 0.0f, true));
    EXPECT_EQ (a, b);
    EXPECT_TRUE (used.hqApplied);
}

TEST (Clipper, HighQualityModeReducesAliasing)
{
    // A 7 kHz tone driven hard at 48 kHz: the 5th harmonic (35 kHz) folds to
    // 13 kHz. Oversampling keeps that fold-back far lower.
    const auto aliasLevel = [] (bool hq)
    {
        EqDynamics eq;
        eq.prepare (48000.0);
        auto l = sine (7000.0, 48000.0, 24000, 0.9), r = l;
        eq.processClipper (l.data(), r.data(), 24000, clipper (18.0f, 1.0f, 0.0f, hq));
        // The 13 kHz fold-back is measured over samples 8000 to 23999, after the start-up.
        return toneLevel (l, 8000, 16000, 13000.0, 48000.0);
    };
    EXPECT_LT (aliasLevel (true), 0.3 * aliasLevel (false));
}

TEST (Clipper, OutputTrimAndAutomaticLevel)
{
    EqDynamics eq;
    eq.prepare (48000.0);
    std::vector<float> l (64, 0.1f);
    eq.processClipper (l.data(), nullptr, 64, clipper (0.0f, 0.0f, -6.0f));
    // The −6 dB output trim multiplies by 10^(−6/20) ≈ 0.501.
    EXPECT_NEAR (l.back(), staticClip (0.1, 0, 0) * std::pow (10.0, -6.0 / 20), 1e-6);

    // clipAuto: a heavily driven sine comes out at its input level.
    for (double amplitude : { 0.05, 0.3, 0.9 })
    {
        EqDynamics autoEq;
        autoEq.prepare (48000.0);
        auto x = sine (1000.0, 48000.0, 96000, amplitude), y = x;
        autoEq.processClipper (x.data(), y.data(), (int)x.size(), clipper (18.0f, 0.5f, 0.0f, false, true));
        // The RMS of the last 24000 samples is compared with the sine's RMS, amplitude/√2, to
        // within 0.5 dB.
        EXPECT_NEAR (toDb (rms (x, 72000, 24000) / (amplitude / std::sqrt (2.0))), 0.0, 0.5) << amplitude;
        // 10^1.2 ≈ 15.85 is +24 dB, so autoGain must stay within ±24 dB.
        EXPECT_GE (autoEq.autoGain, std::pow (10.0f, -1.2f));
        EXPECT_LE (autoEq.autoGain, std::pow (10.0f, 1.2f));
    }
}

TEST (Clipper, AutomaticLevelIsLimitedToTwentyFourDecibels)
{
    // Clipping a sine of peak 100 into the -0.1 dB ceiling at curve 1: the
    // level match would need about +37 dB and is held at +24 dB.
    EqDynamics eq;
    eq.prepare (48000.0);
    auto x = sine (500.0, 48000.0, 96000, 100.0);
    // An input RMS of 100/√2 ≈ 70.7 against a near-square output of about 0.989 needs
    // 20·log10(70.7/0.989) ≈ 37 dB of gain.
    eq.processClipper (x.data(), nullptr, (int)x.size(), clipper (0.0f, 1.0f, 0.0f, false, true));
    EXPECT_NEAR (toDb (eq.autoGain), 24.0, 0.01);
    // The peak over the second half second must not exceed the 24 dB limit, about 15.85.
    EXPECT_LE (peak (x, 48000, 48000), std::pow (10.0, 1.2) + 1e-3);
}

TEST (Clipper, MonoRunsTheLeftChannelOnce)
{
    EqDynamics stereo, mono, same;
    for (auto* eq : { &stereo, &mono, &same })
        eq->prepare (48000.0);
    // Every clipper option is on; mono passed as nullptr and as the same pointer must both match
    // the stereo run's left channel.
    const auto s = clipper (9.0f, 0.4f, -2.0f, true, true);
    auto l = noise (2000, 0.8f, 5u), r = l, m = l, sm = l;
    stereo.processClipper (l.data(), r.data(), 2000, s);
    mono.processClipper (m.data(), nullptr, 2000, s);
    same.processClipper (sm.data(), sm.data(), 2000, s);
    EXPECT_EQ (m, l);
    EXPECT_EQ (sm, l);
}

TEST (EqDynamicsBlocks, ResetLeavesACleanState)
{
    EqSettings s = clipper (12.0f, 0.5f, 0.0f, true, true);
    s.compUp = 0.7f;
    s.compDown = 0.7f;
    s.bands[EqSettings::midBand].gain = 6.0f;
    s.width = 1.5f;
    EqDynamics used, fresh;
    used.prepare (44100.0);
    fresh.prepare (44100.0);
    auto junk = noise (4410, 1.0f, 6u), junkR = noise (4410, 1.0f, 7u);
    used.processPreview (junk.data(), junkR.data(), 4410, s);
    // After reset, used must produce output bit-identical to fresh on both channels.
    used.reset();
    auto a = noise (4410, 0.6f, 8u), ar = noise (4410, 0.6f, 9u);
    auto b = a, br = ar;
    used.processPreview (a.data(), ar.data(), 4410, s);
    fresh.processPreview (b.data(), br.data(), 4410, s);
    EXPECT_EQ (a, b);
    EXPECT_EQ (ar, br);
}

TEST (EqDynamicsBlocks, HostileInputStaysFinite)
{
    EqSettings s = clipper (18.0f, 0.5f, 12.0f, true, true);
    s.compUp = 1.0f;
    s.compDown = 1.0f;
    s.width = 2.0f;
    for (auto input : hostileInputs (9600))
        for (bool hq : { false, true })
        {
            s.clipHq = hq;
            EqDynamics eq;
            // Rate 0 and hostile input, with hq both off and on, must still give finite output.
            eq.prepare (0.0);
            eq.processPreview (input.left.data(), input.right.data(), (int)input.left.size(), s);
            EXPECT_TRUE (allFinite (input.left)) << input.name;
            EXPECT_TRUE (allFinite (input.right)) << input.name;
        }
}

TEST (EqDynamicsBlocks, ValuesBeforePrepare)
{
    // A default-constructed instance exposes these values before prepare, with the upsampling
    // filter coefficients already loaded from the halfband table.
    const EqDynamics eq;
    EXPECT_EQ (eq.sampleRate, 44100.0);
    EXPECT_EQ (eq.releaseCoef, 0.999f);
    EXPECT_EQ (eq.smoothCoef, 0.99f);
    EXPECT_EQ (eq.holdSamples, 1);
    EXPECT_EQ (eq.autoCoef, 0.999f);
    EXPECT_EQ (eq.driveGain, 1.0f);
    EXPECT_EQ (eq.curve, 0.3f);
    EXPECT_FALSE (eq.hqApplied);
    EXPECT_EQ (eq.autoGain, 1.0f);
    EXPECT_FALSE (eq.valid);
    EXPECT_EQ (eq.upFilters[1].c1[0], tw::dsp::getHalfbandCoefficients()[0]);
}
