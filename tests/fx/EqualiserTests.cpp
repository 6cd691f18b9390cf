/*
 * Checks the EqDynamics equaliser and the tw::dsp filter design helpers against independent
 * formulas. cookbook and responseOf rebuild each biquad from the audio EQ cookbook and evaluate
 * its magnitude with complex arithmetic, so designs can be compared both by coefficients and by
 * response. Other tests drive processEq and updateFilters and then inspect the public sections,
 * their s1 and s2 state, bandActive and the cut chains, to pin down when sections are redesigned
 * and when their state is cleared. The last tests cover EqSettings.isFlat, the cut slope choice
 * mapping and the defaults of the effect setting records.
 */
#include "fx/EqDynamics.h"
#include "fx/FxTestSignals.h"

#include <gtest/gtest.h>

#include <memory>

using namespace fxtest;

namespace
{
// Audio-EQ-cookbook coefficients, written out independently for the test:
// returns { b0, b1, b2, a0, a1, a2 } before normalisation.
std::array<double, 6> cookbook (int type, double rate, double f, double q, double gainDb)
{
    // A is the square root of the linear gain. For example, +6 dB gives 10^0.15 ≈ 1.413.
    const double A = std::pow (10.0, gainDb / 40.0);
    const double w0 = 2 * pi * f / rate;
    const double alpha = std::sin (w0) / (2 * q);
    const double c = std::cos (w0);
    // The term 2 sqrt(A) alpha appears in both shelf forms.
    const double sA = 2 * std::sqrt (A) * alpha;
    // The type numbers mean: 0 high-pass, 1 low-pass, 2 low shelf, 3 high shelf, 4 peaking bell, 5
    // first-order high-pass and 6 first-order low-pass. Any other value gives a pass-through.
    // DesignMatchesCookbook passes the same numbers to designBandFilter, so the two must agree on
    // them.
    switch (type)
    {
        case 0:
            return { (1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha };
        case 1:
            return { (1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha };
        case 2:
            return { A * ((A + 1) - (A - 1) * c + sA), 2 * A * ((A - 1) - (A + 1) * c),
                     A * ((A + 1) - (A - 1) * c - sA), (A + 1) + (A - 1) * c + sA,
                     -2 * ((A - 1) + (A + 1) * c),     (A + 1) + (A - 1) * c - sA };
        case 3:
            return { A * ((A + 1) + (A - 1) * c + sA), -2 * A * ((A - 1) + (A + 1) * c),
                     A * ((A + 1) + (A - 1) * c - sA), (A + 1) - (A - 1) * c + sA,
                     2 * ((A - 1) - (A + 1) * c),      (A + 1) - (A - 1) * c - sA };
        case 4:
            return { 1 + alpha * A, -2 * c, 1 - alpha * A, 1 + alpha / A, -2 * c, 1 - alpha / A };
        case 5:
        {
            // First-order bilinear sections use K = tan(w0 / 2), with b2 and a2 set to zero.
            const double K = std::tan (w0 / 2);
            return { 1, -1, 0, K + 1, K - 1, 0 };
        }
        case 6:
        {
            const double K = std::tan (w0 / 2);
            return { K, K, 0, K + 1, K - 1, 0 };
        }
        default:
            return { 1, 0, 0, 1, 0, 0 };
    }
}

// |H(e^jw)| in dB evaluated with complex arithmetic.
double responseOf (const std::array<double, 6>& c, double rate, double f)
{
    // z^-1 on the unit circle at frequency f.
    const auto z1 = std::polar (1.0, -2 * pi * f / rate);
    const auto num = c[0] + c[1] * z1 + c[2] * z1 * z1;
    const auto den = c[3] + c[4] * z1 + c[5] * z1 * z1;
    return 20 * std::log10 (std::abs (num / den));
}

// Default EqSettings, which the IsFlat and RecordDefaults tests show to be flat.
EqSettings flatSettings()
{
    EqSettings s;
    return s;
}

// Gain in dB that processEq applies to a steady sine at hz, measured.
double measuredGainDb (EqDynamics& eq, const EqSettings& s, double hz, double rate)
{
    // 24000 samples of a 0.25 sine are processed. The level is read over the second half, once the
    // filters have settled.
    auto l = sine (hz, rate, 24000, 0.25), r = l;
    eq.processEq (l.data(), r.data(), (int)l.size(), s);
    return toDb (toneLevel (l, 12000, 12000, hz, rate) / 0.25);
}
} // namespace

TEST (Equaliser, DesignMatchesCookbook)
{
    struct Case
    {
        int type;
        double rate;
        double f;
        double q;
        double gain;
    };
    // The rows cover all seven types, three sample rates, low and high Q, and both boosts and
    // cuts.
    const Case cases[] = {
        { 0, 48000, 80, 0.7071, 0 },   { 1, 44100, 12000, 0.7071, 0 },   { 2, 48000, 300, 0.7071, 6 },
        { 2, 44100, 120, 2.0, -9 },    { 3, 48000, 8000, 0.7071, -4.5 }, { 3, 96000, 5000, 0.5, 12 },
        { 4, 48000, 3000, 1.0, 6 },    { 4, 44100, 800, 8.0, -18 },      { 5, 48000, 200, 0.7071, 0 },
        { 6, 44100, 5000, 0.7071, 0 }, { 0, 48000, 2000, 3.5, 0 },
    };
    for (const auto& c : cases)
    {
        Biquad b;
        tw::dsp::designBandFilter (b, c.type, c.rate, c.f, c.q, c.gain);
        const auto e = cookbook (c.type, c.rate, c.f, c.q, c.gain);
        // Coefficients are compared after division by a0, the normalised form Biquad holds.
        EXPECT_NEAR (b.b0, e[0] / e[3], 1e-12) << c.type;
        EXPECT_NEAR (b.b1, e[1] / e[3], 1e-12) << c.type;
        EXPECT_NEAR (b.b2, e[2] / e[3], 1e-12) << c.type;
        EXPECT_NEAR (b.a1, e[4] / e[3], 1e-12) << c.type;
        EXPECT_NEAR (b.a2, e[5] / e[3], 1e-12) << c.type;
        for (double f : { 30.0, 250.0, 1000.0, 4000.0, 15000.0 })
            EXPECT_NEAR (b.responseDb (f, c.rate), responseOf (e, c.rate, f), 1e-9) << c.type << " at " << f;
    }
}

TEST (Equaliser, DesignClampsFrequencyAndQ)
{
    struct Case
    {
        double rate;
        double f;
        double q;
        double designedF;
        double designedQ;
    };
    // Frequency is held at 10 Hz at the bottom and at 0.49 of the rate at the top, which is 23520
    // at 48 kHz. Any Q below 0.1, including a negative one, becomes 0.1.
    const Case cases[] = {
        { 48000, 5, 0.7071, 10, 0.7071 },
        { 48000, 30000, 0.7071, 23520, 0.7071 },
        { 44100, 1000, 0.01, 1000, 0.1 },
        { 44100, 1000, -3, 1000, 0.1 },
    };
    for (const auto& c : cases)
    {
        Biquad b, expected;
        tw::dsp::designBandFilter (b, tw::dsp::bell, c.rate, c.f, c.q, 5.0);
        tw::dsp::designBandFilter (expected, tw::dsp::bell, c.rate, c.designedF, c.designedQ, 5.0);
        EXPECT_EQ (b.b0, expected.b0);
        EXPECT_EQ (b.a1, expected.a1);
        EXPECT_EQ (b.a2, expected.a2);
    }
    Biquad unity;
    // Unknown type 99 gives the identity section: b0 1 and a1 0.
    tw::dsp::designBandFilter (unity, 99, 48000, 1000, 1, 6);
    EXPECT_EQ (unity.b0, 1.0);
    EXPECT_EQ (unity.a1, 0.0);
}

TEST (Equaliser, ResponseQueries)
{
    Biquad unity;
    for (double f : { 20.0, 1000.0, 20000.0 })
        EXPECT_NEAR (unity.responseDb (f, 48000), 0.0, 1e-12);

    // A deep notch is floored at -240 dB.
    Biquad notch;
    // These numerators put a pair of zeros exactly on the unit circle at 1 kHz, so the true
    // magnitude there is zero or a rounding residue.
    notch.b0 = 1.0;
    notch.b1 = -2.0 * std::cos (2 * pi * 1000 / 48000);
    notch.b2 = 1.0;
    EXPECT_GE (notch.responseDb (1000.0, 48000), -240.0 - 1e-9);
    EXPECT_LT (notch.responseDb (1000.0, 48000), -200.0);

    // A chain with no sections contributes 0 dB.
    BiquadChain empty;
    EXPECT_EQ (tw::dsp::cascadeResponseDb (empty, 1000.0, 48000), 0.0);
}

TEST (Equaliser, CutPlansAreButterworth)
{
    struct Case
    {
        int slope;
        bool firstOrder;
        std::vector<double> qualities;
        int order;
    };
    // Each 6 dB per octave of slope is one filter order. An odd order gets a first-order section,
    // and the rest is split into Butterworth biquads with the analog prototype's Q values; for
    // example, 24 dB gives Q 0.5412 and 1.3066.
    const Case cases[] = {
        { 6, true, {}, 1 },
        { 12, false, { 0.7071 }, 2 },
        { 18, true, { 1.0 }, 3 },
        { 24, false, { 0.5412, 1.3066 }, 4 },
        { 36, false, { 0.5176, 0.7071, 1.9319 }, 6 },
        { 48, false, { 0.5098, 0.6013, 0.9, 2.5629 }, 8 },
        { 7, false, { 0.7071 }, 2 }, // unlisted: 12
    };
    for (const auto& c : cases)
    {
        const auto plan = tw::dsp::cutSectionPlan (c.slope);
        EXPECT_EQ (plan.firstOrder, c.firstOrder) << c.slope;
        ASSERT_EQ (plan.numBiquads, (int)c.qualities.size()) << c.slope;
        for (size_t i = 0; i < c.qualities.size(); ++i)
            EXPECT_EQ (plan.qualities[i], c.qualities[i]);

        // The designed chain has the analog Butterworth magnitude: -3 dB at
        // the corner and 1 / sqrt(1 + (fc / f)^2N) an octave below (low cut).
        EqDynamics eq;
        eq.prepare (48000.0);
        // The braces list on, freq, gain, q and slope. A q of 0.7071 leaves the last section's Q
        // unscaled, because the design multiplies it by q / 0.7071.
        EqBand band{ true, 1000.0f, 0.0f, 0.7071f, c.slope };
        EqDynamics::designCut (eq.lowCutChain, false, 48000.0, band);
        EqDynamics::designCut (eq.highCutChain, true, 48000.0, band);
        EXPECT_NEAR (tw::dsp::cascadeResponseDb (eq.lowCutChain, 1000.0, 48000.0), -3.01, 0.05) << c.slope;
        EXPECT_NEAR (tw::dsp::cascadeResponseDb (eq.highCutChain, 1000.0, 48000.0), -3.01, 0.05) << c.slope;
        // One octave below the corner, |H|^2 = 1 / (1 + 2^2N). For N = 4 that is -10 log10(257) ≈
        // -24.1 dB.
        const double octaveDown = -10 * std::log10 (1 + std::pow (2.0, 2 * c.order));
        EXPECT_NEAR (tw::dsp::cascadeResponseDb (eq.lowCutChain, 500.0, 48000.0), octaveDown, 0.25) << c.slope;
    }
}

TEST (Equaliser, CutSectionsAndStaleState)
{
    EqDynamics eq;
    eq.prepare (48000.0);
    // Q 1.4142 is twice 0.7071, so the last biquad of the 48 dB plan gets Q 2.5629 x 2.
    EqBand band{ true, 200.0f, 0.0f, 1.4142f, 48 };
    EqDynamics::designCut (eq.lowCutChain, false, 48000.0, band);
    ASSERT_EQ (eq.lowCutChain.numSections, 4);
    Biquad expectedLast;
    tw::dsp::designBandFilter (expectedLast, tw::dsp::highPass, 48000.0, 200.0, 2.5629 * 1.4142f / 0.7071, 0.0);
    EXPECT_NEAR (eq.lowCutChain.sections[3].a1, expectedLast.a1, 1e-12);
    EXPECT_NEAR (eq.lowCutChain.sections[3].a2, expectedLast.a2, 1e-12);

    // Every section's state is marked so the test can see which ones designCut clears.
    for (auto& section : eq.lowCutChain.sections)
        section.s1[0] = 0.5;

    band.slope = 18; // first-order plus one biquad (q 1.0 x q / 0.7071)
    EqDynamics::designCut (eq.lowCutChain, false, 48000.0, band);
    ASSERT_EQ (eq.lowCutChain.numSections, 2);
    // Section 0 is now the first-order part, which has a2 of zero.
    EXPECT_NEAR (eq.lowCutChain.sections[0].a2, 0.0, 1e-15);
    EXPECT_EQ (eq.lowCutChain.sections[2].s1[0], 0.5); // unused: stale until reused
    EXPECT_EQ (eq.lowCutChain.sections[0].s1[0], 0.5); // in use before: keeps running

    band.slope = 36;
    EqDynamics::designCut (eq.lowCutChain, false, 48000.0, band);
    ASSERT_EQ (eq.lowCutChain.numSections, 3);
    // A section that comes back into use after being idle starts cleared, while section 3 is still
    // idle and keeps its mark.
    EXPECT_EQ (eq.lowCutChain.sections[2].s1[0], 0.0); // reused: starts cleared
    EXPECT_EQ (eq.lowCutChain.sections[3].s1[0], 0.5);
}

TEST (Equaliser, LowCutAtItsFrequencyIsMinusThreeDecibels)
{
    EqDynamics eq;
    eq.prepare (44100.0);
    auto s = flatSettings();
    s.bands[EqSettings::lowCutBand].on = true;
    s.bands[EqSettings::lowCutBand].freq = 120.0f;
    eq.updateFilters (s);
    // bandResponseDb gives a single band's response. At its own corner the default 12 dB low cut
    // with Q 0.7071 is at -3.01 dB.
    EXPECT_NEAR (eq.bandResponseDb (EqSettings::lowCutBand, 120.0), -3.01, 0.01);
    // Indices 11 and -1, which are outside the eleven bands, report 0 dB.
    EXPECT_EQ (eq.bandResponseDb (11, 120.0), 0.0);
    EXPECT_EQ (eq.bandResponseDb (-1, 120.0), 0.0);
}

TEST (Equaliser, FlatSettingsAreBitIdentical)
{
    for (bool eqOn : { true, false })
    {
        EqDynamics eq;
        eq.prepare (48000.0);
        auto s = flatSettings();
        s.eqOn = eqOn;
        for (int band = 5; band < 11; ++band)
            s.bands[(size_t)band].on = true; // bells on at 0 dB are still flat
        auto l = noise (4800, 1.0f, 1u), r = noise (4800, 1.0f, 2u);
        const auto l0 = l, r0 = r;
        // Flat settings must leave the samples bit-identical whether eqOn is true or false.
        eq.processEq (l.data(), r.data(), 4800, s);
        EXPECT_EQ (l, l0);
        EXPECT_EQ (r, r0);
        EXPECT_TRUE (s.isFlat());
        // The combined response of flat settings is exactly 0 dB.
        EXPECT_EQ (eq.responseDb (1000.0), 0.0);
    }
}

TEST (Equaliser, IsFlat)
{
    struct Case
    {
        const char* name;
        void (*change) (EqSettings&);
        bool flat;
    };
    // With eqOn false, the settings are flat whatever the bands hold. Otherwise, an enabled cut
    // band, or an enabled band with a gain between 0.01 and 0.02 dB or more, makes them non-flat,
    // while the gain of a band that is off is ignored.
    const Case cases[] = {
        { "defaults", [] (EqSettings&) {}, true },
        { "eq off with gains",
          [] (EqSettings& s)
          {
              s.eqOn = false;
              s.bands[2].gain = 6;
              s.bands[0].on = true;
          },
          true },
        { "low cut on", [] (EqSettings& s) { s.bands[0].on = true; }, false },
        { "high cut on", [] (EqSettings& s) { s.bands[4].on = true; }, false },
        { "mid 0.02 dB", [] (EqSettings& s) { s.bands[2].gain = 0.02f; }, false },
        { "mid 0.01 dB", [] (EqSettings& s) { s.bands[2].gain = 0.01f; }, true },
        { "bell off with gain", [] (EqSettings& s) { s.bands[7].gain = -6; }, true },
        { "bell on with gain",
          [] (EqSettings& s)
          {
              s.bands[7].gain = -6;
              s.bands[7].on = true;
          },
          false },
        { "shelf off with gain",
          [] (EqSettings& s)
          {
              s.bands[1].gain = 3;
              s.bands[1].on = false;
          },
          true },
    };
    for (const auto& c : cases)
    {
        EqSettings s;
        c.change (s);
        EXPECT_EQ (s.isFlat(), c.flat) << c.name;
    }
}

TEST (Equaliser, ProcessedSineFollowsTheDesignedResponse)
{
    const double rate = 48000.0;
    auto s = flatSettings();
    s.bands[EqSettings::lowCutBand] = { true, 60.0f, 0.0f, 0.9f, 24 };
    s.bands[EqSettings::lowShelfBand] = { true, 200.0f, 4.0f, 0.7071f, 12 };
    s.bands[EqSettings::midBand] = { true, 2500.0f, -6.0f, 2.0f, 12 };
    s.bands[EqSettings::highShelfBand] = { true, 9000.0f, 3.0f, 0.7071f, 12 };
    s.bands[EqSettings::highCutBand] = { true, 16000.0f, 0.0f, 0.7071f, 36 };
    s.bands[6] = { true, 600.0f, 5.0f, 4.0f, 12 };
    // The test frequencies sit below the low cut, on the shelves, at the bell and mid centres, and
    // near the high cut.
    for (double hz : { 40.0, 150.0, 600.0, 2500.0, 6000.0, 14000.0 })
    {
        EqDynamics eq;
        eq.prepare (rate);
        const double measured = measuredGainDb (eq, s, hz, rate);
        // Independent expectation: the sum of the cookbook responses.
        double expected = 0;
        // Rebuilds a cut band from its plan: an optional first-order section, where Q plays no
        // part, then biquads whose last Q is scaled by q / 0.7071. The dB responses of cascaded
        // sections add.
        const auto cut = [&] (bool high, const EqBand& b)
        {
            double sum = 0;
            const auto plan = tw::dsp::cutSectionPlan (b.slope);
            if (plan.firstOrder)
                sum += responseOf (cookbook (high ? 6 : 5, rate, b.freq, 1, 0), rate, hz);
            for (int i = 0; i < plan.numBiquads; ++i)
                sum += responseOf (cookbook (high ? 1 : 0, rate, b.freq,
                                             plan.qualities[i] * (i == plan.numBiquads - 1 ? b.q / 0.7071 : 1.0), 0),
                                   rate, hz);
            return sum;
        };
        expected += cut (false, s.bands[0]) + cut (true, s.bands[4]);
        expected += responseOf (cookbook (2, rate, 200, 0.7071, 4), rate, hz);
        expected += responseOf (cookbook (4, rate, 2500, 2, -6), rate, hz);
        expected += responseOf (cookbook (3, rate, 9000, 0.7071, 3), rate, hz);
        expected += responseOf (cookbook (4, rate, 600, 4, 5), rate, hz);
        // The measured sine gets 0.05 dB of slack, while the computed response must agree to
        // within 1e-3 dB.
        EXPECT_NEAR (measured, expected, 0.05) << hz;
        EXPECT_NEAR (eq.responseDb (hz), expected, 1e-3) << hz;
    }
}

TEST (Equaliser, DesignsOnlyWhenBandsChange)
{
    EqDynamics eq;
    eq.prepare (48000.0);
    auto s = flatSettings();
    s.bands[EqSettings::midBand].gain = 4.0f;
    std::vector<float> l (64, 0.1f), r (64, 0.1f);
    eq.processEq (l.data(), r.data(), 64, s);
    // b0 of the mid section as first designed, used later to check the redesign.
    const double designedB0 = eq.mid.b0;

    // Mark the section: an unchanged record must not redesign it.
    eq.mid.b0 = 123.0;
    auto other = s;
    other.compDown = 0.5f; // not an EQ field
    other.clipOn = true;
    eq.processEq (l.data(), r.data(), 64, other);
    EXPECT_EQ (eq.mid.b0, 123.0);

    // Even a tiny change to the mid Q counts as a change and triggers a redesign, which comes out
    // close to the first design.
    other.bands[EqSettings::midBand].q = 1.0001f;
    eq.processEq (l.data(), r.data(), 64, other);
    EXPECT_NE (eq.mid.b0, 123.0);
    EXPECT_NEAR (eq.mid.b0, designedB0, 1e-3);

    // prepare forces a fresh design.
    eq.mid.b0 = 123.0;
    eq.prepare (48000.0);
    eq.processEq (l.data(), r.data(), 64, other);
    EXPECT_NE (eq.mid.b0, 123.0);
}

TEST (Equaliser, BandTurningActiveStartsCleared)
{
    EqDynamics eq;
    eq.prepare (48000.0);
    auto s = flatSettings();
    s.bands[EqSettings::midBand].gain = 2.0f;       // keeps the equaliser active
    s.bands[5] = { true, 1500.0f, 0.0f, 1.0f, 12 }; // bell 2 on at 0 dB: designed, inactive
    auto l = noise (480, 0.5f, 3u), r = l;
    eq.processEq (l.data(), r.data(), 480, s);
    // A bell on at 0 dB is designed but not marked active.
    EXPECT_FALSE (eq.bandActive[5]);
    Biquad designedAtZero;
    tw::dsp::designBandFilter (designedAtZero, tw::dsp::bell, 48000.0, 1500.0, 1.0, 0.0);
    EXPECT_EQ (eq.bells[0].b0, designedAtZero.b0);

    eq.bells[0].s1[0] = 0.7; // stale state
    const double midState = eq.mid.s1[0];
    s.bands[5].gain = 3.0f;
    // updateFilters alone applies the change, and moving from 0 to 3 dB clears that section's
    // state.
    eq.updateFilters (s);
    EXPECT_TRUE (eq.bandActive[5]);
    EXPECT_EQ (eq.bells[0].s1[0], 0.0);
    EXPECT_EQ (eq.mid.s1[0], midState); // the running mid keeps its state

    // From flat to active: every section starts cleared.
    EqDynamics fresh;
    fresh.prepare (48000.0);
    auto flat = flatSettings();
    fresh.processEq (l.data(), r.data(), 480, flat);
    // Stale state is planted after a flat run, to show that updateFilters clears it on the move to
    // active.
    fresh.highShelf.s2[1] = 0.3;
    auto active = flat;
    active.bands[EqSettings::highShelfBand].gain = 1.0f;
    fresh.updateFilters (active);
    EXPECT_EQ (fresh.highShelf.s2[1], 0.0);
}

TEST (Equaliser, MonoRunsTheLeftChannelOnce)
{
    auto s = flatSettings();
    s.bands[EqSettings::midBand].gain = 9.0f;
    s.bands[EqSettings::lowCutBand].on = true;
    EqDynamics stereo, monoNull, monoSame;
    for (auto* eq : { &stereo, &monoNull, &monoSame })
        eq->prepare (44100.0);
    auto l = noise (2000, 0.5f, 4u), r = noise (2000, 0.5f, 5u);
    auto m = l, sm = l;
    stereo.processEq (l.data(), r.data(), 2000, s);
    // Both nullptr and an aliased right pointer mean mono: the left is filtered once and matches
    // the stereo left bit for bit.
    monoNull.processEq (m.data(), nullptr, 2000, s);
    monoSame.processEq (sm.data(), sm.data(), 2000, s);
    EXPECT_EQ (m, l);
    EXPECT_EQ (sm, l);
}

TEST (Equaliser, HostileInputStaysFinite)
{
    auto s = flatSettings();
    // Extreme settings: 48 dB cuts with Q 10, a high cut at 30 kHz, which is above half of 44.1
    // kHz, and an 18 dB mid at Q 20.
    s.bands[EqSettings::lowCutBand] = { true, 20.0f, 0.0f, 10.0f, 48 };
    s.bands[EqSettings::highCutBand] = { true, 30000.0f, 0.0f, 10.0f, 48 };
    s.bands[EqSettings::midBand] = { true, 3000.0f, 18.0f, 20.0f, 12 };
    for (auto input : hostileInputs (9600))
    {
        EqDynamics eq;
        eq.prepare (44100.0);
        eq.processEq (input.left.data(), input.right.data(), (int)input.left.size(), s);
        EXPECT_TRUE (allFinite (input.left)) << input.name;
        EXPECT_TRUE (allFinite (input.right)) << input.name;
    }
}

TEST (EffectSettings, CutSlopeChoiceRoundsTiesToEven)
{
    struct Case
    {
        float choice;
        int slope;
    };
    // Choices 0..5 map to 6, 12, 18, 24, 36 and 48. Halves round to the even choice: 2.5 → 2 → 18,
    // 3.5 → 4 → 36, 0.5 → 0 and 1.5 → 2. Values out of range are clamped, and NaN gives 6.
    const Case cases[] = {
        { 0.0f, 6 },  { 1.0f, 12 }, { 2.0f, 18 },  { 3.0f, 24 },          { 4.0f, 36 }, { 5.0f, 48 },
        { 3.5f, 36 }, { 2.5f, 18 }, { 0.5f, 6 },   { 1.5f, 18 },          { 4.5f, 36 }, { 7.0f, 48 },
        { -1.0f, 6 }, { -0.4f, 6 }, { 1.49f, 12 }, { std::nanf (""), 6 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (tw::dsp::cutSlopeForChoice (c.choice), c.slope) << c.choice;
}

TEST (EffectSettings, RecordDefaults)
{
    const EqSettings eq;
    EXPECT_TRUE (eq.eqOn);
    // Bands compare by value over on, freq, gain, q and slope.
    EXPECT_EQ (eq.bands[0], (EqBand{ false, 80.0f, 0.0f, 0.7071068f, 12 }));
    EXPECT_EQ (eq.bands[2], (EqBand{ true, 3000.0f, 0.0f, 1.0f, 12 }));
    EXPECT_EQ (eq.bands[4], (EqBand{ false, 12000.0f, 0.0f, 0.7071068f, 12 }));
    EXPECT_EQ (eq.bands[10], (EqBand{ false, 1000.0f, 0.0f, 0.7071068f, 12 }));
    EXPECT_EQ (eq.clipCurve, 0.3f);
    const ReverbSettings verb;
    EXPECT_EQ (verb.type, 1);
    EXPECT_EQ (verb.mix, 0.0f);
    EXPECT_EQ (verb.duckRelease, 150.0f);
    const DelaySettings delay;
    EXPECT_EQ (delay.note, 9);
    EXPECT_EQ (delay.timeMs, 250.0f);
    EXPECT_EQ (delay.spread, 0.0f);
    // Delay mix defaults to 0, which the bypass test shows passes input through untouched.
    EXPECT_EQ (delay.mix, 0.0f);
}
