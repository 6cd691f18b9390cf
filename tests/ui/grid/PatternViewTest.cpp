// The step grid: its geometry, what it draws for the pattern and the player's
// status (probed on snapshots), and that it repaints only when that changes.

#include "ui/bench/ParameterValues.h"
#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/ParameterWrites.h"
#include "ui/grid/PatternView.h"
#include "ui/look/Palette.h"

#include <cmath>
#include <functional>

namespace
{
namespace palette = tw::ui::palette;

// The grid as the main screen places it: 1328 x 297. Worked out by hand:
// inner (6, 6, 1316, 285); handle row 14; rows from the bottom: snare 14,
// ratchet 16, glitch 16, beat 18; the step area (6, 20, 1316, 207).
constexpr float stepWidth = 1316.0f / 32.0f;
// The step area starts where the 14 px handle row ends: 6 + 14 = 20.
constexpr float areaTop = 20.0f;
// The baseline sits 2 px above the step area's bottom: 20 + 207 - 2 = 225.
constexpr float baseline = 20.0f + 207.0f - 2.0f;
// Bars may rise from the baseline up to 26 px below the area top: 225 - 46 = 179 px.
constexpr float barHeight = baseline - (areaTop + 26.0f);

// stepWidth is 1316 / 32 = 41.125, so for example columnX (5) = 6 + 205.625 = 211.625.
float columnX (int step)
{
    return 6.0f + (float)step * stepWidth;
}

juce::Colour backgroundOf (int step)
{
    // Bit 4 stripes alternate groups of four steps: steps 4-7, 12-15, 20-23 and 28-31 get the
    // stripe colour.
    return (step & 4) != 0 ? palette::screenStripe : palette::screen;
}

class PatternViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = tw::test::makeProcessor();
        grid = std::make_unique<PatternView> (*processor);
        // The timer is stopped so nothing refreshes between checks. Tests call timerCallback
        // themselves, which makes each snapshot deterministic.
        grid->stopTimer(); // refreshed by hand
        grid->setBounds (0, 0, 1328, 297);
    }
    void TearDown() override
    {
        // The grid is built on the processor, so it is destroyed first.
        grid.reset();
        processor.reset();
    }
    juce::Image refreshAndSnapshot()
    {
        // The refresh pulls the processor's current state into the grid before painting. Without
        // it, a snapshot would show stale data.
        grid->timerCallback();
        return tw::test::snapshot (*grid);
    }
    juce::Colour at (const juce::Image& image, float x, float y) { return tw::test::pixelAt (image, x, y); }

    std::unique_ptr<TickwrenAudioProcessor> processor;
    std::unique_ptr<PatternView> grid;
};
} // namespace

TEST_F (PatternViewTest, GeometryAndStepNames)
{
    const auto geo = grid->layout();
    EXPECT_EQ (geo.inner, juce::Rectangle<float> (6, 6, 1316, 285));
    EXPECT_EQ (geo.handleRow, juce::Rectangle<float> (6, 6, 1316, 14));
    EXPECT_EQ (geo.snareRow, juce::Rectangle<float> (6, 277, 1316, 14));
    EXPECT_EQ (geo.ratchetRow, juce::Rectangle<float> (6, 261, 1316, 16));
    EXPECT_EQ (geo.glitchRow, juce::Rectangle<float> (6, 245, 1316, 16));
    EXPECT_EQ (geo.beatRow, juce::Rectangle<float> (6, 227, 1316, 18));
    EXPECT_EQ (geo.stepArea, juce::Rectangle<float> (6, 20, 1316, 207));
    EXPECT_FLOAT_EQ (geo.stepWidth, stepWidth);
    EXPECT_FLOAT_EQ (geo.baseline, baseline);
    EXPECT_FLOAT_EQ (geo.barHeight, barHeight);

    // stepAt maps an x position to a column: x 6 is step 0, and columnX (6) - 0.5 still falls in
    // step 5. Positions left or right of the grid clamp to 0 and 31.
    const std::pair<float, int> steps[] = { { 6.0f, 0 }, { columnX (5) + 1.0f, 5 }, { columnX (6) - 0.5f, 5 },
                                            { -100.0f, 0 }, { 5000.0f, 31 } };
    for (auto [x, step] : steps)
        EXPECT_EQ (grid->stepAt (x), step) << x;

    // Names are bar.beat.sixteenth counted from 1. Step 20 is bar 20 / 16 + 1 = 2, beat (20 % 16)
    // / 4 + 1 = 2 and sixteenth 20 % 4 + 1 = 1, giving "2.2.1".
    const std::pair<int, const char*> names[] = { { 0, "1.1.1" }, { 31, "2.4.4" }, { 8, "1.3.1" }, { 20, "2.2.1" }, { 7, "1.2.4" } };
    for (auto [step, name] : names)
        EXPECT_EQ (PatternView::stepName (step), juce::String (name));

    // A tiny grid keeps every row inside itself.
    grid->setBounds (0, 0, 40, 30);
    const auto small = grid->layout();
    // A 40 x 30 grid cannot fit every fixed row height, so layout must shrink the step area rather
    // than let its height go negative or the rows overlap.
    EXPECT_GE (small.stepArea.getHeight(), 0.0f);
    EXPECT_GE (small.beatRow.getY(), small.handleRow.getBottom());
}

TEST_F (PatternViewTest, BeatStripesAndThePlayhead)
{
    processor->status.currentStep.store (9);
    const auto image = refreshAndSnapshot();
    for (int step : { 1, 2, 5, 6, 12, 13, 17, 22, 30 })
        EXPECT_TRUE (tw::test::colourNear (at (image, columnX (step) + 3.0f, areaTop + 40.0f), backgroundOf (step))) << step;
    // The playhead column is the step cell colour brightened, not the plain stripe or screen
    // colour.
    EXPECT_TRUE (tw::test::colourNear (at (image, columnX (9) + 3.0f, areaTop + 40.0f), palette::stepCell.brighter (0.25f)));
}

TEST_F (PatternViewTest, TheVeilCoversWhatLiesOutsideTheLoop)
{
    // The loop covers steps 8 to 24. Columns 1 and 5 before it and 25 and 30 after it must be
    // veiled, while 9, 13 and 22 are not.
    tw::ui::writeParameter (*processor, "loopStart", 8.0f);
    tw::ui::writeParameter (*processor, "loopEnd", 24.0f);
    const auto image = refreshAndSnapshot();
    for (int step : { 1, 5, 25, 30 })
        EXPECT_TRUE (tw::test::colourNear (at (image, columnX (step) + 3.0f, areaTop + 40.0f),
                                           backgroundOf (step).overlaidWith (palette::screenVeil)))
            << step;
    for (int step : { 9, 13, 22 })
        EXPECT_TRUE (tw::test::colourNear (at (image, columnX (step) + 3.0f, areaTop + 40.0f), backgroundOf (step))) << step;
    // The handles light up while a loop is set.
    EXPECT_TRUE (tw::test::colourNear (at (image, columnX (8) + 1.0f, 100.0f), palette::screenInkBright));
    EXPECT_TRUE (tw::test::colourNear (at (image, columnX (24) - 1.0f, 100.0f), palette::screenInkBright));
}

TEST_F (PatternViewTest, WithoutALoopTheHandlesAreMutedAtTheEnds)
{
    const auto image = refreshAndSnapshot();
    EXPECT_TRUE (tw::test::colourNear (at (image, 7.0f, 100.0f), palette::screenInkMuted));
    // With no loop set, the handles sit at the grid's far left (x 7) and far right (x 1321) in the
    // muted ink.
    EXPECT_TRUE (tw::test::colourNear (at (image, 6.0f + 1316.0f - 1.0f, 100.0f), palette::screenInkMuted));
}

TEST_F (PatternViewTest, BarHeightsFollowTheLevelClass)
{
    StepEvent events[32];
    // The expected heights come from the processor's own step events, so the test follows whatever
    // the default pattern holds.
    processor->getStepEvents (events);
    const auto image = refreshAndSnapshot();
    int checked = 0;
    for (int step = 0; step < 32; ++step)
    {
        const auto& e = events[step];
        // Open steps and ratcheted steps are drawn in other shapes, so only plain single hits are
        // measured.
        if (!e.hit || e.open || e.ratchets > 1)
            continue;
        const float level = e.level >= 0.0f ? std::max (e.level, 0.04f)
                                            : (e.levelClass == 2 ? 1.0f : e.levelClass == 1 ? 0.62f : 0.3f);
        const float top = baseline - level * barHeight;
        const float cx = columnX (step) + stepWidth / 2.0f;
        const auto fill = e.levelClass == 0 ? palette::amber.withBrightness (palette::amber.getBrightness() * 0.75f) : palette::amber;
        EXPECT_TRUE (tw::test::colourNear (at (image, cx, top + 2.0f), fill, 6)) << step;
        EXPECT_TRUE (tw::test::colourNear (at (image, cx, baseline - 4.0f), fill, 6)) << step;
        // The pixel 2 px above the computed top must clearly differ, with a wide tolerance of 40,
        // so a bar drawn too tall fails.
        EXPECT_FALSE (tw::test::coloursNear (at (image, cx, top - 2.0f), fill, 40)) << step;
        ++checked;
    }
    // More than four plain hits are required, so an empty pattern cannot pass by checking nothing.
    EXPECT_GT (checked, 4);
}

TEST_F (PatternViewTest, DrawnStepsRestsAndRatchetSubBars)
{
    processor->setDrawnStep (2, 0.5f, false);  // a drawn hit at half height
    processor->setDrawnStep (6, -1.0f, false); // a drawn rest
    processor->setDrawnStep (10, 0.8f, false);
    processor->setRatchets (10, 3, false);
    const auto image = refreshAndSnapshot();

    const float cx2 = columnX (2) + stepWidth / 2.0f;
    // Half height puts the top of step 2's bar at 225 - 89.5 = 135.5. The marker sits 2.5 px above
    // it, with background 6 px above.
    const float top2 = baseline - 0.5f * barHeight;
    EXPECT_TRUE (tw::test::colourNear (at (image, cx2, top2 + 3.0f), palette::amber));
    EXPECT_TRUE (tw::test::colourNear (at (image, cx2, top2 - 2.5f), palette::screenInk)); // the drawn marker
    EXPECT_TRUE (tw::test::colourNear (at (image, cx2, top2 - 6.0f), backgroundOf (2)));

    // A drawn rest shows no bar at all, only the column background 40 px above the baseline.
    EXPECT_TRUE (tw::test::colourNear (at (image, columnX (6) + stepWidth / 2.0f, baseline - 40.0f), backgroundOf (6)));

    // Three sub-bars, each 0.85 of the one before.
    const float bw = 0.42f * stepWidth;
    const float sw = (0.25f * stepWidth + bw) / 3.0f;
    const float sx = columnX (10) + (stepWidth - 3.0f * sw) / 2.0f;
    // The first sub-bar takes the drawn level, 0.8 * 179 = 143.2 px. The next ones are 121.7 and
    // 103.5 px.
    float height = 0.8f * barHeight;
    for (int k = 0; k < 3; ++k)
    {
        // Each sub-bar is sampled at the middle of its width after a 0.5 px inset and 1.5 px gap.
        const float x = sx + (float)k * sw + 0.5f + (sw - 1.5f) / 2.0f;
        EXPECT_TRUE (tw::test::colourNear (at (image, x, baseline - height + 2.0f), palette::amber)) << k;
        // (above the first, 3 px up, lies the drawn step's marker)
        EXPECT_TRUE (tw::test::colourNear (at (image, x, baseline - height - 6.0f), backgroundOf (10))) << k;
        height *= 0.85f;
    }
}

TEST_F (PatternViewTest, TheFillZoneShowsOnlyWhileTheTransportRuns)
{
    // No current step has been stored yet, and every column must keep its plain background even
    // though a fill was requested.
    processor->requestFill();
    auto image = refreshAndSnapshot();
    for (int step = 0; step < 32; ++step)
        EXPECT_TRUE (tw::test::colourNear (at (image, columnX (step) + 3.0f, areaTop + 40.0f), backgroundOf (step))) << step;

    processor->status.currentStep.store (0);
    processor->requestFill();
    StepEvent events[32];
    bool inFill[32] {};
    // The processor reports which steps the fill covers, so the tint check follows its choice.
    // Step 0 is skipped because the playhead brightens that column.
    processor->getStepEventsWithFill (events, inFill);
    image = refreshAndSnapshot();
    int tinted = 0;
    for (int step = 1; step < 32; ++step)
    {
        if (!inFill[step])
            continue;
        const auto tint = backgroundOf (step).overlaidWith (palette::coral.withAlpha (0.1f));
        EXPECT_TRUE (tw::test::colourNear (at (image, columnX (step) + 3.0f, areaTop + 40.0f), tint)) << step;
        ++tinted;
    }
    EXPECT_GT (tinted, 0);
}

TEST_F (PatternViewTest, RepaintsOnlyWhenWhatItShowsChanges)
{
    grid->timerCallback();
    // The first refresh may repaint once, so the count after it is the baseline.
    const int first = grid->getRefreshRepaints();
    grid->timerCallback();
    grid->timerCallback();
    EXPECT_EQ (grid->getRefreshRepaints(), first);

    processor->status.currentStep.store (4);
    grid->timerCallback();
    EXPECT_EQ (grid->getRefreshRepaints(), first + 1);
    processor->status.stepGlitches[3].store (2);
    grid->timerCallback();
    EXPECT_EQ (grid->getRefreshRepaints(), first + 2);
    // The array holds a single step, 7, given a glitch value of 3. A pick change must repaint,
    // just as a status change does.
    processor->setGlitchPicks (std::array<int, 1> { 7 }.data(), 1, 3, false);
    grid->timerCallback();
    EXPECT_EQ (grid->getRefreshRepaints(), first + 3);
    // Nothing changed since the last refresh, so the count must stay put.
    grid->timerCallback();
    EXPECT_EQ (grid->getRefreshRepaints(), first + 3);
}

// A refresh repaints only part of the grid when only part changed: every
// pixel that differs between a whole paint before and after the change must
// lie in what the refresh repainted, and the playhead and one step's edits
// must stay within a few columns.
TEST_F (PatternViewTest, RefreshRepaintsEveryChangedPixelAndLittleElse)
{
    struct Case
    {
        const char* what;
        std::function<void (TickwrenAudioProcessor&)> change;
        // Allowed width includes 8 px of slack, so the playhead's 2.2 steps give 98.5 px and a
        // single step edit 160.2 px.
        float widestColumns; // the repainted width, in steps; 33 for the whole grid
    };
    const Case cases[] = {
        { "playhead enters step 9", [] (TickwrenAudioProcessor& p) { p.status.currentStep.store (9); }, 2.2f },
        { "playhead moves on to 10", [] (TickwrenAudioProcessor& p) { p.status.currentStep.store (10); }, 2.2f },
        { "step 13 drawn loud", [] (TickwrenAudioProcessor& p) { p.setDrawnStep (13, 1.0f, false); }, 3.7f },
        { "step 13 drawn open", [] (TickwrenAudioProcessor& p) { p.setDrawnStep (13, 0.7f, true); }, 3.7f },
        { "step 20 ratchets", [] (TickwrenAudioProcessor& p) { p.setRatchets (20, 4, false); }, 3.7f },
        { "step 22 glitch played", [] (TickwrenAudioProcessor& p) { p.status.stepGlitches[22].store (3); }, 3.7f },
        { "step 30 snare pick", [] (TickwrenAudioProcessor& p) {
              const int step = 30;
              p.setSnarePicks (&step, 1, Pattern::snareHit, false);
          }, 3.7f },
        { "loop set", [] (TickwrenAudioProcessor& p) { tw::test::setPlain (p, "loopEnd", 24.0f); }, 33.0f },
    };

    tw::test::setPlain (*processor, "decay", 250.0f); // the longest tails
    processor->status.currentStep.store (8);
    // Two refreshes settle the grid at step 8, so the last repaint is empty before the cases
    // begin.
    grid->timerCallback();
    grid->timerCallback();
    ASSERT_TRUE (grid->getLastTickRepaint().isEmpty());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from the state the previous case left, so the playhead case at 10 moves
        // on from 9.
        const auto before = tw::test::snapshot (*grid);
        c.change (*processor);
        grid->timerCallback();
        const auto after = tw::test::snapshot (*grid);
        const auto& repainted = grid->getLastTickRepaint();
        ASSERT_FALSE (repainted.isEmpty());

        // Pixels that differ between whole paints are counted, and those lying outside the
        // repainted region are counted separately. Any such pixel would be left stale on screen.
        const auto changes = tw::test::compareImages (before, after, repainted);
        EXPECT_GT (changes.changed, 0);
        EXPECT_EQ (changes.outside, 0);
        EXPECT_LE ((float)repainted.getBounds().getWidth(), c.widestColumns * stepWidth + 8.0f);
    }
}

TEST_F (PatternViewTest, MessagesCallTheEditCallbackAndFilesAreLeftToTheView)
{
    int edits = 0;
    grid->onEdit = [&edits] { ++edits; };
    grid->showMessage ("12 slices from loop");
    EXPECT_EQ (edits, 1);
    // File drags are refused here because another view handles them. Only messages are reported,
    // through onEdit.
    EXPECT_FALSE (grid->isInterestedInFileDrag ({ "/tmp/a.wav" }));
}

TEST_F (PatternViewTest, GlitchSnareAndRatchetLanes)
{
    const int stutter[] = { 5 };
    const int none[] = { 2 };
    // Step 5 gets a pick shown in the stutter colour, step 2 a "none" pick. Step 9 is left free.
    processor->setGlitchPicks (stutter, 1, 1, false);
    processor->setGlitchPicks (none, 1, 5, false);
    const int snare[] = { 4 };
    const int noSnare[] = { 12 };
    processor->setSnarePicks (snare, 1, 1, false);
    processor->setSnarePicks (noSnare, 1, 3, false);
    processor->setRatchets (8, 4, false);
    StepEvent events[32];
    processor->getStepEvents (events);
    auto image = refreshAndSnapshot();

    // Glitch lane (y 245 to 261): a hand pick is a filled box in its colour,
    // "none" a muted box, a free step that played nothing is bare.
    const float glitchY = 249.0f;
    EXPECT_TRUE (tw::test::colourNear (at (image, columnX (5) + 6.0f, glitchY), palette::glitchStutter));
    EXPECT_TRUE (tw::test::colourNear (at (image, columnX (2) + 6.0f, glitchY),
                                       palette::stepCell.overlaidWith (palette::screenInkMuted.withAlpha (0.35f))));
    EXPECT_TRUE (tw::test::colourNear (at (image, columnX (9) + 6.0f, glitchY), palette::stepCell));

    // Snare lane (y 277 to 291): a hand snare is a cream bar, "no snare" a
    // cross, and a step without either shows the lane.
    const auto snareLane = palette::stepCell.darker (0.3f);
    EXPECT_TRUE (tw::test::colourNear (at (image, columnX (4) + stepWidth / 2.0f, 284.0f), palette::cream));
    EXPECT_TRUE (tw::test::colourNear (at (image, columnX (12) + stepWidth / 2.0f, 284.0f),
                                       snareLane.overlaidWith (palette::cream.withAlpha (0.7f)), 40));
    EXPECT_TRUE (tw::test::colourNear (at (image, columnX (1) + stepWidth / 2.0f, 284.0f), snareLane));

    // Ratchet lane (y 261 to 277): four ticks along the bottom of step 8's cell.
    const float cellX = columnX (8) + 1.5f;
    const float pitch = ((stepWidth - 3.0f) - 14.0f) / 4.0f;
    // The tick is brighter when step 8 is a hit, so the expected colour follows the event.
    const auto tick = palette::stepCell.darker (0.15f).overlaidWith (palette::amber.withAlpha (events[8].hit ? 0.9f : 0.3f));
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE (tw::test::colourNear (at (image, cellX + 2.0f + (float)k * pitch + 1.0f, 273.0f), tick, 6)) << k;

    // "Lock all" boxes every free step: one that played nothing shows a boxed "x".
    processor->lockAllGlitches();
    image = refreshAndSnapshot();
    EXPECT_TRUE (tw::test::colourNear (at (image, columnX (9) + 6.0f, glitchY),
                                       palette::stepCell.overlaidWith (palette::screenInkMuted.withAlpha (0.2f))));
    EXPECT_TRUE (tw::test::colourNear (at (image, columnX (5) + 6.0f, glitchY), palette::glitchStutter));
}
