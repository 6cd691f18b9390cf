/*
 * Opens each effect page through openPage, which pairs the owned page with a setter for that page
 * type's onClose, then puts it in a window bench, gives it focus and sends either Escape or a
 * press and release near its top-left corner. The onClose installed here counts requests and sets
 * its flag only through callAsync. So the test can check that the flag is still false right after
 * the event, and that after pumping it is true exactly when a close was asked for.
 */
#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/pages/fx/FxChainOverlay.h"
#include "ui/pages/fx/FxOverlay.h"
#include "ui/pages/fx/SpaceOverlay.h"

// Each page in a real window, with keyboard focus, keys and presses taking
// JUCE's whole path; the opener closes the page in a later message, as the
// main view does.

namespace
{
// The setter captures the concrete page pointer, so a caller can install onClose without knowing
// which page type it got; that pointer is valid only while page still owns the page.
struct Opened
{
    std::unique_ptr<juce::Component> page;
    std::function<void (std::function<void()>)> setOnClose;
};

Opened openPage (const juce::String& name, TickwrenAudioProcessor& processor)
{
    if (name == "fxchain")
    {
        auto page = std::make_unique<FxChainOverlay> (processor);
        auto* raw = page.get();
        return { std::move (page), [raw] (std::function<void()> f) { raw->onClose = std::move (f); } };
    }
    if (name == "space")
    {
        auto page = std::make_unique<SpaceOverlay> (processor, SpaceOverlay::delaySection);
        auto* raw = page.get();
        return { std::move (page), [raw] (std::function<void()> f) { raw->onClose = std::move (f); } };
    }
    // Any name other than fxchain and space falls through to FxOverlay: eq picks eqMode and every
    // other name, clipper included, picks clipperMode.
    auto page = std::make_unique<FxOverlay> (processor, name == "eq" ? FxOverlay::eqMode : FxOverlay::clipperMode);
    auto* raw = page.get();
    return { std::move (page), [raw] (std::function<void()> f) { raw->onClose = std::move (f); } };
}
} // namespace

TEST (FxPagesInAWindow, EscapeAndOutsidePressesCloseInALaterMessage)
{
    struct Case
    {
        const char* page;
        // True for the pages a press at (4, 4) is expected to close; the eq and clipper pages are
        // expected to ignore that press.
        bool outsidePressCloses;
    };
    for (const auto& c : { Case { "fxchain", true }, Case { "space", true }, Case { "eq", false }, Case { "clipper", false } })
    {
        auto processor = tw::test::makeProcessor();
        // Each page is checked twice, Escape first and then the outside press, each time on a
        // freshly opened page over the same processor.
        for (bool byKey : { true, false })
        {
            auto opened = openPage (c.page, *processor);
            auto& page = *opened.page;
            page.setSize (1360, 776);
            int asked = 0;
            bool closed = false;
            // The handler only counts and defers, so closed can become true only once the message
            // loop runs the queued callback.
            opened.setOnClose ([&]
                               {
                                   ++asked;
                                   juce::MessageManager::callAsync ([&closed] { closed = true; });
                               });
            tw::test::WindowBench bench (page);
            page.grabKeyboardFocus();
            // Lets the window show and focus settle before any event is sent.
            tw::test::pump (30);

            if (byKey)
            {
                EXPECT_TRUE (bench.key (juce::KeyPress (juce::KeyPress::escapeKey))) << c.page;
                EXPECT_EQ (asked, 1) << c.page;
            }
            else
            {
                bench.mouseDown ({ 4.0f, 4.0f });
                bench.mouseUp ({ 4.0f, 4.0f });
                EXPECT_EQ (asked, c.outsidePressCloses ? 1 : 0) << c.page;
            }
            EXPECT_FALSE (closed) << c.page << ": never inside the handler";
            tw::test::pump (30);
            // After pumping, closed is true exactly when a close was requested, and stays false
            // when the press was ignored.
            EXPECT_EQ (closed, asked > 0) << c.page;
        }
    }
}
