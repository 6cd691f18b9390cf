// The loop handles, the beat row and drawing in the step area under real
// mouse events: the loop parameters with paired host gestures, drawn levels
// computed from the bars' geometry, and one history entry per stroke.

#include "ui/interaction/GridFixture.h"

using namespace gridtest;

namespace
{
class LoopGestures : public GridFixture
{
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        recorder = std::make_unique<tw::test::GestureRecorder> (*processor);
    }
    void TearDown() override
    {
        recorder.reset();
        GridFixture::TearDown();
    }
    void setLoopParameters (int start, int end)
    {
        grid->setLoop (start, end);
        recorder->events.clear();
    }
    int beginsOf (const char* id) const { return recorder->eventsFor (id).indexOf (juce::String ("begin ") + id) >= 0; }

    std::unique_ptr<tw::test::GestureRecorder> recorder;
};

using Drawing = GridFixture;
} // namespace

TEST_F (LoopGestures, BeatRowDragSetsAWholeStepRangeFromTheAnchor)
{
    struct Case
    {
        int from, to;
        int start, end;
    };
    // The range covers whole steps from the press to the pointer, either way.
    const Case cases[] = { { 10, 5, 5, 11 }, { 4, 12, 4, 13 }, { 0, 31, 0, 32 } };
    for (const auto& c : cases)
    {
        setLoopParameters (0, 32);
        const int editsBefore = edits;
        mouse->dragFromTo ({ xOf (c.from), beatY }, { xOf (c.to), beatY }, 4);
        EXPECT_EQ (loopStart(), c.start) << c.from << " to " << c.to;
        EXPECT_EQ (loopEnd(), c.end) << c.from << " to " << c.to;
        EXPECT_TRUE (recorder->gesturesPaired());
        EXPECT_TRUE (beginsOf ("loopStart") && beginsOf ("loopEnd"));
        EXPECT_EQ (edits - editsBefore, 1);
    }
    EXPECT_EQ (historyAdded(), 0) << "the loop lives in parameters, not in the pattern";
}

TEST_F (LoopGestures, APressThatStaysInsideTheDeadZoneChangesNothing)
{
    // Without a loop, a click opens and closes both gestures and still reports the edit.
    mouse->click ({ xOf (10), beatY });
    EXPECT_EQ (loopStart(), 0);
    EXPECT_EQ (loopEnd(), 32);
    EXPECT_EQ (recorder->events,
               juce::StringArray ({ "begin loopStart", "begin loopEnd", "end loopStart", "end loopEnd" }));
    EXPECT_EQ (edits, 1);

    // 6 px inside the step: nothing; 7 px (still the same step): a one-step range.
    const float x = boundaryX (10) + 4.0f;
    mouse->dragFromTo ({ x, beatY }, { x + 6.0f, beatY }, 3);
    EXPECT_EQ (loopStart(), 0);
    EXPECT_EQ (loopEnd(), 32);
    mouse->dragFromTo ({ x, beatY }, { x + 7.0f, beatY }, 3);
    EXPECT_EQ (loopStart(), 10);
    EXPECT_EQ (loopEnd(), 11);
    EXPECT_TRUE (recorder->gesturesPaired());
}

TEST_F (LoopGestures, MovingARangeKeepsItsLengthAndStopsAtTheEnds)
{
    setLoopParameters (4, 12);
    // Grabbed at step 8 (4 into the range) and dragged far right: the start stops at 24.
    mouse->dragFromTo ({ xOf (8), beatY }, { xOf (31), beatY }, 6);
    EXPECT_EQ (loopStart(), 24);
    EXPECT_EQ (loopEnd(), 32);
    mouse->dragFromTo ({ xOf (28), beatY }, { xOf (0), beatY }, 6);
    EXPECT_EQ (loopStart(), 0);
    EXPECT_EQ (loopEnd(), 8);
    EXPECT_TRUE (recorder->gesturesPaired());
}

TEST_F (LoopGestures, EdgesMoveToTheNearestBoundaryAndNeverCross)
{
    struct Case
    {
        int grabBoundary;
        float toX;
        int start, end;
    };
    // Loop 8..16; a press within min(0.45 x 41.125, 8) = 8 px of an edge takes that edge.
    const Case cases[] = {
        { 8, boundaryX (3) + 10.0f, 3, 16 },   // start edge to boundary 3
        { 8, boundaryX (20), 15, 16 },         // start edge stops one step before the end
        { 16, boundaryX (22) - 12.0f, 8, 22 }, // end edge to boundary 22 (rounded)
        { 16, boundaryX (2), 8, 9 },           // end edge stops one step after the start
    };
    for (const auto& c : cases)
    {
        setLoopParameters (8, 16);
        mouse->dragFromTo ({ boundaryX (c.grabBoundary) + 6.0f, beatY }, { c.toX, beatY }, 5);
        EXPECT_EQ (loopStart(), c.start) << "grab " << c.grabBoundary;
        EXPECT_EQ (loopEnd(), c.end) << "grab " << c.grabBoundary;
        EXPECT_TRUE (recorder->gesturesPaired());
    }
}

TEST_F (LoopGestures, HandlesJumpToThePointerWithOneGestureEach)
{
    setLoopParameters (4, 28);
    // Nearer the end handle: only "loopEnd" moves, to the nearest boundary.
    mouse->dragFromTo ({ boundaryX (25), handleY }, { boundaryX (20) + 15.0f, handleY }, 3);
    EXPECT_EQ (loopEnd(), 20);
    EXPECT_EQ (loopStart(), 4);
    EXPECT_TRUE (recorder->eventsFor ("loopStart").isEmpty());
    EXPECT_EQ (recorder->eventsFor ("loopEnd")[0], "begin loopEnd");
    EXPECT_TRUE (recorder->gesturesPaired());
    EXPECT_EQ (edits, 1);

    // The start handle cannot pass the end.
    recorder->events.clear();
    mouse->dragFromTo ({ boundaryX (5), handleY }, { boundaryX (30), handleY }, 3);
    EXPECT_EQ (loopStart(), 19);
    EXPECT_EQ (loopEnd(), 20);
    EXPECT_TRUE (recorder->eventsFor ("loopEnd").isEmpty());
    EXPECT_TRUE (recorder->gesturesPaired());

    // Double-clicking the handle row brings the whole pattern back.
    mouse->doubleClick ({ boundaryX (12), handleY });
    EXPECT_EQ (loopStart(), 0);
    EXPECT_EQ (loopEnd(), 32);
    EXPECT_TRUE (recorder->gesturesPaired());
    EXPECT_EQ (historyAdded(), 0);
}

TEST_F (Drawing, NothingIsDrawnOutsideDrawModeWithoutCtrl)
{
    const auto before = pattern();
    mouse->dragFromTo ({ xOf (3), yForLevel (0.5f) }, { xOf (9), yForLevel (0.5f) });
    EXPECT_TRUE (Pattern::equals (pattern(), before));
    EXPECT_EQ (historyAdded(), 0);
    EXPECT_EQ (edits, 0);
}

TEST_F (Drawing, AFastStrokeSetsEveryStepItCrossesWithOneHistoryEntry)
{
    grid->drawMode = true;
    mouse->press ({ xOf (3), yForLevel (0.5f) });
    mouse->drag ({ xOf (12), yForLevel (0.5f) }); // one move over nine steps
    EXPECT_EQ (historyAdded(), 0);
    mouse->release ({ xOf (12), yForLevel (0.5f) });

    const auto p = pattern();
    for (int s = 0; s < 32; ++s)
    {
        if (s >= 3 && s <= 12)
            EXPECT_NEAR (p.drawnLevel[s], 0.5f, 1e-4f) << "step " << s;
        else
            EXPECT_EQ (p.drawnLevel[s], 0.0f) << "step " << s;
        EXPECT_FALSE (p.drawnOpen[s]);
    }
    EXPECT_EQ (historyAdded(), 1);
    EXPECT_EQ (edits, 1);
}

TEST_F (Drawing, LevelsFollowTheHeightDownToARest)
{
    struct Case
    {
        float y;
        float level;
    };
    // Level = (baseline - y) / (baseline - barsTop); below 0.04 or under the baseline: a rest.
    const Case cases[] = { { barsTop - 10.0f, 1.0f },
                           { yForLevel (0.75f), 0.75f },
                           { yForLevel (0.05f), 0.05f },
                           { yForLevel (0.03f), -1.0f },
                           { baseline + 1.0f, -1.0f } };
    grid->drawMode = true;
    int step = 0;
    for (const auto& c : cases)
    {
        mouse->click ({ xOf (step), c.y });
        EXPECT_NEAR (pattern().drawnLevel[step], c.level, 1e-4f) << "y " << c.y;
        ++step;
    }
    EXPECT_EQ (historyAdded(), 5);
    EXPECT_EQ (edits, 5);
}

TEST_F (Drawing, OpensNeedCtrlAltAtTheStartOrAStepAlreadyOpen)
{
    // Ctrl alone draws without draw mode; with Alt too the stroke draws open hats.
    mouse->dragFromTo ({ xOf (2), yForLevel (0.6f) }, { xOf (4), yForLevel (0.6f) }, 2, ctrlAlt);
    for (int s = 2; s <= 4; ++s)
        EXPECT_TRUE (pattern().drawnOpen[s]) << s;

    // A plain stroke over an open step keeps it open and draws the next ones closed.
    mouse->dragFromTo ({ xOf (4), yForLevel (0.8f) }, { xOf (6), yForLevel (0.8f) }, 2, ctrl);
    const auto p = pattern();
    EXPECT_TRUE (p.drawnOpen[4]);
    EXPECT_FALSE (p.drawnOpen[5]);
    EXPECT_NEAR (p.drawnLevel[5], 0.8f, 1e-4f);

    // Drawn as a rest, a step is never open.
    mouse->click ({ xOf (2), baseline + 1.0f }, ctrlAlt);
    EXPECT_FALSE (pattern().drawnOpen[2]);
    EXPECT_EQ (historyAdded(), 3);
    EXPECT_EQ (edits, 3);
}

TEST_F (Drawing, AltInDrawModeGivesTheStepBackToThePattern)
{
    grid->drawMode = true;
    processor->setDrawnStep (8, 0.7f, true);
    mouse->click ({ xOf (8), yForLevel (0.3f) }, alt);
    EXPECT_EQ (pattern().drawnLevel[8], 0.0f);
    EXPECT_FALSE (pattern().drawnOpen[8]);
    EXPECT_EQ (historyAdded(), 1);
    EXPECT_EQ (edits, 1);
}

TEST_F (LoopGestures, AGridClosedMidDragEndsItsOpenGestures)
{
    mouse->press ({ xOf (6), beatY });
    mouse->drag ({ xOf (9), beatY });
    EXPECT_FALSE (recorder->gesturesPaired());
    grid.reset();
    EXPECT_TRUE (recorder->gesturesPaired());

    grid = std::make_unique<PatternView> (*processor);
    grid->setBounds (0, 0, 1328, 297);
    tw::test::MouseDriver handleMouse (*grid);
    handleMouse.press ({ boundaryX (20), handleY });
    EXPECT_FALSE (recorder->gesturesPaired());
    grid.reset();
    EXPECT_TRUE (recorder->gesturesPaired());
}
