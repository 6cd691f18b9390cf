// The step clock against an independent model of the swing grid: step k lies
// at beat floor(k/2)/2 (+ swing/2 for odd k), and a step starts at the first
// frame at or after its beat.

#include "pattern/StepClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The frame counts from the start of the rendered span, not from the block.
struct Hit
{
    int64_t frame;
    int64_t step;
};

double modelStepBeat (int64_t k, double swingPercent)
{
    double share = swingPercent / 100.0;
    // Swing maps to the odd step's share of a pair and is clamped to 0.5..0.75.
    share = std::min (0.75, std::max (0.5, share));
    // Floor division by 2 for negative k. For example, k -1 gives pair -1 with odd remainder 1, so
    // at 50 % the beat is -0.5 + 0.25 = -0.25.
    const int64_t pair = (k >= 0) ? k / 2 : -((-k + 1) / 2);
    return pair * 0.5 + ((k - pair * 2) == 1 ? share * 0.5 : 0.0);
}

// Builds a playing position with the given tempo and rate; looping and the other fields keep their
// defaults.
BlockPosition playingAt (double ppq, int frames, double bpm = 120.0, double rate = 48000.0)
{
    BlockPosition p;
    p.playing = true;
    p.ppq = ppq;
    p.bpm = bpm;
    p.sampleRate = rate;
    p.numSamples = frames;
    return p;
}

/** Plays `totalFrames` from the song start in blocks of `blockSize` frames and
    returns every step with its absolute frame. */
std::vector<Hit> renderSpan (int64_t totalFrames, int blockSize, double bpm, double rate, double swing)
{
    StepClock clock;
    std::vector<Hit> hits;
    StepTick ticks[StepClock::maxTicks];
    const double framesPerBeat = rate * 60.0 / bpm;
    for (int64_t start = 0; start < totalFrames; start += blockSize)
    {
        // The last block is cut short so the span ends exactly at totalFrames.
        const int n = static_cast<int> (std::min<int64_t> (blockSize, totalFrames - start));
        bool jumped = false;
        // ppq is derived from the block's start frame, so consecutive blocks join seamlessly on
        // the host timeline. A fresh clock reports its first block as a jump and never reports a
        // jump after that.
        const int count = clock.collectSteps (playingAt (start / framesPerBeat, n, bpm, rate), swing, ticks, jumped);
        EXPECT_EQ (jumped, start == 0) << "only the first block is a jump, block size " << blockSize;
        for (int i = 0; i < count; ++i)
            hits.push_back ({ start + ticks[i].sampleOffset, ticks[i].step });
    }
    return hits;
}
} // namespace

TEST (Swing, StepTimesFollowTheFormula)
{
    struct Case
    {
        int64_t k;
        double swing;
        double beat;
    };
    const Case cases[] = {
        { 0, 50.0, 0.0 },    { 1, 50.0, 0.25 },    { 2, 50.0, 0.5 },   { 3, 50.0, 0.75 },
        { 1, 75.0, 0.375 },  { 3, 75.0, 0.875 },   { 1, 54.0, 0.27 },  { 2, 54.0, 0.5 },
        { 1, 90.0, 0.375 }, // clamped to 75 %
        { 1, 10.0, 0.25 },  // clamped to 50 %
        { -1, 50.0, -0.25 }, { -1, 75.0, -0.125 }, { -2, 75.0, -0.5 }, { -3, 60.0, -0.5 + 0.3 - 0.5 },
    };
    // The -3 case at 60 %: pair -2 gives beat -1, plus 0.6 x 0.5, which is -0.7.
    for (const auto& c : cases)
        EXPECT_NEAR (tw::core::stepTimeInBeats (c.k, c.swing), c.beat, 1e-12) << "k " << c.k << " swing " << c.swing;

    // Step 0 at 75 % lasts until step 1 at 0.375; step 1 then has the remaining 0.125 of the half
    // beat.
    EXPECT_NEAR (tw::core::stepLengthInBeats (0, 75.0), 0.375, 1e-12);
    EXPECT_NEAR (tw::core::stepLengthInBeats (1, 75.0), 0.125, 1e-12);
    EXPECT_NEAR (tw::core::stepLengthInBeats (-1, 50.0), 0.25, 1e-12);
}

TEST (Swing, FloorDivisionRoundsTowardsMinusInfinity)
{
    struct Case
    {
        int64_t a, b, q, m;
    };
    // The quotient rounds down and the modulus has the divisor's sign. For example, -7 / 2 is -4
    // with remainder 1, and -1 mod 32 is 31.
    const Case cases[] = { { 7, 2, 3, 1 }, { -7, 2, -4, 1 }, { -16, 16, -1, 0 }, { -1, 32, -1, 31 }, { 0, 5, 0, 0 } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (tw::core::floorDiv (c.a, c.b), c.q) << c.a << " / " << c.b;
        EXPECT_EQ (tw::core::floorMod (c.a, c.b), c.m) << c.a << " mod " << c.b;
    }
}

TEST (StepClock, StepFramesAtOneTwentyBpm)
{
    struct Case
    {
        double swing;
        std::vector<int64_t> frames;
    };
    // 120 BPM at 48 kHz is 24000 frames per beat, so each sixteenth is 6000 frames. At 75 % an odd
    // step sits 0.375 beat, or 9000 frames, into its pair.
    const Case cases[] = {
        { 50.0, { 0, 6000, 12000, 18000, 24000, 30000, 36000, 42000 } },
        { 75.0, { 0, 9000, 12000, 21000, 24000, 33000, 36000, 45000 } },
    };
    for (const auto& c : cases)
    {
        // One block of two beats holds eight steps.
        const auto hits = renderSpan (48000, 48000, 120.0, 48000.0, c.swing);
        ASSERT_EQ (hits.size(), c.frames.size());
        for (size_t i = 0; i < hits.size(); ++i)
        {
            EXPECT_EQ (hits[i].frame, c.frames[i]) << "swing " << c.swing << " step " << i;
            EXPECT_EQ (hits[i].step, static_cast<int64_t> (i));
        }
    }
}

TEST (StepClock, EveryBlockSizeGivesTheModelsFrames)
{
    struct Case
    {
        double bpm;
        double rate;
        double swing;
    };
    const Case cases[] = {
        { 120.0, 48000.0, 54.0 }, { 97.3, 44100.0, 66.0 }, { 174.0, 96000.0, 50.0 }, { 61.0, 22050.0, 75.0 }
    };
    // Block sizes 1 and 511 put steps mid-block and at block edges, so the frames must not depend
    // on where the blocks split.
    const int blockSizes[] = { 1, 64, 511, 4096 };

    for (const auto& c : cases)
    {
        const double framesPerBeat = c.rate * 60.0 / c.bpm;
        const int64_t total = static_cast<int64_t> (framesPerBeat * 9.0); // a little over two bars

        std::vector<Hit> expected;
        for (int64_t k = 0;; ++k)
        {
            // The 1e-7 lets a beat that falls exactly on a frame land on that frame despite
            // rounding in the product. Otherwise ceil would push it one frame late.
            const int64_t frame = static_cast<int64_t> (std::ceil (modelStepBeat (k, c.swing) * framesPerBeat - 1e-7));
            if (frame >= total)
                break;
            expected.push_back ({ frame, k });
        }

        for (int blockSize : blockSizes)
        {
            const auto hits = renderSpan (total, blockSize, c.bpm, c.rate, c.swing);
            ASSERT_EQ (hits.size(), expected.size()) << "bpm " << c.bpm << " block " << blockSize;
            for (size_t i = 0; i < hits.size(); ++i)
            {
                EXPECT_EQ (hits[i].frame, expected[i].frame) << "bpm " << c.bpm << " block " << blockSize << " i " << i;
                EXPECT_EQ (hits[i].step, expected[i].step);
            }
        }
    }
}

TEST (StepClock, BlockStartingOnAStepEmitsItAtOffsetZero)
{
    StepClock clock;
    StepTick ticks[StepClock::maxTicks];
    bool jumped = false;
    // ppq 1.0 is step 4 at 50 % swing, so it plays at offset 0 with a quarter-beat length.
    ASSERT_EQ (clock.collectSteps (playingAt (1.0, 100), 50.0, ticks, jumped), 1);
    EXPECT_EQ (ticks[0].sampleOffset, 0);
    EXPECT_EQ (ticks[0].step, 4);
    EXPECT_DOUBLE_EQ (ticks[0].beat, 1.0);
    EXPECT_DOUBLE_EQ (ticks[0].lengthBeats, 0.25);
    EXPECT_TRUE (jumped);
}

TEST (StepClock, SmallGapIsBridgedLargeMovesAreJumps)
{
    // 24000 frames per beat; the first block covers beats 0..0.5 (steps 0, 1).
    struct Case
    {
        double nextPpq;
        bool jump;
        std::vector<int64_t> steps;
        std::vector<int64_t> offsets;
    };
    const Case cases[] = {
        { 0.5, false, { 2 }, { 0 } },      // continuous
        { 0.55, false, { 2 }, { 0 } },     // 0.05 ahead: step 2 (beat 0.5) lies in the gap, plays at once
        { 0.5625, true, {}, {} },          // a sixty-fourth ahead is a jump: step 2 lies before the block
        { 0.4375, true, { 2 }, { 1500 } }, // a sixty-fourth back is a jump too
        { 0.0, true, { 0 }, { 0 } },       // back to the start: step 0 plays again
    };
    for (const auto& c : cases)
    {
        StepClock clock;
        StepTick ticks[StepClock::maxTicks];
        bool jumped = false;
        // The first block covers 12000 frames, half a beat, and ends the clock at beat 0.5.
        ASSERT_EQ (clock.collectSteps (playingAt (0.0, 12000), 50.0, ticks, jumped), 2);

        // The second block is 3000 frames, or 0.125 beat. Going 0.05 ahead is still bridged, but a
        // sixty-fourth (0.0625) ahead is a jump, so the limit lies between them.
        const int count = clock.collectSteps (playingAt (c.nextPpq, 3000), 50.0, ticks, jumped);
        EXPECT_EQ (jumped, c.jump) << "next ppq " << c.nextPpq;
        ASSERT_EQ (count, static_cast<int> (c.steps.size())) << "next ppq " << c.nextPpq;
        for (int i = 0; i < count; ++i)
        {
            EXPECT_EQ (ticks[i].step, c.steps[static_cast<size_t> (i)]);
            EXPECT_EQ (ticks[i].sampleOffset, c.offsets[static_cast<size_t> (i)]);
        }
    }
}

TEST (StepClock, HostLoopWrapInsideABlockReplaysTheLoopStart)
{
    // Loop 0..4 beats; the block starts 0.3 beat before the end (7200 frames) and runs 12000 frames.
    StepClock clock;
    StepTick ticks[StepClock::maxTicks];
    bool jumped = false;
    // 12000 frames is 0.5 beat from 3.7, which would reach 4.2. The loop end is reached after 0.3
    // beat, or 7200 frames, and the rest plays from the loop start.
    auto position = playingAt (3.7, 12000);
    position.looping = true;
    position.loopStart = 0.0;
    position.loopEnd = 4.0;

    const int count = clock.collectSteps (position, 50.0, ticks, jumped);
    // Before the wrap: step 15 (beat 3.75) at frame 1200. The wrap falls on frame 7200,
    // where step 0 plays again; step 1 would be 6000 frames later, past the block.
    ASSERT_EQ (count, 2);
    EXPECT_EQ (ticks[0].step, 15);
    EXPECT_EQ (ticks[0].sampleOffset, 1200);
    EXPECT_EQ (ticks[1].step, 0);
    EXPECT_EQ (ticks[1].sampleOffset, 7200);
    EXPECT_DOUBLE_EQ (ticks[1].beat, 0.0);
}

TEST (StepClock, NextBlockAfterAWrapContinuesWithoutAJump)
{
    StepClock clock;
    StepTick ticks[StepClock::maxTicks];
    bool jumped = false;
    // At 24000 frames per beat, the 0.1 beat left before the loop end takes 2400 frames. There the
    // clock wraps to beat 1, which is step 4.
    auto position = playingAt (3.9, 4800); // 0.1 beat before the end, 0.2 beat long
    position.looping = true;
    position.loopStart = 1.0;
    position.loopEnd = 4.0;
    ASSERT_EQ (clock.collectSteps (position, 50.0, ticks, jumped), 1);
    EXPECT_EQ (ticks[0].step, 4); // the loop start (beat 1) after the wrap
    EXPECT_EQ (ticks[0].sampleOffset, 2400);

    // After the wrap, the clock's end beat is 1.1, the same point where the host resumes, so no
    // jump is reported. Step 5 at beat 1.25 lies 0.15 beat, or 3600 frames, in.
    position.ppq = 1.1; // the host continues after its wrap
    const int count = clock.collectSteps (position, 50.0, ticks, jumped);
    EXPECT_FALSE (jumped);
    ASSERT_EQ (count, 1);
    EXPECT_EQ (ticks[0].step, 5);
    EXPECT_EQ (ticks[0].sampleOffset, 3600);
}

TEST (StepClock, NeverMoreThanSixtyFourTicks)
{
    StepClock clock;
    StepTick ticks[StepClock::maxTicks];
    bool jumped = false;
    // 999 BPM at 8 kHz, 100000 frames: far more than 64 sixteenths.
    EXPECT_EQ (clock.collectSteps (playingAt (0.0, 100000, 999.0, 8000.0), 50.0, ticks, jumped), StepClock::maxTicks);
}

TEST (StepClock, PreRollGivesNegativeSteps)
{
    StepClock clock;
    StepTick ticks[StepClock::maxTicks];
    bool jumped = false;
    // The block starts at beat -0.5, which is step -2 at offset 0. Step -1 at beat -0.25 follows
    // 6000 frames later.
    const int count = clock.collectSteps (playingAt (-0.5, 12000), 50.0, ticks, jumped);
    ASSERT_EQ (count, 2);
    EXPECT_EQ (ticks[0].step, -2);
    EXPECT_EQ (ticks[0].sampleOffset, 0);
    EXPECT_EQ (ticks[1].step, -1);
    EXPECT_EQ (ticks[1].sampleOffset, 6000);
}

TEST (StepClock, StoppedOrBrokenTransportEmitsNothingAndGoesCold)
{
    auto stopped = playingAt (0.0, 512);
    stopped.playing = false;
    auto noTempo = playingAt (0.0, 512, 0.0);
    auto noRate = playingAt (0.0, 512, 120.0, 0.0);
    auto nanPosition = playingAt (std::nan (""), 512);
    auto infiniteTempo = playingAt (0.0, 512, HUGE_VAL);
    const BlockPosition cases[] = { stopped, noTempo, noRate, nanPosition, infiniteTempo };

    for (const auto& position : cases)
    {
        StepClock clock;
        StepTick ticks[StepClock::maxTicks];
        bool jumped = false;
        // A valid block first gives the clock a position, so the test can check that the bad one
        // clears it.
        clock.collectSteps (playingAt (0.0, 512), 50.0, ticks, jumped);
        EXPECT_EQ (clock.collectSteps (position, 50.0, ticks, jumped), 0);
        EXPECT_FALSE (jumped);
        // Both fields return to their empty values, so the clock keeps no position from before the
        // bad block.
        EXPECT_EQ (clock.lastEndBeat, -1.0);
        EXPECT_EQ (clock.lastStep, StepClock::noStep);
    }
}
