// Rows, filter, search, sort and selection of the samples page, driven as the
// user drives them: clicks on the list and the column heads, tab clicks, keys.

#include "SamplesPageFixture.h"

namespace
{
using tw::test::MouseDriver;
using tw::test::PoolEntry;
using tw::test::SamplesPageTest;

const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
const auto command = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);

struct RowShape
{
    bool header;
    int section; // section id
    int sample;
    int y;
    int height;
};

TEST_F (SamplesPageTest, RowsFollowSectionsWithHeadersOfThirtyAndRowsOfTwentyFour)
{
    loadPool ({ { "a", 0 }, { "b", 1 }, { "c", 0 }, { "d", -1 } });
    openPage();

    // closed hats hold 0, 2 and the unassigned 3; open hats 1; snares none
    const RowShape expected[] = {
        { true, 0, -1, 0, 30 },   { false, 0, 0, 30, 24 },  { false, 0, 2, 54, 24 },  { false, 0, 3, 78, 24 },
        { true, 1, -1, 102, 30 }, { false, 1, 1, 132, 24 }, { true, 2, -1, 156, 30 },
    };
    ASSERT_EQ (page->rows.size(), std::size (expected));
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& row = page->rows[i];
        SCOPED_TRACE (i);
        EXPECT_EQ (row.header, expected[i].header);
        EXPECT_EQ (page->sections[(size_t)row.section].id, expected[i].section);
        EXPECT_EQ (row.sample, expected[i].sample);
        EXPECT_EQ (row.y, expected[i].y);
        EXPECT_EQ (row.height, expected[i].height);
    }
    EXPECT_EQ (page->getList().getHeight(), 186);
    EXPECT_EQ (page->getList().getWidth(), page->getViewport().getWidth() - 10);
}

TEST_F (SamplesPageTest, FilterTabsHideSectionsWithoutShownSamplesButKeepEmptyOnes)
{
    loadPool ({ { "a", 0 }, { "b", 0 }, { "c", 1 } });
    setSettings (1, [] (SampleSettings& s) { s.mute = true; });
    setSettings (2, [] (SampleSettings& s) { s.weight = 0.0f; });
    openPage();

    struct Case
    {
        int tab;
        std::vector<int> samples;
        int headers;
    };
    // "off" shows samples muted or at weight 0; "issues" none here: only the
    // empty snares keep their header
    const Case cases[] = { { 1, { 0 }, 2 }, { 2, { 1, 2 }, 3 }, { 3, {}, 1 }, { 0, { 0, 1, 2 }, 3 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tab);
        page->getControls().filterTabs[(size_t)c.tab].triggerClick();
        tw::test::pump (20);
        EXPECT_EQ (page->filterMode, c.tab);
        EXPECT_EQ (sampleRows(), c.samples);
        EXPECT_EQ (std::count_if (page->rows.begin(), page->rows.end(), [] (auto& r) { return r.header; }), c.headers);
    }
}

TEST_F (SamplesPageTest, SearchMatchesNameOrFolderAndOpensCollapsedSections)
{
    loadPool ({ { "Crisp Tick", 0 }, { "dusty", 0 }, { "open wash", 1 } });
    openPage();
    page->toggleSectionCollapsed (0);
    EXPECT_EQ (sampleRows(), (std::vector<int>{ 2 }));

    auto& search = page->getSearchField();
    const auto type = [&search] (const juce::String& text)
    {
        search.setText (text, true);
        tw::test::pump (20);
    };
    type ("  crisp ");
    // the collapsed closed hats open for the match; the open hats show nothing, not even their header
    EXPECT_EQ (sampleRows(), (std::vector<int>{ 0 }));
    EXPECT_EQ (page->rows.size(), 3u); // closed header, the match, the empty snares header

    type ("KIT"); // the folder every sample came from
    EXPECT_EQ (sampleRows(), (std::vector<int>{ 0, 1, 2 }));

    type ("");
    EXPECT_EQ (sampleRows(), (std::vector<int>{ 2 })); // collapsed again once the search ends
}

TEST_F (SamplesPageTest, ColumnHeadsSortWithinSectionsStably)
{
    loadPool ({ { "hit 10", 0 }, { "hit 2", 0 }, { "Hit 1", 0 }, { "zz", 1 }, { "aa", 1 } });
    setSettings (0, [] (SampleSettings& s) { s.weight = 0.5f; });
    setSettings (1, [] (SampleSettings& s) { s.weight = 0.2f; });
    setSettings (2, [] (SampleSettings& s) { s.weight = 0.5f; });
    openPage();

    MouseDriver mouse (*page);
    const auto heads = SamplesOverlay::rowLayout (page->getColumnHeadArea().withWidth (page->listWidth()));
    const auto clickHead = [&] (SamplesOverlay::Cell cell) { mouse.click (heads[(size_t)cell].getCentre().toFloat()); };

    struct Step
    {
        SamplesOverlay::Cell head;
        int column;
        bool ascending;
        std::vector<int> order;
    };
    const Step steps[] = {
        // weight ascending: 1 (0.2), then 0 and 2 (0.5) in pool order; open hats both 1.0 in pool order
        { SamplesOverlay::weightCell, 2, true, { 1, 0, 2, 3, 4 } },
        // descending: equal weights still keep pool order
        { SamplesOverlay::weightCell, 2, false, { 0, 2, 1, 3, 4 } },
        // names in natural order ignoring case
        { SamplesOverlay::nameCell, 1, true, { 2, 1, 0, 4, 3 } },
        { SamplesOverlay::nameCell, 1, false, { 0, 1, 2, 3, 4 } },
        { SamplesOverlay::numberCell, 0, true, { 0, 1, 2, 3, 4 } },
        { SamplesOverlay::numberCell, 0, false, { 2, 1, 0, 4, 3 } },
    };
    for (const auto& step : steps)
    {
        clickHead (step.head);
        SCOPED_TRACE (step.column);
        EXPECT_EQ (page->sortColumn, step.column);
        EXPECT_EQ (page->sortAscending, step.ascending);
        EXPECT_EQ (sampleRows(), step.order);
    }

    // the wave head is not sortable
    clickHead (SamplesOverlay::waveCell);
    EXPECT_EQ (page->sortColumn, 0);
}

TEST_F (SamplesPageTest, ClicksSelectPlainCommandAndShift)
{
    loadNumberedPool (6);
    openPage();
    MouseDriver mouse (page->getList());
    const auto name = [this] (int i) { return cellCentre (i, SamplesOverlay::nameCell); };

    struct Step
    {
        int sample;
        juce::ModifierKeys mods;
        int selected;
        std::set<int> multi;
        bool barShown;
    };
    const Step steps[] = {
        { 1, juce::ModifierKeys::leftButtonModifier, 1, {}, false },
        { 3, command, 3, { 1, 3 }, true }, // command-click adds the selected one first
        { 4, command, 4, { 1, 3, 4 }, true },
        { 3, command, 3, { 1, 4 }, true },  // taken out again, but the editor shows it
        { 5, shift, 5, { 3, 4, 5 }, true }, // the range runs from the last click's anchor
        { 2, shift, 2, { 2, 3 }, true },    // same anchor, other direction
        { 0, juce::ModifierKeys::leftButtonModifier, 0, {}, false },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.sample);
        mouse.click (name (step.sample), step.mods);
        EXPECT_EQ (page->selectedSample, step.selected);
        EXPECT_EQ (page->multiSelection, step.multi);
        EXPECT_EQ (page->getControls().useOnButton.isVisible(), step.barShown);
        EXPECT_EQ (page->getControls().selectionWeightWell.isVisible(), step.barShown);
    }
}

TEST_F (SamplesPageTest, CommandClickOnTheOnlyOtherSelectedSampleLeavesOne)
{
    loadNumberedPool (4);
    openPage();
    MouseDriver mouse (page->getList());
    mouse.click (cellCentre (0, SamplesOverlay::nameCell));
    mouse.click (cellCentre (2, SamplesOverlay::nameCell), command);
    ASSERT_EQ (page->multiSelection, (std::set<int>{ 0, 2 }));
    mouse.click (cellCentre (2, SamplesOverlay::nameCell), command);
    EXPECT_EQ (page->multiSelection, (std::set<int>{ 0 }));
    EXPECT_EQ (page->selectedSample, 2);
    EXPECT_FALSE (page->getControls().clearSelectionButton.isVisible());
}

TEST_F (SamplesPageTest, ShiftClickAfterTheFilterHidTheAnchorSelectsOnlyTheClickedSample)
{
    loadNumberedPool (5);
    setSettings (1, [] (SampleSettings& s) { s.mute = true; });
    openPage();
    MouseDriver mouse (page->getList());
    mouse.click (cellCentre (1, SamplesOverlay::nameCell));
    page->setFilterMode (1);
    mouse.click (cellCentre (3, SamplesOverlay::nameCell), shift);
    EXPECT_EQ (page->multiSelection, (std::set<int>{ 3 }));
    EXPECT_EQ (page->selectedSample, 3);
    EXPECT_EQ (page->anchorSample, 1);
}

TEST_F (SamplesPageTest, ArrowKeysWalkTheVisibleRows)
{
    loadNumberedPool (5);
    setSettings (0, [] (SampleSettings& s) { s.mute = true; });
    openPage();
    page->selectSample (0, false);
    page->setFilterMode (1); // sample 0 is hidden now

    const juce::KeyPress down (juce::KeyPress::downKey), up (juce::KeyPress::upKey);
    EXPECT_TRUE (page->keyPressed (down));
    EXPECT_EQ (page->selectedSample, 2); // the second visible row
    EXPECT_TRUE (page->keyPressed (up));
    EXPECT_TRUE (page->keyPressed (up));
    EXPECT_EQ (page->selectedSample, 1); // held at the first
    EXPECT_FALSE (page->keyPressed (juce::KeyPress ('a')));
}

TEST_F (SamplesPageTest, EditTargetsAreTheSelectionOrTheWholeSection)
{
    loadPool ({ { "a", 0 }, { "b", 1 }, { "c", -1 }, { "d", 0 }, { "e", 1 } });
    openPage();
    // no multi-selection: every sample of the clicked one's section, unassigned counting as closed hats
    EXPECT_EQ (page->editTargets (0), (std::vector<int>{ 0, 2, 3 }));
    EXPECT_EQ (page->editTargets (4), (std::vector<int>{ 1, 4 }));

    page->selectSample (3, false);
    page->selectSample (1, true);
    EXPECT_EQ (page->editTargets (3), (std::vector<int>{ 1, 3 }));
    EXPECT_EQ (page->editTargets (0), (std::vector<int>{ 1, 3, 0 })); // an outsider goes last
}

TEST_F (SamplesPageTest, SelectionActionsEditTheWholeMultiSelection)
{
    loadNumberedPool (4);
    setSettings (1,
                 [] (SampleSettings& s)
                 {
                     s.weight = 0.0f;
                     s.mute = true;
                 });
    setSettings (2, [] (SampleSettings& s) { s.weight = 0.4f; });
    openPage();
    page->selectSample (1, false);
    page->selectSample (2, true);

    auto& c = page->getControls();
    const auto click = [] (juce::Button& b)
    {
        b.triggerClick();
        tw::test::pump (20);
    };
    click (c.useOffButton);
    EXPECT_TRUE (settings (2).mute);
    EXPECT_FLOAT_EQ (settings (2).weight, 0.4f); // "use off" keeps the weight
    click (c.useOnButton);
    EXPECT_FALSE (settings (1).mute);
    EXPECT_FLOAT_EQ (settings (1).weight, 1.0f); // weight 0 comes back as 1
    EXPECT_FLOAT_EQ (settings (2).weight, 0.4f);
    click (c.decayOffButton);
    EXPECT_FALSE (settings (1).decay);
    EXPECT_FALSE (settings (2).decay);
    EXPECT_TRUE (settings (0).decay);
    click (c.tameOnButton);
    EXPECT_TRUE (settings (1).tame && settings (2).tame && !settings (0).tame);

    c.selectionWeightWell.setValue (0.37, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (settings (1).weight, 0.37f);
    EXPECT_FLOAT_EQ (settings (2).weight, 0.37f);
    EXPECT_FLOAT_EQ (settings (3).weight, 1.0f);
    EXPECT_EQ (c.selectionWeightWell.getTextFromValue (0.37), "weight 37 %");

    click (c.clearSelectionButton);
    EXPECT_TRUE (page->multiSelection.empty());
    EXPECT_EQ (page->selectedSample, 2);
    EXPECT_FALSE (c.useOnButton.isVisible());
}

TEST_F (SamplesPageTest, AnEditThatChangesNothingLeavesNoUndoStep)
{
    loadNumberedPool (3);
    openPage();
    ASSERT_TRUE (tw::test::waitUntilNoUndoStepOpen (*processor)); // the load's step closes

    page->editSamples ({ 0 }, [] (SampleSettings& s) { s.weight = 0.5f; });
    ASSERT_TRUE (tw::test::waitUntilNoUndoStepOpen (*processor));
    page->editSamples ({ 0 }, [] (SampleSettings& s) { s.weight = 0.5f; }); // the same again
    page->applySettings ({ { 1, settings (1) } });                          // a record as it stands
    ASSERT_TRUE (tw::test::waitForProcessorTicks (*processor, 2));

    // one undo takes back the real edit: the two that changed nothing made no step of their own
    ASSERT_TRUE (processor->undo());
    EXPECT_FLOAT_EQ (settings (0).weight, 1.0f);
}

TEST_F (SamplesPageTest, EmptyPoolShowsNoRowsAndNoSelection)
{
    processor->getParameterTree().getParameter ("emptyPool")->setValueNotifyingHost (1.0f);
    loadNumberedPool (1);
    processor->removeSamples ({ 0 });
    ASSERT_EQ (processor->getPool()->size(), 0);
    openPage();
    EXPECT_EQ (page->selectedSample, -1);
    EXPECT_TRUE (sampleRows().empty());
    EXPECT_EQ (page->rows.size(), 3u); // three empty section headers
    EXPECT_EQ (page->countActive(), 0);
}
} // namespace
