// The nine factory patterns against their table, written out again here.

#include "pattern/memory/FactoryPatterns.h"

#include "pattern/RollAndMutate.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace tw::core;

namespace
{
struct Row
{
    const char* name;
    std::uint32_t seed;
    float style, density, groove, swing, decay, spread, glitch, stutter, pitch, reverse, crush, stereo, fillEvery;
};

const Row rows[9] = {
    { "Break - classic", 1101, 1, 0.60f, 0.50f, 55, 45, 0.35f, 0, 1, 1, 0, 0, 0, 0 },
    { "Break - dusty", 1207, 1, 0.62f, 0.80f, 57, 60, 0.45f, 0.15f, 0, 0, 0, 1, 0, 0 },
    { "Oakland - tight", 2203, 2, 0.75f, 0.70f, 53, 35, 0.30f, 0, 1, 1, 0, 0, 0, 0 },
    { "Strut - slink", 3307, 3, 0.50f, 0.60f, 56, 70, 0.40f, 0, 1, 1, 0, 0, 0, 0 },
    { "Pocket - steady", 4409, 4, 0.70f, 0.40f, 54, 40, 0.25f, 0, 1, 1, 0, 0, 0, 0 },
    { "Shuffle - half-time", 5501, 5, 0.65f, 0.55f, 63, 50, 0.35f, 0, 1, 1, 0, 0, 0, 0 },
    { "Psy - driving roll", 6601, 6, 0.70f, 0.00f, 50, 30, 0.20f, 0, 1, 1, 0, 0, 0, 0 },
    { "Psy - funky roll", 6713, 6, 0.70f, 0.75f, 52, 35, 0.35f, 0.20f, 1, 0, 0, 0, 1, 0 },
    { "Glitch run", 7717, 1, 0.60f, 0.60f, 55, 45, 0.35f, 0.60f, 1, 1, 1, 1, 1, 4 },
};

std::uint32_t xorshiftModel (std::uint32_t x)
{
    if (x == 0)
        x = 0x9e3779b9u;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

PatternValues defaults()
{
    PatternValues v;
    for (int i = 0; i < PatternValues::count; ++i)
        v[i] = 100.0f + static_cast<float> (i);
    return v;
}
} // namespace

TEST (FactoryPatterns, NineRowsWithTheirNames)
{
    EXPECT_EQ (getNumFactoryPatterns(), 9);
    for (int r = 0; r < 9; ++r)
        EXPECT_EQ (getFactoryPatternName (r), juce::String (rows[r].name));
    EXPECT_TRUE (getFactoryPatternName (-1).isEmpty());
    EXPECT_TRUE (getFactoryPatternName (9).isEmpty());
}

TEST (FactoryPatterns, EachRowGivesItsSettingsOverTheDefaults)
{
    const int changed[] = { pvStyle,       pvDensity,      pvGroove,        pvSwing,       pvDecay,
                            pvSpread,      pvGlitch,       pvGlitchStutter, pvGlitchPitch, pvGlitchReverse,
                            pvGlitchCrush, pvGlitchStereo, pvFillEvery };

    for (int r = 0; r < 9; ++r)
    {
        SCOPED_TRACE (rows[r].name);
        const Row& row = rows[r];
        const Slot slot = makeFactorySlot (r, defaults());
        EXPECT_TRUE (slot.used);
        EXPECT_EQ (slot.name, juce::String (row.name));

        const float expected[] = { row.style,  row.density, row.groove,   row.swing, row.decay,
                                   row.spread, row.glitch,  row.stutter,  row.pitch, row.reverse,
                                   row.crush,  row.stereo,  row.fillEvery };
        for (int i = 0; i < PatternValues::count; ++i)
        {
            float want = defaults()[i];
            for (int k = 0; k < 13; ++k)
                if (changed[k] == i)
                    want = expected[k];
            EXPECT_EQ (slot.values[i], want) << getPatternValueId (i);
        }
    }
}

TEST (FactoryPatterns, PatternIsRolledFromTheSeedAdvancedTwice)
{
    for (int r = 0; r < 9; ++r)
    {
        SCOPED_TRACE (rows[r].name);
        std::uint32_t state = xorshiftModel (xorshiftModel (rows[r].seed));
        Pattern expected;
        rollPattern (expected, state);

        EXPECT_TRUE (Pattern::equals (makeFactorySlot (r, defaults()).pattern, expected));
        EXPECT_TRUE (Pattern::equals (makeFactorySlot (r, PatternValues()).pattern, expected)); // values do not matter
    }

    // Nine different patterns.
    for (int a = 0; a < 9; ++a)
        for (int b = a + 1; b < 9; ++b)
            EXPECT_FALSE (
                Pattern::equals (makeFactorySlot (a, defaults()).pattern, makeFactorySlot (b, defaults()).pattern));
}

TEST (FactoryPatterns, RowsOutsideTheTableGiveAnEmptySlot)
{
    for (int r : { -1, 9, 100 })
    {
        const Slot slot = makeFactorySlot (r, defaults());
        EXPECT_FALSE (slot.used);
        EXPECT_TRUE (slot.name.isEmpty());
        EXPECT_TRUE (Pattern::equals (slot.pattern, Pattern()));
        for (int i = 0; i < PatternValues::count; ++i)
            EXPECT_EQ (slot.values[i], 0.0f);
    }
}
