// The step grid's snare, ratchet and glitch rows under real mouse events:
// what each click and drag leaves in the processor's pattern, and that every
// gesture is one history entry and one onEdit call.

#include "ui/interaction/GridFixture.h"

using namespace gridtest;

namespace
{
using RowGestures = GridFixture;
} // namespace

TEST_F (RowGestures, SnareClicksCycleKnobSnareGhostNoneAndAltResets)
{
    const int step = 5;
    ASSERT_EQ (pattern().snarePick[step], 0);
    // Each click moves one place along knob (0), snare (1), ghost (2), none (3).
    const int expected[] = { 1, 2, 3, 0, 1, 2 };
    for (int i = 0; i < 6; ++i)
    {
        mouse->click ({ xOf (step), snareY });
        EXPECT_EQ (pattern().snarePick[step], expected[i]) << "click " << i + 1;
        EXPECT_EQ (historyAdded(), i + 1);
        EXPECT_EQ (edits, i + 1);
    }
    mouse->click ({ xOf (step), snareY }, alt);
    EXPECT_EQ (pattern().snarePick[step], 0);
    EXPECT_EQ (historyAdded(), 7);
    EXPECT_EQ (edits, 7);
}

TEST_F (RowGestures, SnareDragPaintsTheFirstPickOverEveryStepCrossedWithOneHistoryEntry)
{
    mouse->press ({ xOf (2), snareY });
    // One fast move from step 2 to step 9 still sets every step between.
    mouse->drag ({ xOf (9), snareY });
    EXPECT_EQ (historyAdded(), 0) << "no history while dragging";
    mouse->drag ({ xOf (7), snareY });
    mouse->release ({ xOf (7), snareY });

    const auto p = pattern();
    for (int s = 0; s < 32; ++s)
        EXPECT_EQ (p.snarePick[s], s >= 2 && s <= 9 ? 1 : 0) << "step " << s;
    EXPECT_EQ (historyAdded(), 1);
    EXPECT_EQ (edits, 1);
}

TEST_F (RowGestures, RatchetClicksStepOneToEightAndRoundAgain)
{
    const int step = 12;
    ASSERT_LE (pattern().ratchets[step], 1);
    const int expected[] = { 2, 3, 4, 5, 6, 7, 8, 1, 2 };
    for (int i = 0; i < 9; ++i)
    {
        mouse->click ({ xOf (step), ratchetY });
        EXPECT_EQ (pattern().ratchets[step], expected[i]) << "click " << i + 1;
        EXPECT_EQ (historyAdded(), i + 1);
        EXPECT_EQ (edits, i + 1);
    }
}

TEST_F (RowGestures, RatchetDragSetsTheCountTenPixelsAHitWithinOneToEight)
{
    struct Case
    {
        int start;
        float pixelsUp;
        int count;
    };
    // Truncated toward zero: 25 px up adds two hits, -25 px takes two; 9 px moves
    // no count, so the release counts as a click and steps it by one.
    const Case cases[] = { { 3, 25.0f, 5 },  { 3, 9.0f, 4 },   { 3, -25.0f, 1 },
                           { 6, -25.0f, 4 }, { 3, 200.0f, 8 }, { 2, -200.0f, 1 } };
    const int step = 20;
    for (const auto& c : cases)
    {
        processor->setRatchets (step, c.start, false);
        const int historyAtStart = historySize();
        const int editsAtStart = edits;
        // The row is 16 px high: a drag leaves it, and still sets the count.
        mouse->dragFromTo ({ xOf (step), ratchetY }, { xOf (step), ratchetY - c.pixelsUp }, 5);
        EXPECT_EQ (pattern().ratchets[step], c.count) << c.start << " dragged " << c.pixelsUp;
        EXPECT_EQ (historySize() - historyAtStart, 1);
        EXPECT_EQ (edits - editsAtStart, 1);
    }
}

TEST_F (RowGestures, AltClickOnARatchetCellGoesBackToOneHit)
{
    processor->setRatchets (7, 6, false);
    mouse->click ({ xOf (7), ratchetY }, alt);
    EXPECT_EQ (pattern().ratchets[7], 1);
    EXPECT_EQ (historyAdded(), 1);
    EXPECT_EQ (edits, 1);
}

TEST_F (RowGestures, GlitchClicksCycleSixKindsAndALockedPickContinuesUnlocked)
{
    const int step = 3;
    const int expected[] = { 1, 2, 3, 4, 5, 0 };
    for (int i = 0; i < 6; ++i)
    {
        mouse->click ({ xOf (step), glitchY });
        EXPECT_EQ (pattern().glitchPick[step], expected[i]) << "click " << i + 1;
    }
    EXPECT_EQ (historyAdded(), 6);
    EXPECT_EQ (edits, 6);

    // A step locked as stutter (bit 7 set by lock all) becomes an unlocked pitch pick.
    auto locked = pattern();
    locked.glitchPick[10] = 0x80 | 1;
    processor->setPattern (locked);
    mouse->click ({ xOf (10), glitchY });
    EXPECT_EQ (pattern().glitchPick[10], 2);

    mouse->click ({ xOf (10), glitchY }, alt);
    EXPECT_EQ (pattern().glitchPick[10], 0);
}

TEST_F (RowGestures, GlitchDragPaintsAndTheRowHoverIsExposed)
{
    mouse->press ({ xOf (20), glitchY });
    mouse->drag ({ xOf (14), glitchY });
    mouse->release ({ xOf (14), glitchY });
    const auto p = pattern();
    for (int s = 0; s < 32; ++s)
        EXPECT_EQ (p.glitchPick[s], s >= 14 && s <= 20 ? 1 : 0) << "step " << s;
    EXPECT_EQ (historyAdded(), 1);
    EXPECT_EQ (edits, 1);

    mouse->move ({ xOf (9), glitchY });
    EXPECT_EQ (grid->hoveredGlitchStep, 9);
    EXPECT_EQ (grid->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    mouse->move ({ xOf (9), 100.0f });
    EXPECT_EQ (grid->hoveredGlitchStep, -1);
    mouse->move ({ xOf (4), glitchY });
    grid->mouseExit (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 2000.0f, 2000.0f }, {},
                                       1.0f, 0.0f, 0.0f, 0.0f, 0.0f, grid.get(), grid.get(), juce::Time(),
                                       { 2000.0f, 2000.0f }, juce::Time(), 1, false));
    EXPECT_EQ (grid->hoveredGlitchStep, -1);

    // The glitch keys of the main view go through setGlitch for that step.
    grid->setGlitch (9, 4, true);
    EXPECT_EQ (pattern().glitchPick[9], 4);
}

TEST_F (RowGestures, CursorsFollowTheRowUnderThePointer)
{
    struct Case
    {
        float y;
        bool drawMode;
        juce::ModifierKeys mods;
        juce::MouseCursor::StandardCursorType cursor;
    };
    const Case cases[] = {
        { ratchetY, false, {}, juce::MouseCursor::UpDownResizeCursor },
        { handleY, false, {}, juce::MouseCursor::LeftRightResizeCursor },
        { beatY, false, {}, juce::MouseCursor::LeftRightResizeCursor },
        { snareY, false, {}, juce::MouseCursor::NormalCursor },
        { 100.0f, false, {}, juce::MouseCursor::NormalCursor },
        { 100.0f, true, {}, juce::MouseCursor::CrosshairCursor },
        { 100.0f, false, juce::ModifierKeys::ctrlModifier, juce::MouseCursor::CrosshairCursor },
    };
    for (const auto& c : cases)
    {
        grid->drawMode = c.drawMode;
        mouse->move ({ xOf (6), c.y }, c.mods);
        EXPECT_EQ (grid->getMouseCursor(), juce::MouseCursor (c.cursor)) << "y " << c.y;
    }
}
