// The "values" text: 38 id=value pairs with four decimals, merged over the
// caller's values when read.

#include "pattern/memory/PatternValuesText.h"

#include "FixturePatterns.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tw::core;

namespace
{
// Index i is the id of PatternValues[i], in the order writePatternValues emits the pairs.
const char* const ids[38] = {
    "style",         "density",     "groove",       "swing",      "decay",     "spread",        "autoMutate",
    "mutate",        "mutateEvery", "anchor",       "fillEvery",  "glitch",    "glitchStutter", "glitchPitch",
    "glitchReverse", "glitchCrush", "glitchStereo", "rateMode",   "rateTempo", "rateNote",      "drift",
    "pedal",         "capture",     "offbeatOpen",  "fillAmount", "loopStart", "loopEnd",       "bite",
    "rush",          "pump",        "smear",        "noise",      "choke",     "grit",          "opens",
    "openDecay",     "snare",       "snareDecay",
};

// Prefills every value, so the tests can see which ids a read changed.
PatternValues filledWith (float v)
{
    PatternValues values;
    for (int i = 0; i < PatternValues::count; ++i)
        values[i] = v;
    return values;
}
} // namespace

// The pairs are joined by ";" with no trailing separator. Values use fixed notation with exactly
// four decimals: -0.25 is written as -0.2500 and 1234.5 as 1234.5000.
TEST (PatternValuesText, WritesThirtyEightPairsWithFourDecimals)
{
    PatternValues v;
    v[0] = 3.0f;
    v[1] = 0.65f;
    v[3] = 54.0f;
    v[20] = -0.25f;
    v[37] = 1234.5f;

    const juce::String text = writePatternValues (v);
    juce::StringArray pairs;
    pairs.addTokens (text, ";", "");
    ASSERT_EQ (pairs.size(), 38);
    EXPECT_FALSE (text.endsWith (";"));

    for (int i = 0; i < 38; ++i)
    {
        SCOPED_TRACE (ids[i]);
        EXPECT_EQ (pairs[i].upToFirstOccurrenceOf ("=", false, false), juce::String (ids[i]));
        const auto value = pairs[i].fromFirstOccurrenceOf ("=", false, false);
        // This counts the digits after the point. For "54.0000" the length is 7 and the point is
        // at 2, so 7 - 2 - 1 = 4.
        EXPECT_EQ (value.length() - value.indexOfChar ('.') - 1, 4);
        EXPECT_FALSE (value.containsAnyOf ("eE"));
    }

    EXPECT_TRUE (text.startsWith ("style=3.0000;density=0.6500;groove=0.0000;swing=54.0000;"));
    EXPECT_TRUE (text.contains (";drift=-0.2500;"));
    EXPECT_TRUE (text.endsWith (";snareDecay=1234.5000"));
}

// The fixture values must be exact at four decimals for this equality to hold.
TEST (PatternValuesText, RoundTripsValuesExactInFourDecimals)
{
    const PatternValues written = fixtures::distinctValues();
    // The -9 fill would show any id that the read skipped.
    PatternValues read = filledWith (-9.0f);
    ASSERT_TRUE (readPatternValues (writePatternValues (written), read));
    for (int i = 0; i < PatternValues::count; ++i)
        EXPECT_EQ (read[i], written[i]) << ids[i];
}

TEST (PatternValuesText, MergesOnlyTheIdsItFinds)
{
    struct Case
    {
        const char* text;
        bool anyId;
        int index; // the value that changes, -1 for none
        float value;
    };
    // The read returns true when at least one known id appears. Ids are case sensitive and not
    // trimmed, so "Density" and " density" are ignored. Text that is not a number reads as 0. The
    // number ends at the second "=", so "0.5=0.7" gives 0.5.
    const Case cases[] = {
        { "density=0.7;bogus=3;swing", true, -1, 0.0f }, // checked separately below
        { "", false, -1, 0.0f },
        { "bogus=1;Density=0.5; density=0.5", false, -1, 0.0f }, // case and spaces count
        { "groove=0.25;groove=0.75", true, 2, 0.75f },           // the later piece wins
        { "decay=abc", true, 4, 0.0f },                          // no number: 0
        { "decay=", true, 4, 0.0f },
        { "spread=0.5=0.7", true, 5, 0.5f }, // the value starts after the first "="
        { "snareDecay=300;", true, 37, 300.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        PatternValues values = filledWith (7.0f);
        EXPECT_EQ (readPatternValues (c.text, values), c.anyId);

        // This first case changes two values: density becomes 0.7, and "swing", which has no "=",
        // reads as 0.
        if (juce::String (c.text).startsWith ("density=0.7;bogus"))
        {
            for (int i = 0; i < PatternValues::count; ++i)
                EXPECT_EQ (values[i], i == 1 ? 0.7f : (i == 3 ? 0.0f : 7.0f)) << ids[i];
            continue;
        }

        for (int i = 0; i < PatternValues::count; ++i)
            EXPECT_EQ (values[i], i == c.index ? c.value : 7.0f) << ids[i];
    }
}

TEST (PatternValuesText, ValuesThatAreNotFiniteCountAsMissing)
{
    // 1e60 is beyond float range, so like nan and inf it is skipped. The id still counts as found,
    // so the read returns true.
    for (const char* text : { "density=nan", "density=inf", "density=-inf", "density=1e60" })
    {
        SCOPED_TRACE (text);
        PatternValues values = filledWith (0.5f);
        EXPECT_TRUE (readPatternValues (text, values));
        EXPECT_EQ (values[1], 0.5f);
    }
}
