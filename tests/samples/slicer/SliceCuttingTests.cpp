// Finding the hits of a loop and cutting it into slices: onset positions,
// the 30 ms hold-off, hits at the very start, slice borders and lengths, the
// loudest-first limit, and the fades.

#include "samples/slicer/OnsetDetection.h"
#include "samples/slicer/SliceCutting.h"
#include "samples/slicer/LoopTestFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using looptest::Hat;

constexpr double rate = 48000.0;
constexpr int ms = 48; // frames per millisecond at 48 kHz

std::vector<float> loopWith (double seconds, const std::vector<Hat>& hats)
{
    std::vector<float> loop ((size_t)std::llround (seconds * rate), 0.0f);
    looptest::addHats (loop, rate, hats);
    return loop;
}

TEST (OnsetDetection, RecentPeakLooksAtFramesEightToTwoBack)
{
    const float peaks[] = { 9, 1, 2, 3, 4, 5, 6, 7, 8, 100, 0 };
    const int n = 11;
    EXPECT_EQ (tw::core::recentFramePeak (peaks, n, 10), 8.0f); // frames 2..8
    EXPECT_EQ (tw::core::recentFramePeak (peaks, n, 9), 7.0f);  // frames 1..7
    EXPECT_EQ (tw::core::recentFramePeak (peaks, n, 8), 9.0f);  // frames 0..6
    EXPECT_EQ (tw::core::recentFramePeak (peaks, n, 2), 9.0f);  // frame 0 only
    EXPECT_EQ (tw::core::recentFramePeak (peaks, n, 1), 0.0f);  // none
}

TEST (OnsetDetection, FindsHitsOnTheirFrames)
{
    const auto loop = loopWith (2.1, { { 0.1 }, { 0.6, 0.5f }, { 1.1, 0.1f }, { 1.6 } });
    EXPECT_EQ (tw::core::detectOnsets (loop.data(), (int)loop.size(), rate),
               (std::vector<int>{ 100 * ms, 600 * ms, 1100 * ms, 1600 * ms }));
}

TEST (OnsetDetection, HitsCloserThan30msCountOnce)
{
    const auto twenty = loopWith (1.0, { { 0.1 }, { 0.12 }, { 0.5 } });
    EXPECT_EQ (tw::core::detectOnsets (twenty.data(), (int)twenty.size(), rate),
               (std::vector<int>{ 100 * ms, 500 * ms }));

    const auto forty = loopWith (1.0, { { 0.1 }, { 0.14 } });
    EXPECT_EQ (tw::core::detectOnsets (forty.data(), (int)forty.size(), rate),
               (std::vector<int>{ 100 * ms, 140 * ms }));
}

TEST (OnsetDetection, HitAtTheVeryStart)
{
    // Alone: nothing rises above it, yet it is a hit.
    const auto alone = loopWith (0.5, { { 0.0 } });
    EXPECT_EQ (tw::core::detectOnsets (alone.data(), (int)alone.size(), rate), (std::vector<int>{ 0 }));

    // Before later hits: put in front.
    const auto first = loopWith (0.5, { { 0.0 }, { 0.2 } });
    EXPECT_EQ (tw::core::detectOnsets (first.data(), (int)first.size(), rate), (std::vector<int>{ 0, 200 * ms }));
}

TEST (OnsetDetection, QuietOrEmptyInputGivesNothing)
{
    const std::vector<float> silence (4800, 0.0f);
    const auto loop = loopWith (0.5, { { 0.1 } });
    EXPECT_TRUE (tw::core::detectOnsets (silence.data(), (int)silence.size(), rate).empty());
    EXPECT_TRUE (tw::core::detectOnsets (loop.data(), 0, rate).empty());
    EXPECT_TRUE (tw::core::detectOnsets (nullptr, 100, rate).empty());
    EXPECT_TRUE (tw::core::detectOnsets (loop.data(), (int)loop.size(), 0.0).empty());
    EXPECT_TRUE (tw::core::detectOnsets (loop.data(), (int)loop.size(), std::nan ("")).empty());
    EXPECT_TRUE (tw::core::detectOnsets (loop.data(), (int)loop.size(), 1.0e12).empty());

    // Hits 45 dB below the loudest are below the threshold.
    const auto faint = loopWith (1.0, { { 0.1 }, { 0.5, 0.0056f } });
    EXPECT_EQ (tw::core::detectOnsets (faint.data(), (int)faint.size(), rate).size(), 1u);
}

TEST (SliceCutting, SlicesRunFromJustBeforeEachHitToJustBeforeTheNext)
{
    const auto loop = loopWith (2.1, { { 0.1 }, { 0.6 }, { 1.1 }, { 1.6 } });
    const auto slices = tw::core::cutSlices (loop.data(), (int)loop.size(), rate, -1);

    ASSERT_EQ (slices.size(), 4u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (slices[(size_t)i].start, (100 + 500 * i) * ms - ms);
        EXPECT_EQ (slices[(size_t)i].length, 500 * ms);
    }
    EXPECT_EQ (slices[3].start, 1599 * ms);
    EXPECT_EQ (slices[3].length, (int)loop.size() - 1599 * ms);
    EXPECT_NEAR (slices[0].peak, 0.5f, 0.01f);
}

TEST (SliceCutting, ShortTailsAreDroppedAndLongSlicesCut)
{
    // The last hit 10 ms before the end is shorter than 15 ms.
    const auto tail = loopWith (1.0, { { 0.1 }, { 0.99 } });
    const auto cut = tw::core::cutSlices (tail.data(), (int)tail.size(), rate, -1);
    ASSERT_EQ (cut.size(), 1u);
    EXPECT_EQ (cut[0].length, 890 * ms); // from 99 ms to 1 ms before the dropped hit

    // A hit with 2.5 s after it is cut at 1.5 s.
    const auto longHit = loopWith (3.0, { { 0.5, 1.0f, 0.5 } });
    const auto one = tw::core::cutSlices (longHit.data(), (int)longHit.size(), rate, -1);
    ASSERT_EQ (one.size(), 1u);
    EXPECT_EQ (one[0].start, 499 * ms);
    EXPECT_EQ (one[0].length, 1500 * ms);

    // A hit in the first millisecond gives one slice from frame 0.
    const auto start = loopWith (0.4, { { 0.0 } });
    const auto first = tw::core::cutSlices (start.data(), (int)start.size(), rate, -1);
    ASSERT_EQ (first.size(), 1u);
    EXPECT_EQ (first[0].start, 0);
    EXPECT_EQ (first[0].length, (int)start.size());
}

TEST (SliceCutting, TheLimitKeepsTheLoudestInTimeOrder)
{
    const auto loop = loopWith (2.5, { { 0.1, 0.3f }, { 0.6, 0.9f }, { 1.1, 0.5f }, { 1.6, 1.0f }, { 2.1, 0.2f } });

    const auto two = tw::core::cutSlices (loop.data(), (int)loop.size(), rate, 2);
    ASSERT_EQ (two.size(), 2u);
    EXPECT_EQ (two[0].start, 599 * ms);
    EXPECT_EQ (two[1].start, 1599 * ms);

    EXPECT_EQ (tw::core::cutSlices (loop.data(), (int)loop.size(), rate, 5).size(), 5u);
    EXPECT_EQ (tw::core::cutSlices (loop.data(), (int)loop.size(), rate, 99).size(), 5u);
    EXPECT_TRUE (tw::core::cutSlices (loop.data(), (int)loop.size(), rate, 0).empty());

    // Equal peaks at the border: the earlier ones are taken.
    const auto even = loopWith (2.0, { { 0.1 }, { 0.6 }, { 1.1 }, { 1.6 } });
    const auto kept = tw::core::cutSlices (even.data(), (int)even.size(), rate, 3);
    ASSERT_EQ (kept.size(), 3u);
    EXPECT_EQ (kept[2].start, 1099 * ms);
}

TEST (SliceFades, ShapesOfTheFades)
{
    const int n = 1000;
    std::vector<float> ones ((size_t)n, 1.0f);
    tw::core::fadeSlice (ones.data(), n, rate);

    const int a = 24;  // 0.5 ms
    const int b = 240; // 5 ms
    for (int i = 0; i < a; ++i)
        EXPECT_FLOAT_EQ (ones[(size_t)i], (float)i / a) << i;
    EXPECT_EQ (ones[(size_t)a], 1.0f);
    EXPECT_EQ (ones[(size_t)(n - b - 1)], 1.0f);
    for (int i = 0; i < b; ++i)
        EXPECT_NEAR (ones[(size_t)(n - b + i)], 0.5 + 0.5 * std::cos ((i + 1) * looptest::pi / b), 1.0e-6) << i;
    EXPECT_NEAR (ones[(size_t)n - 1], 0.0f, 1.0e-7f);

    // A slice too short for the full fades gets them shortened to a quarter and a half.
    std::vector<float> shortOnes (40, 1.0f);
    tw::core::fadeSlice (shortOnes.data(), 40, rate);
    EXPECT_EQ (shortOnes[0], 0.0f);
    EXPECT_FLOAT_EQ (shortOnes[5], 0.5f); // fade-in of 10 frames
    EXPECT_EQ (shortOnes[10], 1.0f);
    EXPECT_EQ (shortOnes[19], 1.0f);
    EXPECT_NEAR (shortOnes[20], 0.5 + 0.5 * std::cos (looptest::pi / 20), 1.0e-6); // fade-out of 20 frames
    EXPECT_NEAR (shortOnes[39], 0.0f, 1.0e-7f);

    std::vector<float> single{ 1.0f };
    tw::core::fadeSlice (single.data(), 1, rate);
    EXPECT_NEAR (single[0], 1.0f, 1.0e-7f); // neither fade fits in one frame
}
} // namespace
