// Clicks on the slot tiles through real mouse events, checked against the
// processor's slots, current pattern and parameters.

#include "ui/patterns/PatternsPageFixture.h"

using namespace tw::test;
namespace spot = tw::test::patternsSpot;

namespace
{
struct SlotClicks : PatternsPageFixture
{
    void click (int slot) { MouseDriver (*page).click (spot::slot (slot)); }
};
} // namespace

TEST_F (SlotClicks, EmptySlotStoresOnceAndNamesTheSlotHoldingIt)
{
    setParameter ("density", 0.8f);
    const auto pattern = processor->getPattern();

    click (2);
    const auto& stored = processor->getSlot (2);
    ASSERT_TRUE (stored.used);
    EXPECT_EQ (stored.name, "Pattern 3");
    EXPECT_TRUE (Pattern::equals (stored.pattern, pattern));
    EXPECT_NEAR (stored.values[tw::core::pvDensity], 0.8f, 1e-6f);
    EXPECT_EQ (page->getFlashText(), "saved to slot 3");
    EXPECT_EQ (page->getFlashSlot(), -1);

    // The same pattern and knobs again: nothing is stored twice.
    click (9);
    EXPECT_FALSE (processor->getSlot (9).used);
    EXPECT_EQ (page->getFlashText(), "this pattern is already in slot 3");
    EXPECT_EQ (page->getFlashSlot(), 2);

    // One knob moved: no longer the same, so the empty slot stores.
    setParameter ("density", 0.3f);
    click (9);
    EXPECT_TRUE (processor->getSlot (9).used);
    EXPECT_EQ (page->getFlashText(), "saved to slot 10");
}

TEST_F (SlotClicks, UsedSlotRecallsUnlessStoreIsLit)
{
    setParameter ("density", 0.8f);
    processor->saveSlot (4);
    const auto saved = processor->getPattern();
    processor->rollPattern();
    setParameter ("density", 0.2f);
    ASSERT_FALSE (Pattern::equals (processor->getPattern(), saved));

    // Stopped: the recall happens at once, pattern and knobs.
    click (4);
    EXPECT_TRUE (Pattern::equals (processor->getPattern(), saved));
    EXPECT_NEAR (plainValue ("density"), 0.8f, 1e-6f);
    EXPECT_EQ (processor->status.currentSlot.load(), 4);
    EXPECT_TRUE (page->getFlashText().isEmpty());

    // Store lit: the same click overwrites the slot and the lamp goes off.
    processor->rollPattern();
    const auto fresh = processor->getPattern();
    MouseDriver (page->getStoreLamp()).click ({ 20.0f, 11.0f });
    ASSERT_TRUE (page->getStoreLamp().getToggleState());
    click (4);
    EXPECT_TRUE (Pattern::equals (processor->getSlot (4).pattern, fresh));
    EXPECT_FALSE (page->getStoreLamp().getToggleState());
    EXPECT_TRUE (page->getFlashText().isEmpty());
}

TEST_F (SlotClicks, StoreLitOnAnEmptySlotStoresWithoutFlash)
{
    processor->saveSlot (0);
    page->getStoreLamp().setToggleState (true, juce::dontSendNotification);
    click (7); // the pattern is in slot 1 already, but store asks for it anyway
    EXPECT_TRUE (processor->getSlot (7).used);
    EXPECT_FALSE (page->getStoreLamp().getToggleState());
    EXPECT_TRUE (page->getFlashText().isEmpty());
}

TEST_F (SlotClicks, PressAndReleaseMustStayOnTheTile)
{
    struct Case
    {
        const char* what;
        bool slotUsed;
        juce::Point<float> offset; // from the press to the release
        bool clicks;
    };
    const Case cases[] = {
        { "used, moved 5 px: still a click", true, { 5.0f, 0.0f }, true },
        { "used, moved 6 px: a drag, no click", true, { 6.0f, 0.0f }, false },
        { "empty, moved 20 px inside the tile: a click", false, { 20.0f, 10.0f }, true },
        { "empty, released on the next tile: nothing", false, { 136.0f, 0.0f }, false },
    };
    for (const auto& c : cases)
    {
        processor->clearSlot (3);
        processor->clearSlot (4);
        fillSlots (0);
        if (c.slotUsed)
        {
            processor->saveSlot (3);
            processor->rollPattern();
        }
        const auto before = processor->getPattern();
        MouseDriver mouse (*page);
        mouse.dragFromTo (spot::slot (3), spot::slot (3) + c.offset, 4);

        // A click on the used slot recalls it (the pattern changes); on the
        // empty one it stores.
        const bool clicked = c.slotUsed ? !Pattern::equals (processor->getPattern(), before) : processor->getSlot (3).used;
        EXPECT_EQ (clicked, c.clicks) << c.what;
        EXPECT_FALSE (processor->getSlot (4).used) << c.what;
        EXPECT_EQ (processor->getSequence().count, 0) << c.what;
    }
}

TEST_F (SlotClicks, HistoryButtonsStepThroughTheRollHistory)
{
    // A fresh processor holds one pattern: both ways are closed.
    page->timerCallback();
    EXPECT_FALSE (page->getBackButton().isEnabled());
    EXPECT_FALSE (page->getForwardButton().isEnabled());
    EXPECT_EQ (processor->getHistoryPositionText(), "pattern 1 of 1");

    const auto first = processor->getPattern();
    processor->rollPattern();
    const auto second = processor->getPattern();
    page->timerCallback();
    EXPECT_TRUE (page->getBackButton().isEnabled());
    EXPECT_FALSE (page->getForwardButton().isEnabled());

    page->getBackButton().triggerClick();
    pump (10);
    EXPECT_TRUE (Pattern::equals (processor->getPattern(), first));
    EXPECT_EQ (processor->getHistoryPositionText(), "pattern 1 of 2");
    EXPECT_FALSE (page->getBackButton().isEnabled());
    EXPECT_TRUE (page->getForwardButton().isEnabled());

    page->getForwardButton().triggerClick();
    pump (10);
    EXPECT_TRUE (Pattern::equals (processor->getPattern(), second));
    EXPECT_EQ (processor->getHistoryPositionText(), "pattern 2 of 2"); // no push on the way
}

TEST_F (SlotClicks, FlashLastsFortyFiveTicks)
{
    page->flashMessage ("hello", 5);
    for (int i = 0; i < 44; ++i)
        page->timerCallback();
    EXPECT_EQ (page->getFlashText(), "hello");
    page->timerCallback();
    EXPECT_TRUE (page->getFlashText().isEmpty());
    EXPECT_EQ (page->getFlashSlot(), -1);
}

TEST_F (SlotClicks, ControlsAreBoundToTheirParameters)
{
    auto& box = page->getQuantizeBox();
    ASSERT_EQ (box.getNumItems(), 3);
    EXPECT_EQ (box.getItemText (0), "recall now");
    EXPECT_EQ (box.getItemText (2), "recall on next 2 bars");
    box.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_NEAR (plainValue ("recallQuantize"), 2.0f, 1e-6f);

    GestureRecorder recorder (*processor);
    page->getPlayLamp().triggerClick();
    pump (10);
    EXPECT_NEAR (plainValue ("sequence"), 1.0f, 1e-6f);
    EXPECT_TRUE (recorder.gesturesPaired());
    EXPECT_FALSE (page->getPlayLamp().getWantsKeyboardFocus());
}
