// The capture record: clearing and forgetting, the one-line summary, and the
// details kept beside the step lists in the host state, read back safely
// from damaged or foreign values.

#include "pattern/capture/Capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Every step of all four lists gets its own nonzero value, so a later zero check can only pass if
// every list was really cleared.
Capture makeCaptured (const juce::String& name, int bars, double bpm, int hits)
{
    Capture c;
    c.valid = true;
    for (int s = 0; s < Capture::numSteps; ++s)
    {
        c.hit[s] = 0.5f;
        c.accent[s] = 0.25f;
        c.ghost[s] = 0.125f;
        c.open[s] = 0.75f;
    }
    c.name = name;
    c.bars = bars;
    c.bpm = bpm;
    c.hits = hits;
    return c;
}

// Returns false at the first nonzero entry in any of the hit, accent, ghost or open lists.
bool listsAreZero (const Capture& c)
{
    for (int s = 0; s < Capture::numSteps; ++s)
        if (c.hit[s] != 0.0f || c.accent[s] != 0.0f || c.ghost[s] != 0.0f || c.open[s] != 0.0f)
            return false;
    return true;
}

// clear() drops the valid flag and zeroes the lists but keeps name, bars and hits. reset() also
// forgets those details. A default-constructed record starts out the same as after reset.
TEST (CaptureRecord, ClearKeepsTheDetailsResetForgetsThem)
{
    auto c = makeCaptured ("Funky", 2, 96.04, 37);
    c.clear();
    EXPECT_FALSE (c.valid);
    EXPECT_TRUE (listsAreZero (c));
    EXPECT_EQ (c.name, "Funky");
    EXPECT_EQ (c.bars, 2);
    EXPECT_EQ (c.hits, 37);

    // Refilled so reset() starts from the same full record that clear() saw.
    c = makeCaptured ("Funky", 2, 96.04, 37);
    c.reset();
    EXPECT_FALSE (c.valid);
    EXPECT_TRUE (listsAreZero (c));
    EXPECT_TRUE (c.name.isEmpty());
    EXPECT_EQ (c.bars, 0);
    EXPECT_EQ (c.hits, 0);
    EXPECT_EQ (c.bpm, 0.0);

    const Capture fresh;
    EXPECT_FALSE (fresh.valid);
    EXPECT_TRUE (listsAreZero (fresh));
    EXPECT_EQ (fresh.bars, 0);
}

// BPM is shown to one decimal place, so 96.04 becomes 96.0 and 70.06 becomes 70.1. A single bar
// reads "1 bar" rather than "1 bars".
TEST (CaptureRecord, SummaryLines)
{
    EXPECT_EQ (tw::core::getCaptureSummary (makeCaptured ("Funky", 2, 96.04, 37)), "Funky\n2 bars, 96.0 BPM, 37 hits");
    EXPECT_EQ (tw::core::getCaptureSummary (makeCaptured ("One", 1, 120.0, 8)), "One\n1 bar, 120.0 BPM, 8 hits");
    EXPECT_EQ (tw::core::getCaptureSummary (makeCaptured ("Slow", 8, 70.06, 4)), "Slow\n8 bars, 70.1 BPM, 4 hits");

    // Only the valid flag differs from a good record, yet the summary comes back empty.
    auto notValid = makeCaptured ("Gone", 2, 100.0, 10);
    notValid.valid = false;
    EXPECT_EQ (tw::core::getCaptureSummary (notValid), "");
}

TEST (CaptureRecord, DetailsRoundTripThroughTheStateAndItsXml)
{
    const auto original = makeCaptured ("Funky Loop", 4, 96.04, 27);
    juce::ValueTree child ("Capture");
    tw::core::writeCaptureDetails (original, child);

    // The properties are checked by index, so writeCaptureDetails must write them in exactly this
    // order.
    EXPECT_EQ (child.getPropertyName (0).toString(), "name");
    EXPECT_EQ (child.getPropertyName (1).toString(), "bars");
    EXPECT_EQ (child.getPropertyName (2).toString(), "bpm");
    EXPECT_EQ (child.getPropertyName (3).toString(), "hits");

    // Through XML every value comes back as text.
    const auto restoredTree = juce::ValueTree::fromXml (child.toXmlString());
    // Starting from a default record means every checked value must come from the read.
    Capture restored;
    tw::core::readCaptureDetails (restoredTree, restored);
    EXPECT_EQ (restored.name, "Funky Loop");
    EXPECT_EQ (restored.bars, 4);
    EXPECT_NEAR (restored.bpm, 96.04, 1.0e-9);
    EXPECT_EQ (restored.hits, 27);
}

// Non-finite, non-numeric, empty, missing and negative values all read as 0. Huge numbers clamp to
// 8 bars, 1000 BPM and 32 hits. The text "1e400" gives 0 BPM, while " 2 " with spaces still reads
// as 2 bars.
TEST (CaptureRecord, DamagedDetailsReadAsMissingOrClamped)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        juce::var bars, bpm, hits;
        int expectBars;
        double expectBpm;
        int expectHits;
    } cases[] = {
        { juce::var (nan), juce::var (inf), juce::var (-inf), 0, 0.0, 0 },
        { "nan", "inf", "-inf", 0, 0.0, 0 },
        { "abc", "", juce::var(), 0, 0.0, 0 },
        { -3, -96.0, -5, 0, 0.0, 0 },
        { 1.0e12, 1.0e12, 1.0e12, 8, 1000.0, 32 },
        { "99999999999999999999", "1e400", "64", 8, 0.0, 32 },
        { " 2 ", "100.5", "12", 2, 100.5, 12 },
    };

    for (const auto& c : cases)
    {
        juce::ValueTree child ("Capture");
        child.setProperty ("bars", c.bars, nullptr);
        child.setProperty ("bpm", c.bpm, nullptr);
        child.setProperty ("hits", c.hits, nullptr);

        // The record starts with nonzero details, so each expectation shows that the read
        // overwrote them. The child has no name, and the name comes back empty.
        auto capture = makeCaptured ("x", 2, 90.0, 9);
        tw::core::readCaptureDetails (child, capture);
        // Tags any failure with the three inputs of its case.
        SCOPED_TRACE (c.bars.toString() + " / " + c.bpm.toString() + " / " + c.hits.toString());
        EXPECT_EQ (capture.bars, c.expectBars);
        EXPECT_EQ (capture.bpm, c.expectBpm);
        EXPECT_EQ (capture.hits, c.expectHits);
        EXPECT_TRUE (capture.name.isEmpty());
    }
}
} // namespace
