// The engine's random sources against values worked out by hand and against a
// small model of each generator written here from its definition.

#include "common/Random.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
// xorshift32 written out from its definition: shifts 13 left, 17 right, 5 left.
std::uint32_t modelXorshift (std::uint32_t x)
{
    if (x == 0)
        x = 0x9e3779b9u;
    x ^= static_cast<std::uint32_t> (x << 13);
    x ^= x >> 17;
    x ^= static_cast<std::uint32_t> (x << 5);
    return x;
}
} // namespace

TEST (Xorshift32, KnownSequenceFromSeedOne)
{
    std::uint32_t state = 1;
    EXPECT_EQ (tw::core::nextRandom (state), 270369u);
    EXPECT_EQ (tw::core::nextRandom (state), 67634689u);
    EXPECT_EQ (state, 67634689u);
}

TEST (Xorshift32, ZeroSeedActsAsGoldenSeed)
{
    std::uint32_t zero = 0, golden = 0x9e3779b9u;
    EXPECT_EQ (tw::core::nextRandom (zero), tw::core::nextRandom (golden));
    EXPECT_NE (zero, 0u);
}

TEST (Xorshift32, MatchesModelOverLongRun)
{
    for (std::uint32_t seed : { 1u, 2u, 0x12345678u, 0xffffffffu, 0x80000000u })
    {
        std::uint32_t state = seed, model = seed;
        for (int i = 0; i < 1000; ++i)
        {
            model = modelXorshift (model);
            ASSERT_EQ (tw::core::nextRandom (state), model) << "seed " << seed << " draw " << i;
        }
    }
}

TEST (Xorshift32, FloatsFromTopTwentyFourBits)
{
    struct Case { std::uint32_t x; float expected; };
    const Case cases[] = {
        { 0u, 0.0f },
        { 0xffu, 0.0f },                            // the low 8 bits never count
        { 0x100u, 1.0f / 16777216.0f },
        { 0x80000000u, 0.5f },
        { 0xffffffffu, 16777215.0f / 16777216.0f }, // the largest float stays below 1
        { 270369u, 1056.0f / 16777216.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (tw::core::unitFloatFromTop24 (c.x), c.expected) << c.x;

    std::uint32_t state = 1;
    EXPECT_EQ (tw::core::nextRandomFloat (state), 1056.0f / 16777216.0f);
}

TEST (Splitmix64, StreamMatchesDefinition)
{
    // The engine's stream mixes with two multiply-xorshift rounds and no final
    // xorshift by 31; these values were worked out from that definition for a
    // stream starting at 0.
    std::uint64_t state = tw::core::splitmixGolden;
    EXPECT_EQ (tw::core::splitmix64Mix (state), 0xe220a838bf5c9ddeull);

    std::uint64_t stream = 0;
    const float first = tw::core::nextSplitmixFloat (stream);
    EXPECT_EQ (stream, 0x9e3779b97f4a7c15ull);
    EXPECT_EQ (first, static_cast<float> (0xe220a8u) / 16777216.0f);

    const float second = tw::core::nextSplitmixFloat (stream);
    EXPECT_EQ (stream, 0x3c6ef372fe94f82aull);
    EXPECT_EQ (second, static_cast<float> (0x6e789eu) / 16777216.0f);
}
