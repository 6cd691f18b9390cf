// Making the engine's settings from the 38 pattern parameters and the block's
// sample inputs.

#include "pattern/GeneratorSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace tw::core;

namespace
{
// Any value not set here keeps the zero that a fresh PatternValues holds.
PatternValues defaultValues()
{
    // The parameters' defaults, as a new instance holds them.
    PatternValues v;
    v[pvStyle] = 1.0f;
    v[pvDensity] = 0.6f;
    v[pvGroove] = 0.5f;
    v[pvSwing] = 50.0f;
    v[pvDecay] = 45.0f;
    v[pvSpread] = 0.35f;
    v[pvMutate] = 0.25f;
    v[pvRateTempo] = 3.0f;
    v[pvRateNote] = 57.0f;
    v[pvChoke] = 1.0f;
    v[pvOpens] = 0.5f;
    v[pvOpenDecay] = 160.0f;
    v[pvSnareDecay] = 220.0f;
    v[pvLoopEnd] = 32.0f;
    v[pvFillAmount] = 0.5f;
    return v;
}

GeneratorSettings make (const PatternValues& v)
{
    // Empty SampleInputs mean no samples and no snare list, so only the pattern values shape the
    // result.
    return makeGeneratorSettings (v, SampleInputs {});
}

// The knob position of a value on a range whose centre sits half-way.
float modelKnob (float value, float low, float high, float centre)
{
    // The skew makes the centre land at knob position 0.5. For 45 on 10..250 with centre 50: skew
    // = ln 0.5 / ln(40/240) ≈ 0.387, proportion = 35/240 ≈ 0.146, and the position is ≈ 0.475.
    const double skew = std::log (0.5) / std::log ((centre - low) / (high - low));
    // Clamping first means values outside the range give 0 or 1, and pow never sees a negative
    // base.
    const double proportion = (std::clamp (value, low, high) - low) / (high - low);
    return static_cast<float> (std::pow (proportion, skew));
}
} // namespace

TEST (GeneratorSettings, ValuesIdsAreInTheirFixedOrder)
{
    EXPECT_EQ (numPatternValues, 38);
    EXPECT_STREQ (getPatternValueId (pvStyle), "style");
    EXPECT_STREQ (getPatternValueId (pvLoopStart), "loopStart");
    EXPECT_STREQ (getPatternValueId (pvGrit), "grit");
    EXPECT_STREQ (getPatternValueId (pvSnareDecay), "snareDecay");
    // Indexes outside 0..37 give null rather than an id.
    EXPECT_EQ (getPatternValueId (38), nullptr);
    EXPECT_EQ (getPatternValueId (-1), nullptr);
    EXPECT_EQ (PatternValues {}[pvSnare], 0.0f);
}

TEST (GeneratorSettings, RoundedAndTruncatedChoices)
{
    struct Case { int index; float value; int (*read) (const GeneratorSettings&); int expected; };
    // Unary plus turns each captureless lambda into a plain function pointer, which fits
    // Case::read.
    const auto style = +[] (const GeneratorSettings& s) { return s.style; };
    const auto loopStart = +[] (const GeneratorSettings& s) { return s.loopStart; };
    const auto mutateBars = +[] (const GeneratorSettings& s) { return s.mutateEveryBars; };
    const auto fillBars = +[] (const GeneratorSettings& s) { return s.fillEveryBars; };
    // Style truncates (13.9 gives 13) and clamps to 0..13. loopStart rounds half to even and then
    // clamps to 0..31. The mutate and fill inputs map onto the bar counts listed.
    const Case cases[] = {
        { pvStyle, 13.9f, style, 13 },
        { pvStyle, -0.5f, style, 0 },
        { pvStyle, 20.0f, style, 13 },
        { pvLoopStart, 2.5f, loopStart, 2 },    // ties to even
        { pvLoopStart, 3.5f, loopStart, 4 },
        { pvLoopStart, 31.6f, loopStart, 31 },  // rounds to 32, clamped to 31
        { pvLoopStart, -4.0f, loopStart, 0 },
        { pvMutateEvery, 7.0f, mutateBars, 8 },
        { pvMutateEvery, 1.9f, mutateBars, 4 },
        { pvMutateEvery, -1.0f, mutateBars, 2 },
        { pvFillEvery, 0.9f, fillBars, 0 },
        { pvFillEvery, 2.0f, fillBars, 4 },
        { pvFillEvery, 9.0f, fillBars, 8 },
    };
    for (const auto& c : cases)
    {
        auto v = defaultValues();
        // Each case starts from the defaults, so only one value differs.
        v[c.index] = c.value;
        EXPECT_EQ (c.read (make (v)), c.expected) << getPatternValueId (c.index) << " " << c.value;
    }
}

TEST (GeneratorSettings, LoopEndFollowsLoopStart)
{
    struct Case { float start, end; int loopStart, loopEnd; };
    // loopEnd is rounded, held to at most 32, and raised to at least loopStart + 1: start 10 with
    // end 5 gives 11, and start 0 with end 0 gives 1.
    const Case cases[] = {
        { 31.6f, 32.0f, 31, 32 },
        { 31.6f, 4.0f, 31, 32 },  // at least start + 1
        { 2.5f, 7.5f, 2, 8 },     // both ties to even
        { 10.0f, 5.0f, 10, 11 },
        { 0.0f, 40.0f, 0, 32 },
        { 0.0f, 0.0f, 0, 1 },
    };
    for (const auto& c : cases)
    {
        auto v = defaultValues();
        v[pvLoopStart] = c.start;
        v[pvLoopEnd] = c.end;
        const auto s = make (v);
        EXPECT_EQ (s.loopStart, c.loopStart) << c.start << " " << c.end;
        EXPECT_EQ (s.loopEnd, c.loopEnd) << c.start << " " << c.end;
    }
}

TEST (GeneratorSettings, GlitchRatesAndKinds)
{
    auto v = defaultValues();
    v[pvRateNote] = 120.0f;
    v[pvRateTempo] = 0.0f;
    auto s = make (v);
    // rateNote 120 comes out as MIDI note 96, 27 semitones above note 69 at 440 Hz, and 10 comes
    // out as note 24, so the note is held to 24..96 before conversion.
    EXPECT_DOUBLE_EQ (s.rateHz, 440.0 * std::pow (2.0, 27.0 / 12.0));
    EXPECT_DOUBLE_EQ (s.rateBeats, 1.0 / 6.0);

    v[pvRateNote] = 10.0f;
    v[pvRateTempo] = 9.0f;
    s = make (v);
    EXPECT_DOUBLE_EQ (s.rateHz, 440.0 * std::pow (2.0, (24.0 - 69.0) / 12.0));
    EXPECT_DOUBLE_EQ (s.rateBeats, 1.0 / 32.0);

    EXPECT_EQ (make (defaultValues()).glitchKinds, 0); // all switches off: no chance glitches

    struct Case { int index; int bit; };
    // Each switch is tested alone from the defaults, where all four are off, so the expected value
    // is exactly its bit.
    for (const Case c : { Case { pvGlitchStutter, 1 }, Case { pvGlitchPitch, 2 }, Case { pvGlitchReverse, 4 }, Case { pvGlitchCrush, 8 } })
    {
        v = defaultValues();
        v[c.index] = 1.0f;
        EXPECT_EQ (make (v).glitchKinds, c.bit);
        v[c.index] = 0.5f; // a switch is on only above 0.5
        EXPECT_EQ (make (v).glitchKinds, 0);
    }
}

TEST (GeneratorSettings, BiteAndPumpTakeTheRush)
{
    struct Case { float bite, rush, pump, expectedBite, expectedPump; };
    // The cases fit rush, held to 0..1, taking 0.6 off bite and adding 0.6 to pump, with both
    // results clamped. Bite 0.5 with rush 1 gives -0.1; pump 0.7 plus 0.6 clamps to 1; rush -1
    // counts as 0.
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
        { 0.5f, 1.0f, 0.0f, -0.1f, 0.6f },
        { -0.8f, 1.0f, 0.7f, -1.0f, 1.0f },
        { 0.2f, 2.0f, 0.1f, -0.4f, 0.7f },  // rush counts at most 1
        { 1.0f, -1.0f, -0.5f, 1.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        auto v = defaultValues();
        v[pvBite] = c.bite;
        v[pvRush] = c.rush;
        v[pvPump] = c.pump;
        const auto s = make (v);
        EXPECT_NEAR (s.bite, c.expectedBite, 1e-6f);
        EXPECT_NEAR (s.pumpDepth, c.expectedPump, 1e-6f);
    }
}

TEST (GeneratorSettings, GateAmountsAreKnobPositions)
{
    auto v = defaultValues();
    v[pvDecay] = 50.0f;
    v[pvOpenDecay] = 1000.0f;
    v[pvSnareDecay] = 5.0f; // below the range: clamped first
    auto s = make (v);
    // Decay 50 is its range's centre and gives 0.5, open decay 1000 gives the top position 1, and
    // snare decay 5 clamps to the bottom, 0.
    EXPECT_NEAR (s.gateAmount[0], 0.5f, 1e-5f);
    EXPECT_NEAR (s.gateAmount[1], 1.0f, 1e-6f);
    EXPECT_NEAR (s.gateAmount[2], 0.0f, 1e-6f);

    s = make (defaultValues());
    EXPECT_NEAR (s.gateAmount[0], modelKnob (45.0f, 10.0f, 250.0f, 50.0f), 1e-5f);
    // The open decay default of 160 sits at that range's centre, hence exactly 0.5.
    EXPECT_NEAR (s.gateAmount[1], 0.5f, 1e-5f);
    // For 220 on 40..2000 with centre 300, the skew is ≈ 0.343 and the proportion 180/1960 ≈
    // 0.092, so the position is ≈ 0.44. The raw milliseconds are still copied alongside.
    EXPECT_NEAR (s.gateAmount[2], modelKnob (220.0f, 40.0f, 2000.0f, 300.0f), 1e-5f);
    EXPECT_EQ (s.decayMs, 45.0f);
    EXPECT_EQ (s.openDecayMs, 160.0f);
    EXPECT_EQ (s.snareDecayMs, 220.0f);
}

TEST (GeneratorSettings, SampleInputsAndSnareList)
{
    int snares[12];
    for (int i = 0; i < 12; ++i)
        snares[i] = 40 + i;

    SampleInputs inputs;
    inputs.sampleCount = 60;
    inputs.pedal = 3;
    inputs.mainOpen = 7;
    inputs.firstSnare = 40;
    inputs.snares = snares;
    inputs.snareCount = 12;

    auto s = makeGeneratorSettings (defaultValues(), inputs);
    EXPECT_EQ (s.sampleCount, 60);
    EXPECT_EQ (s.pedalSample, 3);
    EXPECT_EQ (s.mainOpen, 7);
    EXPECT_EQ (s.firstSnare, 40);
    // Only the first 8 of the 12 listed snares are copied, in their order.
    EXPECT_EQ (s.snareCount, 8); // the first 8 are kept
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (s.snares[i], 40 + i);

    inputs.snares = nullptr;
    s = makeGeneratorSettings (defaultValues(), inputs);
    EXPECT_EQ (s.snareCount, 0);
    // A null list gives no snares even though snareCount says 12, and the first entry reads -1.
    EXPECT_EQ (s.snares[0], -1);

    s = makeGeneratorSettings (defaultValues(), SampleInputs {});
    EXPECT_EQ (s.sampleCount, 0);
    // With default inputs there is no picks array, and mainOpen is -1.
    EXPECT_EQ (s.picks, nullptr);
    EXPECT_EQ (s.mainOpen, -1);
}

TEST (GeneratorSettings, PlainCopiesAndSwitches)
{
    auto v = defaultValues();
    v[pvSwing] = 62.3f;
    v[pvAutoMutate] = 1.0f;
    v[pvGlitchStereo] = 0.6f;
    v[pvRateMode] = 0.4f;
    v[pvCapture] = 0.7f;
    v[pvOffbeatOpen] = 0.2f;
    v[pvSnare] = 0.45f;
    v[pvAnchor] = 0.3f;
    const auto s = make (v);
    EXPECT_DOUBLE_EQ (s.swing, static_cast<double> (62.3f));
    // autoMutate at 1.0 and glitchStereo at 0.6 turn on while rateMode at 0.4 stays off, the same
    // above-0.5 rule as the glitch switches.
    EXPECT_TRUE (s.autoMutate);
    EXPECT_TRUE (s.glitchStereo);
    EXPECT_FALSE (s.rateMode);
    EXPECT_EQ (s.captureAmount, 0.7f);
    EXPECT_EQ (s.capture, nullptr); // the caller sets the capture record
    EXPECT_EQ (s.offbeatOpen, 0.2f);
    EXPECT_EQ (s.snare, 0.45f);
    EXPECT_EQ (s.anchor, 0.3f);
    EXPECT_EQ (s.density, 0.6f);
    // fillSeed stays 0, and fillStart is 24 for the default loop 0..32, as fillStartForLoop gives.
    EXPECT_EQ (s.fillSeed, 0u);
    EXPECT_EQ (s.fillStart, 24);
}

TEST (GeneratorSettings, NonFiniteValuesKeepDefaults)
{
    PatternValues v;
    // Every value is NaN and opens is infinite, so every field must fall back rather than copy a
    // non-finite input.
    for (int i = 0; i < PatternValues::count; ++i)
        v[i] = std::numeric_limits<float>::quiet_NaN();
    v[pvOpens] = std::numeric_limits<float>::infinity();

    const auto s = make (v);
    const GeneratorSettings d;
    EXPECT_EQ (s.style, d.style);
    EXPECT_EQ (s.density, d.density);
    EXPECT_EQ (s.opens, d.opens);
    EXPECT_EQ (s.loopStart, 0);
    EXPECT_EQ (s.loopEnd, 32);
    EXPECT_EQ (s.glitchKinds, 0);
    EXPECT_EQ (s.bite, 0.0f);
    EXPECT_EQ (s.pumpDepth, 0.0f);
    // The gate amount falls back to 0.5, the knob centre.
    EXPECT_EQ (s.gateAmount[0], 0.5f);
    EXPECT_DOUBLE_EQ (s.rateHz, d.rateHz);
    EXPECT_FALSE (s.autoMutate);
}

TEST (GeneratorSettings, FillStartOfALoop)
{
    struct Case { int start, end, fillStart; };
    // The cases fit eight before the loop end but never before its start: 4..20 gives 12, while
    // 10..14 would give 6 and so gives 10.
    const Case cases[] = {
        { 0, 32, 24 },   // no loop
        { 4, 20, 12 },
        { 0, 16, 8 },
        { 10, 14, 10 },  // a short loop fills from its start
        { 8, 32, 24 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (fillStartForLoop (c.start, c.end), c.fillStart) << c.start << ".." << c.end;
}
