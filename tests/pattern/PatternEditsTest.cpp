// Hand edits of a pattern: clamping, drawn levels and opens, ratchets, glitch
// and snare picks, and whether each edit reports a change (which decides
// whether the processor writes back and pushes the history).

#include "pattern/PatternEdits.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <limits>

using namespace tw::core;

// Each case starts from a fresh Pattern, so the stored values are the result of this one call. The
// table shows levels clamp to -1..1, NaN and infinity store 0, and the open flag survives only
// with a level above 0.
TEST (PatternEdits, DrawnStepClampsAndNeverOpensARest)
{
    // written is the expected return value; storedLevel and storedOpen are what the clamped index
    // holds after the call.
    struct Case { int step; float level; bool open; bool written; float storedLevel; bool storedOpen; };
    const Case cases[] = {
        { 3, 1.7f, true, true, 1.0f, true },
        { 3, -0.2f, true, true, -0.2f, false },     // a rest cannot be open
        { 3, -4.0f, false, true, -1.0f, false },
        { 3, 0.5f, false, true, 0.5f, false },
        { 0, 0.0f, true, true, 0.0f, false },       // 0 hands the step back to the generator
        { 31, std::numeric_limits<float>::quiet_NaN(), true, true, 0.0f, false },
        { 31, std::numeric_limits<float>::infinity(), true, true, 0.0f, false },
        { 32, 0.5f, true, false, 0.0f, false },     // outside 0..31: ignored
        { -1, 0.5f, true, false, 0.0f, false },
    };
    for (const auto& c : cases)
    {
        Pattern p;
        EXPECT_EQ (setDrawnStep (p, c.step, c.level, c.open), c.written) << c.step << " " << c.level;
        // Out-of-range steps are read at the nearest end (-1 reads step 0, 32 reads step 31),
        // where the ignored write must have left the default 0 and false.
        const int read = c.step < 0 ? 0 : (c.step > 31 ? 31 : c.step);
        EXPECT_EQ (p.drawnLevel[read], c.storedLevel) << c.step << " " << c.level;
        EXPECT_EQ (p.drawnOpen[read], c.storedOpen) << c.step << " " << c.level;
    }
}

// The readers clamp the index instead of ignoring it: -3 reads step 0, and 40 and 99 read step 31.
TEST (PatternEdits, DrawnReadersClampTheStep)
{
    Pattern p;
    p.drawnLevel[0] = 0.25f;
    p.drawnLevel[31] = -0.75f;
    p.drawnOpen[0] = true;
    EXPECT_EQ (getDrawnLevel (p, -3), 0.25f);
    EXPECT_EQ (getDrawnLevel (p, 40), -0.75f);
    EXPECT_TRUE (getDrawnOpen (p, -1));
    EXPECT_FALSE (getDrawnOpen (p, 99));

    // A NaN written straight into the array, bypassing setDrawnStep, still reads back as 0.
    p.drawnLevel[12] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ (getDrawnLevel (p, 12), 0.0f);
}

// clearDrawnSteps reports a change only when some level is drawn; open flags on their own are
// neither reported nor cleared.
TEST (PatternEdits, ClearDrawnStepsOnlyWhenALevelIsDrawn)
{
    Pattern onlyOpens;
    onlyOpens.drawnOpen[4] = true; // a stray open flag without a level
    // The copy lets the test prove that nothing at all changed, the stray open flag included.
    const Pattern before = onlyOpens;
    EXPECT_FALSE (clearDrawnSteps (onlyOpens));
    EXPECT_TRUE (Pattern::equals (onlyOpens, before));

    Pattern drawn;
    drawn.drawnLevel[7] = -0.5f;
    drawn.drawnOpen[4] = true;
    EXPECT_TRUE (clearDrawnSteps (drawn));
    EXPECT_EQ (drawn.drawnLevel[7], 0.0f);
    EXPECT_FALSE (drawn.drawnOpen[4]);
}

TEST (PatternEdits, RatchetCountsClampAndReportChanges)
{
    // stored fills every ratchet slot; readBack is what getRatchets returns afterwards, and it
    // reads a stored 0 as 1.
    struct Case { std::uint8_t stored; int step; int count; bool changed; int readBack; };
    const Case cases[] = {
        { 0, 5, 0, false, 1 },   // 0 or less gives 1, and a stored 0 already reads as 1
        { 0, 5, 1, false, 1 },
        { 0, 5, 12, true, 8 },
        { 3, 5, -7, true, 1 },
        { 3, 5, 3, false, 3 },   // the count already stored: nothing
        { 8, 5, 8, false, 8 },
        { 2, 5, 4, true, 4 },
        { 2, 32, 4, false, 2 },  // outside 0..31: ignored
        { 2, -1, 4, false, 2 },
    };
    for (const auto& c : cases)
    {
        Pattern p;
        // Filling all 32 slots means the ignored out-of-range writes read back the stored value at
        // the clamped end (step 32 reads step 31).
        std::fill (std::begin (p.ratchets), std::end (p.ratchets), c.stored);
        EXPECT_EQ (setRatchets (p, c.step, c.count), c.changed) << int (c.stored) << " -> " << c.count;
        EXPECT_EQ (getRatchets (p, c.step), c.readBack) << int (c.stored) << " -> " << c.count;
    }
}

// getRatchets clamps the step like the drawn readers, and clearRatchets stores 1 in every slot
// rather than 0.
TEST (PatternEdits, RatchetReaderClampsTheStep)
{
    Pattern p;
    p.ratchets[31] = 6;
    p.ratchets[0] = 0;
    EXPECT_EQ (getRatchets (p, 40), 6);
    EXPECT_EQ (getRatchets (p, -2), 1);

    clearRatchets (p);
    for (auto count : p.ratchets)
        EXPECT_EQ (count, 1);
}

// A second juce::Random with the same seed replays the draws, so randomizeRatchets must take
// exactly one nextFloat per hit step, a second one only when the first is under the chance, and
// none on rests. Here every step not divisible by 3 is a hit.
TEST (PatternEdits, RandomRatchetsFollowTheirDraws)
{
    // Model: one draw per hit step; below 0.12 (+0.08 on odd steps, +0.08 in
    // the last quarter of a bar) a second draw picks 2, 3, 4 or 6.
    StepEvent events[Pattern::numSteps];
    for (int s = 0; s < Pattern::numSteps; ++s)
        events[s].hit = (s % 3) != 0;

    for (juce::int64 seed : { 1, 7, 12345, 987654321 })
    {
        Pattern p;
        // The stored 7 shows that every step is overwritten, with rests set to 1.
        std::fill (std::begin (p.ratchets), std::end (p.ratchets), std::uint8_t { 7 });
        juce::Random random (seed);
        randomizeRatchets (p, events, random);

        juce::Random model (seed);
        for (int s = 0; s < Pattern::numSteps; ++s)
        {
            int expected = 1;
            if (events[s].hit)
            {
                // Example: step 13 is odd and 13 % 16 = 13 is at least 12, so the chance is 0.12 +
                // 0.08 + 0.08 = 0.28; step 4 keeps 0.12.
                const float chance = 0.12f + (s % 2 == 1 ? 0.08f : 0.0f) + (s % 16 >= 12 ? 0.08f : 0.0f);
                if (model.nextFloat() < chance)
                {
                    const float k = model.nextFloat();
                    // Second draw: below 0.55 gives 2, below 0.8 gives 3, below 0.95 gives 4, and
                    // anything else gives 6, so 5 never appears.
                    expected = k < 0.55f ? 2 : k < 0.8f ? 3 : k < 0.95f ? 4 : 6;
                }
            }
            EXPECT_EQ (p.ratchets[s], expected) << "seed " << seed << " step " << s;
            EXPECT_NE (p.ratchets[s], 5);
        }
    }
}

// Over 200 rounds from one seed, the rests on steps 16..31 must stay at 1. At least one ratchet
// above 1 must appear, so the checks are not vacuous.
TEST (PatternEdits, RandomRatchetsNeverFiveAndRestsStayAtOne)
{
    StepEvent events[Pattern::numSteps];
    for (int s = 0; s < Pattern::numSteps; ++s)
        events[s].hit = s < 16;

    juce::Random random (42);
    bool sawRatchet = false;
    for (int round = 0; round < 200; ++round)
    {
        Pattern p;
        randomizeRatchets (p, events, random);
        for (int s = 0; s < Pattern::numSteps; ++s)
        {
            EXPECT_NE (p.ratchets[s], 5);
            if (s >= 16)
            {
                EXPECT_EQ (p.ratchets[s], 1);
            }
            sawRatchet = sawRatchet || p.ratchets[s] > 1;
        }
    }
    EXPECT_TRUE (sawRatchet);
}

// setLockSamples returns true only when the flag actually flips.
TEST (PatternEdits, LockSamplesReportsChange)
{
    Pattern p;
    EXPECT_FALSE (setLockSamples (p, false));
    EXPECT_TRUE (setLockSamples (p, true));
    EXPECT_TRUE (p.lockSamples);
    EXPECT_FALSE (setLockSamples (p, true));
}

// Picks clamp to 0..5. A value with the 0x80 bit set counts as different from the same kind
// without it, so writing hand pick 1 over 0x81 reports a change and drops the bit.
TEST (PatternEdits, GlitchPicksClampAndTheMarkCounts)
{
    struct Case { std::uint8_t stored; int pick; bool changed; std::uint8_t result; };
    const Case cases[] = {
        { 0, 9, true, 5 },         // clamped to 5, none
        { 0, -3, false, 0 },       // clamped to 0, already free
        { 0x81, 1, true, 1 },      // a marked stutter differs from a hand-picked one
        { 1, 1, false, 1 },
        { 2, 0, true, 0 },
        { 0x85, 5, true, 5 },
    };
    for (const auto& c : cases)
    {
        Pattern p;
        p.glitchPick[6] = c.stored;
        const int steps[] = { 6 };
        EXPECT_EQ (setGlitchPicks (p, steps, 1, c.pick), c.changed) << int (c.stored) << " " << c.pick;
        EXPECT_EQ (p.glitchPick[6], c.result) << int (c.stored) << " " << c.pick;
    }
}

// A zero or negative count, or a null list, writes nothing and returns false. Otherwise steps
// outside 0..31 are skipped, and the repeated step 2 does no harm.
TEST (PatternEdits, PickListsIgnoreBadStepsAndCounts)
{
    Pattern p;
    const int steps[] = { -1, 2, 32, 2, 31 };
    EXPECT_FALSE (setGlitchPicks (p, steps, 0, 3));
    EXPECT_FALSE (setGlitchPicks (p, nullptr, 5, 3));
    EXPECT_FALSE (setSnarePicks (p, steps, -2, 1));

    // With count 5 the whole list is read, so steps 2 and 31 get pick 3 and step 0 keeps 0.
    EXPECT_TRUE (setGlitchPicks (p, steps, 5, 3));
    EXPECT_EQ (p.glitchPick[2], 3);
    EXPECT_EQ (p.glitchPick[31], 3);
    EXPECT_EQ (p.glitchPick[0], 0);
    EXPECT_FALSE (setGlitchPicks (p, steps, 5, 3)); // already set

    EXPECT_TRUE (setSnarePicks (p, steps, 2, 7)); // the count limits the list: only step 2
    EXPECT_EQ (p.snarePick[2], 3);                 // clamped to 3, no snare
    EXPECT_EQ (p.snarePick[31], 0);
}

// clearSnarePicks reports a change only if some pick was nonzero.
TEST (PatternEdits, ClearSnarePicksReportsChange)
{
    Pattern p;
    EXPECT_FALSE (clearSnarePicks (p));
    p.snarePick[12] = 2;
    EXPECT_TRUE (clearSnarePicks (p));
    EXPECT_EQ (p.snarePick[12], 0);
}

// lockAllGlitches fills only steps whose pick is 0, storing 0x80 with the played kind. A played
// entry of 0, like step 4, or out of range, like 7, locks as 0x85. clearPickedGlitches zeroes only
// unmarked picks and reports false once none are left; unlockAllGlitches then leaves every pick at
// 0.
TEST (PatternEdits, GlitchLocking)
{
    Pattern p;
    p.glitchPick[0] = 2;        // hand pick: kept by lock all, cleared by clear picked
    p.glitchPick[1] = 0x83;     // an earlier lock: kept by lock all
    // played is indexed by step and holds the kind each step last played.
    int played[Pattern::numSteps] {};
    played[2] = 4;
    played[3] = 7;              // not a kind: locks as none
    played[0] = 1;

    EXPECT_FALSE (hasLockedGlitches (Pattern {}));
    lockAllGlitches (p, played);
    EXPECT_TRUE (hasLockedGlitches (p));
    EXPECT_EQ (p.glitchPick[0], 2);
    EXPECT_EQ (p.glitchPick[1], 0x83);
    EXPECT_EQ (p.glitchPick[2], 0x84);
    EXPECT_EQ (p.glitchPick[3], 0x85);
    EXPECT_EQ (p.glitchPick[4], 0x85);

    EXPECT_TRUE (clearPickedGlitches (p));
    EXPECT_EQ (p.glitchPick[0], 0);
    EXPECT_EQ (p.glitchPick[2], 0x84);
    EXPECT_FALSE (clearPickedGlitches (p));

    unlockAllGlitches (p);
    EXPECT_FALSE (hasLockedGlitches (p));
    for (auto pick : p.glitchPick)
        EXPECT_EQ (pick, 0);
}
