// The sequence lane through real mouse events: drags from the slots, drags of
// entries, clicks on "+" and on an entry's bars, checked against the
// processor's sequence after each gesture.

#include "ui/patterns/PatternsPageFixture.h"

using namespace tw::test;
namespace spot = tw::test::patternsSpot;

namespace
{
// Slots 1 to 4 are filled so that they can be dragged. Slot 10 is left unused for the case that
// drags an empty slot.
struct LaneGestures : PatternsPageFixture
{
    void SetUp() override
    {
        PatternsPageFixture::SetUp();
        fillSlots (4);
    }
};

// awayAbove is 23 px above the lane, which counts as off the lane. bandAbove at 22 px still counts
// as in it.
const juce::Point<float> awayAbove { spot::laneX + 100.0f, spot::laneY - 23.0f };
// x = laneX + 66 falls in gap 1: the entry dropped here in the table ends up second, giving {0, 2,
// 1}.
const juce::Point<float> bandAbove { spot::laneX + 64.0f + 2.0f, spot::laneY - 22.0f };
} // namespace

TEST_F (LaneGestures, DragTable)
{
    struct Case
    {
        const char* what;
        std::vector<int> start;
        juce::Point<float> from, to;
        std::vector<int> expected;
    };
    // Dropping an entry in the gap right after itself changes nothing: entry 1 into gap 1 leaves
    // {0, 1, 2}.
    const std::vector<Case> cases = {
        { "slot 4 into an empty lane", {}, spot::slot (3), spot::gap (0), { 3 } },
        { "slot 3 between entries 1 and 2", { 0, 1, 2 }, spot::slot (2), spot::gap (1), { 0, 2, 1, 2 } },
        { "slot 2 at the end", { 0, 1, 2 }, spot::slot (1), spot::gap (3), { 0, 1, 2, 1 } },
        { "slot released away from the lane", { 0, 1 }, spot::slot (1), awayAbove, { 0, 1 } },
        { "empty slot cannot be dragged", { 0 }, spot::slot (10), spot::gap (1), { 0 } },
        { "entry 1 of 3 to after entry 3", { 0, 1, 2 }, spot::entry (0), spot::gap (3), { 1, 2, 0 } },
        { "entry 1 of 3 to before entry 2", { 0, 1, 2 }, spot::entry (0), spot::gap (1), { 0, 1, 2 } },
        { "entry 3 to the front", { 0, 1, 2 }, spot::entry (2), spot::gap (0), { 2, 0, 1 } },
        { "entry dropped inside the band above", { 0, 1, 2 }, spot::entry (2), bandAbove, { 0, 2, 1 } },
        { "entry dragged out is removed", { 0, 1, 2 }, spot::entry (1), awayAbove, { 0, 2 } },
        { "last entry dragged out", { 3 }, spot::entry (0, true), { 700.0f, 700.0f }, {} },
    };
    for (const auto& c : cases)
    {
        Sequence s;
        // Each case starts from a fresh sequence of 4-bar entries, so earlier cases leave no
        // trace.
        for (int slot : c.start)
            s.entries[s.count++] = { slot, 4 };
        processor->setSequence (s);

        // The drag is made of 6 moves, so the page sees real drag events and not a single jump.
        MouseDriver (*page).dragFromTo (c.from, c.to, 6);
        EXPECT_EQ (sequenceSlots(), c.expected) << c.what;
        // Slot 10 stays unused, so neither the drag nor a click on the empty slot saved into it.
        EXPECT_FALSE (processor->getSlot (10).used) << c.what; // the empty slot was not clicked either
    }
}

TEST_F (LaneGestures, DroppedSlotsPlayTwoBarsAndMovedEntriesKeepTheirLength)
{
    setSequenceOfSlots ({ 0, 1 });
    auto s = processor->getSequence();
    s.entries[1].bars = 16;
    processor->setSequence (s);

    // Trace: {0, 1} becomes {2, 0, 1} with slot 3 in front. The 16-bar entry is then third, and
    // moving it to the front gives {1, 2, 0}.
    MouseDriver (*page).dragFromTo (spot::slot (2), spot::gap (0));
    MouseDriver (*page).dragFromTo (spot::entry (2), spot::gap (0)); // the 16-bar entry, now third
    const auto& after = processor->getSequence();
    ASSERT_EQ (sequenceSlots(), (std::vector<int> { 1, 2, 0 }));
    EXPECT_EQ (after.entries[0].bars, 16);
    // The dropped slot got 2 bars, and the moved entry kept its 16.
    EXPECT_EQ (after.entries[1].bars, 2);
}

TEST_F (LaneGestures, PlusAppendsTheCurrentSlotOrSlotOne)
{
    // On an empty lane, entry 0's spot is the "+" tile, which appends slot 1 with 2 bars.
    MouseDriver (*page).click (spot::entry (0));
    ASSERT_EQ (sequenceSlots(), (std::vector<int> { 0 }));
    EXPECT_EQ (processor->getSequence().entries[0].bars, 2);

    processor->recallSlot (2); // stopped: slot 3 becomes the current one
    MouseDriver (*page).click (spot::entry (1));
    EXPECT_EQ (sequenceSlots(), (std::vector<int> { 0, 2 }));

    // Pressed on "+" but released elsewhere: nothing.
    MouseDriver mouse (*page);
    mouse.press (spot::entry (2));
    // A press on "+" counts only if it is released there as well.
    mouse.release (spot::entry (2) + juce::Point<float> (0.0f, 40.0f));
    EXPECT_EQ (processor->getSequence().count, 2);
}

TEST_F (LaneGestures, ClickingAnEntrysBarsStepsItsLength)
{
    setSequenceOfSlots ({ 1, 2 });
    std::vector<int> lengths;
    for (int i = 0; i < 5; ++i)
    {
        MouseDriver (*page).click (spot::entry (1, true));
        lengths.push_back (processor->getSequence().entries[1].bars);
    }
    // Each click steps through 4, 8, 16 and then back to 2. The other entry keeps its 2 bars.
    EXPECT_EQ (lengths, (std::vector<int> { 4, 8, 16, 2, 4 }));
    EXPECT_EQ (processor->getSequence().entries[0].bars, 2);
}

TEST_F (LaneGestures, FullLaneRefusesMoreAndHasNoPlusTile)
{
    Sequence full;
    for (int i = 0; i < 16; ++i)
        full.entries[full.count++] = { i % 4, 2 };
    processor->setSequence (full);

    MouseDriver (*page).dragFromTo (spot::slot (1), spot::gap (5));
    EXPECT_EQ (processor->getSequence().count, 16);
    // The full lane refuses the drop, flashes the reason and marks no slot (-1).
    EXPECT_EQ (page->getFlashText(), "the sequence is full (16 entries)");
    EXPECT_EQ (page->getFlashSlot(), -1);

    // Where a seventeenth tile would be, inside the panel: nothing at all.
    MouseDriver (*page).click (spot::entry (16));
    EXPECT_EQ (processor->getSequence().count, 16);
    // A click where a seventeenth tile would be is not taken as a press outside the panel, so no
    // close is requested.
    EXPECT_EQ (closeRequests, 0);
}
