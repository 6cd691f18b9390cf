// Pages in a real window: the page that opens takes keyboard focus, Escape and
// the page's own keys reach it first, keys it leaves reach the main view, and
// focus returns to the main view when the page closes.

#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/MainViewPages.h"
#include "ui/editor/TickwrenAudioProcessorEditor.h"

namespace
{
// Builds a letter as the window delivers it: the upper-case key code with the lower-case
// character, so 'F' gives code 70 and character 'f'.
juce::KeyPress letter (char upper)
{
    return juce::KeyPress ((int)upper, {}, (juce::juce_wchar) (upper + ('a' - 'A')));
}

// Each test gets a fresh processor and an editor at scale 1.0 in a window, with the main view
// focused and the loop pumped so focus has settled before the first key.
class PageFocusX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = tw::test::makeProcessor();
        processor->setEditorScale (1.0f);
        editor = std::make_unique<TickwrenAudioProcessorEditor> (*processor);
        bench = std::make_unique<tw::test::WindowBench> (*editor);
        view().grabKeyboardFocus();
        tw::test::pump (30);
    }
    void TearDown() override
    {
        // The window bench goes before the editor it shows, then a pump lets pending messages run
        // while the processor they may touch still exists.
        bench.reset();
        editor.reset();
        tw::test::pump (30);
        processor.reset();
    }
    TickwrenMainView& view() { return editor->getMainView(); }

    std::unique_ptr<TickwrenAudioProcessor> processor;
    std::unique_ptr<TickwrenAudioProcessorEditor> editor;
    std::unique_ptr<tw::test::WindowBench> bench;
};
} // namespace

TEST_F (PageFocusX, TheMainViewHasFocusAtFirst)
{
    EXPECT_TRUE (view().hasKeyboardFocus (false));
}

TEST_F (PageFocusX, EachOpenedPageTakesFocusAndEscapeClosesItBackToTheView)
{
    // Each letter is paired with the view member that should hold the page it opens; E and C both
    // open the shared fxPage, in different modes.
    const std::pair<char, juce::Component* (*) (TickwrenMainView&)> pages[] = {
        { 'P', [] (TickwrenMainView& v) -> juce::Component* { return v.patternsPage.get(); } },
        { 'S', [] (TickwrenMainView& v) -> juce::Component* { return v.samplesPage.get(); } },
        { 'F', [] (TickwrenMainView& v) -> juce::Component* { return v.fxChainPage.get(); } },
        { 'E', [] (TickwrenMainView& v) -> juce::Component* { return v.fxPage.get(); } },
        { 'C', [] (TickwrenMainView& v) -> juce::Component* { return v.fxPage.get(); } },
    };
    for (const auto& [key, page] : pages)
    {
        SCOPED_TRACE (juce::String::charToString ((juce::juce_wchar)key));
        EXPECT_TRUE (bench->key (letter (key)));
        auto* opened = page (view());
        ASSERT_NE (opened, nullptr);
        EXPECT_TRUE (opened->hasKeyboardFocus (true));
        // An opened page covers the whole view.
        EXPECT_EQ (opened->getBounds(), view().getLocalBounds());

        EXPECT_TRUE (bench->key (juce::KeyPress (juce::KeyPress::escapeKey)));
        tw::test::pump (30);
        // The page is gone only after the pump, and focus is back on the main view, which the next
        // letter in the loop relies on.
        EXPECT_EQ (page (view()), nullptr);
        EXPECT_TRUE (view().hasKeyboardFocus (false));
    }
}

TEST_F (PageFocusX, TheSendPageTakesFocusFromItsButton)
{
    // sendTab picks the section the space page opens on; with 1, the page opened by moreButton
    // must report section 1.
    view().sendTab = 1;
    view().moreButton.triggerClick();
    tw::test::pump (30);
    ASSERT_NE (view().spacePage, nullptr);
    EXPECT_EQ (view().spacePage->getSection(), 1);
    EXPECT_TRUE (view().spacePage->hasKeyboardFocus (true));
}

TEST_F (PageFocusX, EqualiserLetterClosesItsPageAndTheClipperLetterReplacesIt)
{
    EXPECT_TRUE (bench->key (letter ('E')));
    ASSERT_NE (view().fxPage, nullptr);
    EXPECT_EQ (view().fxPage->getMode(), 0);

    // C passes the EQ page and reaches the view, which swaps the page.
    EXPECT_TRUE (bench->key (letter ('C')));
    ASSERT_NE (view().fxPage, nullptr);
    EXPECT_EQ (view().fxPage->getMode(), 1);
    EXPECT_TRUE (view().fxPage->hasKeyboardFocus (true));

    // The clipper page's own letter closes it, in a later message.
    EXPECT_TRUE (bench->key (letter ('C')));
    // The close is deferred, so the page is still present until the loop is pumped.
    tw::test::pump (30);
    EXPECT_EQ (view().fxPage, nullptr);
    EXPECT_TRUE (view().hasKeyboardFocus (false));

    // E twice from the view: open, then closed again.
    EXPECT_TRUE (bench->key (letter ('E')));
    EXPECT_NE (view().fxPage, nullptr);
    // The second E closes the EQ page, again only after the pump.
    EXPECT_TRUE (bench->key (letter ('E')));
    tw::test::pump (30);
    EXPECT_EQ (view().fxPage, nullptr);
}

TEST_F (PageFocusX, ClosingTheUpperPageLeavesTheChainPageShownAndKeysReachTheView)
{
    EXPECT_TRUE (bench->key (letter ('F')));
    EXPECT_TRUE (bench->key (letter ('S')));
    ASSERT_NE (view().samplesPage, nullptr);
    ASSERT_NE (view().fxChainPage, nullptr);
    EXPECT_TRUE (view().samplesPage->hasKeyboardFocus (true));

    EXPECT_TRUE (bench->key (juce::KeyPress (juce::KeyPress::escapeKey)));
    tw::test::pump (30);
    EXPECT_EQ (view().samplesPage, nullptr);
    ASSERT_NE (view().fxChainPage, nullptr);
    // The lower chain page stays visible once the upper samples page is gone, yet focus goes to
    // the view, not to the chain page.
    EXPECT_TRUE (view().fxChainPage->isVisible());
    EXPECT_TRUE (view().hasKeyboardFocus (false));

    // F now reaches the view and closes the chain page.
    EXPECT_TRUE (bench->key (letter ('F')));
    EXPECT_EQ (view().fxChainPage, nullptr);
}

TEST_F (PageFocusX, KeysThePagesAndTheViewLeaveGoOnToTheHost)
{
    // A key no one handles returns false, with no page open and with the patterns page open;
    // Shift+R is left unhandled as well.
    EXPECT_FALSE (bench->key (letter ('Q')));
    EXPECT_TRUE (bench->key (letter ('P')));
    EXPECT_FALSE (bench->key (letter ('Q')));
    EXPECT_FALSE (bench->key (juce::KeyPress ('R', juce::ModifierKeys::shiftModifier, 'R')));
}

TEST_F (PageFocusX, AClickOutsideAPanelClosesThePageOnce)
{
    EXPECT_TRUE (bench->key (letter ('F')));
    ASSERT_NE (view().fxChainPage, nullptr);
    const auto outside = juce::Point<float> (6.0f, 6.0f);
    // The press point must lie outside the panel, or the press would land on the panel itself.
    ASSERT_FALSE (view().fxChainPage->getPanelBounds().contains (outside.toInt()));
    bench->mouseDown (outside);
    bench->mouseUp (outside);
    // Right after the release the page is still open; it closes only once the loop runs.
    EXPECT_NE (view().fxChainPage, nullptr);
    tw::test::pump (30);
    EXPECT_EQ (view().fxChainPage, nullptr);
    EXPECT_TRUE (view().hasKeyboardFocus (false));
}
