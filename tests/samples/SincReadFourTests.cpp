// Four sinc reads at once must give the very bits of four single reads: the
// voices switch between the two paths from chunk to chunk, and any difference
// would show as a seam in a pitched hit.

#include "samples/ResamplerSinc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
std::uint32_t bitsOf (float v)
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &v, sizeof bits);
    return bits;
}

std::vector<float> noise (int frames)
{
    std::vector<float> x ((size_t)frames);
    std::uint32_t state = 0x2545f491u;
    for (auto& v : x)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        v = (float)((double)state / 4294967296.0 - 0.5);
    }
    return x;
}
} // namespace

TEST (SincReadFour, GivesTheBitsOfFourSingleReads)
{
    tw::core::installSincTable();
    const int frames = 200;
    const auto data = noise (frames);
    const double nan = std::numeric_limits<double>::quiet_NaN();

    // Groups inside the data, groups touching either end, and groups with a
    // position no read can use: the vector path must take only the first kind
    // and the others must still match read for read.
    const double groups[][4] = {
        { 20.0, 21.37, 22.74, 24.11 }, { 100.999, 101.0, 101.001, 101.5 }, { 150.25, 149.5, 148.75, 148.0 },
        { 0.3, 2.6, 4.9, 7.2 },        { 190.1, 191.7, 193.3, 194.9 },     { -8.9, -3.0, 205.0, 207.99 },
        { 50.0, nan, 52.0, 53.0 },     { 60.0, 61.0, 1.0e12, 63.0 },
    };
    for (int row : { 0, 7, 15 })
    {
        const auto* taps = tw::core::publishedSincRow (row);
        ASSERT_NE (taps, nullptr);
        for (const auto& g : groups)
        {
            float four[4];
            tw::core::sincInterpolateRow4 (data.data(), frames, g, *taps, four);
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ (bitsOf (four[j]), bitsOf (tw::core::sincInterpolateRow (data.data(), frames, g[j], *taps)))
                    << "row " << row << " position " << g[j];
        }
    }
}

TEST (SincReadFour, EachLaneReadsItsOwnPositionAndPhase)
{
    // An impulse at frame 40 read from four different places: lane j must hold
    // the tap of its own phase that meets the impulse, whatever the others do.
    tw::core::installSincTable();
    std::vector<float> impulse (100, 0.0f);
    impulse[40] = 1.0f;
    const auto& table = tw::core::sincTable();
    const double positions[4] = { 40.0, 38.25, 35.5, 42.75 };
    const int phases[4] = { 0, 64, 128, 192 };

    float four[4];
    tw::core::sincInterpolateRow4 (impulse.data(), 100, positions, table.taps[9], four);
    for (int j = 0; j < 4; ++j)
    {
        const int tap = 40 - ((int)std::floor (positions[j]) - 7);
        EXPECT_EQ (four[j], table.taps[9][phases[j]][tap]) << j;
    }
}

TEST (SincReadFour, NoDataReadsSilence)
{
    tw::core::installSincTable();
    const double positions[4] = { 1.0, 2.0, 3.0, 4.0 };
    float four[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    tw::core::sincInterpolateRow4 (nullptr, 10, positions, tw::core::sincTable().taps[0], four);
    for (float v : four)
        EXPECT_EQ (v, 0.0f);
}
