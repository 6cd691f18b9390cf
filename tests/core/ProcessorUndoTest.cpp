#include "core/TickwrenAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
class ProcessorUndo : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<TickwrenAudioProcessor> processor = std::make_unique<TickwrenAudioProcessor>();

    /** Lets the processor's 50 ms timer run, as the host's message loop would. */
    static void runTimer (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
};
} // namespace

TEST_F (ProcessorUndo, AUserRollIsOneStepThatUndoAndRedoWalk)
{
    runTimer (200);
    const auto before = processor->getPattern();
    processor->stampUserEdit();
    processor->rollPattern();
    const auto rolled = processor->getPattern();
    runTimer (700);

    ASSERT_TRUE (processor->canUndo());
    EXPECT_TRUE (processor->undo());
    EXPECT_TRUE (Pattern::equals (processor->getPattern(), before));
    ASSERT_TRUE (processor->canRedo());
    EXPECT_TRUE (processor->redo());
    EXPECT_TRUE (Pattern::equals (processor->getPattern(), rolled));
}

TEST_F (ProcessorUndo, ARollFromAMidiNoteAloneLeavesNoStep)
{
    runTimer (200);
    processor->requests.rollCount.fetch_add (1); // what note 36 raises
    runTimer (700);
    EXPECT_FALSE (processor->canUndo());
}

TEST_F (ProcessorUndo, TheEffectOrderIsUndone)
{
    runTimer (200);
    FxOrder reversed;
    reversed.units = { 7, 6, 5, 4, 3, 2, 1, 0 };
    processor->stampUserEdit();
    processor->setFxOrder (reversed);
    runTimer (700);
    ASSERT_TRUE (processor->undo());
    EXPECT_EQ (processor->getFxOrder(), FxOrder::getDefault());
}
