// How the page asks to be closed, and what its picture shows, probed at
// design coordinates worked out from the page's measures.

#include "ui/patterns/PatternsPageFixture.h"

using namespace tw::test;
namespace spot = tw::test::patternsSpot;
namespace palette = tw::ui::palette;

namespace
{
struct CloseRules : PatternsPageFixture
{
};

juce::Colour over (juce::Colour top, juce::Colour under)
{
    return under.overlaidWith (top);
}
} // namespace

TEST_F (CloseRules, EscapeWithoutModifiersOnly)
{
    struct Case
    {
        juce::ModifierKeys mods;
        bool closes;
    };
    const Case cases[] = {
        { {}, true },
        { juce::ModifierKeys::shiftModifier, false },
        { juce::ModifierKeys::ctrlModifier, false },
        { juce::ModifierKeys::altModifier, false },
    };
    for (const auto& c : cases)
    {
        closeRequests = 0;
        const bool used = page->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, c.mods, 0));
        EXPECT_EQ (closeRequests, c.closes ? 1 : 0);
        EXPECT_EQ (used, c.closes);
    }
    EXPECT_FALSE (page->keyPressed (juce::KeyPress ('p')));

    page->onClose = nullptr; // nobody to ask: the key travels on
    EXPECT_FALSE (page->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST_F (CloseRules, CloseButtonAndPressesOutsideThePanel)
{
    page->getCloseButton().triggerClick();
    pump (10);
    EXPECT_EQ (closeRequests, 1);

    MouseDriver mouse (*page);
    mouse.click ({ 60.0f, 60.0f }); // dimmed area
    EXPECT_EQ (closeRequests, 2);
    mouse.click ({ 700.0f, 560.0f }); // the panel's empty lower part
    mouse.click ({ 200.0f, 320.0f }); // the gap between two slot rows
    EXPECT_EQ (closeRequests, 2);
    mouse.click ({ 1300.0f, 450.0f }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (closeRequests, 3);
}

TEST_F (CloseRules, OwnerClosesInALaterMessage)
{
    // The owner's way: post the close; the page outlives the handler that asked.
    page->onClose = [this]
    {
        juce::MessageManager::callAsync ([this] { page.reset(); });
    };
    page->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_NE (page, nullptr);
    MouseDriver (*page).click ({ 20.0f, 20.0f }); // a second ask before the first arrives
    ASSERT_NE (page, nullptr);
    pump (30);
    EXPECT_EQ (page, nullptr);
}

TEST_F (CloseRules, PictureProbes)
{
    fillSlots (3);
    processor->recallSlot (1); // slot 2 current
    setSequenceOfSlots ({ 0, 9 });
    processor->status.sequenceEntry.store (0);

    const auto image = snapshot (*page);
    const auto dim = palette::screenDeep.withAlpha (0.6f);
    EXPECT_TRUE (colourNear (pixelAt (image, 40, 40), dim));
    EXPECT_TRUE (colourNear (pixelAt (image, 700, 560), palette::panel));
    // The panel's 2 px outline straddles its edge at x = 120.
    EXPECT_TRUE (colourNear (pixelAt (image, 120, 400), palette::screenDeep, 40));

    // Tiles: a used one is `screen` (right of its texts), an empty one
    // screenDeep at 0.35 over the panel; the current slot has an amber rim.
    const float rightEdge = spot::gridX + spot::tileW - 6.0f, midY = spot::gridY + 26.0f;
    EXPECT_TRUE (colourNear (pixelAt (image, rightEdge, midY), palette::screen));
    EXPECT_TRUE (colourNear (pixelAt (image, rightEdge + 5 * 136.0f, midY), over (palette::screenDeep.withAlpha (0.35f), palette::panel)));
    EXPECT_TRUE (colourNear (pixelAt (image, spot::gridX + 136.0f + 1.0f, midY), palette::amber, 12));
    EXPECT_TRUE (colourNear (pixelAt (image, spot::gridX + 1.0f, midY), palette::screen, 12));

    // Lane: the playing entry's amber rim, the entry of an empty slot filled
    // like any other, the "+" tile after them on the panel.
    const float laneMid = spot::laneY + 26.0f;
    EXPECT_TRUE (colourNear (pixelAt (image, spot::laneX + 1.0f, laneMid), palette::amber, 12));
    EXPECT_TRUE (colourNear (pixelAt (image, spot::laneX + 64.0f + 1.0f, laneMid), palette::screen, 12));
    EXPECT_TRUE (colourNear (pixelAt (image, spot::laneX + 128.0f + 30.0f, spot::laneY + 8.0f), palette::panel));
}

TEST_F (CloseRules, FlashOutlineBlinksEveryThreeTicks)
{
    processor->saveSlot (4);
    page->flashMessage ("this pattern is already in slot 5", 4);
    const juce::Point<float> rim { spot::gridX + 4 * 136.0f + 1.0f, spot::gridY + 26.0f };
    std::vector<bool> lit;
    for (int tick = 0; tick < 7; ++tick)
    {
        lit.push_back (coloursNear (pixelAt (snapshot (*page), rim.x, rim.y), palette::coral, 12));
        page->timerCallback();
    }
    EXPECT_EQ (lit, (std::vector<bool> { true, true, true, false, false, false, true }));
}

TEST_F (CloseRules, DragShowsTheInsertionBarOrTheRemoveHint)
{
    fillSlots (2);
    setSequenceOfSlots ({ 0, 1 });
    MouseDriver mouse (*page);
    mouse.press (spot::entry (0));
    mouse.drag (spot::gap (2) + juce::Point<float> (0.0f, 10.0f));

    // The bar spans lane.x + 64e - 3.5 .. + 3, from 4 above the lane to 4 below.
    auto image = snapshot (*page);
    EXPECT_TRUE (colourNear (pixelAt (image, spot::laneX + 128.0f - 2.0f, spot::laneY - 2.0f), palette::amber, 12));
    EXPECT_TRUE (colourNear (pixelAt (image, spot::laneX + 64.0f - 2.0f, spot::laneY - 2.0f), palette::panel));

    // Far off the lane: no bar, "release to remove" in coral below it.
    mouse.drag ({ 700.0f, 300.0f });
    image = snapshot (*page);
    EXPECT_TRUE (colourNear (pixelAt (image, spot::laneX + 128.0f - 2.0f, spot::laneY - 2.0f), palette::panel));
    int coralPixels = 0;
    for (int x = 138; x < 260; ++x)
        for (int y = 488; y < 504; ++y)
            coralPixels += coloursNear (image.getPixelAt (x, y), palette::coral, 40) ? 1 : 0;
    EXPECT_GT (coralPixels, 20);
    mouse.release ({ 700.0f, 300.0f });
    EXPECT_EQ (sequenceSlots(), (std::vector<int> { 1 }));
}

TEST_F (CloseRules, TimerRepaintsOnlyWhatChanged)
{
    const auto layout = tw::ui::PatternsLayout::forSize (1360, 776);
    auto repainted = [this] (juce::Point<int> p)
    {
        page->timerCallback();
        return page->getLastTickRepaint().containsPoint (p);
    };
    const juce::Point<int> slotTile (200, 290), laneTile (160, 450), history (330, 205), title (150, 205);

    page->timerCallback(); // the first tick sees everything as new
    page->timerCallback();
    EXPECT_TRUE (page->getLastTickRepaint().isEmpty());

    // Something changed outside the page (a MIDI save, a state load, the player).
    processor->saveSlot (0);
    EXPECT_TRUE (repainted (slotTile));
    EXPECT_FALSE (page->getLastTickRepaint().containsPoint (laneTile));
    EXPECT_FALSE (page->getLastTickRepaint().containsPoint (title));

    setSequenceOfSlots ({ 0 });
    EXPECT_TRUE (repainted (laneTile));
    processor->status.sequenceEntry.store (0);
    EXPECT_TRUE (repainted (laneTile));
    processor->rollPattern();
    EXPECT_TRUE (repainted (history));
    EXPECT_TRUE (page->getLastTickRepaint().getBounds().getBottom() <= layout.lane.getBottom() + 22);

    // A blinking flash repaints the slots every third tick, and nothing else.
    page->flashMessage ("x", 3);
    std::vector<bool> ticks;
    for (int i = 0; i < 7; ++i)
        ticks.push_back (repainted (slotTile));
    int changes = 0;
    for (bool t : ticks)
        changes += t ? 1 : 0;
    EXPECT_GE (changes, 2);
    EXPECT_LE (changes, 4);
    EXPECT_FALSE (page->getLastTickRepaint().containsPoint (laneTile));
}
