// The snare level function against a model written here from the formulas:
// hand picks first, backbeats on steps 4 and 12 of each bar, fill snares from
// the fill start on, hashed ghosts on odd steps above half knob.

#include "pattern/Pattern.h"
#include "pattern/SnareLevel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Models the hash the snare level reports for step p. Only the ghost gene's 24-bit fixed-point
// value enters it, so genes that differ by less than 1/16777216 hash alike.
uint64_t modelHash (int p, float ghostGene)
{
    // Scales the gene by 2^24 and truncates it, so 0.5 gives 8388608 and 1.0 gives 16777216. This
    // matches what geneBits returns in the damaged-genes test.
    const uint64_t bits = static_cast<uint32_t> (std::trunc (static_cast<double> (ghostGene) * 16777216.0));
    // Uses step + 1 so that step 0 still gets a nonzero multiplier.
    uint64_t h = (static_cast<uint64_t> (p) + 1) * 0xd1b54a32d192ed03ull;
    h ^= bits;
    h = ((h >> 29) ^ h) * 0xbf58476d1ce4e5b9ull;
    // Folds the high half into the low half. The ghost test reads the chance from bits 0..23 and
    // the level from bits 24..31.
    return h ^ (h >> 32);
}

// Deterministic gene values for the fixtures.
float fixtureGene (int p, int salt)
{
    // Takes the fractional part of a weighted sum of step and salt, so every value lies in [0, 1).
    // For example, p 0 and salt 1 give 1.0322475510, which becomes 0.0322475510.
    const double v = std::fmod ((p + 1) * 0.6180339887 + salt * 0.4142135623, 1.0);
    return static_cast<float> (v);
}

// Only the ghost gene of each step is set; every other field keeps its default.
Pattern patternWithGhostGenes (int salt)
{
    Pattern pattern;
    for (int p = 0; p < Pattern::numSteps; ++p)
        pattern.steps[p][tw::core::gene::ghost] = fixtureGene (p, salt);
    return pattern;
}

// Calls with fill start -1, which the tests here treat as no fill. Amount and weight are 0.5,
// there is no ratchet output and the seed is 0. The hash is written only when a pointer is passed.
float plainLevel (const Pattern& pattern, int step, float knob, uint64_t* hash = nullptr)
{
    return tw::core::snareLevel (pattern, step, knob, hash, -1, 0.5f, 0.5f, nullptr, 0);
}
} // namespace

TEST (SnareLevel, HandPicksComeFirst)
{
    struct Case
    {
        uint8_t pick;
        int step;
        float knob;
        float level;
        bool hashZero;
    };
    const Case cases[] = {
        { Pattern::snareHit, 0, 0.0f, 0.9f, true }, // a picked snare plays even with the knob at 0
        { Pattern::snareHit, 7, 1.0f, 0.9f, true },     { Pattern::snareGhost, 9, 0.0f, 0.24f, false },
        { Pattern::snareGhost, 4, 1.0f, 0.24f, false }, // a ghost pick turns a backbeat into a ghost
        { Pattern::snareNone, 4, 1.0f, 0.0f, false },   // "no snare" silences a backbeat
        { Pattern::snareNone, 12, 0.3f, 0.0f, false },
    };
    for (const auto& c : cases)
    {
        Pattern pattern;
        pattern.snarePick[c.step] = c.pick;
        // Seeds the hash with a nonzero value so the test can tell whether the call wrote it. A
        // hit pick clears it, and a ghost pick sets it to step times the constant. Nothing is
        // checked for a "none" pick.
        uint64_t hash = 12345;
        EXPECT_FLOAT_EQ (plainLevel (pattern, c.step, c.knob, &hash), c.level)
            << "pick " << int (c.pick) << " step " << c.step;
        const uint64_t golden = 0x9e3779b97f4a7c15u;
        if (c.pick == Pattern::snareHit)
        {
            EXPECT_EQ (hash, uint64_t{ 0 });
        }
        if (c.pick == Pattern::snareGhost)
        {
            EXPECT_EQ (hash, static_cast<uint64_t> (c.step) * golden);
        }
    }
}

TEST (SnareLevel, BackbeatsOnStepsFourAndTwelve)
{
    const Pattern pattern = patternWithGhostGenes (1);
    struct Case
    {
        float knob;
        float level;
    };
    const Case cases[] = { { 0.0f, 0.0f }, { 0.3f, 0.54f }, { 0.49f, 0.882f },
                           { 0.5f, 0.9f }, { 0.8f, 0.9f },  { 4.0f, 0.9f } };
    // Steps 20, 28 and 36 lie in later bars, and -4 is step 12 by floor mod 16, so the bar
    // position rather than the raw index picks the backbeat.
    for (const auto& c : cases)
        for (int step : { 4, 12, 20, 28, 36, -4 })
        {
            EXPECT_NEAR (plainLevel (pattern, step, c.knob), c.level, 1e-6) << "knob " << c.knob << " step " << step;
        }
}

TEST (SnareLevel, EvenStepsBesideTheBackbeatsStayEmptyWithoutAFill)
{
    const Pattern pattern = patternWithGhostGenes (2);
    // Even steps stay silent even at full knob, because ghosts fall only on odd steps.
    for (int step = 0; step < 32; step += 2)
    {
        if (step % 16 != 4 && step % 16 != 12)
        {
            EXPECT_EQ (plainLevel (pattern, step, 1.0f), 0.0f) << step;
        }
    }
}

TEST (SnareLevel, GhostsFollowTheHashAboveHalfKnob)
{
    for (int salt = 0; salt < 20; ++salt)
    {
        const Pattern pattern = patternWithGhostGenes (salt);
        for (float knob : { 0.3f, 0.5f, 0.8f, 1.0f })
            for (int p = 1; p < 32; p += 2)
            {
                // The expected value below rebuilds the whole decision from this hash. There is no
                // ghost at knob 0.5 or below.
                const uint64_t h = modelHash (p, pattern.steps[p][tw::core::gene::ghost]);
                float expected = 0.0f;
                if (knob > 0.5f)
                {
                    // On steps 3, 7, 11 and 15 of a bar the chance is 0.75 x (knob - 0.5) x 2, and
                    // on other odd steps it is 0.45 x that. For example, knob 0.8 gives 0.45 on
                    // step 3 and 0.27 on step 1.
                    const double chance = (knob - 0.5) * 2.0 * ((p % 16) % 4 == 3 ? 0.75 : 0.45);
                    // Bits 0..23 form a uniform draw in [0, 1). When it wins, bits 24..31 spread
                    // the level over 0.16 to 0.30.
                    if (static_cast<double> (h % (1u << 24)) / 16777216.0 < chance)
                        expected = static_cast<float> (0.16 + 0.14 * static_cast<double> ((h >> 24) % 256) / 255.0);
                }
                uint64_t hash = 0;
                EXPECT_NEAR (plainLevel (pattern, p, knob, &hash), expected, 1e-6) << "salt " << salt << " step " << p;
                // The hash is reported on every odd step, even when no ghost plays and at knobs
                // below half.
                EXPECT_EQ (hash, h);
            }
    }
}

TEST (SnareLevel, GhostChancesPerStepPosition)
{
    // Over many gene values, knob 0.8 gives ghosts with chance 0.27 on steps 1, 5, 9, 13
    // and 0.45 on steps 3, 7, 11, 15, each between 0.16 and 0.30.
    int hits[16]{};
    const int trials = 20000;
    Pattern pattern;
    for (int t = 0; t < trials; ++t)
    {
        for (int p = 0; p < 16; ++p)
            pattern.steps[p][tw::core::gene::ghost] = static_cast<float> ((t + 0.5) / trials);
        for (int p = 1; p < 16; p += 2)
        {
            const float level = plainLevel (pattern, p, 0.8f);
            if (level > 0.0f)
            {
                ++hits[p];
                ASSERT_GE (level, 0.16f);
                ASSERT_LE (level, 0.30f + 1e-6f);
            }
        }
    }
    for (int p = 1; p < 16; p += 2)
        EXPECT_NEAR (hits[p] / static_cast<double> (trials), p % 4 == 3 ? 0.45 : 0.27, 0.02) << "step " << p;
}

namespace
{
// A level of 0 means no fill snare. Ratchets stay at 1 unless the ratchet roll wins.
struct FillModel
{
    float level = 0.0f;
    int ratchets = 1;
};

FillModel modelFill (uint64_t h, int p, int z, float knob, float amount, float weight, uint32_t seed, bool ratchets)
{
    FillModel out;
    // Seed 0 leaves the ghost hash as it is; any other seed remixes it so fills change with the
    // seed.
    if (seed != 0)
    {
        h ^= static_cast<uint64_t> (seed) * 0xd6e8feb86659fd93ull;
        h ^= h >> 32;
        h *= 0xd6e8feb86659fd93ull;
        h ^= h >> 29;
    }
    // The knob is capped at 1 but not floored, while amount and weight are clamped to [0, 1].
    const double x = std::min (1.0f, knob);
    const double r = std::clamp (static_cast<double> (amount), 0.0, 1.0);
    const double t = std::clamp (static_cast<double> (weight), 0.0, 1.0);
    // u runs from 1 / (32 - z) at the fill start to 1 at step 31. For example, with z 24, step 24
    // gives 0.125 and step 31 gives 1.
    const double u = (p - z + 1) / static_cast<double> (32 - z);
    const double v = static_cast<double> ((h >> 8) % 65536) / 65536.0;
    // The late part is the last quarter of the fill. A weight above 0.5 moves its start earlier;
    // weight 1 starts it at u > 0.5.
    const bool late = t > 0.5 ? u > 0.75 - (t - 0.5) * 0.5 : u > 0.75;
    bool snare;
    double o;
    if (late)
    {
        // In the late part, a weight of 0.5 or more always plays a snare; a lower weight plays one
        // with chance 2 x weight.
        snare = t >= 0.5 || v < 2 * t;
        o = 0.55 * u + 0.35;
    }
    else
    {
        // The early chance grows with u, amount and weight. For example, u 0.5, amount 0.5 and
        // weight 0.5 give 0.75 x 0.5 x 1 = 0.375.
        snare = v < (0.5 * u + 0.5) * (0.5 * r + 0.25) * 2 * t;
        o = 0.35 * u + 0.25;
    }
    if (!snare)
        return out;
    // The knob maps from 0..1 to a 0.6..1 scale on o, so a late step at u 1 and knob 1 gives 0.9.
    out.level = static_cast<float> ((0.4 * x + 0.6) * o);
    // The ratchet roll compares 0.15 + 0.45 x amount + 0.25 x u against bits 24..39 of the hash.
    if (ratchets && 0.45 * r + 0.15 + 0.25 * u > static_cast<double> ((h >> 24) % 65536) / 65536.0)
    {
        const double w = static_cast<double> ((h * 0x9e3779b97f4a7c15ull) >> 48) / 65536.0;
        // Past 0.8 of the fill the count is 3 + trunc((3 x amount + 1) x w). Since w < 1, this is
        // at most 3 + 3 = 6; earlier steps give 2 or 3.
        out.ratchets = u > 0.8 ? 3 + static_cast<int> ((3 * r + 1) * w) : (w < 0.65 ? 2 : 3);
    }
    return out;
}
} // namespace

TEST (SnareLevel, FillSnaresFromTheFillStart)
{
    struct Case
    {
        int fillStart;
        float knob;
        float amount;
        float weight;
        uint32_t seed;
    };
    const Case cases[] = {
        { 24, 0.0f + 0.3f, 0.5f, 0.5f, 0 },   { 24, 1.0f, 1.0f, 1.0f, 0 }, { 24, 0.6f, 0.2f, 0.2f, 77 },
        { 16, 0.8f, 0.7f, 0.9f, 0xdeadbeef }, { 4, 0.4f, 0.0f, 0.0f, 5 },  { 31, 1.0f, 1.0f, 0.5f, 1 },
    };
    for (const auto& c : cases)
        for (int salt = 0; salt < 8; ++salt)
        {
            const Pattern pattern = patternWithGhostGenes (salt);
            for (int p = 0; p < 32; ++p)
            {
                // Starting at -1 shows that the call writes the ratchet count on steps where it is
                // checked, including steps before the fill.
                int ratchets = -1;
                const float level = tw::core::snareLevel (pattern, p, c.knob, nullptr, c.fillStart, c.amount, c.weight,
                                                          &ratchets, c.seed);
                const int g = p % 16;
                if (g == 4 || g == 12)
                    continue; // backbeats win over fills
                if (p < c.fillStart)
                {
                    EXPECT_EQ (ratchets, 1);
                    continue;
                }
                const uint64_t h = modelHash (p, pattern.steps[p][tw::core::gene::ghost]);
                const FillModel m = modelFill (h, p, c.fillStart, c.knob, c.amount, c.weight, c.seed, true);
                if (m.level > 0.0f)
                {
                    EXPECT_NEAR (level, m.level, 1e-6) << "fill " << c.fillStart << " step " << p << " salt " << salt;
                    EXPECT_EQ (ratchets, m.ratchets);
                    EXPECT_LE (ratchets, 6);
                }
                else
                {
                    EXPECT_EQ (ratchets, 1);
                    // A zone step without a fill snare may still carry a ghost, so only the ghost
                    // ceiling is checked.
                    EXPECT_LE (level, 0.30f + 1e-6f); // at most a ghost
                }
            }
        }
}

TEST (SnareLevel, FillRatchetsNeverExceedSix)
{
    Pattern pattern;
    for (int t = 0; t < 4000; ++t)
    {
        for (int p = 24; p < 32; ++p)
            pattern.steps[p][tw::core::gene::ghost] = static_cast<float> ((t * 7919 % 4000 + 0.5) / 4000.0);
        for (int p = 26; p < 32; ++p)
        {
            // Starting at 0 makes an unwritten count fail the lower bound.
            int ratchets = 0;
            tw::core::snareLevel (pattern, p, 1.0f, nullptr, 24, 1.0f, 1.0f, &ratchets, static_cast<uint32_t> (t));
            ASSERT_GE (ratchets, 1);
            ASSERT_LE (ratchets, 6);
        }
    }
}

TEST (SnareLevel, WithoutARatchetOutputTheLevelIsTheSame)
{
    const Pattern pattern = patternWithGhostGenes (3);
    for (int p = 24; p < 32; ++p)
    {
        int ratchets = 0;
        // Exact equality: asking for the ratchet count must not change the level.
        EXPECT_EQ (tw::core::snareLevel (pattern, p, 0.9f, nullptr, 24, 0.8f, 0.8f, &ratchets, 9),
                   tw::core::snareLevel (pattern, p, 0.9f, nullptr, 24, 0.8f, 0.8f, nullptr, 9));
    }
}

TEST (SnareLevel, DamagedGenesStillGiveADefinedLevel)
{
    Pattern pattern;
    pattern.steps[1][tw::core::gene::ghost] = std::nanf ("");
    pattern.steps[3][tw::core::gene::ghost] = -5.0f;
    pattern.steps[5][tw::core::gene::ghost] = 1e30f;
    // NaN and negative genes give 0 bits, 1.0 gives 2^24, and huge values saturate at 0xffffffff.
    EXPECT_EQ (tw::core::geneBits (std::nanf ("")), 0u);
    EXPECT_EQ (tw::core::geneBits (-5.0f), 0u);
    EXPECT_EQ (tw::core::geneBits (1.0f), 16777216u);
    EXPECT_EQ (tw::core::geneBits (1e30f), 0xffffffffu);
    for (int p : { 1, 3, 5 })
    {
        const float level = plainLevel (pattern, p, 1.0f);
        // Whatever the damaged gene, the result is silence or a level inside the ghost range.
        EXPECT_TRUE (level == 0.0f || (level >= 0.16f && level <= 0.30f + 1e-6f));
    }
}
