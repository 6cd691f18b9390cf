// A parameter that changes from the host (automation, the host's undo, a
// preset it loads) while a page is open shows on the page's controls, but it
// is nobody's edit: no page reports it, the pattern sequence is not held and
// the undo history takes it as the new baseline. The user's own click on the
// same control is an edit of the page.

#include "ui/bench/UndoProbe.h"
#include "ui/pages/PageFixture.h"

#include "ui/pages/fx/FxChainOverlay.h"
#include "ui/pages/fx/FxOverlay.h"
#include "ui/pages/fx/SpaceOverlay.h"

#include <functional>

namespace
{
class HostChangesOnPages : public tw::test::MainViewPages
{
protected:
    void SetUp() override
    {
        MainViewPages::SetUp();
        prepare();
    }

    /** A fresh processor and view, so no page's case inherits another's undo steps. */
    void startAfresh()
    {
        view.reset();
        tw::test::pump (20);
        processor = tw::test::makeProcessor();
        view = std::make_unique<TickwrenMainView> (*processor);
        view->stopTimer();
        prepare();
    }

    void prepare()
    {
        // Both on, so an edit report would hold the sequence.
        setSwitch ("sequence", true);
        setSwitch ("editPauses", true);
        forgetEdits();
    }

    void forgetEdits()
    {
        processor->requests.sequenceHold.store (false);
        processor->requests.lastUserEditTime.store (0);
        reports = 0;
    }

    /** The host moves a parameter to the other end of its range. */
    void automate (const juce::String& id)
    {
        auto* parameter = processor->getParameterTree().getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
    }

    /** Counts the open page's edit reports, still passing them on to the view. */
    void countReports (std::function<void()>& onChange)
    {
        auto toView = onChange;
        onChange = [this, toView]
        {
            ++reports;
            if (toView)
                toView();
        };
    }

    void closeEveryPage()
    {
        view->closeSpacePage();
        view->closeFxPage();
        view->closeFxChainPage();
        view->closePatternsPage();
        view->closeSamplesPage();
    }

    int reports = 0;
};
} // namespace

TEST_F (HostChangesOnPages, HostAutomationWithAnyPageOpenIsNoEditOfTheUsers)
{
    struct PageCase
    {
        const char* name;
        std::function<void (TickwrenMainView&)> open;
    };
    const PageCase pages[] = {
        { "the reverb page", [] (TickwrenMainView& v) { v.openSpacePage (0); } },
        { "the delay page", [] (TickwrenMainView& v) { v.openSpacePage (1); } },
        { "the fx chain page", [] (TickwrenMainView& v) { v.openFxChainPage(); } },
        { "the EQ page", [] (TickwrenMainView& v) { v.openFxPage (0); } },
        { "the clipper page", [] (TickwrenMainView& v) { v.openFxPage (1); } },
        { "the patterns page", [] (TickwrenMainView& v) { v.openPatternsPage(); } },
        { "the samples page", [] (TickwrenMainView& v) { v.openSamplesPage(); } },
        { "no page", [] (TickwrenMainView&) {} },
    };
    // The send switches and type of the reverb and delay page, then some of
    // what the other pages and the main screen bind: knobs, lamps and boxes.
    const char* const ids[] = { "verbOn", "delayOn",  "delayPingPong", "delaySync", "verbDuck",       "delayDuck", "verbType",
                                "verbMix", "eqOn",    "highCutSlope",  "clipOn",    "recallQuantize", "key",       "style" };

    for (const auto& page : pages)
    {
        SCOPED_TRACE (page.name);
        startAfresh();
        ASSERT_TRUE (tw::test::waitForProcessorTicks (*processor));
        page.open (*view);
        if (view->spacePage != nullptr)
            countReports (view->spacePage->onChange);
        if (view->fxChainPage != nullptr)
            countReports (view->fxChainPage->onChange);

        for (const char* id : ids)
        {
            forgetEdits();
            automate (id);
            tw::test::pump (5);
            EXPECT_EQ (reports, 0) << id << " reported as an edit of the page";
            EXPECT_FALSE (processor->requests.sequenceHold.load()) << id << " holds the sequence";
            EXPECT_EQ (processor->requests.lastUserEditTime.load(), 0u) << id << " is stamped as the user's";
            ASSERT_TRUE (tw::test::waitForProcessorTicks (*processor));
            ASSERT_FALSE (processor->canUndo()) << id << " left an undo step";
        }
    }
}

TEST_F (HostChangesOnPages, TheUsersOwnClickOnTheReverbAndDelayPageIsAnEdit)
{
    struct ControlCase
    {
        const char* name;
        int section;
        std::function<juce::Component& (SpaceOverlay&)> control;
    };
    const ControlCase controls[] = {
        { "verbOn", 0, [] (SpaceOverlay& p) -> juce::Component& { return p.verbOnLamp; } },
        { "verbDuck", 0, [] (SpaceOverlay& p) -> juce::Component& { return p.verbDuckLamp; } },
        { "verbMix", 0, [] (SpaceOverlay& p) -> juce::Component& { return p.verbMixKnob.getSlider(); } },
        { "delayOn", 1, [] (SpaceOverlay& p) -> juce::Component& { return p.delayOnLamp; } },
        { "delayPingPong", 1, [] (SpaceOverlay& p) -> juce::Component& { return p.pingPongLamp; } },
        { "delaySync", 1, [] (SpaceOverlay& p) -> juce::Component& { return p.delaySyncLamp; } },
        { "delayDuck", 1, [] (SpaceOverlay& p) -> juce::Component& { return p.delayDuckLamp; } },
    };
    for (const auto& c : controls)
    {
        SCOPED_TRACE (c.name);
        view->openSpacePage (c.section);
        countReports (view->spacePage->onChange);
        forgetEdits();
        const float before = processor->getParameterTree().getParameter (c.name)->getValue();

        auto& control = c.control (*view->spacePage);
        ASSERT_TRUE (control.isVisible());
        const auto centre = control.getLocalBounds().getCentre().toFloat();
        tw::test::MouseDriver mouse (control);
        if (dynamic_cast<juce::Slider*> (&control) != nullptr)
            mouse.dragFromTo (centre, centre.translated (0.0f, -40.0f));
        else
            mouse.click (centre);

        EXPECT_NE (processor->getParameterTree().getParameter (c.name)->getValue(), before);
        EXPECT_EQ (reports, 1);
        EXPECT_TRUE (processor->requests.sequenceHold.load());
        EXPECT_NE (processor->requests.lastUserEditTime.load(), 0u);
        closeEveryPage();
    }
}
