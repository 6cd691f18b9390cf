// The patterns page in a real window: keyboard focus, the popup menus of the
// slots and the lane, and the question before a file is replaced, all with
// input taking JUCE's own path through the window.

#include "ui/patterns/PatternsPageFixture.h"

using namespace tw::test;
namespace spot = tw::test::patternsSpot;

namespace
{
struct PatternsWindow : PatternsPageFixture
{
    std::unique_ptr<WindowBench> bench;

    void SetUp() override
    {
        PatternsPageFixture::SetUp();
        bench = std::make_unique<WindowBench> (*page);
        page->grabKeyboardFocus();
        pump (30);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pump (30);
        bench.reset();
        PatternsPageFixture::TearDown();
    }

    void click (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        bench->mouseDown (p, mods);
        bench->mouseUp (p);
        pump (30);
    }

    static bool menuOpen() { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }
};
} // namespace

TEST_F (PatternsWindow, EscapeReachesThePageAfterClicksOnItsControls)
{
    ASSERT_TRUE (page->hasKeyboardFocus (true));
    click (page->getStoreLamp().getBounds().toFloat().getTopLeft() + juce::Point<float> (20.0f, 11.0f));
    EXPECT_TRUE (page->getStoreLamp().getToggleState());
    click (page->getBackButton().getBounds().getCentre().toFloat());
    EXPECT_TRUE (page->hasKeyboardFocus (true)); // the program's buttons leave the focus where it was

    EXPECT_TRUE (bench->key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closeRequests, 1);
}

TEST_F (PatternsWindow, SlotClickAndDragThroughTheWindow)
{
    click (spot::slot (5));
    EXPECT_TRUE (processor->getSlot (5).used);

    bench->mouseDown (spot::slot (5));
    for (int i = 1; i <= 6; ++i)
        bench->mouseDrag (spot::slot (5) + (spot::gap (0) - spot::slot (5)) * ((float)i / 6.0f));
    bench->mouseUp (spot::gap (0));
    pump (20);
    ASSERT_EQ (sequenceSlots(), (std::vector<int> { 5 }));
}

TEST_F (PatternsWindow, RightClicksOpenTheSlotAndEntryMenus)
{
    click (spot::slot (0), juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (menuOpen());
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    pump (50);
    EXPECT_EQ (processor->getSequence().count, 0);
    EXPECT_FALSE (processor->getSlot (0).used); // the right click stored nothing

    setSequenceOfSlots ({ 0, 1 });
    click (spot::entry (1)); // the upper half: its number
    EXPECT_TRUE (menuOpen());
    juce::PopupMenu::dismissAllActiveMenus();
    pump (50);

    click (spot::entry (1), juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (menuOpen());
    juce::PopupMenu::dismissAllActiveMenus();
    pump (50);
    EXPECT_EQ (sequenceSlots(), (std::vector<int> { 0, 1 })); // dismissed menus change nothing
    EXPECT_EQ (closeRequests, 0);
}

TEST_F (PatternsWindow, TheReplaceQuestionTakesTheKeys)
{
    processor->saveSlot (3);
    const auto target = patternFolder().getChildFile ("taken.twpattern");
    target.replaceWithText ("before");

    page->savePatternFileFromSlot (3, target);
    pump (30);
    auto* question = page->getOpenQuestion();
    ASSERT_NE (question, nullptr);
    EXPECT_TRUE (question->hasKeyboardFocus (true));

    // Escape answers the question; it does not close the page.
    bench->key (juce::KeyPress (juce::KeyPress::escapeKey));
    pump (50);
    EXPECT_EQ (closeRequests, 0);
    EXPECT_EQ (page->getOpenQuestion(), nullptr);
    EXPECT_EQ (target.loadFileAsString(), "before");
    EXPECT_TRUE (page->hasKeyboardFocus (true)); // back to the page

    page->savePatternFileFromSlot (3, target);
    pump (30);
    bench->key (juce::KeyPress (juce::KeyPress::returnKey));
    pump (50);
    EXPECT_NE (target.loadFileAsString(), "before");
    EXPECT_EQ (processor->getSlot (3).name, "taken");
}
