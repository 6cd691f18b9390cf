/*
 * Tests mouse editing of the envelope and start marker inside the detail panel's wave box, plus
 * the bend solver behind segment drags. Tests set points and optional per-segment bends with
 * setEnvelope, map envelope positions to panel pixels with envelopeToPanel, and press, drag or
 * double-click through a MouseDriver on the whole panel. The results are read from sample 0's
 * stored envelope and start. Some cases call moveEnvelopePoint or addEnvelopePoint directly so
 * their limits are checked without pixel rounding. solveBend is checked against
 * referenceSegmentValue, which gives a bent segment's level at a fraction of its length.
 */
#include "DetailFixture.h"

// Editing the envelope and the start on the waveform with the mouse: points
// moved, added and removed, segments bent and straightened, the start marker
// dragged and reset, and the auditions a click and a release ask for.

namespace tw::test
{
namespace
{
// Allowed error for a level that should come back exact apart from float rounding.
constexpr float tolerance = 1.0e-4f;
}

TEST_F (DetailTest, DraggingAnEndPointChangesOnlyItsLevel)
{
    openWithThreeHits();
    MouseDriver mouse (*detail);

    struct Case
    {
        int point;
        float u; // where the pointer ends, as an envelope position
        float v;
    };
    // The last case drags the end point far left to 0.1, yet its x must stay at 1; only the level
    // follows the pointer.
    const Case cases[] = { { 0, 0.3f, 0.25f }, { 1, 0.6f, 0.8f }, { 1, 0.1f, 0.0f } };
    for (const auto& c : cases)
    {
        // The curve is reset before each case so one drag cannot affect the next.
        setEnvelope (0, { { 0.0f, 1.0f }, { 1.0f, 1.0f } });
        const float endX = c.point == 0 ? 0.0f : 1.0f;
        mouse.dragFromTo (envelopeToPanel (endX, 1.0f), envelopeToPanel (c.u, c.v));
        const auto& curve = settings (0).envelope;
        ASSERT_EQ (curve.count, 2);
        EXPECT_FLOAT_EQ (curve.x[c.point], endX) << "point " << c.point;
        // 0.01 allows for the pointer landing on a whole pixel.
        EXPECT_NEAR (curve.level[c.point], c.v, 0.01f) << "point " << c.point;
        EXPECT_FLOAT_EQ (curve.level[1 - c.point], 1.0f);
    }
}

TEST_F (DetailTest, AnInnerPointStopsShortOfItsNeighbours)
{
    openWithThreeHits();
    struct Case
    {
        float wantedX;
        float expectedX;
    };
    // neighbours at 0.3 and 0.7: never closer than 0.002 to either
    const Case cases[] = { { 0.5f, 0.5f }, { 0.1f, 0.302f }, { 0.95f, 0.698f }, { 0.3f, 0.302f }, { 0.699f, 0.698f } };
    for (const auto& c : cases)
    {
        setEnvelope (0, { { 0.0f, 1.0f }, { 0.3f, 0.8f }, { 0.5f, 0.6f }, { 0.7f, 0.4f }, { 1.0f, 0.2f } });
        detail->moveEnvelopePoint (2, { c.wantedX, 0.45f });
        const auto& curve = settings (0).envelope;
        EXPECT_NEAR (curve.x[2], c.expectedX, 1.0e-6f) << "wanted " << c.wantedX;
        EXPECT_FLOAT_EQ (curve.level[2], 0.45f);
        EXPECT_FLOAT_EQ (curve.x[1], 0.3f);
        EXPECT_FLOAT_EQ (curve.x[3], 0.7f);
    }
}

TEST_F (DetailTest, DraggingAnInnerPointWithTheMouseFollowsThePointer)
{
    openWithThreeHits();
    setEnvelope (0, { { 0.0f, 1.0f }, { 0.5f, 0.5f }, { 1.0f, 1.0f } });
    MouseDriver mouse (*detail);
    mouse.dragFromTo (envelopeToPanel (0.5f, 0.5f), envelopeToPanel (0.25f, 0.75f));
    const auto& curve = settings (0).envelope;
    // Half a column and half an envelope-height pixel are the most that rounding to the nearest
    // pixel can move the point.
    EXPECT_NEAR (curve.x[1], 0.25f, 0.5f / columns);
    EXPECT_NEAR (curve.level[1], 0.75f, 0.5f / envHeight);
}

TEST_F (DetailTest, DoubleClickAddsAPointOnlyClearOfItsNeighbours)
{
    openWithThreeHits();
    MouseDriver mouse (*detail);

    // On the straight default line, at its middle: a third point where the pointer is.
    mouse.doubleClick (envelopeToPanel (0.5f, 1.0f));
    {
        const auto& curve = settings (0).envelope;
        ASSERT_EQ (curve.count, 3);
        EXPECT_NEAR (curve.x[1], 0.5f, 0.5f / columns);
        EXPECT_NEAR (curve.level[1], 1.0f, tolerance);
        EXPECT_FLOAT_EQ (curve.x[2], 1.0f);
    }

    // Away from the line, right of the marker: the point lands under the pointer, both its segments straight.
    setEnvelope (0, { { 0.0f, 1.0f }, { 0.5f, 0.2f }, { 1.0f, 1.0f } }, { 0.5f, -0.5f });
    mouse.doubleClick (envelopeToPanel (0.75f, 0.9f));
    {
        const auto& curve = settings (0).envelope;
        ASSERT_EQ (curve.count, 4);
        EXPECT_NEAR (curve.x[2], 0.75f, 0.5f / columns);
        EXPECT_NEAR (curve.level[2], 0.9f, 0.5f / envHeight);
        EXPECT_FLOAT_EQ (curve.bend[0], 0.5f);
        EXPECT_FLOAT_EQ (curve.bend[1], 0.0f);
        EXPECT_FLOAT_EQ (curve.bend[2], 0.0f);
    }

    // Within 0.002 of a neighbour: refused.
    struct Case
    {
        float u;
        int count;
    };
    // With neighbours at 0, 0.5 and 1, an offset of 0.0015 is refused. 0.503 lies 0.003 from 0.5
    // and is added, giving four points.
    const Case near[] = { { 0.5015f, 3 }, { 0.4985f, 3 }, { 0.0015f, 3 }, { 0.9985f, 3 }, { 0.503f, 4 } };
    for (const auto& c : near)
    {
        setEnvelope (0, { { 0.0f, 1.0f }, { 0.5f, 0.5f }, { 1.0f, 1.0f } });
        detail->addEnvelopePoint ({ c.u, 0.2f });
        EXPECT_EQ (settings (0).envelope.count, c.count) << "at " << c.u;
    }
}

TEST_F (DetailTest, SixteenPointsTakeNoMore)
{
    openWithThreeHits();
    std::vector<juce::Point<float>> points;
    for (int i = 0; i < 16; ++i)
        points.push_back ({ (float) i / 15.0f, i % 2 == 0 ? 0.2f : 0.3f });
    setEnvelope (0, points);
    const auto before = settings (0);

    MouseDriver mouse (*detail);
    // This spot is neither a point nor on the line, so it would add a point if fewer than sixteen
    // existed.
    mouse.doubleClick (envelopeToPanel (0.5f / 15.0f, 0.9f)); // between points 0 and 1, far above the line
    EXPECT_EQ (settings (0).envelope.count, 16);
    // Whole settings are compared, so a refused add must leave bends and everything else
    // untouched.
    EXPECT_TRUE (settings (0) == before);
}

TEST_F (DetailTest, DoubleClickRemovesInnerPointsButNeverTheEnds)
{
    openWithThreeHits();
    MouseDriver mouse (*detail);

    // Three segments bend 0.3, -0.7 and 0.9.
    setEnvelope (0, { { 0.0f, 0.4f }, { 0.3f, 0.8f }, { 0.6f, 0.2f }, { 1.0f, 0.6f } }, { 0.3f, -0.7f, 0.9f });
    const auto before = settings (0);
    mouse.doubleClick (envelopeToPanel (0.0f, 0.4f));
    mouse.doubleClick (envelopeToPanel (1.0f, 0.6f));
    EXPECT_TRUE (settings (0) == before) << "the end points stay";

    // Removing point 1 merges segments 0 and 1 into one straight segment. The segment after them
    // keeps its 0.9.
    mouse.doubleClick (envelopeToPanel (0.3f, 0.8f));
    const auto& curve = settings (0).envelope;
    ASSERT_EQ (curve.count, 3);
    const float expectedX[] = { 0.0f, 0.6f, 1.0f };
    const float expectedLevel[] = { 0.4f, 0.2f, 0.6f };
    const float expectedBend[] = { 0.0f, 0.9f }; // the joined segment is straight; the next keeps its bend
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ (curve.x[i], expectedX[i]);
        EXPECT_FLOAT_EQ (curve.level[i], expectedLevel[i]);
    }
    for (int i = 0; i < 2; ++i)
        EXPECT_FLOAT_EQ (curve.bend[i], expectedBend[i]);
}

TEST_F (DetailTest, TheBendSearchMatchesTheEnvelopeFormula)
{
    struct Case
    {
        float l0, l1, t, bend;
    };
    const Case cases[] = { { 1.0f, 0.2f, 0.5f, 0.6f },  { 1.0f, 0.2f, 0.3f, -0.4f }, { 0.1f, 0.9f, 0.7f, 0.8f },
                           { 0.1f, 0.9f, 0.2f, -0.9f }, { 0.5f, 0.0f, 0.5f, 0.0f },  { 0.3f, 0.7f, 0.5f, 0.25f } };
    for (const auto& c : cases)
    {
        EnvelopeCurve curve;
        curve.level[0] = c.l0;
        curve.level[1] = c.l1;
        const auto wanted = (float) referenceSegmentValue (c.l0, c.l1, c.t, c.bend);
        // solveBend searches for the bend that puts segment 0's value at fraction t equal to
        // wanted. It must recover the bend within 2e-3 and reproduce the value within 1e-4.
        const float found = SamplesOverlay::Detail::solveBend (curve, 0, c.t, wanted);
        EXPECT_NEAR (found, c.bend, 2.0e-3f) << c.l0 << " to " << c.l1 << " at " << c.t;
        EXPECT_NEAR (referenceSegmentValue (c.l0, c.l1, c.t, found), wanted, 1.0e-4);
    }

    // Beyond what any bend reaches, and a flat segment: the search runs to an end.
    struct Limit
    {
        float l0, l1, wanted, expected;
    };
    // A value above what any bend reaches gives 1, below gives -1. An equal-level segment has no
    // bend that moves it, so it too runs to the end on the wanted side.
    const Limit limits[] = { { 1.0f, 0.2f, 1.0f, 1.0f }, { 1.0f, 0.2f, 0.0f, -1.0f },
                             { 0.5f, 0.5f, 0.9f, 1.0f }, { 0.5f, 0.5f, 0.1f, -1.0f } };
    for (const auto& c : limits)
    {
        EnvelopeCurve curve;
        curve.level[0] = c.l0;
        curve.level[1] = c.l1;
        EXPECT_NEAR (SamplesOverlay::Detail::solveBend (curve, 0, 0.5f, c.wanted), c.expected, 1.0e-3f);
    }

    // Fractions near the ends are searched at 0.02 and 0.98.
    EnvelopeCurve curve;
    curve.level[1] = 0.0f;
    const auto atEdge = (float) referenceSegmentValue (1.0, 0.0, 0.02, 0.5);
    // Fraction 0 is searched at 0.02, so a value made at 0.02 with bend 0.5 gives back 0.5.
    EXPECT_NEAR (SamplesOverlay::Detail::solveBend (curve, 0, 0.0f, atEdge), 0.5f, 2.0e-3f);
}

TEST_F (DetailTest, DraggingASegmentBendsItThroughThePointer)
{
    openWithThreeHits();
    MouseDriver mouse (*detail);

    struct Case
    {
        float pointerLevel;
        int sign; // of the bend that results
    };
    const Case cases[] = { { 0.85f, 1 }, { 0.4f, -1 } };
    for (const auto& c : cases)
    {
        setEnvelope (0, { { 0.0f, 1.0f }, { 1.0f, 0.2f } });
        // press on the straight line at its middle (level 0.6), drag to the wanted level
        mouse.dragFromTo (envelopeToPanel (0.5f, 0.6f), envelopeToPanel (0.5f, c.pointerLevel));
        const auto& curve = settings (0).envelope;
        // Dragging above the straight line gives a positive bend, below it a negative one.
        EXPECT_EQ (c.sign > 0, curve.bend[0] > 0.0f) << "to " << c.pointerLevel;
        // The bend found must carry the curve within 0.01 of the pointer's level at the segment's
        // middle.
        EXPECT_NEAR (referenceSegmentValue (1.0, 0.2, 0.5, curve.bend[0]), c.pointerLevel, 0.01);
    }

    // A segment between equal levels stays straight: its bend only runs to an end.
    for (const float target : { 0.9f, 0.1f })
    {
        setEnvelope (0, { { 0.0f, 0.5f }, { 1.0f, 0.5f } });
        mouse.dragFromTo (envelopeToPanel (0.5f, 0.5f), envelopeToPanel (0.5f, target));
        EXPECT_NEAR (settings (0).envelope.bend[0], target > 0.5f ? 1.0f : -1.0f, 1.0e-3f);
    }
}

TEST_F (DetailTest, DoubleClickOnABendStraightensIt)
{
    openWithThreeHits();
    setEnvelope (0, { { 0.0f, 1.0f }, { 1.0f, 0.0f } }, { 0.7f });
    // The press lands on the bent curve, not on the straight chord, so a straight line would be
    // missed.
    const auto onCurve = envelopeToPanel (0.5f, (float) referenceSegmentValue (1.0, 0.0, 0.5, 0.7));
    MouseDriver mouse (*detail);
    mouse.doubleClick (onCurve);
    // A double-click on a segment straightens it rather than adding a point.
    EXPECT_EQ (settings (0).envelope.count, 2);
    EXPECT_FLOAT_EQ (settings (0).envelope.bend[0], 0.0f);
}

TEST_F (DetailTest, StartMarkerDragsStopsBeforeTheLastTwoFramesAndPlaysOnRelease)
{
    openWithThreeHits(); // sample 0: 4800 frames, played from frame 0
    MouseDriver mouse (*detail);
    const float belowTheLine = (float) (boxY + boxH - 10);

    struct Case
    {
        float toX;
        int expectedStart;
    };
    // start = integer part of 4800 x (x - 16) / 556, never past frame 4798
    const Case cases[] = { { 16.0f + 139.0f, 1200 }, { 16.0f + 278.0f, 2400 }, { 700.0f, 4798 }, { 0.0f, 0 } };
    int start = 0;
    for (const auto& c : cases)
    {
        const int plays = previewCount();
        // The marker sits where the previous case left the start. Pressing 3 pixels right of it
        // still grabs it.
        const float markerX = (float) (innerLeft + start * columns / 4800);
        mouse.press ({ markerX + 3.0f, belowTheLine });
        mouse.drag ({ c.toX, belowTheLine });
        EXPECT_EQ (settings (0).start, c.expectedStart) << "to " << c.toX;
        EXPECT_EQ (previewCount(), plays) << "nothing plays while dragging";
        // Only the release auditions, and always sample 0.
        mouse.release ({ c.toX, belowTheLine });
        EXPECT_EQ (previewCount(), plays + 1);
        EXPECT_EQ (previewIndex(), 0);
        start = c.expectedStart;
        // The marker follows the start that plays, which the processor derives from the setting.
        EXPECT_EQ (detail->startMarkerX(), innerLeft + (int) ((double) start * columns / 4800));
    }
}

TEST_F (DetailTest, DoubleClickAtTheMarkerPutsTheStartBackToTheOnset)
{
    openWithThreeHits();
    // Start 2400 is halfway, which puts the marker at half the columns past innerLeft.
    setSettings (0, [] (SampleSettings& s) { s.start = 2400; });
    const float markerX = (float) (innerLeft + 2400 * columns / 4800);
    ASSERT_EQ (detail->startMarkerX(), (int) markerX);

    MouseDriver mouse (*detail);
    // The double-click lands 5 pixels left of the marker and still hits it.
    mouse.doubleClick ({ markerX - 5.0f, (float) (boxY + boxH - 10) });
    // -1 means the start follows the onset again instead of a fixed frame.
    EXPECT_EQ (settings (0).start, -1);
}

TEST_F (DetailTest, AClickAwayFromPointsMarkerAndLinePlaysTheSample)
{
    openWithThreeHits (1);
    MouseDriver mouse (*detail);
    const int plays = previewCount();
    const auto before = settings (1);

    // Here a click auditions sample 1, the selected one.
    mouse.click ({ 300.0f, (float) (boxY + boxH - 10) }); // far below the flat line, far from the marker
    EXPECT_EQ (previewCount(), plays + 1);
    EXPECT_EQ (previewIndex(), 1);

    mouse.click ({ 300.0f, (float) envTop }); // on the line: grabs it, plays nothing
    mouse.click ({ 700.0f, 100.0f });         // outside the wave box
    EXPECT_EQ (previewCount(), plays + 1);
    // Grabbing the line without moving must not change its bend or anything else.
    EXPECT_TRUE (settings (1) == before);
}

TEST_F (DetailTest, HoverPicksPointsBeforeSegmentsAndSetsTheCursor)
{
    openWithThreeHits();
    setEnvelope (0, { { 0.0f, 1.0f }, { 0.5f, 0.5f }, { 1.0f, 1.0f } });

    struct Case
    {
        juce::Point<float> at;
        int point, segment;
        juce::MouseCursor::StandardCursorType cursor;
    };
    const auto onPoint = envelopeToPanel (0.5f, 0.5f);
    const auto onLine = envelopeToPanel (0.25f, 0.75f); // the first segment's middle
    // Hovering a point gives a hand cursor and a segment an up-down cursor. Near the marker, which
    // is at innerLeft because the start is 0, it gives left-right; anywhere else gives the normal
    // cursor.
    const Case cases[] = {
        { onPoint + juce::Point<float> (5.0f, 5.0f), 1, -1, juce::MouseCursor::DraggingHandCursor },
        { onLine + juce::Point<float> (0.0f, 5.0f), -1, 0, juce::MouseCursor::UpDownResizeCursor },
        { { (float) innerLeft + 4.0f, 180.0f }, -1, -1, juce::MouseCursor::LeftRightResizeCursor },
        { { 400.0f, 180.0f }, -1, -1, juce::MouseCursor::NormalCursor },
    };
    MouseDriver mouse (*detail);
    for (const auto& c : cases)
    {
        EXPECT_EQ (detail->pointAt (c.at), c.point);
        // segmentAt is checked only where no point is hit, since points win over segments.
        if (c.point < 0)
        {
            EXPECT_EQ (detail->segmentAt (c.at), c.segment);
        }
        mouse.move (c.at);
        EXPECT_TRUE (detail->getMouseCursor() == juce::MouseCursor (c.cursor)) << c.at.toString();
    }

    // Two points equally near: the lower index wins.
    setEnvelope (0, { { 0.0f, 1.0f }, { 0.5f, 0.5f }, { 0.51f, 0.5f }, { 1.0f, 1.0f } });
    const auto between = (envelopeToPanel (0.5f, 0.5f) + envelopeToPanel (0.51f, 0.5f)) / 2.0f;
    // At the exact midpoint both points are equally near, so the lower index, 1, wins.
    EXPECT_EQ (detail->pointAt (between), 1);
    // Moving 8.5 pixels down takes the spot beyond reach of both points.
    EXPECT_EQ (detail->pointAt (between + juce::Point<float> (0.0f, 8.5f)), -1);
}
} // namespace tw::test
