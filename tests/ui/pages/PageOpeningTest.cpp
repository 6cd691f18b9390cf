// Which pages the openers leave open, in which stacking order; deferred
// closes; edits on a page reaching the processor as the user's.

#include "ui/pages/PageFixture.h"

#include "fx/FxOrder.h"

namespace
{
using PageOpening = tw::test::MainViewPages;

/** Runs one opener by name: the letter keys, or "reverb"/"delay" through the
    send section's "more..." with that tab shown. */
void runOpener (TickwrenMainView& view, const juce::String& opener)
{
    if (opener == "reverb" || opener == "delay")
    {
        // The send tab picks which section the "more..." button opens, 0 for reverb and 1 for
        // delay; the button is made visible and clicked at (4, 4), inside its bounds.
        view.sendTab = opener == "reverb" ? 0 : 1;
        view.moreButton.setVisible (true);
        tw::test::MouseDriver (view.moreButton).click ({ 4.0f, 4.0f });
        return;
    }
    // Every other opener is one capital letter: it is the key code, and adding 'a' - 'A' gives the
    // typed text, so "E" sends key 'E' with text 'e'. The view must consume it.
    const auto letter = (juce::juce_wchar)opener[0];
    EXPECT_TRUE (view.keyPressed (juce::KeyPress ((int)letter, {}, letter + ('a' - 'A')))) << opener;
}

struct OpeningCase
{
    const char* openers;  // run left to right
    const char* expected; // open pages, bottom to top
};

// Traced by hand: "F P F F" opens chain, then patterns above it; the second F closes the chain and
// leaves patterns; the third opens the chain again, which replaces patterns, so only "chain"
// remains. "P P" keeps patterns open, while a repeated E, C or F closes its page.
const OpeningCase openingCases[] = {
    { "E", "eq" },
    { "E E", "" },
    { "E C", "clipper" },
    { "E C C", "" },
    { "C E", "eq" },
    { "F", "chain" },
    { "F F", "" },
    { "P", "patterns" },
    { "P P", "patterns" },
    { "S", "samples" },
    { "P S", "samples" },
    { "S P", "patterns" },
    { "F S", "chain samples" },
    { "F P", "chain patterns" },
    { "F S P", "chain patterns" },
    { "F P S", "chain samples" },
    { "F S F", "samples" },
    { "F P F", "patterns" },
    { "F P F F", "chain" },
    { "F S E", "eq" },
    { "F P reverb", "reverb" },
    { "F E", "eq" },
    { "F reverb", "reverb" },
    { "S F", "chain" },
    { "E F", "chain" },
    { "reverb", "reverb" },
    { "delay", "delay" },
    { "reverb delay", "delay" },
    { "reverb E", "eq" },
    { "E reverb", "reverb" },
    { "reverb F", "chain" },
    { "C P", "patterns" },
    { "delay S", "samples" },
};
} // namespace

TEST_F (PageOpening, OpenersLeaveThePagesTheTableGives)
{
    for (const auto& c : openingCases)
    {
        SCOPED_TRACE (c.openers);
        // Each case gets a new view, so no page carries over from the last case; the processor is
        // shared across cases. The view's timer is stopped, as in the fixture's SetUp.
        view = std::make_unique<TickwrenMainView> (*processor);
        view->stopTimer();
        // Splitting on spaces with no quote characters turns "F P reverb" into three openers, run
        // in order.
        for (const auto& opener : juce::StringArray::fromTokens (c.openers, " ", ""))
            runOpener (*view, opener);
        EXPECT_EQ (openPages(), juce::String (c.expected));

        // The top page covers the whole design area, shown, as the view's topmost child.
        if (juce::String (c.expected).isNotEmpty())
        {
            // topPage skips always-on-top children such as the tooltip window, so it returns the
            // highest ordinary child, and only if that child is a page.
            auto* top = topPage();
            ASSERT_NE (top, nullptr);
            EXPECT_EQ (top->getBounds(), juce::Rectangle<int> (0, 0, 1360, 776));
            EXPECT_TRUE (top->isVisible());
        }
    }
}

TEST_F (PageOpening, EachButtonOpensItsPage)
{
    struct ButtonCase
    {
        juce::Button& (*button) (TickwrenMainView&);
        const char* expected;
    };
    const ButtonCase cases[] = {
        { [] (TickwrenMainView& v) -> juce::Button& { return v.patternsButton; }, "patterns" },
        { [] (TickwrenMainView& v) -> juce::Button& { return v.samplesButton; }, "samples" },
        { [] (TickwrenMainView& v) -> juce::Button& { return v.eqButton; }, "eq" },
        { [] (TickwrenMainView& v) -> juce::Button& { return v.clipperButton; }, "clipper" },
        { [] (TickwrenMainView& v) -> juce::Button& { return v.fxChainButton; }, "chain" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        view = std::make_unique<TickwrenMainView> (*processor);
        view->stopTimer();
        // Each button is clicked at (4, 4), a point inside it, on a fresh view, so exactly one
        // page should open.
        tw::test::MouseDriver (c.button (*view)).click ({ 4.0f, 4.0f });
        EXPECT_EQ (openPages(), juce::String (c.expected));
    }
}

TEST_F (PageOpening, ReopeningKeepsThePageAndASecondSendSectionOnlySwitchesIt)
{
    view->openPatternsPage();
    auto* patterns = view->patternsPage.get();
    // A second open of a page that is already shown must keep the same object, which the raw
    // pointers confirm.
    view->openPatternsPage();
    EXPECT_EQ (view->patternsPage.get(), patterns);

    view->openSpacePage (0);
    auto* space = view->spacePage.get();
    ASSERT_NE (space, nullptr);
    view->openFxChainPage(); // closes the space page
    EXPECT_EQ (view->spacePage, nullptr);

    view->openSpacePage (0);
    space = view->spacePage.get();
    // Switching a shown space page to section 1 reuses the object and changes only its section, so
    // openPages reads "delay" rather than "reverb delay".
    view->openSpacePage (1);
    EXPECT_EQ (view->spacePage.get(), space);
    EXPECT_EQ (view->spacePage->getSection(), 1);
    EXPECT_EQ (openPages(), "delay");
}

TEST_F (PageOpening, TwoCloseRequestsCloseThePageOnceInALaterMessage)
{
    view->openFxChainPage();
    view->openSamplesPage();
    ASSERT_EQ (openPages(), "chain samples");

    auto& onClose = view->samplesPage->onClose;
    ASSERT_TRUE (onClose != nullptr);
    // Two close requests in a row: neither may destroy the page inside the handler, and the second
    // must not cause a second close.
    onClose();
    onClose();
    // Still there: the page is never destroyed inside its own handler.
    EXPECT_EQ (openPages(), "chain samples");

    // Pumping the message loop delivers the posted close; the samples page is destroyed once, and
    // the chain page below it stays open.
    tw::test::pump (30);
    EXPECT_EQ (openPages(), "chain");
    EXPECT_EQ (view->samplesPage, nullptr);
}

TEST_F (PageOpening, EveryPageAsksToCloseThroughTheView)
{
    using Opener = void (*) (TickwrenMainView&);
    const std::pair<const char*, Opener> pages[] = {
        { "patterns", [] (TickwrenMainView& v) { v.openPatternsPage(); } },
        { "samples", [] (TickwrenMainView& v) { v.openSamplesPage(); } },
        { "eq", [] (TickwrenMainView& v) { v.openFxPage (0); } },
        { "chain", [] (TickwrenMainView& v) { v.openFxChainPage(); } },
        { "delay", [] (TickwrenMainView& v) { v.openSpacePage (1); } },
    };
    for (const auto& [name, open] : pages)
    {
        SCOPED_TRACE (name);
        open (*view);
        ASSERT_EQ (openPages(), juce::String (name));
        // Escape is each page's own way of asking.
        auto* top = topPage();
        ASSERT_NE (top, nullptr);
        // Escape goes to the page itself, which consumes it but only asks the view to close; the
        // page is still open until the pump at the next lines.
        EXPECT_TRUE (top->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_EQ (openPages(), juce::String (name));
        tw::test::pump (30);
        EXPECT_EQ (openPages(), "");
    }
}

TEST_F (PageOpening, APostedCloseOutlivingTheViewDoesNothing)
{
    view->openFxChainPage();
    // A close is posted, then the view is destroyed before the message loop runs, so the pump must
    // find the posted close harmless.
    view->fxChainPage->onClose();
    // The callback is copied because the page is destroyed along with the view.
    auto onChange = view->fxChainPage->onChange;
    view.reset();
    tw::test::pump (30);

    // A late edit report finds no view: nothing is stamped.
    processor->requests.lastUserEditTime.store (0);
    // The copy outlives its view, so calling it reaches no view and lastUserEditTime stays 0.
    onChange();
    EXPECT_EQ (processor->requests.lastUserEditTime.load(), 0u);
}

TEST_F (PageOpening, EditsOnTheChainAndSpacePagesStampAndHoldTheSequence)
{
    struct EditCase
    {
        bool sequence, editPauses, held;
    };
    // The sequence is held only when both switches are on; in all four cases the edit is still
    // stamped.
    const EditCase cases[] = { { true, true, true }, { true, false, false }, { false, true, false }, { false, false, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("sequence ") + (c.sequence ? "on" : "off") + ", editPauses " + (c.editPauses ? "on" : "off"));
        setSwitch ("sequence", c.sequence);
        setSwitch ("editPauses", c.editPauses);

        // The fx chain page: drag the first block of the chain two slots on.
        processor->requests.sequenceHold.store (false);
        processor->requests.lastUserEditTime.store (0);
        // The order is reset each round, so the drag always moves away from the default, and the
        // inequality check below means something.
        processor->setFxOrder (FxOrder::getDefault());
        view->openFxChainPage();
        auto& chain = *view->fxChainPage;
        const int first = FxOrder::getDefault().units[0];
        const auto from = chain.boxBounds (first).getCentre();
        // The target is the centre of slot 2: the slot's left edge plus half a box width, on the
        // same y as the start, so the first unit moves two slots on.
        const auto to = juce::Point<float> (chain.slotLeft (2) + chain.getBoxWidth() * 0.5f, from.y);
        // The drag passes through 12 steps, so the page sees moves between the press and the
        // release.
        tw::test::MouseDriver (chain).dragFromTo (from, to, 12);
        EXPECT_NE (processor->getFxOrder(), FxOrder::getDefault());
        EXPECT_NE (processor->requests.lastUserEditTime.load(), 0u);
        EXPECT_EQ (processor->requests.sequenceHold.load(), c.held);
        view->closeFxChainPage();

        // The reverb and delay page: switch the reverb on.
        processor->requests.sequenceHold.store (false);
        processor->requests.lastUserEditTime.store (0);
        view->openSpacePage (0);
        auto& lamp = view->spacePage->verbOnLamp;
        ASSERT_TRUE (lamp.isVisible());
        tw::test::MouseDriver (lamp).click (lamp.getLocalBounds().getCentre().toFloat());
        EXPECT_NE (processor->requests.lastUserEditTime.load(), 0u);
        EXPECT_EQ (processor->requests.sequenceHold.load(), c.held);
        view->closeSpacePage();
    }
}

TEST_F (PageOpening, ClosingTheViewWithEveryKindOfPageOpenLeavesNoCallbackBehind)
{
    view->openFxChainPage();
    view->openPatternsPage();
    auto patternsClose = view->patternsPage->onClose;
    auto chainClose = view->fxChainPage->onClose;
    // The patterns page's close is posted, then the view is destroyed, and then the chain page's
    // close is called with no view. The test only has to reach SUCCEED after the pump.
    patternsClose();
    view.reset();
    chainClose();
    tw::test::pump (30);
    SUCCEED();
}

TEST_F (PageOpening, TheMainScreenBeneathAPageStopsRefreshingUntilTheLastPageCloses)
{
    view->patternView.hoveredGlitchStep = 6;
    // Only the view's timer was stopped in SetUp; the grid's own timer is still running here.
    ASSERT_TRUE (view->patternView.isTimerRunning());
    view->openFxChainPage();
    EXPECT_FALSE (view->patternView.isTimerRunning());
    EXPECT_FALSE (view->pumpView.isVisible());
    // A still picture of the meter keeps its place beneath the page's dim.
    EXPECT_EQ (view->pumpStill.getParentComponent(), view.get());
    EXPECT_EQ (view->pumpStill.getBounds(), view->pumpView.getBounds());
    EXPECT_TRUE (view->pumpStill.getImage().isValid());
    // A lower child index draws the still picture beneath the chain page.
    EXPECT_LT (view->getIndexOfChildComponent (&view->pumpStill), view->getIndexOfChildComponent (view->fxChainPage.get()));
    EXPECT_EQ (view->patternView.hoveredGlitchStep, -1) << "the pointer is over the page";

    view->openSamplesPage();
    view->closeSamplesPage();
    // Opening and closing samples above the chain page must not restart the grid, because a page
    // still covers the screen.
    EXPECT_FALSE (view->patternView.isTimerRunning()) << "the chain page still covers the screen";

    view->closeFxChainPage();
    // Closing the last page restarts the grid timer, shows the live meter again and removes the
    // still picture.
    EXPECT_TRUE (view->patternView.isTimerRunning());
    EXPECT_TRUE (view->pumpView.isVisible());
    EXPECT_EQ (view->pumpStill.getParentComponent(), nullptr);

    // A grid a test or the host stopped stays stopped.
    view->patternView.stopTimer();
    view->openFxPage (0);
    view->openFxPage (0);
    // The grid was stopped from outside, so neither call to openFxPage may leave it running.
    EXPECT_FALSE (view->patternView.isTimerRunning());
}

// Under the topmost page's panel an opaque stand-in hides the main screen, so
// a window never paints the screen's controls there. It must sit right under
// that page, follow it when the page above closes, leave with the last page,
// and change nothing of the picture.
TEST_F (PageOpening, TheBackingFollowsTheTopPageAndLeavesThePictureAsItWas)
{
    // These cases cover each page opened alone, plus the chain page with patterns or samples above
    // it.
    const char* const cases[] = { "E", "C", "F", "P", "S", "reverb", "F P", "F S" };
    for (const auto* openers : cases)
    {
        SCOPED_TRACE (openers);
        view = std::make_unique<TickwrenMainView> (*processor);
        view->stopTimer();
        // The bounds are set so the snapshots below render the whole design area.
        view->setBounds (0, 0, 1360, 776);
        for (const auto& opener : juce::StringArray::fromTokens (openers, " ", ""))
            runOpener (*view, opener);

        auto* top = topPage();
        ASSERT_NE (top, nullptr);
        auto& backing = view->pageBacking;
        ASSERT_EQ (backing.getParentComponent(), view.get());
        // The backing must sit exactly one child index below the top page, so nothing comes
        // between them.
        EXPECT_EQ (view->getIndexOfChildComponent (&backing), view->getIndexOfChildComponent (top) - 1);
        EXPECT_TRUE (backing.isOpaque() && backing.isVisible());
        // An area over 100000 pixels rules out a backing that is empty or only a thin strip.
        EXPECT_GT (backing.getWidth() * backing.getHeight(), 100000);

        const auto withBacking = tw::test::snapshot (*view);
        backing.setVisible (false);
        const auto without = tw::test::snapshot (*view);
        backing.setVisible (true);
        // Hiding the backing must change no pixel, because the page's panel covers it completely.
        EXPECT_EQ (tw::test::compareImages (withBacking, without).changed, 0);
    }

    // The page above closes: the backing moves under the one left; the last
    // page closes: it leaves.
    view = std::make_unique<TickwrenMainView> (*processor);
    view->stopTimer();
    view->openFxChainPage();
    view->openPatternsPage();
    view->closePatternsPage();
    EXPECT_EQ (view->getIndexOfChildComponent (&view->pageBacking),
               view->getIndexOfChildComponent (view->fxChainPage.get()) - 1);
    // The backing takes the chain page's panel bounds, 8 pixels shorter at both the top and the
    // bottom; a 700-pixel-tall panel would give a 684-pixel backing.
    EXPECT_EQ (view->pageBacking.getBounds(), view->fxChainPage->getPanelBounds().reduced (0, 8));
    view->closeFxChainPage();
    // With no page left, the backing is removed from the view.
    EXPECT_EQ (view->pageBacking.getParentComponent(), nullptr);
}
