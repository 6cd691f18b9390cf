#include "core/TickwrenAudioProcessor.h"

#include "ProcessorTicks.h"

#include <gtest/gtest.h>

namespace
{
class ProcessorUndo : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<TickwrenAudioProcessor> processor = std::make_unique<TickwrenAudioProcessor>();

    /** Lets the processor's 50 ms timer take its baseline, as the host's
        message loop would, however late a busy machine runs it. */
    void takeBaseline() { ASSERT_TRUE (tw::test::waitForProcessorTicks (*processor)); }

    /** Lets the timer see the change and close any step it opened. */
    void settle() { ASSERT_TRUE (tw::test::waitUntilNoUndoStepOpen (*processor)); }
};
} // namespace

TEST_F (ProcessorUndo, AUserRollIsOneStepThatUndoAndRedoWalk)
{
    takeBaseline();
    const auto before = processor->getPattern();
    processor->stampUserEdit();
    processor->rollPattern();
    const auto rolled = processor->getPattern();
    settle();

    ASSERT_TRUE (processor->canUndo());
    EXPECT_TRUE (processor->undo());
    EXPECT_TRUE (Pattern::equals (processor->getPattern(), before));
    ASSERT_TRUE (processor->canRedo());
    EXPECT_TRUE (processor->redo());
    EXPECT_TRUE (Pattern::equals (processor->getPattern(), rolled));
}

TEST_F (ProcessorUndo, ARollFromAMidiNoteAloneLeavesNoStep)
{
    takeBaseline();
    const auto before = processor->getPattern();
    processor->requests.rollCount.fetch_add (1); // what note 36 raises
    ASSERT_TRUE (tw::test::pumpUntil ([&] { return !Pattern::equals (processor->getPattern(), before); }));
    settle();
    EXPECT_FALSE (processor->canUndo());
}

TEST_F (ProcessorUndo, TheEffectOrderIsUndone)
{
    takeBaseline();
    FxOrder reversed;
    reversed.units = { 7, 6, 5, 4, 3, 2, 1, 0 };
    processor->stampUserEdit();
    processor->setFxOrder (reversed);
    settle();
    ASSERT_TRUE (processor->undo());
    EXPECT_EQ (processor->getFxOrder(), FxOrder::getDefault());
}
