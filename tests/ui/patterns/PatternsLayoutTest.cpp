#include "ui/pages/patterns/PatternsLayout.h"
#include "ui/pages/patterns/SequenceEdits.h"

#include <gtest/gtest.h>

namespace geometry = tw::ui::patternsGeometry;
namespace edits = tw::ui::sequenceEdits;
using R = juce::Rectangle<int>;

// At the design size the panel is 1120 x 420 centred: (120, 178); inside it
// x0 = 138 and the inner width 1084. Every rectangle below follows from the
// row heights 30 + 12, 26 + 6, 112, 24, 26 + 6, 52.
TEST (PatternsLayout, DesignSizeRectangles)
{
    const auto l = tw::ui::PatternsLayout::forSize (1360, 776);
    EXPECT_EQ (l.panel, R (120, 178, 1120, 420));
    EXPECT_EQ (l.closeButton, R (1152, 192, 70, 26));
    EXPECT_EQ (l.backButton, R (248, 192, 32, 26));
    EXPECT_EQ (l.forwardButton, R (284, 192, 32, 26));
    EXPECT_EQ (l.historyArea, R (324, 190, 160, 30));
    EXPECT_EQ (l.storeLamp, R (208, 232, 90, 22));
    EXPECT_EQ (l.quantizeBox, R (1032, 233, 190, 24));
    EXPECT_EQ (l.slotGrid, R (138, 264, 1084, 112));
    EXPECT_EQ (l.playLamp, R (218, 400, 110, 22));
    EXPECT_EQ (l.lane, R (138, 432, 1084, 52));
}

TEST (PatternsLayout, SmallPageShrinksTheLowerRowsFirst)
{
    // 240 high: the panel is 200 high, inner 176: header 30 + 12, row 26 + 6,
    // grid 102 of its 112, nothing left for the sequence rows.
    const auto l = tw::ui::PatternsLayout::forSize (600, 240);
    EXPECT_EQ (l.panel.getHeight(), 200);
    EXPECT_EQ (l.slotGrid.getHeight(), 176 - 30 - 12 - 26 - 6);
    EXPECT_EQ (l.lane.getHeight(), 0);
    EXPECT_EQ (l.playLamp.getHeight(), 0);
    // Nothing reaches below the panel.
    EXPECT_LE (l.lane.getBottom(), l.panel.getBottom());

    const auto tiny = tw::ui::PatternsLayout::forSize (10, 10);
    EXPECT_GE (tiny.panel.getWidth(), 0);
    EXPECT_GE (tiny.slotGrid.getHeight(), 0);
}

TEST (PatternsLayout, SlotTilesAreTwoRowsOfEight)
{
    const R grid (138, 264, 1084, 112); // tiles (1084 - 56) / 8 = 128 by (112 - 8) / 2 = 52
    EXPECT_EQ (geometry::slotTile (grid, 0), R (138, 264, 128, 52));
    EXPECT_EQ (geometry::slotTile (grid, 7), R (138 + 7 * 136, 264, 128, 52));
    EXPECT_EQ (geometry::slotTile (grid, 8), R (138, 324, 128, 52));
    EXPECT_EQ (geometry::slotTile (grid, 13), R (138 + 5 * 136, 324, 128, 52));

    EXPECT_EQ (geometry::slotAt (grid, { 138, 264 }), 0);
    EXPECT_EQ (geometry::slotAt (grid, { 266, 300 }), -1); // the gap after tile 0
    EXPECT_EQ (geometry::slotAt (grid, { 274, 300 }), 1);
    EXPECT_EQ (geometry::slotAt (grid, { 200, 318 }), -1); // the gap between the rows
    EXPECT_EQ (geometry::slotAt (grid, { 1217, 375 }), 15); // the last tile ends at 1218, short of the grid
    EXPECT_EQ (geometry::slotAt (grid, { 1219, 375 }), -1);
}

TEST (PatternsLayout, InsertIndexTable)
{
    const R lane (138, 432, 1084, 52);
    struct Case
    {
        int x, y, count, expected;
    };
    const Case cases[] = {
        { 138, 458, 3, 0 },          // the lane's left edge
        { 137, 458, 3, -1 },         // left of the lane
        { 138 + 64 + 31, 458, 3, 1 },  // (95 / 64) = 1.48 rounds to 1
        { 138 + 64 + 33, 458, 3, 2 },  // 1.52 rounds to 2
        { 138 + 900, 458, 3, 3 },    // far right: clamped to the count
        { 138 + 1083, 458, 16, 16 }, // the lane's last pixel
        { 138 + 1084, 458, 16, -1 }, // past the lane (1084 > 1024, so the lane's width counts)
        { 200, 432 - 22, 3, 1 },     // top of the band above the lane
        { 200, 432 - 23, 3, -1 },
        { 200, 484 + 21, 3, 1 },     // last row of the band below
        { 200, 484 + 22, 3, -1 },
        { 300, 458, 0, 0 },          // an empty lane takes everything at 0
    };
    for (const auto& c : cases)
        EXPECT_EQ (geometry::insertIndex (lane, c.count, { c.x, c.y }), c.expected) << c.x << ", " << c.y;

    // A narrow lane still catches drops across the 1024 px of tiles.
    EXPECT_EQ (geometry::insertIndex (R (0, 0, 100, 52), 16, { 1000, 20 }), 16);
    EXPECT_EQ (geometry::insertIndex (R (0, 0, 100, 52), 16, { 1024, 20 }), -1);
}

TEST (PatternsLayout, LaneHoldsSixteenTilesAtMost)
{
    EXPECT_TRUE (geometry::laneTileExists (15));
    EXPECT_FALSE (geometry::laneTileExists (16));
    EXPECT_EQ (geometry::laneTile (R (138, 432, 1084, 52), 3), R (138 + 192, 432, 60, 52));
}

namespace
{
Sequence ofSlots (std::initializer_list<int> slots)
{
    Sequence s;
    for (int slot : slots)
        s.entries[s.count++] = { slot, 2 };
    return s;
}

std::vector<int> slotsOf (const Sequence& s)
{
    std::vector<int> out;
    for (int i = 0; i < s.count; ++i)
        out.push_back (s.entries[i].slot);
    return out;
}
} // namespace

TEST (SequenceEdits, DropTable)
{
    struct Case
    {
        int from, gap;
        std::vector<int> expected;
    };
    // Entries hold slots 10, 11, 12, 13; gaps are measured with the dragged
    // entry still in place.
    const Case cases[] = {
        { 0, 4, { 11, 12, 13, 10 } }, // to the end
        { 0, 1, { 10, 11, 12, 13 } }, // just after itself: no change
        { 0, 0, { 10, 11, 12, 13 } }, // just before itself: no change
        { 0, 2, { 11, 10, 12, 13 } },
        { 3, 0, { 13, 10, 11, 12 } }, // to the front
        { 2, 1, { 10, 12, 11, 13 } },
        { 1, -1, { 10, 12, 13 } },    // away from the lane: removed
        { 3, -1, { 10, 11, 12 } },
    };
    for (const auto& c : cases)
    {
        auto s = ofSlots ({ 10, 11, 12, 13 });
        s.entries[c.from].bars = 8; // the moved entry keeps its length
        EXPECT_TRUE (edits::dropEntry (s, c.from, c.gap));
        EXPECT_EQ (slotsOf (s), c.expected) << "from " << c.from << " to gap " << c.gap;
        if (c.gap >= 0)
        {
            for (int i = 0; i < s.count; ++i)
                EXPECT_EQ (s.entries[i].bars, s.entries[i].slot == 10 + c.from ? 8 : 2);
        }
    }

    auto s = ofSlots ({ 1, 2 });
    EXPECT_FALSE (edits::dropEntry (s, 2, 0)); // no such entry
    EXPECT_EQ (slotsOf (s), (std::vector<int> { 1, 2 }));
}

TEST (SequenceEdits, InsertRefusesASeventeenthEntry)
{
    auto s = ofSlots ({ 0, 1, 2 });
    EXPECT_TRUE (edits::insertEntry (s, 1, 9));
    EXPECT_EQ (slotsOf (s), (std::vector<int> { 0, 9, 1, 2 }));
    EXPECT_EQ (s.entries[1].bars, 2);

    auto full = ofSlots ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 });
    EXPECT_FALSE (edits::insertEntry (full, 3, 7));
    EXPECT_EQ (full.count, 16);
    EXPECT_EQ (full.entries[3].slot, 3);
}

TEST (SequenceEdits, BarsStepAroundAndRemovalShiftsLeft)
{
    int bars = 2;
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i)
        seen.push_back (bars = edits::nextBars (bars));
    EXPECT_EQ (seen, (std::vector<int> { 4, 8, 16, 2, 4 }));
    // A length the player reads as 2 bars steps on like 2, never stalls.
    EXPECT_EQ (edits::nextBars (0), 4);
    EXPECT_EQ (edits::nextBars (-3), 4);
    EXPECT_EQ (edits::nextBars (32), 2);

    auto s = ofSlots ({ 4, 5, 6 });
    EXPECT_TRUE (edits::removeEntry (s, 0));
    EXPECT_EQ (slotsOf (s), (std::vector<int> { 5, 6 }));
    EXPECT_FALSE (edits::removeEntry (s, 2));
    EXPECT_TRUE (edits::swapEntries (s, 0, 1));
    EXPECT_EQ (slotsOf (s), (std::vector<int> { 6, 5 }));
    EXPECT_FALSE (edits::swapEntries (s, -1, 0));
}
