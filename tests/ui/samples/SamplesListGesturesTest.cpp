// The pool list's gestures through real mouse events on the list, checked in
// the processor's settings afterwards; the overview strip's clicks; tooltips.

#include "SamplesPageFixture.h"


namespace
{
using tw::test::MouseDriver;
using tw::test::VerticalDragScope;
using tw::test::PoolEntry;
using tw::test::SamplesPageTest;

// The mouse driver takes the whole modifier set, so shift gestures pass the left button flag along
// with shift.
const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

// The lamp flips mute for one sample only: unmuting sample 1 also raises its weight from 0 to 1,
// while muting sample 2 keeps its 0.3.
TEST_F (SamplesPageTest, InUseLampTogglesOneSampleAndRevivesWeightZero)
{
    // Three samples, all in section 0, so a change to one must show up as no change in the others.
    loadNumberedPool (3);
    setSettings (1,
                 [] (SampleSettings& s)
                 {
                     s.weight = 0.0f;
                     s.mute = true;
                 });
    setSettings (2, [] (SampleSettings& s) { s.weight = 0.3f; });
    openPage();
    MouseDriver mouse (page->getList());

    mouse.click (cellCentre (1, SamplesOverlay::lampCell));
    EXPECT_FALSE (settings (1).mute);
    EXPECT_FLOAT_EQ (settings (1).weight, 1.0f);
    mouse.click (cellCentre (2, SamplesOverlay::lampCell));
    EXPECT_TRUE (settings (2).mute);
    EXPECT_FLOAT_EQ (settings (2).weight, 0.3f);
    EXPECT_FALSE (settings (0).mute);
    EXPECT_EQ (page->selectedSample, 0); // the lamp does not select
}

// Samples a and b share section 0 and c is in section 1; all start with decay lit, as sample 1
// shows after the first click.
TEST_F (SamplesPageTest, DecayClickFlipsOneAndWithShiftTheWholeSection)
{
    loadPool ({ { "a", 0 }, { "b", 0 }, { "c", 1 } });
    openPage();
    MouseDriver mouse (page->getList());
    mouse.click (cellCentre (0, SamplesOverlay::decayCell));
    EXPECT_FALSE (settings (0).decay);
    EXPECT_TRUE (settings (1).decay);

    // the new state is the opposite of the clicked sample's, for every target
    mouse.click (cellCentre (0, SamplesOverlay::decayCell), shift);
    // After the first click a is off and b on: shift on a sets both to the opposite of a, on, then
    // shift on b, now on, turns both off.
    EXPECT_TRUE (settings (0).decay);
    EXPECT_TRUE (settings (1).decay);
    mouse.click (cellCentre (1, SamplesOverlay::decayCell), shift);
    EXPECT_FALSE (settings (0).decay);
    EXPECT_FALSE (settings (1).decay);
    EXPECT_TRUE (settings (2).decay); // other section untouched
}

TEST_F (SamplesPageTest, WeightDragSetsAbsoluteWeightsInHundredths)
{
    loadPool ({ { "a", 0 }, { "b", 0 }, { "c", 1 } });
    openPage();
    MouseDriver mouse (page->getList());
    const auto centre = cellCentre (0, SamplesOverlay::weightCell);
    // The cell is taken from a row at y 0 only for its x and width, which do not depend on the
    // row's y.
    const auto cell = SamplesOverlay::rowLayout ({ 0, 0, page->getList().getWidth(), 24 })[SamplesOverlay::weightCell];
    const float left = (float)cell.getX();
    const float barWidth = (float)(cell.getWidth() - 38); // 92

    // Pressing at the bar's left end already sets the weight, to 0, before any drag.
    mouse.press ({ left, centre.y });
    EXPECT_FLOAT_EQ (settings (0).weight, 0.0f);
    const std::pair<float, float> drags[] = {
        { 46.0f, 0.5f }, { 23.0f, 0.25f }, { 92.0f, 1.0f }, { 300.0f, 1.0f }, { -50.0f, 0.0f }, { 10.0f, 0.11f }
    }; // 10/92 = 0.1087 -> 0.11
    // Each drag is measured from the cell's left edge, not from the previous drag: 46/92 = 0.5,
    // 23/92 = 0.25, 300 clamps to 1 and -50 to 0.
    for (const auto& [dx, weight] : drags)
    {
        mouse.drag ({ left + dx, centre.y + 30.0f }); // sideways only, whatever the height
        EXPECT_FLOAT_EQ (settings (0).weight, weight) << dx;
    }
    mouse.release ({ left + 10.0f, centre.y });
    // Without shift only the pressed sample changes; b keeps its default 1.
    EXPECT_FLOAT_EQ (settings (1).weight, 1.0f);
    EXPECT_EQ (barWidth, 92.0f);

    // with shift the whole section follows
    mouse.press ({ left + barWidth * 0.75f, centre.y }, shift);
    mouse.release ({ left + barWidth * 0.75f, centre.y });
    EXPECT_FLOAT_EQ (settings (0).weight, 0.75f);
    EXPECT_FLOAT_EQ (settings (1).weight, 0.75f);
    EXPECT_FLOAT_EQ (settings (2).weight, 1.0f);
}

TEST_F (SamplesPageTest, TuneDragsMoveSemitonesAndCentsAndClamp)
{
    loadPool ({ { "a", 0 }, { "b", 0 } });
    openPage();
    // Sideways dragging is needed for the table below; the scope restores the setting when it goes
    // out of scope.
    VerticalDragScope sideways (false);
    MouseDriver mouse (page->getList());
    const auto cell = SamplesOverlay::rowLayout ({ 0, 0, page->getList().getWidth(), 24 })[SamplesOverlay::tuneCell];
    const float y = cellCentre (0, SamplesOverlay::tuneCell).y;
    // Semitones are dragged 20 px inside the cell's left edge and cents 20 px inside its right
    // edge.
    const float semis = (float)cell.getX() + 20.0f, cents = (float)cell.getRight() - 20.0f;

    struct Case
    {
        float x;
        float dx;
        juce::ModifierKeys mods;
        int expectedSemis, expectedCents;
    };
    // 240 px move 48 semitones or 200 cents, with shift 1200 px
    const Case cases[] = {
        { semis, 60.0f, juce::ModifierKeys::leftButtonModifier, 12, 0 },
        { semis, -30.0f, juce::ModifierKeys::leftButtonModifier, 6, 0 },  // from 12: -6
        { semis, 400.0f, juce::ModifierKeys::leftButtonModifier, 24, 0 }, // clamped
        { cents, 60.0f, juce::ModifierKeys::leftButtonModifier, 24, 50 },
        { cents, -600.0f, juce::ModifierKeys::leftButtonModifier, 24, -100 },
        { cents, 60.0f, shift, 24, -90 }, // 60/1200*200 = 10
    };
    // Drags add to the value held at the press. 60 px is 60 * 48 / 240 = 12 semitones; -30 px
    // takes 6 off; 400 px would add 80 and clamps at 24. For cents, 60 px adds 50, and -600 px
    // would take 500 and clamps at -100. With shift, 60 px adds only 10, giving -90.
    for (const auto& c : cases)
    {
        mouse.press ({ c.x, y }, c.mods);
        mouse.drag ({ c.x + c.dx, y });
        mouse.release ({ c.x + c.dx, y });
        EXPECT_EQ (settings (0).semis, c.expectedSemis) << c.dx;
        EXPECT_EQ (settings (0).cents, c.expectedCents) << c.dx;
    }
    // shift drags move the whole section (both samples share it)
    EXPECT_EQ (settings (1).cents, -90);

    // In vertical mode only the up-down move counts, at the same 5 px a semitone: 10 px up adds 2
    // (held at 24), and 100 px down takes 20.
    VerticalDragScope vertical (true);
    mouse.press ({ semis, y });
    mouse.drag ({ semis + 100.0f, y - 10.0f }); // up raises; sideways ignored
    mouse.release ({ semis + 100.0f, y - 10.0f });
    EXPECT_EQ (settings (0).semis, 24); // 24 + 2 clamped
    mouse.press ({ semis, y });
    mouse.drag ({ semis, y + 100.0f });
    mouse.release ({ semis, y + 100.0f });
    EXPECT_EQ (settings (0).semis, 4); // 24 - 20

    // A double-click resets only the part clicked: semitones go to 0 and cents stay -90. With
    // shift on the cents, the whole section's cents go to 0.
    mouse.doubleClick ({ semis, y });
    EXPECT_EQ (settings (0).semis, 0);
    EXPECT_EQ (settings (0).cents, -90);
    mouse.doubleClick ({ cents, y }, shift);
    EXPECT_EQ (settings (0).cents, 0);
    EXPECT_EQ (settings (1).cents, 0);
}

TEST_F (SamplesPageTest, RowDragsMoveSamplesBetweenSectionsWithTheRoleRules)
{
    loadPool ({ { "a", 0 }, { "b", 1 }, { "c", 0 }, { "d", 2 } });
    // Sample b becomes the main open hat in section 1 and c the pedal in section 0.
    setSettings (1, [] (SampleSettings& s) { s.role = tw::core::roleMainOpen; });
    setSettings (2, [] (SampleSettings& s) { s.role = tw::core::rolePedal; });
    openPage();
    MouseDriver mouse (page->getList());

    // Finds the header row of the section whose id is given and returns a y 15 px into it, or -1
    // when no header matches.
    const auto headerY = [this] (int id)
    {
        for (const auto& row : page->rows)
            if (row.header && page->sections[(size_t)row.section].id == id)
                return (float)row.y + 15.0f;
        return -1.0f;
    };
    // Drags a sample's name cell straight onto a section header, then checks the list has cleared
    // its pressed sample and row-drag flag.
    const auto dragRow = [&] (int sample, int toSection)
    {
        const auto from = cellCentre (sample, SamplesOverlay::nameCell);
        mouse.dragFromTo (from, { from.x, headerY (toSection) });
        EXPECT_EQ (page->getList().pressedSample, -1);
        EXPECT_FALSE (page->getList().rowDragActive);
    };

    // the main open hat dropped on its own section keeps its job and takes no step
    dragRow (1, 1);
    EXPECT_EQ (settings (1).role, tw::core::roleMainOpen);
    // the pedal to the open hats loses its job
    dragRow (2, 1);
    EXPECT_EQ (settings (2).section, 1);
    EXPECT_EQ (settings (2).role, tw::core::roleNone);
    // the main open hat to the snares loses its job
    dragRow (1, 2);
    EXPECT_EQ (settings (1).section, 2);
    EXPECT_EQ (settings (1).role, tw::core::roleNone);
    // Section 2 now holds samples 1 and 3, the moved hat and d.
    EXPECT_EQ (page->sections[2].indices, (std::vector<int>{ 1, 3 }));

    // a drag released where no section lies moves nothing
    const auto from = cellCentre (0, SamplesOverlay::nameCell);
    // The drop point lies 100 px below the list's end.
    mouse.dragFromTo (from, { from.x, (float)page->getList().getHeight() + 100.0f });
    EXPECT_EQ (settings (0).section, 0);
}

TEST_F (SamplesPageTest, ARowDragOfASelectionMovesItWholeAndAShortOneIsAClick)
{
    loadNumberedPool (4);
    openPage();
    MouseDriver mouse (page->getList());
    page->selectSample (0, false);
    page->selectSample (1, true);
    page->selectSample (2, true);

    // moved less than 6 px: a click, and the selection collapses to the pressed row
    const auto p = cellCentre (1, SamplesOverlay::nameCell);
    // A 3 px diagonal move stays under the 6 px threshold.
    mouse.dragFromTo (p, p.translated (3.0f, 3.0f));
    EXPECT_TRUE (page->multiSelection.empty());
    EXPECT_EQ (page->selectedSample, 1);

    page->selectSample (0, false);
    page->selectSample (2, true);
    // The header of the section at position 2, found by position rather than by id, and a y 10 px
    // into it.
    float snaresHeader = 0.0f;
    for (const auto& row : page->rows)
        if (row.header && row.section == 2)
            snaresHeader = (float)row.y + 10.0f;
    const auto q = cellCentre (2, SamplesOverlay::nameCell);
    mouse.press (q);
    // The first 20 px move passes the threshold and starts the row drag; the second moves it onto
    // the header, so a target section is set before the release.
    mouse.drag ({ q.x, q.y + 20.0f });
    mouse.drag ({ q.x, snaresHeader });
    EXPECT_TRUE (page->getList().rowDragActive);
    EXPECT_EQ (page->getList().dragTargetSection, 2);
    mouse.release ({ q.x, snaresHeader });
    // Both selected samples, 0 and 2, move even though only 2 was pressed; 1, left out of the
    // selection, stays.
    EXPECT_EQ (settings (0).section, 2);
    EXPECT_EQ (settings (2).section, 2);
    EXPECT_NE (settings (1).section, 2);
}

TEST_F (SamplesPageTest, GestureStateEndsOnMouseUpAlsoOutOfSync)
{
    loadNumberedPool (4);
    openPage();
    MouseDriver mouse (page->getList());
    const auto p = cellCentre (1, SamplesOverlay::nameCell);
    // Pressing the name and moving 40 px down starts a row drag, checked before the pool changes.
    mouse.press (p);
    mouse.drag ({ p.x, p.y + 40.0f });
    ASSERT_TRUE (page->getList().rowDragActive);

    processor->removeSamples ({ 3 }); // the page is stale at the release
    mouse.release ({ p.x, p.y + 40.0f });
    auto& list = page->getList();
    // Every piece of gesture state is back at its idle value, -1 or false, after the release, even
    // though the page's rows no longer match the pool.
    EXPECT_FALSE (list.rowDragActive);
    EXPECT_EQ (list.pressedSample, -1);
    EXPECT_EQ (list.dragTargetSection, -1);
    EXPECT_EQ (list.weightDragSample, -1);
    EXPECT_EQ (list.tuneDragSample, -1);
    EXPECT_EQ (settings (1).section, 0); // nothing moved
}

TEST_F (SamplesPageTest, HeaderButtonsSwitchASectionAndOtherClicksCollapseIt)
{
    loadPool ({ { "a", 0 }, { "b", 0 }, { "c", 1 } });
    setSettings (0, [] (SampleSettings& s) { s.weight = 0.0f; });
    openPage();
    MouseDriver mouse (page->getList());
    // Returns the full-width rectangle of the header row at the given section position, or an
    // empty one when there is none.
    const auto header = [this] (int position)
    {
        for (const auto& row : page->rows)
            if (row.header && row.section == position)
                return juce::Rectangle<int> (0, row.y, page->getList().getWidth(), row.height);
        return juce::Rectangle<int>();
    };

    // All-off mutes both samples of section 0 and leaves c in section 1 alone; all-on unmutes them
    // and also lifts a's weight from 0 to 1.
    mouse.click (SamplesOverlay::List::allOffButton (header (0)).getCentre().toFloat());
    EXPECT_TRUE (settings (0).mute && settings (1).mute && !settings (2).mute);
    mouse.click (SamplesOverlay::List::allOnButton (header (0)).getCentre().toFloat());
    EXPECT_FALSE (settings (0).mute || settings (1).mute);
    EXPECT_FLOAT_EQ (settings (0).weight, 1.0f);

    // A click at x 60 is away from both buttons, so it collapses section 0 and its two rows leave
    // the list, leaving only sample 2.
    mouse.click (header (0).getCentre().toFloat().withX (60.0f));
    EXPECT_TRUE (page->sections[0].collapsed);
    EXPECT_EQ (page->visibleOrder(), (std::vector<int>{ 2 }));
    // an empty section collapses wherever it is clicked, its button places included
    const auto snares = header (2);
    // Section 2 has no samples, so even a click on its all-off button collapses it.
    mouse.click (SamplesOverlay::List::allOffButton (snares).getCentre().toFloat());
    EXPECT_TRUE (page->sections[2].collapsed);
}

TEST_F (SamplesPageTest, WaveCellAuditionsTheSample)
{
    loadNumberedPool (3);
    openPage();
    // The count is compared with its value before the click, so exactly one preview request must
    // be added, and it must name pool index 2.
    const int before = processor->requests.previewCount.load();
    MouseDriver (page->getList()).click (cellCentre (2, SamplesOverlay::waveCell));
    EXPECT_EQ (processor->requests.previewCount.load(), before + 1);
    EXPECT_EQ (processor->requests.previewIndex.load(), 2);
}

TEST_F (SamplesPageTest, TooltipsNameTheCellUnderTheMouse)
{
    loadPool ({ { "a", 0 }, { "b", 0 } });
    openPage();
    VerticalDragScope sideways (false);
    auto& list = page->getList();
    // Tooltips are looked up at whole pixels, so cell centres are rounded first.
    const auto tooltipAt = [&list] (juce::Point<float> p) { return list.tooltipAt (p.roundToInt()); };

    struct Case
    {
        SamplesOverlay::Cell cell;
        const char* text;
    };
    const Case cases[] = {
        { SamplesOverlay::waveCell, "click to hear it as set" },
        { SamplesOverlay::decayCell,
          "decay: lit, the decay knobs shorten it; off, it plays to its end (with shift: its "
          "whole section, or the selected when several are)" },
        { SamplesOverlay::lampCell, "in use (picked for the pattern) or left out" },
        { SamplesOverlay::weightCell,
          "how often it is picked: drag (with shift: its whole section, or the selected when "
          "several are)" },
        { SamplesOverlay::removeCell, "remove it from the pool and the project" },
        { SamplesOverlay::nameCell,
          "click to edit it below; shift-click to select the range from there, cmd-click to add "
          "or take one" },
        { SamplesOverlay::numberCell,
          "click to edit it below; shift-click to select the range from there, cmd-click to "
          "add or take one" },
        { SamplesOverlay::flashCell, "" },
    };
    // The name and number cells share one tooltip, and the flash cell has none.
    for (const auto& c : cases)
    {
        EXPECT_EQ (tooltipAt (cellCentre (1, c.cell)), juce::String (c.text)) << (int)c.cell;
    }

    const auto& analysis = processor->getSampleAnalysis()[1];
    juce::String tune = "tune: semitones and cents, dragged sideways (shift: its whole section, or the selected when "
                        "several are); double-click: 0";
    // The auto-tune line appears only when the analysis moves the pitch by more than 0.005
    // semitones either way, shown with two decimals.
    if (std::abs (analysis.autoTuneSemis) > 0.005f)
        tune << "\nauto-tune adds " << juce::String (analysis.autoTuneSemis, 2) << " st: it plays at "
             << juce::String (analysis.autoTuneSemis, 2) << " st";
    EXPECT_EQ (tooltipAt (cellCentre (1, SamplesOverlay::tuneCell)), tune);

    // With two samples selected, the remove tooltip speaks of the selection rather than of the one
    // row.
    page->selectSample (0, false);
    page->selectSample (1, true);
    EXPECT_EQ (tooltipAt (cellCentre (1, SamplesOverlay::removeCell)),
               "remove the selected samples from the pool and the project");
    EXPECT_EQ (tooltipAt ({ 40.0f, 10.0f }), juce::String()); // a header
}

// One sample in each of three sections: each step is 6 px of spacing plus 6 px for the section
// change, so the ticks fall at 4, 16 and 28.
TEST_F (SamplesPageTest, OverviewTicksAreSpacedBySectionsAndHeight)
{
    loadPool ({ { "a", 0 }, { "b", 1 }, { "c", 2 } });
    openPage();
    const auto ticks = page->getOverview().buildTicks();
    ASSERT_EQ (ticks.size(), 3u);
    // spacing 6, and 6 more between sections
    EXPECT_FLOAT_EQ (ticks[0].y, 4.0f);
    EXPECT_FLOAT_EQ (ticks[1].y, 16.0f);
    EXPECT_FLOAT_EQ (ticks[2].y, 28.0f);
}

TEST_F (SamplesPageTest, OverviewClickJumpsToAHiddenSampleAndClearsTheFilter)
{
    // The setup hides the row of sample 29 ("hit 30"), which is also muted. Its section is
    // collapsed, and a search text and filter mode 3 are set.
    loadNumberedPool (30);
    setSettings (29, [] (SampleSettings& s) { s.mute = true; });
    openPage();
    page->toggleSectionCollapsed (0);
    page->getSearchField().setText ("hit 1", false);
    page->setFilterMode (3);

    auto& overview = page->getOverview();
    const auto ticks = overview.buildTicks();
    // Clicking 1 px below tick 29 picks that sample.
    MouseDriver (overview).click ({ 12.0f, ticks[29].y + 1.0f });
    EXPECT_EQ (page->selectedSample, 29);
    // Reaching the sample undoes everything that hid it: the filter goes back to mode 0 with the
    // first tab lit, the search text is empty and the section is expanded.
    EXPECT_EQ (page->filterMode, 0);
    EXPECT_TRUE (page->getControls().filterTabs[0].getToggleState());
    EXPECT_TRUE (page->getSearchField().getText().isEmpty());
    EXPECT_FALSE (page->sections[0].collapsed);

    // scrolled so the row sits a third of the way down
    const auto& viewport = page->getViewport();
    int rowY = 0;
    for (const auto& row : page->rows)
        if (row.sample == 29 && !row.header)
            rowY = row.y;
    // The view is scrolled so the row sits a third of the view height from the top, held between 0
    // and the furthest scroll the list allows.
    const int wanted = juce::jmin (juce::jmax (0, rowY - viewport.getViewHeight() / 3),
                                   page->getList().getHeight() - viewport.getViewHeight());
    EXPECT_EQ (viewport.getViewPositionY(), wanted);
}

TEST_F (SamplesPageTest, OverviewOfAFullPoolSpacesTicksToTheStrip)
{
    loadNumberedPool (100);
    openPage();
    auto& overview = page->getOverview();
    overview.setSize (24, 500);
    const auto ticks = overview.buildTicks();
    ASSERT_EQ (ticks.size(), 100u);
    // 8 px and 12 px are taken off the 500 px strip, and the rest is shared by 100 ticks: 480 /
    // 100 = 4.8, less than the 6 px spacing of a short pool.
    EXPECT_NEAR (ticks[1].y - ticks[0].y, (500.0f - 8.0f - 12.0f) / 100.0f, 1e-4f); // 4.8
    page->resized();
}
} // namespace

namespace
{
using tw::test::SamplesPageTest;

TEST_F (SamplesPageTest, LevelTooltipOfASampleThatCannotReachTheTarget)
{
    // A kit hat trimmed by hand past its peak ceiling cannot reach the target.
    setSettings (1, [] (SampleSettings& s) { s.manualTrim = true; s.trimDb = 3.0f; });
    openPage();
    int index = -1;
    // Takes the last pool index whose analysis reports it cannot reach the target; the test needs
    // at least one.
    for (int i = 0; i < processor->getPool()->size(); ++i)
        if (processor->getSampleAnalysis()[(size_t)i].cantReach)
            index = i;
    ASSERT_GE (index, 0);
    const float gain = processor->getSampleAnalysis()[(size_t)index].gainDb;
    // The tooltip embeds the analysis gain through decibelText, so its wording follows that
    // function's rounding and sign.
    const auto text = page->getList().tooltipAt (cellCentre (index, SamplesOverlay::levelCell).roundToInt());
    EXPECT_EQ (text, "can't reach target: the peak ceiling stops the trim at " + SamplesOverlay::decibelText (gain) +
                         " (allow taming to go further)");
    // decibelText ends in " dB", so that suffix runs straight into the hint in brackets.
    EXPECT_TRUE (text.contains (" dB (allow"));
}

TEST_F (SamplesPageTest, ShownLevelFollowsAutolevelUnlessTheTrimIsManual)
{
    loadNumberedPool (3);
    setSettings (0, [] (SampleSettings& s) { s.trimDb = -3.0f; });
    setSettings (1,
                 [] (SampleSettings& s)
                 {
                     s.trimDb = 2.5f;
                     s.manualTrim = true;
                 });
    openPage();
    // autoLevel is a host parameter set with normalised values: 0 turns it off and 1 turns it on.
    auto* autoLevel = processor->getParameterTree().getParameter ("autoLevel");

    autoLevel->setValueNotifyingHost (0.0f);
    EXPECT_FLOAT_EQ (page->shownLevelTrim (0), -3.0f); // not manual, but Autolevel is off
    EXPECT_FLOAT_EQ (page->shownLevelTrim (1), 2.5f);

    // With Autolevel on, a sample without a manual trim shows the analysis suggestion, while a
    // manual one keeps its own 2.5 dB.
    autoLevel->setValueNotifyingHost (1.0f);
    EXPECT_FLOAT_EQ (page->shownLevelTrim (0), processor->getSampleAnalysis()[0].suggestDb);
    EXPECT_FLOAT_EQ (page->shownLevelTrim (1), 2.5f);
    EXPECT_FLOAT_EQ (page->shownLevelTrim (99), 0.0f); // past the pool: the default records
}
} // namespace
