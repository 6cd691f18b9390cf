// The step generator against values worked out by hand from the style tables
// and the generator's formulas, for small fixture patterns whose genes are
// chosen to sit just either side of a decision.

#include "pattern/CaptureSteps.h"
#include "pattern/StepGenerator.h"
#include "pattern/StyleNames.h"
#include "samples/SampleMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace tw::core;

namespace
{
/** Every gene `value`, except the glitch dice at 1 (no chance glitches). */
Pattern uniformPattern (float value)
{
    Pattern p;
    for (auto& step : p.steps)
    {
        for (int g = 0; g < StepGenes::numGenes; ++g)
            step[g] = value;
        step[7] = 1.0f;
    }
    return p;
}

/** Settings that leave the table values as they are: groove 0.5 and density 0.5. */
GeneratorSettings plainSettings (int style)
{
    GeneratorSettings s;
    s.style = style;
    s.groove = 0.5f;
    s.density = 0.5f;
    s.glitch = 0.0f;
    s.opens = 0.5f;
    s.offbeatOpen = 0.0f;
    return s;
}

float chance (float (*function) (const StepContext&, int), const GeneratorSettings& s, int step,
              int rolledStyle = 0, bool inFill = false)
{
    const StepContext context (s, rolledStyle, inFill);
    return function (context, step);
}

// splitmix64 as the fill stream defines it, written out here.
std::vector<float> modelFillGenes (std::uint32_t seed, int step)
{
    std::uint64_t state = (static_cast<std::uint64_t> (step) + 1) * 0x9e3779b97f4a7c15ull
                        ^ (static_cast<std::uint64_t> (seed) << 32);
    std::vector<float> genes;
    for (int g = 0; g < 10; ++g)
    {
        state += 0x9e3779b97f4a7c15ull;
        std::uint64_t z = (state ^ (state >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        genes.push_back (static_cast<float> (z >> 40) / 16777216.0f);
    }
    return genes;
}

bool sameEvent (const StepEvent& a, const StepEvent& b)
{
    return a.hit == b.hit && a.levelClass == b.levelClass && a.open == b.open && a.decayMs == b.decayMs
        && a.sample == b.sample && a.velocity == b.velocity && a.glitch == b.glitch
        && a.glitchVariation == b.glitchVariation && a.inFill == b.inFill && a.pitchRandom == b.pitchRandom
        && a.toneRandom == b.toneRandom && a.panRandom == b.panRandom && a.level == b.level
        && a.ratchets == b.ratchets;
}

SamplePick pick (float brightness, float lengthRank, float weight, int section)
{
    SamplePick p;
    p.brightness = brightness;
    p.lengthRank = lengthRank;
    p.weight = weight;
    p.section = section;
    return p;
}
} // namespace

TEST (StyleNames, IndexToName)
{
    const char* names[] = { "Any", "Break", "Oakland", "Strut", "Pocket", "Shuffle", "Psy",
                            "Disco", "One drop", "Pop", "Motown", "Afrobeat", "Go-go", "Hip-hop" };
    for (int i = 0; i < 14; ++i)
        EXPECT_STREQ (getStyleName (i), names[i]);
    EXPECT_STREQ (getStyleName (14), "?");
    EXPECT_STREQ (getStyleName (-1), "?");
}

TEST (StepGenerator, EffectiveStyleRows)
{
    struct Case { int style, rolled; float step1Hit; };
    const Case cases[] = {
        { 0, 4, 0.4f },    // "Any" plays the rolled row 4, Shuffle
        { 13, 0, 0.25f },  // Hip-hop
        { 14, 12, 0.25f }, // 14 acts as "Any"
        { 0, 40, 0.25f },  // a rolled style out of range is clamped
        { 0, -5, 0.92f },  // ... at both ends (Break)
        { 5, 0, 0.4f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (chance (hitChance, plainSettings (c.style), 1, c.rolled), c.step1Hit)
            << c.style << " " << c.rolled;
}

TEST (StepGenerator, GrooveBendsTheHitChances)
{
    // Shuffle's hit row repeats 0.98, 0.4, 0.95, 0.6: its mean is 0.7325.
    const float mean = (0.98f + 0.4f + 0.95f + 0.6f) / 4.0f;
    struct Case { float groove; int step; float expected; };
    const Case cases[] = {
        { 0.0f, 1, mean }, { 0.0f, 16, mean },                 // groove 0: every step the mean
        { 0.25f, 1, mean + 0.5f * (0.4f - mean) },
        { 0.5f, 1, 0.4f }, { 0.5f, 18, 0.95f },                // the table as it is
        { 1.0f, 1, 0.4f + 0.5f * 0.6f }, { 1.0f, 0, 0.99f },  // half-way to 1
        { 7.0f, 1, 0.7f },                                     // groove clamped to 1
    };
    for (const auto& c : cases)
    {
        auto s = plainSettings (5);
        s.groove = c.groove;
        EXPECT_NEAR (chance (hitChance, s, c.step), c.expected, 1e-6f) << c.groove << " " << c.step;
    }
}

TEST (StepGenerator, AccentGhostAndOpenChances)
{
    struct Case { std::string what; float (*function) (const StepContext&, int); int style; float groove; int step; float expected; };
    const Case cases[] = {
        // Pocket accents 0.95, 0.05, 0.1, 0.05 ...
        { "accent even", accentChance, 4, 0.5f, 0, 0.95f },
        { "accent odd", accentChance, 4, 0.5f, 1, 0.05f },
        { "accent odd groove 0", accentChance, 4, 0.0f, 1, 0.0f },
        { "accent even groove 0", accentChance, 4, 0.0f, 2, 0.1f },
        { "accent even groove 1", accentChance, 4, 1.0f, 0, 0.95f + 0.5f * 2.0f * 0.05f * 0.1f },
        { "accent odd groove 1", accentChance, 4, 1.0f, 1, 0.05f + 0.5f * 2.0f * 0.95f * 0.25f },
        // Pocket ghosts 0.3, 0.75, 0.6, 0.75 ...
        { "ghost groove 0.25", ghostChance, 4, 0.25f, 1, 0.375f },
        { "ghost groove 0.5", ghostChance, 4, 0.5f, 2, 0.6f },
        { "ghost groove 1", ghostChance, 4, 1.0f, 0, 0.3f + 0.5f * 0.7f * 1.8f },
        // Break opens: column 7 is 0.7, 13 is 0.6, 14 is 0.05
        { "open groove 0.5", openChance, 1, 0.5f, 7, 0.7f },
        { "open groove 0", openChance, 1, 0.0f, 7, 0.21f },
        { "open groove 1 clamps", openChance, 1, 1.0f, 7, 1.0f },
        { "open late in bar 2", openChance, 1, 0.5f, 29, 0.96f },
        { "open late in bar 1", openChance, 1, 0.5f, 13, 0.6f },
    };
    for (const auto& c : cases)
    {
        auto s = plainSettings (c.style);
        s.groove = c.groove;
        EXPECT_NEAR (chance (c.function, s, c.step), c.expected, 1e-6f) << c.what;
    }
}

TEST (StepGenerator, FillZoneRaisesChances)
{
    auto s = plainSettings (5);
    s.fillStart = 24;
    s.fillAmount = 0.3f;
    EXPECT_NEAR (chance (hitChance, s, 25, 0, true), 0.552f, 1e-6f);     // max (0.4, 1.84 x 0.3)
    EXPECT_NEAR (chance (hitChance, s, 25, 0, false), 0.4f, 1e-6f);      // not asked for a fill
    EXPECT_NEAR (chance (hitChance, s, 23, 0, true), 0.6f, 1e-6f);       // before the zone
    EXPECT_NEAR (chance (accentChance, s, 25, 0, true), 0.02f + 0.048f, 1e-6f);
    EXPECT_NEAR (chance (accentChance, s, 24, 0, true), 0.8f, 1e-6f);

    auto breakFill = plainSettings (1);
    breakFill.fillStart = 24;
    breakFill.fillAmount = 0.5f;
    EXPECT_NEAR (chance (openChance, breakFill, 30, 0, false), 0.08f, 1e-6f); // 0.05 x 1.6
    EXPECT_NEAR (chance (openChance, breakFill, 30, 0, true), 0.6f, 1e-6f);   // 1.2 x fill amount
}

TEST (StepGenerator, CaptureBlend)
{
    CaptureSteps capture;
    capture.valid = true;
    for (int s = 0; s < 32; ++s)
    {
        capture.hit[s] = 0.03f;
        capture.accent[s] = 1.0f;
        capture.ghost[s] = 0.0f;
        capture.open[s] = 0.8f;
    }
    capture.hit[1] = std::numeric_limits<float>::quiet_NaN(); // reads as 0

    auto s = plainSettings (5);
    s.capture = &capture;
    s.captureAmount = 0.5f;
    EXPECT_NEAR (chance (hitChance, s, 0), 0.98f + (0.03f - 0.98f) * 0.5f, 1e-6f);
    EXPECT_NEAR (chance (hitChance, s, 1), 0.2f, 1e-6f);
    EXPECT_NEAR (chance (accentChance, s, 0), 0.8f + 0.2f * 0.5f, 1e-6f);
    EXPECT_NEAR (chance (ghostChance, s, 1), 0.45f, 1e-6f);
    EXPECT_NEAR (chance (openChance, s, 2), 0.08f + 0.72f * 0.5f, 1e-6f);

    s.captureAmount = 2.0f; // amount clamped to 1: the capture alone
    EXPECT_NEAR (chance (hitChance, s, 0), 0.03f, 1e-6f);

    s.captureAmount = 0.0f;
    EXPECT_NEAR (chance (hitChance, s, 0), 0.98f, 1e-6f);

    capture.valid = false;
    s.captureAmount = 1.0f;
    EXPECT_NEAR (chance (hitChance, s, 0), 0.98f, 1e-6f);
}

TEST (StepGenerator, DensityBendsTheHitDecision)
{
    // Shuffle step 1, table value 0.4.
    struct Case { float density; double p; };
    const Case cases[] = {
        { 1.0f, std::pow (0.4, std::exp (-2.0)) },               // about 0.883
        { 0.0f, 0.3 * std::pow (0.4, std::exp (2.0)) },          // about 0.00034
        { 0.25f, 0.65 * std::pow (0.4, std::exp (1.0)) },
        { 0.5f, 0.4 },
        { 0.75f, std::pow (0.4, std::exp (-1.0)) },
    };
    for (const auto& c : cases)
    {
        auto s = plainSettings (5);
        s.density = c.density;
        const StepContext context (s, 0, false);
        Pattern p = uniformPattern (0.5f);

        p.steps[1][0] = static_cast<float> (c.p * 0.995);
        EXPECT_TRUE (isHit (context, p, 1)) << c.density;
        p.steps[1][0] = static_cast<float> (c.p * 1.005);
        EXPECT_FALSE (isHit (context, p, 1)) << c.density;
    }
}

TEST (StepGenerator, FullFillHitsEveryStep)
{
    auto s = plainSettings (10); // Motown: many rests
    s.density = 0.0f;
    s.fillStart = 16;
    s.fillAmount = 1.0f;
    const Pattern p = uniformPattern (0.9999f);
    for (int step = 0; step < 32; ++step)
    {
        const auto e = decideStep (p, step, s, true, false);
        EXPECT_EQ (e.hit, step >= 16) << step;
        EXPECT_EQ (e.inFill, step >= 16) << step;
    }

    s.fillAmount = 0.75f; // lifts every chance to 0.5
    const StepContext context (s, 0, true);
    Pattern half = uniformPattern (0.5f);
    EXPECT_TRUE (isHit (context, half, 17));
    half.steps[17][0] = 0.5001f;
    EXPECT_FALSE (isHit (context, half, 17));
}

TEST (StepGenerator, StyleDecisionsForFixtureGenes)
{
    // Hit when the table's hit chance exceeds gene 0; accent when the accent
    // chance exceeds gene 1, else ghost when the ghost chance exceeds gene 2.
    struct Case { int style; int step; float g0, g1, g2; bool hit; int levelClass; };
    const Case cases[] = {
        { 4, 0, 0.97f, 0.9f, 0.9f, true, 2 },    // Pocket 0.98 / 0.95
        { 4, 0, 0.99f, 0.9f, 0.9f, false, 2 },   // a rest still carries its class
        { 4, 1, 0.84f, 0.9f, 0.7f, true, 0 },    // 0.85, ghost 0.75
        { 4, 1, 0.84f, 0.9f, 0.8f, true, 1 },
        { 8, 1, 0.09f, 0.5f, 0.95f, true, 1 },   // One drop 0.1, ghost 0.9
        { 8, 1, 0.11f, 0.5f, 0.5f, false, 0 },
        { 7, 2, 0.5f, 0.89f, 0.5f, true, 2 },    // Disco accent 0.9
        { 7, 18, 0.5f, 0.91f, 0.04f, true, 0 },  // ghost 0.05
        { 13, 15, 0.49f, 0.07f, 0.9f, true, 2 }, // Hip-hop 0.5 / accent 0.08
        { 13, 31, 0.51f, 0.5f, 0.5f, false, 0 },
    };
    for (const auto& c : cases)
    {
        Pattern p = uniformPattern (0.5f);
        p.steps[c.step][0] = c.g0;
        p.steps[c.step][1] = c.g1;
        p.steps[c.step][2] = c.g2;
        p.steps[c.step][3] = 0.99f; // not open-worthy
        const auto e = decideStep (p, c.step, plainSettings (c.style), false, false);
        EXPECT_EQ (e.hit, c.hit) << "style " << c.style << " step " << c.step;
        EXPECT_EQ (e.levelClass, c.levelClass) << "style " << c.style << " step " << c.step;
        EXPECT_EQ (e.level, -1.0f);
    }
}

TEST (StepGenerator, StepIndexWraps)
{
    Pattern p = uniformPattern (0.5f);
    p.steps[31][0] = 0.0f;
    const auto s = plainSettings (1);
    EXPECT_TRUE (sameEvent (decideStep (p, -1, s, false, false), decideStep (p, 31, s, false, false)));
    EXPECT_TRUE (sameEvent (decideStep (p, 35, s, false, false), decideStep (p, 3, s, false, false)));

    const StepContext context (s, 0, false);
    EXPECT_TRUE (isHit (context, p, -1));
    EXPECT_EQ (hitChance (context, -3), hitChance (context, 29));
    EXPECT_EQ (getRatchetCount (context, p, 64), getRatchetCount (context, p, 0));
}

TEST (StepGenerator, DrawnLevels)
{
    struct Case { float drawn; bool open; bool hit; int levelClass; float velocity; bool isOpen; };
    const Case cases[] = {
        { -0.5f, false, false, 1, 1.0f, false }, // a drawn rest, though the genes would hit
        { 0.3f, false, true, 0, 0.356f, false },
        { 0.4f, false, true, 1, 0.448f, false },
        { 0.79f, false, true, 1, 0.8068f, false },
        { 0.8f, true, true, 2, 0.816f, true },
        { 1.0f, true, true, 2, 1.0f, true },
    };
    for (const auto& c : cases)
    {
        Pattern p = uniformPattern (0.0f); // every gene would hit
        p.drawnLevel[5] = c.drawn;
        p.drawnOpen[5] = c.open;
        const auto e = decideStep (p, 5, plainSettings (4), false, false);
        EXPECT_EQ (e.hit, c.hit) << c.drawn;
        if (! c.hit)
            continue;
        EXPECT_EQ (e.levelClass, c.levelClass) << c.drawn;
        EXPECT_NEAR (e.velocity, c.velocity, 1e-6f) << c.drawn;
        EXPECT_EQ (e.level, c.drawn);
        EXPECT_EQ (e.open, c.isOpen);
    }

    // A forced step plays through a drawn rest, as a generated hit.
    Pattern rest = uniformPattern (0.99f);
    rest.drawnLevel[5] = -1.0f;
    const auto forced = decideStep (rest, 5, plainSettings (4), false, true);
    EXPECT_TRUE (forced.hit);
    EXPECT_EQ (forced.level, -1.0f);
}

TEST (StepGenerator, DecayTimes)
{
    auto s = plainSettings (4);
    s.decayMs = 45.0f;
    s.openDecayMs = 160.0f;
    s.spread = 0.35f;

    struct Case { float drawn; bool open; float gene4; float expected; };
    const Case cases[] = {
        { 0.3f, false, 0.5f, 45.0f * 0.7f },                        // ghost
        { 0.5f, false, 1.0f, 45.0f * std::exp (0.35f) },            // normal, longest variation
        { 0.9f, false, 0.0f, 45.0f * std::exp (-0.35f) * 1.15f },   // accent, shortest
        { 0.9f, true, 0.5f, 160.0f * 1.15f },
    };
    for (const auto& c : cases)
    {
        Pattern p = uniformPattern (0.5f);
        p.drawnLevel[3] = c.drawn;
        p.drawnOpen[3] = c.open;
        p.steps[3][4] = c.gene4;
        EXPECT_NEAR (decideStep (p, 3, s, false, false).decayMs, c.expected, 1e-3f) << c.drawn;
    }

    s.decayMs = 2000.0f;
    Pattern p = uniformPattern (0.5f);
    p.drawnLevel[3] = 0.5f;
    EXPECT_EQ (decideStep (p, 3, s, false, false).decayMs, 1200.0f);
    s.decayMs = 1.0f;
    EXPECT_EQ (decideStep (p, 3, s, false, false).decayMs, 5.0f);
}

TEST (StepGenerator, OffbeatOpenHats)
{
    auto s = plainSettings (1);
    s.offbeatOpen = 1.0f;
    s.opens = 0.0f;
    Pattern p = uniformPattern (0.99f); // the genes alone would rest

    auto e = decideStep (p, 2, s, false, false);
    EXPECT_TRUE (e.hit);
    EXPECT_FALSE (e.open);   // "opens" at 0: a closed hit at the offbeat level
    EXPECT_EQ (e.level, 1.0f);
    EXPECT_EQ (e.levelClass, 2);
    EXPECT_FALSE (decideStep (p, 3, s, false, false).hit); // only the "and" of a beat

    s.opens = 0.5f;
    EXPECT_TRUE (decideStep (p, 18, s, false, false).open);

    // Below 0.5 only some offbeats play: frac (3.17 g9 + 7.31 g0 + 1.73 g4) < 2u.
    s.offbeatOpen = 0.25f;
    Pattern q = uniformPattern (0.0f);
    q.steps[6][9] = 0.1f; // d = 0.317 < 0.5
    q.steps[6][6] = 0.5f;
    q.steps[10][9] = 0.2f; // d = 0.634: no offbeat
    const StepContext context (s, 0, false);
    EXPECT_NEAR (offbeatOpenLevel (context, q, 6), 0.475f, 1e-6f);
    EXPECT_EQ (offbeatOpenLevel (context, q, 10), -1.0f);
    q.steps[6][6] = 1.0f;
    EXPECT_NEAR (offbeatOpenLevel (context, q, 6), 0.525f, 1e-6f);

    s.offbeatOpen = 0.0f;
    const StepContext off (s, 0, false);
    EXPECT_EQ (offbeatOpenLevel (off, q, 6), -1.0f);
}

TEST (StepGenerator, GlitchChanceAndKinds)
{
    auto s = plainSettings (1);
    s.glitch = 1.0f;
    s.glitchKinds = 1; // stutter only
    s.fillStart = 24;
    s.fillAmount = 0.5f;

    struct Case { int step; bool inFill; float chance; };
    const Case cases[] = {
        { 0, false, 0.3f },
        { 1, false, 0.36f },   // odd steps 1.2
        { 24, false, 0.39f },  // 1.3 on 24..27
        { 29, false, 0.66f },  // 2.2 on 28..31
        { 26, true, 0.9f },    // fill zone: fill amount x 4 + 1
    };
    for (const auto& c : cases)
    {
        const StepContext context (s, 0, c.inFill);
        Pattern p = uniformPattern (0.5f);
        StepEvent e;
        p.steps[c.step][7] = c.chance - 0.005f;
        EXPECT_TRUE (pickGlitch (context, p, e, c.step)) << c.step;
        EXPECT_EQ (e.glitch, 1);
        p.steps[c.step][7] = c.chance + 0.005f;
        StepEvent none;
        EXPECT_FALSE (pickGlitch (context, p, none, c.step)) << c.step;
        EXPECT_EQ (none.glitch, 0);
    }

    // Stutter and crush enabled: gene 8 picks the entry.
    s.glitchKinds = 1 | 8;
    const StepContext context (s, 0, false);
    Pattern p = uniformPattern (0.5f);
    p.steps[4][7] = 0.0f;
    p.steps[4][9] = 0.625f;
    StepEvent e;
    p.steps[4][8] = 0.49f;
    ASSERT_TRUE (pickGlitch (context, p, e, 4));
    EXPECT_EQ (e.glitch, 1);
    EXPECT_EQ (e.glitchVariation, 0.625f);
    p.steps[4][8] = 0.5f;
    ASSERT_TRUE (pickGlitch (context, p, e, 4));
    EXPECT_EQ (e.glitch, 4);

    // No kinds enabled: no chance glitches.
    s.glitchKinds = 0;
    const StepContext noKinds (s, 0, false);
    StepEvent quiet;
    EXPECT_FALSE (pickGlitch (noKinds, p, quiet, 4));
}

TEST (StepGenerator, HandPickedGlitches)
{
    auto s = plainSettings (10);
    s.density = 0.0f;
    s.glitch = 1.0f;
    s.glitchKinds = 15;
    Pattern p = uniformPattern (0.9f); // rests everywhere
    p.steps[1][7] = 0.0f;              // the glitch dice say yes

    // A glitch on a rest turns it into a normal hit.
    auto e = decideStep (p, 1, s, false, false);
    EXPECT_TRUE (e.hit);
    EXPECT_EQ (e.levelClass, 1);
    EXPECT_NE (e.glitch, 0);

    p.glitchPick[1] = 5; // "none" never glitches
    e = decideStep (p, 1, s, false, false);
    EXPECT_FALSE (e.hit);
    EXPECT_EQ (e.glitch, 0);

    s.glitch = 0.0f;
    p.glitchPick[1] = 0x83; // a locked reverse plays whatever the amount
    e = decideStep (p, 1, s, false, false);
    EXPECT_TRUE (e.hit);
    EXPECT_EQ (e.glitch, 3);
}

TEST (StepGenerator, NewPatternNeverGlitchesByChanceOutsideFills)
{
    auto s = plainSettings (1);
    s.glitch = 5.0f;
    s.glitchKinds = 15;
    const Pattern p;
    for (int step = 0; step < 32; ++step)
        EXPECT_EQ (decideStep (p, step, s, false, false).glitch, 0) << step;
}

TEST (StepGenerator, OpenHatRanking)
{
    // Break, groove 0.5, opens 0.5: two open hats per half bar. Every step
    // hits as a normal hit and is not open-worthy unless gene 3 says so.
    auto s = plainSettings (1);
    Pattern base = uniformPattern (0.0f);
    for (auto& step : base.steps)
    {
        step[1] = 0.99f;
        step[2] = 0.99f;
        step[3] = 0.99f;
        step[7] = 1.0f;
    }

    struct Case { std::string what; std::vector<std::pair<int, float>> gene3; float opens; std::vector<int> open; std::vector<int> ghosts; };
    const std::vector<Case> cases = {
        { "better neighbour wins", { { 6, 0.01f }, { 7, 0.1f } }, 0.5f, { 7 }, {} },   // scores 0.2 and 0.143
        { "neighbour order flips", { { 6, 0.001f }, { 7, 0.1f } }, 0.5f, { 6 }, {} },   // 0.02 beats 0.143
        { "two allowed", { { 2, 0.001f }, { 7, 0.01f }, { 13, 0.03f } }, 0.5f, { 2, 7 }, {} },
        // Above 0.5 every open chance rises by (opens - 0.5) x 0.7: step 29's
        // 0.96 reaches 1 and even its gene 3 of 0.99 becomes open-worthy.
        { "four allowed", { { 2, 0.001f }, { 7, 0.01f }, { 13, 0.03f } }, 0.75f, { 2, 7, 13, 29 }, {} },
        { "one allowed", { { 2, 0.001f }, { 7, 0.01f }, { 13, 0.03f } }, 0.25f, { 7 }, {} },
        { "none allowed", { { 2, 0.001f }, { 7, 0.01f } }, 0.0f, {}, {} },
        { "ghosts neither open nor count", { { 2, 0.001f }, { 7, 0.01f }, { 13, 0.03f } }, 0.5f, { 2, 13 }, { 7 } },
        { "halves count apart", { { 7, 0.01f }, { 13, 0.03f }, { 23, 0.01f }, { 29, 0.01f } }, 0.5f, { 7, 13, 23, 29 }, {} },
    };
    for (const auto& c : cases)
    {
        Pattern p = base;
        for (auto [step, value] : c.gene3)
            p.steps[step][3] = value;
        for (int step : c.ghosts)
            p.steps[step][2] = 0.0f;
        auto settings = s;
        settings.opens = c.opens;

        for (int step = 0; step < 32; ++step)
        {
            const bool expected = std::find (c.open.begin(), c.open.end(), step) != c.open.end();
            const auto e = decideStep (p, step, settings, false, false);
            EXPECT_TRUE (e.hit);
            EXPECT_EQ (e.open, expected) << c.what << ", step " << step;
        }
    }
}

TEST (StepGenerator, GeneratedVelocities)
{
    struct Case { std::string what; float g1, g2, g6, groove; float expected; };
    const Case cases[] = {
        { "normal", 0.99f, 0.99f, 0.5f, 0.5f, 0.6f },
        { "normal +1.5 dB", 0.99f, 0.99f, 1.0f, 0.5f, 0.6f * std::pow (10.0f, 0.075f) },
        { "accent -1.5 dB", 0.0f, 0.99f, 0.0f, 0.5f, std::pow (10.0f, -0.075f) },
        { "ghost at groove 0.5", 0.99f, 0.0f, 0.5f, 0.5f, 0.32f },
        { "ghost at groove 1", 0.99f, 0.0f, 0.5f, 1.0f, 0.19f },
    };
    for (const auto& c : cases)
    {
        auto s = plainSettings (4);
        s.groove = c.groove;
        Pattern p = uniformPattern (0.0f);
        p.steps[2][1] = c.g1;
        p.steps[2][2] = c.g2;
        p.steps[2][3] = 0.99f;
        p.steps[2][6] = c.g6;
        const auto e = decideStep (p, 2, s, false, false);
        ASSERT_TRUE (e.hit) << c.what;
        EXPECT_NEAR (e.velocity, c.expected, 1e-5f) << c.what;
    }
}

TEST (StepGenerator, RandomValuesComeFromTheGenes)
{
    Pattern p = uniformPattern (0.0f);
    const float g[] = { 0.11f, 0.22f, 0.33f, 0.44f, 0.55f, 0.66f, 0.77f, 1.0f, 0.5f, 0.5f };
    for (int i = 0; i < 10; ++i)
        p.steps[9][i] = g[i];
    p.drawnLevel[9] = 0.5f;

    const auto frac = [] (float x) { return x - std::floor (x); };
    const auto e = decideStep (p, 9, plainSettings (1), false, false);
    EXPECT_NEAR (e.pitchRandom, frac (13.7f * 0.55f + 3.1f * 0.77f), 1e-5f);
    EXPECT_NEAR (e.toneRandom, frac (7.3f * 0.66f + 5.9f * 0.11f), 1e-5f);
    EXPECT_NEAR (e.panRandom, frac (11.3f * 0.44f + 2.7f * 0.33f + 4.1f * 0.22f), 1e-5f);
}

TEST (StepGenerator, RatchetCounts)
{
    auto s = plainSettings (1);
    Pattern p = uniformPattern (0.0f);
    p.ratchets[4] = 0;
    p.ratchets[5] = 5;
    p.ratchets[6] = 12;
    EXPECT_EQ (decideStep (p, 4, s, false, false).ratchets, 1);
    EXPECT_EQ (decideStep (p, 5, s, false, false).ratchets, 5);
    EXPECT_EQ (decideStep (p, 6, s, false, false).ratchets, 8);

    // In a fill (fill amount 1, ratchet weight 0.5, from step 24): the dice
    // frac (0.37 s) is 0.36 at step 28 and 0.47 at 31, below the chances
    // 0.725 and 0.819; w = frac (9.7 g4) picks the count.
    s.fillStart = 24;
    s.fillAmount = 1.0f;
    s.fillRatchetWeight = 0.5f;
    struct Case { int step; float g4; int expected; };
    const Case cases[] = {
        { 28, 0.1f, 3 },   // w 0.97, q 0.5
        { 28, 0.05f, 2 },  // w 0.485
        { 31, 0.1f, 6 },   // q 0.875: 3 + trunc (4 x 0.97)
        { 31, 0.05f, 4 },  // 3 + trunc (4 x 0.485)
    };
    for (const auto& c : cases)
    {
        Pattern f = uniformPattern (0.0f);
        f.steps[c.step][4] = c.g4;
        EXPECT_EQ (decideStep (f, c.step, s, true, false).ratchets, c.expected) << c.step << " " << c.g4;
    }

    s.fillRatchetWeight = 0.0f; // no fill ratchets at all
    Pattern f = uniformPattern (0.0f);
    f.steps[31][4] = 0.1f;
    EXPECT_EQ (decideStep (f, 31, s, true, false).ratchets, 1);
}

TEST (StepGenerator, SamplePicksByShare)
{
    auto s = plainSettings (1);

    // No samples: 0. A count without a table: the gene spread over the count.
    EXPECT_EQ (pickSample (s, 0.7f, sampleNormal), 0);
    s.sampleCount = 5;
    EXPECT_EQ (pickSample (s, 0.5f, sampleNormal), 2);
    EXPECT_EQ (pickSample (s, 1.0f, sampleOpen), 4);
    EXPECT_EQ (pickSampleByLevel (s, 0.5f, 0.3f), 1);

    // Every weight 0: nothing qualifies.
    SamplePick silent[3] = { pick (0.2f, 0.5f, 0.0f, 0), pick (0.9f, 0.5f, 0.0f, 1), pick (0.5f, 0.5f, 0.0f, 2) };
    s.sampleCount = 3;
    s.picks = silent;
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_EQ (pickSample (s, 0.5f, kind), -1) << kind;
    EXPECT_EQ (pickSampleByLevel (s, 0.5f, 0.5f), -1);
    EXPECT_EQ (pickOpenSampleByLevel (s, 0.5f, 0.5f), -1);

    // Ghosts lean dark, accents bright: shares 1.08 / 0.08 and 0.08 / 1.08.
    SamplePick closed[2] = { pick (0.0f, 0.5f, 1.0f, 0), pick (1.0f, 0.5f, 1.0f, 0) };
    s.sampleCount = 2;
    s.picks = closed;
    EXPECT_EQ (pickSample (s, 0.5f, sampleGhost), 0);
    EXPECT_EQ (pickSample (s, 0.94f, sampleGhost), 1);   // x = 1.0904 > 1.08
    EXPECT_EQ (pickSample (s, 0.06f, sampleAccent), 0);  // x = 0.0696 < 0.08
    EXPECT_EQ (pickSample (s, 0.08f, sampleAccent), 1);
    EXPECT_EQ (pickSample (s, 0.49f, sampleNormal), 0);
    EXPECT_EQ (pickSample (s, 1.0f, sampleNormal), 1);  // no running sum exceeds the total: the last

    // Open hats with no open samples lean on the longest closed ones: 0.05 / 1.05.
    SamplePick lengths[2] = { pick (0.5f, 0.0f, 1.0f, 0), pick (0.5f, 1.0f, 1.0f, 0) };
    s.picks = lengths;
    EXPECT_EQ (pickSample (s, 0.04f, sampleOpen), 0);
    EXPECT_EQ (pickSample (s, 0.05f, sampleOpen), 1);

    // Open samples exist: only they share, by weight (clamped to 1).
    SamplePick mixed[4] = { pick (0.2f, 0.9f, 1.0f, 0), pick (0.5f, 0.3f, 0.5f, 1), pick (0.5f, 0.3f, 3.0f, 1), pick (0.1f, 0.1f, 1.0f, 2) };
    s.sampleCount = 4;
    s.picks = mixed;
    EXPECT_EQ (pickSample (s, 0.3f, sampleOpen), 1);  // x = 0.45 of 1.5
    EXPECT_EQ (pickSample (s, 0.34f, sampleOpen), 2); // x = 0.51
    EXPECT_EQ (pickSample (s, 0.99f, sampleNormal), 0); // the only closed hat
}

TEST (StepGenerator, SamplePicksByLevel)
{
    auto s = plainSettings (1);
    SamplePick picks[4] = { pick (0.2f, 0.1f, 1.0f, 0), pick (0.5f, 0.9f, 1.0f, 0), pick (0.9f, 0.6f, 1.0f, 0), pick (0.0f, 1.0f, 1.0f, 1) };
    s.sampleCount = 4;
    s.picks = picks;
    EXPECT_EQ (pickSampleByLevel (s, 0.0f, 0.5f), 0);  // darkest closed hat (the open one is not a candidate)
    EXPECT_EQ (pickSampleByLevel (s, 1.0f, 0.5f), 2);
    EXPECT_EQ (pickSampleByLevel (s, 0.5f, 0.5f), 1);  // target 0.55
    EXPECT_EQ (pickOpenSampleByLevel (s, 0.7f, 0.5f), 3); // the only open hat

    // No open hats: the long samples (rank 0.5 or more) stand in.
    picks[3].section = 0;
    picks[3].weight = 0.0f;
    EXPECT_EQ (pickOpenSampleByLevel (s, 0.0f, 0.5f), 1); // brightness 0.5 of {0.5, 0.9}
    EXPECT_EQ (pickOpenSampleByLevel (s, 1.0f, 0.5f), 2);

    // No long ones either: every sample with a weight.
    picks[1].lengthRank = 0.2f;
    picks[2].lengthRank = 0.2f;
    EXPECT_EQ (pickOpenSampleByLevel (s, 0.0f, 0.5f), 0);

    // No closed hats with a weight: any weighted sample is a closed candidate.
    SamplePick opens[2] = { pick (0.3f, 0.5f, 1.0f, 1), pick (0.8f, 0.5f, 1.0f, 1) };
    s.sampleCount = 2;
    s.picks = opens;
    EXPECT_EQ (pickSampleByLevel (s, 1.0f, 0.5f), 1);
}

TEST (StepGenerator, SampleChoiceInDecisions)
{
    auto s = plainSettings (1);
    SamplePick picks[3] = { pick (0.5f, 0.5f, 1.0f, 0), pick (0.5f, 0.5f, 1.0f, 0), pick (0.5f, 0.5f, 1.0f, 1) };
    s.sampleCount = 3;
    s.picks = picks;

    Pattern p = uniformPattern (0.0f);
    for (auto& step : p.steps)
    {
        step[1] = 0.99f;
        step[2] = 0.99f;
        step[3] = 0.99f;
    }
    p.globalGenes[0] = 0.1f;  // normal hits: sample 0
    p.globalGenes[2] = 0.9f;  // variant: sample 1

    p.steps[4][5] = 0.69f;
    EXPECT_EQ (decideStep (p, 4, s, false, false).sample, 0);
    p.steps[4][5] = 0.7f;
    EXPECT_EQ (decideStep (p, 4, s, false, false).sample, 1);

    // Offbeat open hats take the main open hat when it is a valid index.
    s.offbeatOpen = 1.0f;
    s.mainOpen = 1;
    EXPECT_EQ (decideStep (p, 2, s, false, false).sample, 1);
    s.mainOpen = 7; // not a sample: chosen by level among the open hats
    EXPECT_EQ (decideStep (p, 2, s, false, false).sample, 2);
}

TEST (StepGenerator, FillGenesFromTheFillStream)
{
    for (std::uint32_t seed : { 1u, 12345u, 0xffffffffu })
        for (int step : { 0, 24, 31 })
        {
            StepGenes genes;
            for (int g = 0; g < 10; ++g)
                genes[g] = -1.0f;
            rollFillGenes (genes, seed, step, false);
            const auto model = modelFillGenes (seed, step);
            for (int g = 0; g < 10; ++g)
                EXPECT_EQ (genes[g], model[static_cast<size_t> (g)]) << seed << " " << step << " " << g;

            StepGenes locked;
            locked[5] = 0.123f;
            rollFillGenes (locked, seed, step, true);
            EXPECT_EQ (locked[5], 0.123f);
            EXPECT_EQ (locked[6], model[6]); // gene 5's draw was still made
        }
}

TEST (StepGenerator, FillSeedRerollsOnlyTheFillZone)
{
    Pattern p = uniformPattern (0.3f);
    auto s = plainSettings (3);
    s.fillStart = 24;
    s.fillAmount = 0.4f;
    s.fillSeed = 777;

    auto plain = s;
    plain.fillSeed = 0;

    for (int step = 0; step < 32; ++step)
    {
        const auto filled = decideStep (p, step, s, true, false);
        EXPECT_TRUE (sameEvent (filled, decideStep (p, step, s, true, false))) << "repeatable, step " << step;

        Pattern expected = p;
        if (step >= 24)
        {
            const auto model = modelFillGenes (777, step);
            for (int g = 0; g < 10; ++g)
                expected.steps[step][g] = model[static_cast<size_t> (g)];
        }
        EXPECT_TRUE (sameEvent (filled, decideStep (expected, step, plain, true, false))) << step;
    }

    // Without the in-fill flag the seed changes nothing.
    for (int step = 24; step < 32; ++step)
        EXPECT_TRUE (sameEvent (decideStep (p, step, s, false, false), decideStep (p, step, plain, false, false)));
}

TEST (StepGenerator, NonFiniteGenesReadAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Pattern p = uniformPattern (0.0f);
    p.steps[3][0] = nan;
    p.steps[3][4] = nan;
    p.drawnLevel[5] = nan;
    p.globalGenes[0] = std::numeric_limits<float>::infinity();

    const auto s = plainSettings (3);
    Pattern zeros = uniformPattern (0.0f);
    EXPECT_TRUE (sameEvent (decideStep (p, 3, s, false, false), decideStep (zeros, 3, s, false, false)));
    EXPECT_TRUE (sameEvent (decideStep (p, 5, s, false, false), decideStep (zeros, 5, s, false, false)));
    EXPECT_TRUE (std::isfinite (decideStep (p, 3, s, false, false).decayMs));
}

TEST (StepGenerator, StepEventsForTheGrid)
{
    Pattern p = uniformPattern (0.4f);
    auto s = plainSettings (2);
    s.fillAmount = 1.0f;

    StepEvent events[32];
    getStepEvents (p, s, events);
    for (int step = 0; step < 32; ++step)
    {
        EXPECT_TRUE (sameEvent (events[step], decideStep (p, step, s, false, false)));
        EXPECT_FALSE (events[step].inFill);
    }

    struct Case { int loopStart, loopEnd; int firstFill, lastFill; };
    const Case cases[] = {
        { 0, 32, 24, 31 },
        { 4, 20, 12, 19 },
        { 10, 14, 10, 13 },
    };
    for (const auto& c : cases)
    {
        s.loopStart = c.loopStart;
        s.loopEnd = c.loopEnd;
        bool inFill[32];
        getStepEventsWithFill (p, s, 0, events, inFill);
        for (int step = 0; step < 32; ++step)
        {
            const bool expected = step >= c.firstFill && step <= c.lastFill;
            EXPECT_EQ (inFill[step], expected) << c.loopStart << ".." << c.loopEnd << " step " << step;
            EXPECT_EQ (events[step].inFill, expected) << step;
            if (expected)
            {
                EXPECT_TRUE (events[step].hit); // fill amount 1 fills every step
            }
        }
    }
}
