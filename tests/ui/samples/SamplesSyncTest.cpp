// The page in step with whatever pool the processor holds: undo, redo, a
// restored host state, removals, played samples flashing, closing.

#include "SamplesPageFixture.h"
#include "ui/bench/ParameterValues.h"
#include "ui/pages/samples/SamplesDetail.h"

namespace
{
using tw::test::MouseDriver;
using tw::test::SamplesPageTest;

// Sample 3 is removed from a four-sample pool while samples 1 and 2 are selected. Undo and redo
// are checked straight after each click, with no tick or pump between, so both must rebuild the
// page inside the click handler. The selection must come back intact.
TEST_F (SamplesPageTest, UndoAndRedoOfARemovalRebuildThePageAtOnce)
{
    loadNumberedPool (4);
    openPage();
    page->selectSample (1, false);
    page->selectSample (2, true);
    ASSERT_TRUE (tw::test::waitForProcessorTicks (*processor)); // the undo history takes its baseline

    processor->removeSamples ({ 3 });
    // The page learns of the removal only while messages run, so the test waits for both the undo
    // entry and the page's new count before it clicks.
    ASSERT_TRUE (tw::test::pumpUntil ([this] { return processor->canUndo() && page->sampleCountSeen == 3; }));

    auto& c = page->getControls();
    c.undoButton.onClick(); // what a click on "undo" runs
    EXPECT_EQ (page->poolGenerationSeen, processor->getPoolStamp());
    EXPECT_EQ (page->sampleCountSeen, 4);
    EXPECT_EQ (page->visibleOrder(), (std::vector<int>{ 0, 1, 2, 3 }));
    // The per-sample arrays, thumbnails and flash deadlines, must grow back to the pool's size
    // along with the visible order.
    EXPECT_EQ (page->thumbnails.size(), 4u);
    EXPECT_EQ (page->flashUntil.size(), 4u);
    EXPECT_EQ (page->selectedSample, 2);
    EXPECT_EQ (page->multiSelection, (std::set<int>{ 1, 2 }));

    c.redoButton.onClick();
    EXPECT_EQ (page->sampleCountSeen, 3);
    EXPECT_EQ (page->visibleOrder(), (std::vector<int>{ 0, 1, 2 }));
}

// Sample 1 is moved into section 2 through the page. Undo must put it back in section 0 beside
// samples 0 and 2, in index order, and leave section 2 empty.
TEST_F (SamplesPageTest, UndoOfASettingsEditRebuildsThePage)
{
    loadNumberedPool (3);
    openPage();
    ASSERT_TRUE (tw::test::waitForProcessorTicks (*processor)); // the undo history takes its baseline
    page->editSamples ({ 1 }, [] (SampleSettings& s) { s.section = 2; });
    page->rebuildFromPool(); // as the editor does after a section change
    ASSERT_TRUE (tw::test::pumpUntil ([this] { return processor->canUndo(); }));
    ASSERT_EQ (page->sections[2].indices, (std::vector<int>{ 1 }));

    page->getControls().undoButton.onClick();
    EXPECT_EQ (page->poolGenerationSeen, processor->getPoolStamp());
    EXPECT_TRUE (page->sections[2].indices.empty());
    EXPECT_EQ (page->sections[0].indices, (std::vector<int>{ 0, 1, 2 }));
}

// The saved state holds five samples and the page opens on three. setStateInformation changes only
// the processor, so the page stays stale until its next tick sees a new pool stamp.
TEST_F (SamplesPageTest, ARestoredHostStateReachesThePageWithinOneTick)
{
    loadNumberedPool (5);
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    processor->removeSamples ({ 0, 1 });
    openPage();
    ASSERT_EQ (page->visibleOrder().size(), 3u);

    processor->setStateInformation (state.getData(), (int)state.getSize());
    ASSERT_EQ (processor->getPool()->size(), 5);
    EXPECT_NE (page->poolGenerationSeen, processor->getPoolStamp());
    page->tick();
    EXPECT_EQ (page->poolGenerationSeen, processor->getPoolStamp());
    EXPECT_EQ (page->visibleOrder().size(), 5u);
}

// Removing a sample leaves the page built for four samples while the pool holds three. The rebuild
// is posted, not run at once, so until it runs the list must draw nothing in the old rows. The
// pixel 40 px in and 12 px into row 1 is expected to show the plain fill colour.
TEST_F (SamplesPageTest, ChildrenDrawNothingForAPoolOfAnotherSizeUntilThePostedRebuild)
{
    loadNumberedPool (4);
    openPage();
    processor->removeSamples ({ 0 });

    EXPECT_FALSE (page->isInSyncWithPool());
    EXPECT_TRUE (page->rebuildPending);
    const auto image = tw::test::snapshot (page->getList());
    const auto row = page->rows[1]; // a sample row of the old pool
    EXPECT_TRUE (
        tw::test::colourNear (tw::test::pixelAt (image, 40.0f, (float)row.y + 12.0f), juce::Colour (0xffbdbdc0)));

    // Ten message rounds are enough for the posted rebuild to run and clear rebuildPending.
    tw::test::pump (10); // the posted rebuild
    EXPECT_FALSE (page->rebuildPending);
    EXPECT_TRUE (page->isInSyncWithPool());
    EXPECT_EQ (page->visibleOrder().size(), 3u);
}

// Bit 2 of the first mask word marks sample 2 as played before the page existed. The first tick
// takes the bits by exchange, which zeroes the processor's word, and gives sample 2 a deadline 140
// ms ahead. At 139 ms the deadline still stands. At exactly 140 ms it is reset to 0, which means
// not flashing.
TEST_F (SamplesPageTest, PlayedSamplesFlashFor140MsFromTheMasks)
{
    loadNumberedPool (3);
    // played before the page opened: the bits wait for the first page that takes them
    const uint64_t played[2] = { 0b100, 0 };
    processor->status.addPlayedSamples (played);
    tw::test::ManualEditorClock clock;
    openPage();

    const auto start = clock.now();
    page->tick();
    EXPECT_EQ (page->flashUntil[0], 0u);
    EXPECT_EQ (page->flashUntil[2], start + 140);
    EXPECT_EQ (processor->status.playedSamples[0].load(), 0u); // taken by exchange

    clock.advance (139);
    page->tick();
    EXPECT_EQ (page->flashUntil[2], start + 140);
    clock.advance (1);
    page->tick();
    EXPECT_EQ (page->flashUntil[2], 0u);
}

// Every tenth tick the page looks for what changed behind its back; it
// repaints and reloads the detail only when something it shows did.
TEST_F (SamplesPageTest, ThePeriodicRefreshRunsOnlyForAChangeItShows)
{
    loadNumberedPool (3);
    openPage();
    page->selectSample (1, false);
    // Counts the periodic refreshes over ten ticks. The refresh runs on every tenth tick, so each
    // call spans exactly one chance to refresh.
    auto tenTicks = [this] {
        const int before = page->getPeriodicRefreshes();
        for (int i = 0; i < 10; ++i)
            page->tick();
        return page->getPeriodicRefreshes() - before;
    };
    EXPECT_EQ (tenTicks(), 0) << "the page took in the pool when it was built";
    EXPECT_EQ (tenTicks(), 0);

    auto settings = processor->getSampleSettings()[1];
    settings.weight = 0.25f;
    // The settings change from outside the page, so only the periodic check can see it. It must
    // refresh once, load 0.25 into the detail's weight well, and then stay quiet once it has
    // caught up.
    processor->storeSampleSettings ({ { 1, settings } }); // as a second editor would
    EXPECT_EQ (tenTicks(), 1);
    ASSERT_NE (page->getDetail(), nullptr);
    EXPECT_FLOAT_EQ ((float)page->getDetail()->weightWell.getValue(), 0.25f);
    EXPECT_EQ (tenTicks(), 0);

    // A parameter change the page shows also counts, once.
    tw::test::moveAway (*processor, "autoLevel");
    EXPECT_EQ (tenTicks(), 1);
    EXPECT_EQ (tenTicks(), 0);
}

// Two pages on separate processors must keep separate tick counters: ten ticks on one and three on
// the other give counts of 10 and 3.
TEST_F (SamplesPageTest, EachPageCountsItsOwnTicks)
{
    loadNumberedPool (2);
    openPage();
    auto otherProcessor = tw::test::makeProcessor();
    SamplesOverlay other (*otherProcessor);
    other.setBounds (0, 0, 1360, 776);
    const int startPage = page->getTimerTicks(), startOther = other.getTimerTicks();
    for (int i = 0; i < 10; ++i)
        page->tick();
    for (int i = 0; i < 3; ++i)
        other.tick();
    EXPECT_EQ (page->getTimerTicks() - startPage, 10);
    EXPECT_EQ (other.getTimerTicks() - startOther, 3);
}

// The click posts a removal of row 0. The pool is replaced by six new samples before that removal
// runs, and it must then remove nothing.
TEST_F (SamplesPageTest, ARemovalMadeForAnOlderPoolRemovesNothing)
{
    loadNumberedPool (4);
    openPage();
    MouseDriver mouse (page->getList());
    mouse.click (cellCentre (0, SamplesOverlay::removeCell));

    // the pool is replaced before the posted removal runs
    loadNumberedPool (6);
    tw::test::pump (50);
    EXPECT_EQ (processor->getPool()->size(), 6);
    EXPECT_EQ (page->sampleCountSeen, 6);
}

// With nothing selected, row 4's remove cell removes only sample 4. Then samples 1 and 3 are
// selected, and a click on row 3 removes both. That leaves the samples that were at indices 0 and
// 2, clears the selection and puts the primary selection below the new count of 2.
TEST_F (SamplesPageTest, RemoveRemovesTheSampleOrTheWholeSelection)
{
    loadNumberedPool (5);
    openPage();
    MouseDriver mouse (page->getList());
    mouse.click (cellCentre (4, SamplesOverlay::removeCell));
    tw::test::pump (50);
    ASSERT_EQ (processor->getPool()->size(), 4);
    EXPECT_EQ (page->sampleCountSeen, 4);

    page->selectSample (1, false);
    page->selectSample (3, true);
    mouse.click (cellCentre (3, SamplesOverlay::removeCell));
    tw::test::pump (50);
    ASSERT_EQ (processor->getPool()->size(), 2);
    EXPECT_EQ (processor->getPool()->samples[0]->name, "hit 1");
    EXPECT_EQ (processor->getPool()->samples[1]->name, "hit 3");
    EXPECT_TRUE (page->multiSelection.empty());
    EXPECT_LT (page->selectedSample, 2);
}

// The page is destroyed between the click and the posted removal, so the removal must find no page
// and leave all three samples.
TEST_F (SamplesPageTest, APostedRemovalDoesNothingOnceThePageIsGone)
{
    loadNumberedPool (3);
    openPage();
    MouseDriver mouse (page->getList());
    mouse.click (cellCentre (0, SamplesOverlay::removeCell));
    page.reset();
    tw::test::pump (50);
    EXPECT_EQ (processor->getPool()->size(), 3);
}

// Escape is consumed only when onClose is set and no modifier is held. A click on the panel itself
// keeps the page open, while a click on the dim around it, like the close button, asks to close.
TEST_F (SamplesPageTest, EscapeAndPressesOutsideThePanelAskToClose)
{
    loadNumberedPool (2);
    openPage();
    int closes = 0;
    EXPECT_FALSE (page->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); // no opener yet
    page->onClose = [&closes] { ++closes; };

    EXPECT_FALSE (page->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (closes, 0);
    EXPECT_TRUE (page->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closes, 1);

    MouseDriver mouse (*page);
    mouse.click ({ 600.0f, 60.0f }); // panel background (settings strip)
    EXPECT_EQ (closes, 1);
    mouse.click ({ 5.0f, 400.0f }); // the dimmed window around the panel
    EXPECT_EQ (closes, 2);
    page->getControls().closeButton.onClick();
    EXPECT_EQ (closes, 3);
}

// Sample 0 is muted, so two of the three count as active. The issues tab must show how many
// analyses are flagged cantReach, and the page is rendered once before the header is read.
TEST_F (SamplesPageTest, HeaderShowsCountsAndIssues)
{
    loadNumberedPool (3);
    setSettings (0, [] (SampleSettings& s) { s.mute = true; });
    openPage();
    tw::test::snapshot (*page);
    int cannotReach = 0;
    for (const auto& a : processor->getSampleAnalysis())
        cannotReach += a.cantReach ? 1 : 0;
    EXPECT_EQ (page->countActive(), 2);
    EXPECT_EQ (page->getControls().filterTabs[3].getButtonText(), "issues (" + juce::String (cannotReach) + ")");
}
} // namespace
