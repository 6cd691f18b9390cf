/*
 * Exercises the processor's pattern-editing calls: drawn steps, ratchets, sample and glitch locks,
 * and snare picks. Each test checks clamping and out-of-range steps, and which edits push the undo
 * history that getHistoryPositionText reports as "pattern N of M". Drawing a step and repeating an
 * unchanged setting leave the history alone, while clearing a drawing or changing the lock pushes
 * exactly one entry.
 */
#include "core/TickwrenAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
class ProcessorPatternEdits : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<TickwrenAudioProcessor> processor = std::make_unique<TickwrenAudioProcessor>();

    void setPlain (const char* id, float value)
    {
        auto* p = processor->getParameterTree().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
};
} // namespace

TEST_F (ProcessorPatternEdits, DrawingStoresWithoutHistoryAndClearingPushesOnce)
{
    const auto before = processor->getHistoryPositionText(); // "pattern 1 of 1"
    processor->setDrawnStep (3, 1.5f, true);
    processor->setDrawnStep (40, 0.5f, false); // no such step: ignored
    EXPECT_FLOAT_EQ (processor->getDrawnLevel (3), 1.0f) << "clamped to -1..1";
    EXPECT_TRUE (processor->getDrawnOpen (3));
    EXPECT_EQ (processor->getHistoryPositionText(), before);

    // Clearing a drawing that holds a step pushes one history entry, taking "pattern 1 of 1" to
    // "pattern 2 of 2".
    processor->clearDrawing();
    EXPECT_FLOAT_EQ (processor->getDrawnLevel (3), 0.0f);
    EXPECT_EQ (processor->getHistoryPositionText(), "pattern 2 of 2");

    processor->clearDrawing(); // nothing drawn: nothing happens
    EXPECT_EQ (processor->getHistoryPositionText(), "pattern 2 of 2");
}

TEST_F (ProcessorPatternEdits, RatchetsAndLocks)
{
    // A count of 12 is expected to clamp to the maximum of 8.
    processor->setRatchets (5, 12, false);
    EXPECT_EQ (processor->getPattern().ratchets[5], 8) << "clamped to 1..8";
    // Clearing resets each step to a single hit rather than zero.
    processor->clearRatchets();
    EXPECT_EQ (processor->getPattern().ratchets[5], 1);

    processor->setLockSamples (true);
    EXPECT_TRUE (processor->getLockSamples());
    EXPECT_FALSE (processor->hasLockedGlitches());
    // Run with sample locking on; the test then expects locked glitches to exist until
    // unlockAllGlitches.
    processor->lockAllGlitches();
    EXPECT_TRUE (processor->hasLockedGlitches());
    processor->unlockAllGlitches();
    EXPECT_FALSE (processor->hasLockedGlitches());
}

TEST_F (ProcessorPatternEdits, SnareLevelsFollowTheHandPicksAndTheBackbeat)
{
    setPlain ("snare", 0.3f);
    // Steps 4 and 12 of each bar: min(knob x 2, 1) x 0.9 = 0.54.
    EXPECT_NEAR (processor->getSnareLevelAtStep (4, false, nullptr), 0.54f, 1e-6f);
    // Step 28 is step 12 of the second 16-step bar, so it gets the same backbeat level as step 12.
    EXPECT_NEAR (processor->getSnareLevelAtStep (28, false, nullptr), 0.54f, 1e-6f);

    const int steps[] = { 2 };
    // Sets one step, step 2, with pick value 1 and then 2; the two picks give different fixed
    // levels.
    processor->setSnarePicks (steps, 1, 1, false);
    EXPECT_NEAR (processor->getSnareLevelAtStep (2, false, nullptr), 0.9f, 1e-6f) << "pick 1 gives 0.9";
    processor->setSnarePicks (steps, 1, 2, false);
    EXPECT_NEAR (processor->getSnareLevelAtStep (2, false, nullptr), 0.24f, 1e-6f) << "pick 2 gives 0.24";
    processor->clearSnarePicks();
    // Once the picks are cleared, step 2 is off the backbeat, so it gets no snare at all.
    EXPECT_EQ (processor->getSnareLevelAtStep (2, false, nullptr), 0.0f);
}

TEST_F (ProcessorPatternEdits, LockingSamplesPushesHistoryOnlyOnAChange)
{
    ASSERT_FALSE (processor->getLockSamples());
    const struct
    {
        bool lock;
        const char* history;
    } steps[] = { { false, "pattern 1 of 1" }, { true, "pattern 2 of 2" }, { true, "pattern 2 of 2" },
                  { false, "pattern 3 of 3" }, { false, "pattern 3 of 3" } };
    for (const auto& s : steps)
    {
        processor->setLockSamples (s.lock);
        EXPECT_EQ (processor->getLockSamples(), s.lock);
        EXPECT_EQ (processor->getHistoryPositionText(), s.history) << s.lock;
    }
}

TEST_F (ProcessorPatternEdits, RatchetsReadBackPerStep)
{
    auto pattern = processor->getPattern();
    for (auto& r : pattern.ratchets)
        r = 0; // as a pattern from before ratchets stores them
    pattern.ratchets[0] = 3;
    pattern.ratchets[31] = 6;
    pattern.ratchets[9] = 8;
    processor->setPattern (pattern);

    const struct
    {
        int step, count;
    } cases[] = { { 0, 3 }, { 31, 6 }, { 9, 8 }, { 5, 1 }, { -4, 3 }, { 32, 6 }, { 1000, 6 } };
    for (const auto& c : cases)
        EXPECT_EQ (processor->getRatchets (c.step), c.count) << c.step;

    // Setting a single step on a pattern loaded this way reads back directly.
    processor->setRatchets (5, 4, false);
    EXPECT_EQ (processor->getRatchets (5), 4);
}
