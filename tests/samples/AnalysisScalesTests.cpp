#include "samples/AnalysisScales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
// The scale table as the musician knows it, written out again for the model.
const std::set<int> modelScales[8] = {
    { 0, 2, 4, 5, 7, 9, 11 }, { 0, 2, 3, 5, 7, 8, 10 }, { 0, 2, 3, 5, 7, 9, 10 }, { 0, 1, 3, 5, 7, 8, 10 },
    { 0, 2, 4, 6, 7, 9, 11 }, { 0, 2, 4, 5, 7, 9, 10 }, { 0, 3, 5, 7, 10 },       { 0, 2, 4, 7, 9 },
};

bool inScale (int note, int key, int scale)
{
    return modelScales[scale].count (((note - key) % 12 + 12) % 12) > 0;
}
} // namespace

TEST (Scales, HzToNote)
{
    EXPECT_FLOAT_EQ (tw::core::hzToNote (440.0f), 69.0f);
    EXPECT_NEAR (tw::core::hzToNote (880.0f), 81.0f, 1e-5);
    EXPECT_NEAR (tw::core::hzToNote (261.6256f), 60.0f, 1e-4);
    EXPECT_NEAR (tw::core::hzToNote (452.893f), 69.5f, 1e-4);
    EXPECT_EQ (tw::core::hzToNote (0.0f), 0.0f);
    EXPECT_EQ (tw::core::hzToNote (-5.0f), 0.0f);
}

TEST (Scales, SnapToScaleExamples)
{
    struct Case
    {
        float note;
        int key;
        int scale;
        float expected;
    };
    const Case cases[] = {
        { 61.4f, 0, 0, 62.0f },                           // C sharp is not in C major; D is nearer than C
        { 61.0f, 0, 0, 60.0f },                           // C and D equally near: the lower wins
        { 61.4f, 1, 0, 61.0f },                           // C sharp major
        { 61.4f, 13, 0, 61.0f },                          // keys reduce modulo 12
        { 61.4f, -11, 0, 61.0f }, { 61.4f, 0, 8, 62.0f }, // unknown scale counts as major
        { 61.4f, 0, -1, 62.0f },  { 64.6f, 0, 6, 65.0f }, // C minor pentatonic: F (65) is nearer than E flat (63)
        { 68.4f, 0, 6, 67.0f },                           // G (67) is nearer than B flat (70)
        { -3.2f, 0, 0, -3.0f },                           // below note 0 the pitch classes still wrap
        { 69.0f, 9, 1, 69.0f },                           // a note in the scale stays
    };
    for (const auto& k : cases)
        EXPECT_FLOAT_EQ (tw::core::snapToScale (k.note, k.key, k.scale), k.expected)
            << k.note << " key " << k.key << " scale " << k.scale;

    EXPECT_TRUE (std::isnan (tw::core::snapToScale (std::nanf (""), 0, 0)));
}

TEST (Scales, SnapGivesTheNearestScaleNote)
{
    for (int scale = 0; scale < 8; ++scale)
        for (int key = 0; key < 12; ++key)
            for (float note = 40.0f; note < 80.0f; note += 0.37f)
            {
                const float snapped = tw::core::snapToScale (note, key, scale);
                ASSERT_EQ (snapped, std::round (snapped));
                ASSERT_TRUE (inScale ((int)snapped, key, scale));
                // No note of the scale is strictly nearer; on a tie the lower.
                for (int other = (int)note - 8; other <= (int)note + 8; ++other)
                {
                    if (!inScale (other, key, scale))
                        continue;
                    const float d = std::abs (other - note), ds = std::abs (snapped - note);
                    ASSERT_TRUE (d > ds || (d == ds && other >= snapped)) << note << " " << key << " " << scale;
                }
            }
}

TEST (Scales, Names)
{
    const char* names[] = { "Major",  "Minor",      "Dorian",           "Phrygian",
                            "Lydian", "Mixolydian", "Minor pentatonic", "Major pentatonic" };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (tw::core::scaleName (i), juce::String (names[i]));
    EXPECT_EQ (tw::core::scaleName (-1), "?");
    EXPECT_EQ (tw::core::scaleName (8), "?");
}
