/*
 * Checks a piecewise envelope of up to maxPoints points, each holding an x position, a level and a
 * bend. valueAt finds the segment that holds a position, using a caller-held cursor that it
 * updates, and segmentValue shapes each segment as a quadratic Bezier whose control point the bend
 * pushes toward a corner; both are tested against a bisection model. toText writes four decimals
 * per number with semicolons between the points, and fromText clamps and repairs values or falls
 * back to the default curve. toState and fromState keep that text in an "envelope" property of a
 * tree, and a two-point curve at full level writes no property.
 */
#include "samples/EnvelopeCurve.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace
{
// Sets count from the list length and fills x, level and bend in order; entries beyond the list
// keep their defaults.
EnvelopeCurve makeCurve (std::initializer_list<std::array<float, 3>> points)
{
    EnvelopeCurve c;
    c.count = (int)points.size();
    int i = 0;
    for (const auto& p : points)
    {
        c.x[i] = p[0];
        c.level[i] = p[1];
        c.bend[i] = p[2];
        ++i;
    }
    return c;
}

// Independent model of one bent segment: the quadratic Bezier from (0, l0) to
// (1, l1) through the control point, evaluated at the curve parameter whose x
// equals t, found by bisection (x(u) rises monotonically for cx in 0..1).
double bezierModel (double l0, double l1, double b, double t)
{
    // With bend 0 the control level is the midpoint of the two end levels.
    const double m = 0.5 * (l0 + l1);
    // A positive bend pulls toward the higher end level and a negative bend toward the lower one.
    const double e = b > 0 ? std::max (l0, l1) : std::min (l0, l1);
    // At |b| = 1 the control level reaches that end level; for l0 = 1, l1 = 0, b = 1: m = 0.5, e =
    // 1, cy = 1.
    const double cy = m + (e - m) * std::abs (b);
    // Picks the corner side: a falling segment with a positive bend gets s = 1 (control at x = 1),
    // and a rising one gets s = 0.
    const double s = ((b > 0) == (l0 >= l1)) ? 1.0 : 0.0;
    const double cx = 0.5 + (s - 0.5) * std::abs (b);

    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 200; ++i)
    {
        const double u = 0.5 * (lo + hi);
        // x(u) of a Bezier whose x runs from 0 to 1 through cx; 200 halvings of the interval go
        // far past float precision.
        const double xu = 2.0 * u * (1.0 - u) * cx + u * u;
        (xu < t ? lo : hi) = u;
    }
    const double u = 0.5 * (lo + hi);
    // The Bezier level at the parameter whose x equals t.
    return (1 - u) * (1 - u) * l0 + 2 * u * (1 - u) * cy + u * u * l1;
}
} // namespace

// The default curve has two points; a curve with fewer than two points reads 1 whatever its stored
// levels say.
TEST (EnvelopeCurve, DefaultAndDegenerateCurvesAreUnity)
{
    const EnvelopeCurve flat;
    EXPECT_EQ (flat.count, 2);
    EnvelopeCurve onePoint;
    onePoint.count = 1;
    onePoint.level[0] = 0.2f;
    EnvelopeCurve noPoints;
    noPoints.count = 0;

    for (float p : { -1.0f, 0.0f, 0.3f, 1.0f, 2.0f })
    {
        int cursor = 0;
        EXPECT_FLOAT_EQ (flat.valueAt (p, cursor), 1.0f);
        EXPECT_FLOAT_EQ (onePoint.valueAt (p, cursor), 1.0f);
        EXPECT_FLOAT_EQ (noPoints.valueAt (p, cursor), 1.0f);
    }
}

TEST (EnvelopeCurve, StraightSegmentsInterpolateLinearly)
{
    const auto c = makeCurve ({ { 0.0f, 1.0f, 0.0f }, { 0.5f, 0.2f, 0.0f }, { 1.0f, 0.0f, 0.0f } });
    int cursor = 0;
    // Halfway along the first segment: (1 + 0.2) / 2 = 0.6; the next line reads halfway along the
    // second, (0.2 + 0) / 2 = 0.1, which leaves the cursor on segment 1.
    EXPECT_NEAR (c.valueAt (0.25f, cursor), 0.6f, 1e-6);
    EXPECT_NEAR (c.valueAt (0.75f, cursor), 0.1f, 1e-6);
    EXPECT_EQ (cursor, 1);
    // Positions outside 0..1 read the ends.
    int fresh = 0;
    EXPECT_NEAR (c.valueAt (-0.5f, fresh), 1.0f, 1e-6);
    EXPECT_NEAR (c.valueAt (1.5f, fresh), 0.0f, 1e-6);
}

TEST (EnvelopeCurve, SegmentValueMatchesQuadraticBezier)
{
    struct Case
    {
        float l0, l1, bend;
    };
    const Case cases[] = {
        { 1.0f, 0.0f, 1.0f }, { 1.0f, 0.0f, -1.0f },  { 0.0f, 1.0f, 1.0f },  { 0.0f, 1.0f, -1.0f },
        { 0.8f, 0.3f, 0.4f }, { 0.3f, 0.8f, 0.4f },   { 0.8f, 0.3f, -0.7f }, { 0.2f, 0.9f, -0.25f },
        { 0.5f, 0.5f, 0.6f }, { 0.5f, 0.5f, -0.6f },  { 1.0f, 0.2f, 0.0f },  { 0.6f, 0.6f, 0.0f },
        { 0.9f, 0.1f, 0.5f }, { 0.1f, 0.9f, 0.999f },
    };
    for (const auto& k : cases)
    {
        // The bend is stored on the start point of segment 0 and is also passed to segmentValue
        // directly.
        const auto c = makeCurve ({ { 0.0f, k.l0, k.bend }, { 1.0f, k.l1, 0.0f } });
        for (int step = 0; step <= 20; ++step)
        {
            const float t = step / 20.0f;
            // The tolerance covers the float evaluation against the double-precision bisection.
            EXPECT_NEAR (c.segmentValue (0, t, k.bend), bezierModel (k.l0, k.l1, k.bend, t), 2e-4)
                << "l0 " << k.l0 << " l1 " << k.l1 << " bend " << k.bend << " t " << t;
        }
    }
}

TEST (EnvelopeCurve, FullBendsPutTheControlPointInTheCorner)
{
    // A full positive bend on the falling segment puts the control at (1, 1), so x = 1 - (1-u)²
    // and y = 1 - u²; x = 0.5 gives u = 1 - √0.5, and the negative bend mirrors this to give the
    // dip.
    const float bulge = 1.0f - std::pow (1.0f - std::sqrt (0.5f), 2.0f); // about 0.914
    const float dip = std::pow (1.0f - std::sqrt (0.5f), 2.0f);          // about 0.086
    const auto falling = makeCurve ({ { 0.0f, 1.0f, 0.0f }, { 1.0f, 0.0f, 0.0f } });
    const auto rising = makeCurve ({ { 0.0f, 0.0f, 0.0f }, { 1.0f, 1.0f, 0.0f } });
    EXPECT_NEAR (falling.segmentValue (0, 0.5f, 1.0f), bulge, 1e-4);
    EXPECT_NEAR (falling.segmentValue (0, 0.5f, -1.0f), dip, 1e-4);
    EXPECT_NEAR (rising.segmentValue (0, 0.5f, 1.0f), bulge, 1e-4);
    EXPECT_NEAR (rising.segmentValue (0, 0.5f, -1.0f), dip, 1e-4);
    // Bends beyond -1..1 and fractions beyond 0..1 are clamped.
    EXPECT_FLOAT_EQ (falling.segmentValue (0, 0.5f, 3.0f), falling.segmentValue (0, 0.5f, 1.0f));
    // A fraction of 2 clamps to 1 and reads the end level 0; the next line's -1 clamps to 0 and
    // reads the start level 1.
    EXPECT_FLOAT_EQ (falling.segmentValue (0, 2.0f, 0.3f), 0.0f);
    EXPECT_FLOAT_EQ (falling.segmentValue (0, -1.0f, 0.3f), 1.0f);
    // Garbage never becomes NaN on the audio thread.
    EXPECT_TRUE (std::isfinite (falling.segmentValue (0, std::nanf (""), std::nanf (""))));
    int cursor = 0;
    EXPECT_TRUE (std::isfinite (falling.valueAt (std::nanf (""), cursor)));
}

TEST (EnvelopeCurve, ZeroWidthSegmentReadsItsEndLevel)
{
    // Points 1 and 2 share x = 0.5, so segment 1 has zero width.
    const auto c =
        makeCurve ({ { 0.0f, 1.0f, 0.0f }, { 0.5f, 0.8f, 0.0f }, { 0.5f, 0.3f, 0.0f }, { 1.0f, 0.0f, 0.0f } });
    EXPECT_NEAR (c.segmentValue (1, 1.0f, 0.0f), 0.3f, 1e-6);
    int cursor = 0;
    // At exactly 0.5 the search stops in the first segment (t is not beyond x[1]).
    EXPECT_NEAR (c.valueAt (0.5f, cursor), 0.8f, 1e-6);
    EXPECT_EQ (cursor, 0);
    // Just past it, the zero-width segment is skipped to the last one.
    EXPECT_NEAR (c.valueAt (0.5001f, cursor), 0.3f, 1e-3);
    EXPECT_EQ (cursor, 2);

    // A cursor left on the zero-width segment reads its end level.
    cursor = 1;
    // A cursor left on segment 1 reads that segment's end level rather than the 0.8 that a fresh
    // search gives.
    EXPECT_NEAR (c.valueAt (0.5f, cursor), 0.3f, 1e-6);
}

TEST (EnvelopeCurve, CursorGivesTheSameValuesAsAFreshSearch)
{
    const auto c = makeCurve ({ { 0.0f, 0.0f, 0.5f },
                                { 0.1f, 1.0f, -0.4f },
                                { 0.35f, 0.6f, 0.8f },
                                { 0.6f, 0.65f, 0.0f },
                                { 0.8f, 0.2f, -1.0f },
                                { 1.0f, 0.0f, 0.0f } });

    // A steady forward sweep with one cursor.
    int cursor = 0;
    for (int i = 0; i <= 1000; ++i)
    {
        const float p = i / 1000.0f;
        int fresh = 0;
        // Each fresh search starting from cursor 0 is the reference value for the moving cursor.
        ASSERT_FLOAT_EQ (c.valueAt (p, cursor), c.valueAt (p, fresh)) << p;
    }

    // Jumps back, and cursors that are out of range or stale.
    const std::pair<int, float> cases[] = { { 4, 0.1f }, { -3, 0.7f }, { 99, 0.5f },
                                            { 5, 0.2f }, { 2, 0.95f }, { 4, 0.0f } };
    // The starting cursors are ahead of the position, negative, far past the points, or on the
    // last point.
    for (auto [start, p] : cases)
    {
        int stale = start;
        int fresh = 0;
        EXPECT_FLOAT_EQ (c.valueAt (p, stale), c.valueAt (p, fresh)) << start << " " << p;
        // The stale cursor must also end on the same segment as the fresh search.
        EXPECT_EQ (stale, fresh);
    }

    cursor = 0;
    const float late = c.valueAt (0.9f, cursor);
    // Moving backwards after a forward read must still give the fresh search's value.
    const float early = c.valueAt (0.1f, cursor);
    int fresh = 0;
    EXPECT_FLOAT_EQ (early, c.valueAt (0.1f, fresh));
    fresh = 0;
    EXPECT_FLOAT_EQ (late, c.valueAt (0.9f, fresh));
}

TEST (EnvelopeCurve, FlatMeansNoPointBelowFullLevel)
{
    EXPECT_TRUE (EnvelopeCurve().isFlat());
    auto nearlyFull = makeCurve ({ { 0.0f, 1.0f, 0.5f }, { 0.5f, 0.99995f, 0.0f }, { 1.0f, 1.0f, 0.0f } });
    // 0.99995 still counts as full level, and the bend on point 0 does not make the curve
    // non-flat.
    EXPECT_TRUE (nearlyFull.isFlat());
    auto dipped = nearlyFull;
    dipped.level[1] = 0.9f;
    EXPECT_FALSE (dipped.isFlat());
    // Entries beyond the count do not matter.
    auto tail = EnvelopeCurve();
    // Index 5 lies beyond the default count of 2, so it is ignored.
    tail.level[5] = 0.0f;
    EXPECT_TRUE (tail.isFlat());
    EnvelopeCurve empty;
    empty.count = 0;
    EXPECT_TRUE (empty.isFlat());
}

TEST (EnvelopeCurve, EqualityIgnoresEntriesBeyondCount)
{
    EnvelopeCurve a, b;
    b.x[7] = 0.4f;
    b.level[9] = 0.3f;
    b.bend[2] = 1.0f;
    // Only count and the first count entries are compared; the next line changes bend[0], which
    // lies inside the count.
    EXPECT_TRUE (a == b);
    b.bend[0] = 0.1f;
    EXPECT_FALSE (a == b);
    auto c = a;
    c.count = 3;
    EXPECT_FALSE (a == c);
}

TEST (EnvelopeCurveText, WritesFourDecimalsPerNumber)
{
    const auto c = makeCurve ({ { 0.0f, 1.0f, 0.0f }, { 0.5f, 0.25f, -0.3f }, { 1.0f, 0.0f, 0.0f } });
    EXPECT_EQ (c.toText(), "0.0000 1.0000 0.0000;0.5000 0.2500 -0.3000;1.0000 0.0000 0.0000");

    // Rounding to four decimals, and no "-0.0000" for a tiny negative bend.
    const auto r = makeCurve ({ { 0.0f, 0.123456f, -0.00001f }, { 1.0f, 0.99999f, 0.33336f } });
    // 0.123456 becomes 0.1235, -0.00001 prints as 0.0000, 0.99999 becomes 1.0000 and 0.33336
    // becomes 0.3334.
    EXPECT_EQ (r.toText(), "0.0000 0.1235 0.0000;1.0000 1.0000 0.3334");
}

TEST (EnvelopeCurveText, RoundTripKeepsFourDecimals)
{
    // A fixed pseudo-random set of curves of every size.
    std::uint32_t s = 12345;
    auto next = [&s]
    {
        s = s * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 give a value in 0..1.
        return (s >> 8) / 16777216.0f;
    };
    for (int count = 2; count <= EnvelopeCurve::maxPoints; ++count)
    {
        EnvelopeCurve c;
        c.count = count;
        float x = 0.0f;
        for (int i = 0; i < count; ++i)
        {
            // The first x is 0 and the last is 1; each middle x rises by less than 1/count, capped
            // at 1, so the points never run backwards.
            x = (i == 0) ? 0.0f : (i == count - 1 ? 1.0f : std::min (1.0f, x + next() / count));
            c.x[i] = x;
            c.level[i] = next();
            c.bend[i] = 2.0f * next() - 1.0f;
        }
        const auto back = EnvelopeCurve::fromText (c.toText());
        ASSERT_EQ (back.count, count);
        for (int i = 0; i < count; ++i)
        {
            // The tolerance is half of the last printed decimal, plus float slack.
            EXPECT_NEAR (back.x[i], c.x[i], 0.5e-4 + 1e-7);
            EXPECT_NEAR (back.level[i], c.level[i], 0.5e-4 + 1e-7);
            EXPECT_NEAR (back.bend[i], c.bend[i], 0.5e-4 + 1e-7);
        }
        // A second trip is exact: the text is already at four decimals.
        EXPECT_EQ (EnvelopeCurve::fromText (back.toText()).toText(), back.toText());
    }
}

TEST (EnvelopeCurveText, ReadingIsLenientAndFallsBackToDefault)
{
    const EnvelopeCurve fallback;
    struct Case
    {
        const char* text;
        bool isDefault;
    };
    const Case defaults[] = {
        { "", true },
        { "0 0.5 0", true },     // one group
        { "0 1;0.5;1 0", true }, // a middle group with one number
        { "0 1;;1 0", true },    // an empty group
        { "0 1;1 0;", true },    // a trailing separator is an empty group
    };
    for (const auto& k : defaults)
        EXPECT_TRUE (EnvelopeCurve::fromText (k.text) == fallback) << k.text;

    juce::StringArray seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen.add (juce::String (i / 16.0, 4) + " 0.5 0");
    // Seventeen groups is one more than fromText accepts, so the whole text falls back to the
    // default curve.
    EXPECT_TRUE (EnvelopeCurve::fromText (seventeen.joinIntoString (";")) == fallback);
    juce::StringArray sixteen (seventeen);
    sixteen.remove (16);
    EXPECT_EQ (EnvelopeCurve::fromText (sixteen.joinIntoString (";")).count, 16);

    // Groups with two numbers leave the bend at 0.
    const auto two = EnvelopeCurve::fromText ("0 0.5;1 1");
    EXPECT_EQ (two.count, 2);
    EXPECT_FLOAT_EQ (two.level[0], 0.5f);
    EXPECT_FLOAT_EQ (two.level[1], 1.0f);
    EXPECT_FLOAT_EQ (two.bend[0], 0.0f);
    EXPECT_FLOAT_EQ (two.bend[1], 0.0f);
}

TEST (EnvelopeCurveText, PositionsLevelsAndBendsAreKeptInRange)
{
    // First x is 0 and last is 1 whatever the text says; middle x never runs back
    // and never passes 1; levels clamp to 0..1, bends to -1..1.
    const auto c = EnvelopeCurve::fromText ("0.3 2 -5;1.7 -1 0.5;0.2 0.4 7;0.6 0.5;0.4 0.6 abc;0.9 0.1 0");
    // Traced: group 0 forces x to 0, level 2 becomes 1 and bend -5 becomes -1; group 1's x of 1.7
    // clamps to 1; later middle x values below 1 take 1; bend 7 becomes 1; "abc" reads 0; the last
    // x is forced to 1.
    ASSERT_EQ (c.count, 6);
    const float xs[] = { 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    const float levels[] = { 1.0f, 0.0f, 0.4f, 0.5f, 0.6f, 0.1f };
    const float bends[] = { -1.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ (c.x[i], xs[i]) << i;
        EXPECT_FLOAT_EQ (c.level[i], levels[i]) << i;
        EXPECT_FLOAT_EQ (c.bend[i], bends[i]) << i;
    }

    const auto back = EnvelopeCurve::fromText ("0 1;0.6 0.5;0.4 0.3;1 0");
    EXPECT_FLOAT_EQ (back.x[1], 0.6f);
    EXPECT_FLOAT_EQ (back.x[2], 0.6f); // below the previous point: takes its x

    // Pieces that are not numbers read as 0, and so do NaN and infinity.
    const auto odd = EnvelopeCurve::fromText ("0 x;0.5 nan inf;1  0.75   -0.5");
    ASSERT_EQ (odd.count, 3);
    EXPECT_FLOAT_EQ (odd.level[0], 0.0f);
    EXPECT_FLOAT_EQ (odd.level[1], 0.0f);
    EXPECT_FLOAT_EQ (odd.bend[1], 0.0f);
    EXPECT_FLOAT_EQ (odd.level[2], 0.75f);
    EXPECT_FLOAT_EQ (odd.bend[2], -0.5f);
    // A NaN x reads as 0, which is not below the previous x of 0, so it stays 0; the next line's
    // 1e999 overflows to infinity and also reads as 0.
    EXPECT_FLOAT_EQ (EnvelopeCurve::fromText ("0 1;nan 0.5;1 0").x[1], 0.0f);
    EXPECT_FLOAT_EQ (EnvelopeCurve::fromText ("0 1;1e999 0.5;1 0").x[1], 0.0f);
}

TEST (EnvelopeCurveState, FullLevelTwoPointCurvesWriteNothing)
{
    const juce::Identifier prop ("envelope");
    {
        juce::ValueTree t ("Sample");
        EnvelopeCurve().toState (t);
        EXPECT_FALSE (t.hasProperty (prop));
    }
    {
        juce::ValueTree t ("Sample");
        auto bentOnly = EnvelopeCurve();
        bentOnly.bend[0] = 0.7f;
        bentOnly.toState (t);
        // A bend alone on a full-level two-point curve writes no property.
        EXPECT_FALSE (t.hasProperty (prop));
    }
    {
        juce::ValueTree t ("Sample");
        auto halfEnd = EnvelopeCurve();
        halfEnd.level[1] = 0.5f;
        halfEnd.toState (t);
        EXPECT_EQ (t[prop].toString(), "0.0000 1.0000 0.0000;1.0000 0.5000 0.0000");
    }
    {
        juce::ValueTree t ("Sample");
        const auto threeFull = makeCurve ({ { 0.0f, 1.0f, 0.0f }, { 0.5f, 1.0f, 0.0f }, { 1.0f, 1.0f, 0.0f } });
        threeFull.toState (t);
        // Three full-level points give three 21-character groups joined by semicolons, 62
        // characters in all.
        EXPECT_EQ (t[prop].toString().length(), juce::String ("0.0000 1.0000 0.0000;").length() * 3 - 1);
    }
}

TEST (EnvelopeCurveState, RoundTripThroughASampleTree)
{
    juce::ValueTree t ("Sample");
    EXPECT_TRUE (EnvelopeCurve::fromState (t) == EnvelopeCurve());
    // A tree without the property, and an invalid tree, both read as the default curve.
    EXPECT_TRUE (EnvelopeCurve::fromState (juce::ValueTree()) == EnvelopeCurve());

    const auto c = makeCurve ({ { 0.0f, 0.0f, 0.25f }, { 0.125f, 1.0f, -0.5f }, { 1.0f, 0.0f, 0.0f } });
    c.toState (t);
    EXPECT_TRUE (EnvelopeCurve::fromState (t) == c);

    // Writing a plain curve over an old text leaves a tree that reads as plain.
    EnvelopeCurve().toState (t);
    // Writing the default curve over the old text must not leave that text readable.
    EXPECT_TRUE (EnvelopeCurve::fromState (t) == EnvelopeCurve());
}
