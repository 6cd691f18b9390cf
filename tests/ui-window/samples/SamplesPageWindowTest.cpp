// The samples page in a real window: JUCE's own hit testing, focus, key
// dispatch and mouse position, for what the in-process bench cannot reach.

#include "ui/samples/SamplesPageFixture.h"

namespace
{
using tw::test::SamplesPageTest;
using tw::test::WindowBench;

// Adds onPage, which turns list coordinates into the page coordinates the window bench takes,
// since the bench wraps the page.
class SamplesPageWindowTest : public SamplesPageTest
{
protected:
    /** A list point in page coordinates. */
    juce::Point<float> onPage (juce::Point<float> listPoint) const
    {
        return page->getLocalPoint (&page->getList(), listPoint);
    }
};

TEST_F (SamplesPageWindowTest, TooltipsFollowTheRealMouse)
{
    loadNumberedPool (3);
    openPage();
    WindowBench bench (*page);
    // the tooltip window asks where the system's pointer is: put it there
    const auto pointTo = [&] (juce::Point<float> listPoint)
    {
        const auto p = onPage (listPoint);
        bench.mouseMove (p);
        // The tooltip window reads the system pointer, so the pointer is moved there as well as
        // the bench's mouse.
        juce::Desktop::setMousePosition (page->localPointToGlobal (p).roundToInt());
        tw::test::pump (30);
    };
    pointTo (cellCentre (1, SamplesOverlay::waveCell));
    EXPECT_EQ (page->getList().getTooltip(), juce::String ("click to hear it as set"));
    pointTo (cellCentre (2, SamplesOverlay::lampCell));
    EXPECT_EQ (page->getList().getTooltip(), juce::String ("in use (picked for the pattern) or left out"));
    // Linux's system choosers offer files only when asked for files and folders
   #if JUCE_LINUX || JUCE_BSD
    const bool filesOnly = juce::FileChooser::isPlatformDialogAvailable();
   #else
    // Elsewhere the tooltip always offers folders too.
    const bool filesOnly = false;
   #endif
    EXPECT_EQ (page->getControls().addButton.getTooltip(),
               filesOnly ? "Add samples to the pool; or drop samples or folders on this page, or anywhere on the window."
                         : "Add samples (or folders) to the pool; or drop them on this page, or anywhere on the window.");
}

TEST_F (SamplesPageWindowTest, ClicksReachRowsAndColumnHeadsThroughTheWindow)
{
    loadNumberedPool (4);
    openPage();
    WindowBench bench (*page);
    // A click on row 2's name cell, sent through the window, selects sample 2.
    const auto name = onPage (cellCentre (2, SamplesOverlay::nameCell));
    bench.mouseDown (name);
    bench.mouseUp (name);
    EXPECT_EQ (page->selectedSample, 2);

    // The column heads use the same row layout as the rows, over the head area cut to the list's
    // width, so the number head sits above the number column.
    const auto heads = SamplesOverlay::rowLayout (page->getColumnHeadArea().withWidth (page->listWidth()));
    const auto numberHead = heads[SamplesOverlay::numberCell].getCentre().toFloat();
    bench.mouseDown (numberHead);
    bench.mouseUp (numberHead);
    // After this one click sortAscending is false and the four samples show as 3, 2, 1, 0.
    EXPECT_FALSE (page->sortAscending);
    EXPECT_EQ (page->visibleOrder(), (std::vector<int>{ 3, 2, 1, 0 }));
}

TEST_F (SamplesPageWindowTest, KeysReachThePageWhenItHasFocus)
{
    loadNumberedPool (4);
    openPage();
    int closes = 0;
    page->onClose = [&closes] { ++closes; };
    WindowBench bench (*page);
    page->grabKeyboardFocus();
    tw::test::pump (20);
    // Keys reach the page only while it holds focus itself, so this is checked before any key is
    // sent.
    ASSERT_TRUE (page->hasKeyboardFocus (false));

    EXPECT_TRUE (bench.key (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (page->selectedSample, 1);
    // Shift with Escape does not close the page; only the plain Escape below does.
    bench.key (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (closes, 0);
    EXPECT_TRUE (bench.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closes, 1);
}

TEST_F (SamplesPageWindowTest, TypingInTheSearchFieldFiltersTheRows)
{
    loadPool ({ { "tick one", 0 }, { "wash", 1 }, { "tick two", 0 } });
    openPage();
    WindowBench bench (*page);
    auto& search = page->getSearchField();
    search.grabKeyboardFocus();
    tw::test::pump (20);
    for (auto c : juce::String ("TWO"))
        bench.key (juce::KeyPress (0, {}, c));
    tw::test::pump (50);
    EXPECT_EQ (search.getText(), "TWO");
    EXPECT_EQ (page->visibleOrder(), (std::vector<int>{ 2 }));
}

TEST_F (SamplesPageWindowTest, ARowDragThroughTheWindowMovesTheSample)
{
    loadPool ({ { "a", 0 }, { "b", 0 }, { "c", 1 } });
    openPage();
    WindowBench bench (*page);
    const auto from = onPage (cellCentre (1, SamplesOverlay::nameCell));
    float openHeader = 0.0f;
    // Finds the header of section 1 and aims 15 pixels below its top, inside the header.
    for (const auto& row : page->rows)
        if (row.header && row.section == 1)
            openHeader = (float)row.y + 15.0f;
    const auto to = onPage ({ cellCentre (1, SamplesOverlay::nameCell).x, openHeader });
    const auto held = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    bench.mouseDown (from, held);
    // A first step of 10 pixels from the pressed row comes before the jump to the header.
    bench.mouseDrag (from.translated (0.0f, 10.0f), held);
    bench.mouseDrag (to, held);
    bench.mouseUp (to);
    // Dropping on the header of section 1 moves sample 1 there and leaves no row drag or pressed
    // sample behind.
    EXPECT_EQ (settings (1).section, 1);
    EXPECT_FALSE (page->getList().rowDragActive);
    EXPECT_EQ (page->getList().pressedSample, -1);
}
} // namespace
