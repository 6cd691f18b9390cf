// The slicing question in a real window: it takes the keyboard, Escape
// cancels and Return adds, each answer arriving in a later message, and the
// view has the keyboard back afterwards.

#include "ui/interaction/DropFixture.h"

using namespace droptest;

namespace
{
class SliceQuestionX : public DropFixture
{
protected:
    /** The answer comes in a later message; a loaded machine may take a while. */
    void waitForAnswer()
    {
        for (int waited = 0; waited < 2000 && view->confirmDialog != nullptr; waited += 10)
            tw::test::pump (10);
        tw::test::pump (20);
    }
};
} // namespace

TEST_F (SliceQuestionX, EscapeCancelsAndReturnAddsThroughTheWindowsKeys)
{
    addOwnSamples (3);
    tw::test::WindowBench bench (*view);
    const auto loop = writeLoop ("drums.wav");

    view->filesDropped ({ loop.getFullPathName() }, 700, 300);
    ASSERT_NE (view->confirmDialog, nullptr);
    tw::test::pump (30);
    EXPECT_TRUE (view->confirmDialog->hasKeyboardFocus (true));
    bench.key (juce::KeyPress (juce::KeyPress::escapeKey));
    waitForAnswer();
    EXPECT_EQ (view->confirmDialog, nullptr);
    EXPECT_EQ (poolSize(), 3);
    EXPECT_TRUE (view->hasKeyboardFocus (false));

    view->filesDropped ({ loop.getFullPathName() }, 700, 300);
    ASSERT_NE (view->confirmDialog, nullptr);
    tw::test::pump (30);
    bench.key (juce::KeyPress (juce::KeyPress::returnKey));
    waitForAnswer();
    EXPECT_EQ (view->confirmDialog, nullptr);
    const int slices = poolSize() - 3;
    EXPECT_GT (slices, 1);
    EXPECT_EQ (gridMessage(), juce::String (slices) + " slices from drums");
}
