// Opening and closing the full-window pages. A page is built when it opens
// and destroyed when it closes; while open it covers the whole design area
// as the view's topmost child. A page never closes itself: it asks through
// onClose, and the view closes it in a later message.

#include "ui/editor/TickwrenMainView.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/MainViewPages.h"

namespace
{
// The callbacks a page holds can run after the view is gone (a page may
// outlive it by a message), so they reach the view only through a weak reference.
std::function<void()> askToClose (TickwrenMainView& view, void (TickwrenMainView::*closer)())
{
    juce::Component::SafePointer<TickwrenMainView> self (&view);
    return [self, closer] {
        if (auto* v = self.getComponent())
            v->onPageClosed (closer);
    };
}

std::function<void()> reportEdit (TickwrenMainView& view)
{
    juce::Component::SafePointer<TickwrenMainView> self (&view);
    return [self] {
        if (auto* v = self.getComponent())
            v->onPageEdited();
    };
}

bool anyPageOpen (const TickwrenMainView& view)
{
    return view.patternsPage != nullptr || view.samplesPage != nullptr || view.fxPage != nullptr
           || view.fxChainPage != nullptr || view.spacePage != nullptr;
}

/** Under a page the main screen only shows through the page's dim, so its
    fast-moving parts (the step grid's playhead, the pump view's meter) stop
    asking for repaints: each of those would repaint the page over them too,
    several times the cost of the page's own timer. The pump view has no
    switch of its own, so a still picture of it stands in its place. The
    pointer is over the page now, not over the grid's glitch lane. */
void pauseMainScreen (TickwrenMainView& view)
{
    auto& paused = view.pausedUnderPage;
    view.patternView.hoveredGlitchStep = -1;
    if (view.patternView.isTimerRunning())
    {
        view.patternView.stopTimer();
        paused.grid = true;
    }
    if (view.pumpView.isVisible())
    {
        const float scale = juce::jmax (1.0f, juce::Component::getApproximateScaleFactorForComponent (&view));
        view.pumpStill.setImage (view.pumpView.createComponentSnapshot (view.pumpView.getLocalBounds(), true, scale),
                                 juce::RectanglePlacement::stretchToFit);
        view.pumpStill.setInterceptsMouseClicks (false, false);
        view.pumpStill.setBounds (view.pumpView.getBounds());
        view.addAndMakeVisible (view.pumpStill);
        view.pumpView.setVisible (false);
        paused.pumpView = true;
    }
}

void resumeMainScreen (TickwrenMainView& view)
{
    if (anyPageOpen (view))
        return;
    auto& paused = view.pausedUnderPage;
    if (paused.pumpView)
    {
        view.removeChildComponent (&view.pumpStill);
        view.pumpStill.setImage ({});
        view.pumpView.setVisible (true);
    }
    if (paused.grid)
    {
        view.patternView.timerCallback(); // catch up at once
        view.patternView.startTimer (PatternView::refreshMs);
    }
    paused = {};
}

/** Puts the backing right under the topmost open page, over its panel less
    the rounded rows; with no page open it leaves. */
void placeBacking (TickwrenMainView& view)
{
    juce::Component* top = nullptr;
    juce::Rectangle<int> panel;
    auto consider = [&] (auto* page) {
        if (page != nullptr && (top == nullptr || view.getIndexOfChildComponent (page) > view.getIndexOfChildComponent (top)))
        {
            top = page;
            panel = page->getPanelBounds();
        }
    };
    consider (view.patternsPage.get());
    consider (view.samplesPage.get());
    consider (view.fxPage.get());
    consider (view.fxChainPage.get());
    consider (view.spacePage.get());

    auto& backing = view.pageBacking;
    if (top == nullptr)
    {
        view.removeChildComponent (&backing);
        return;
    }
    if (backing.getParentComponent() != &view)
        view.addChildComponent (backing);
    backing.setBounds (panel.reduced (0, tw::ui::PageBacking::cornerRows));
    backing.setVisible (!backing.getBounds().isEmpty());
    backing.toBehind (top);
}

template <typename Page>
void showPage (TickwrenMainView& view, Page& page)
{
    pauseMainScreen (view);
    view.addAndMakeVisible (page);
    page.setBounds (0, 0, view.getWidth(), view.getHeight());
    page.toFront (true);
    placeBacking (view);
    // Escape and the page's own keys reach it first; what it leaves travels
    // on to the view.
    if (view.isShowing())
        page.grabKeyboardFocus();
}

template <typename Page>
void closePage (TickwrenMainView& view, std::unique_ptr<Page>& page)
{
    if (page == nullptr)
        return;
    view.removeChildComponent (page.get());
    // Null the member before the page dies, so nothing reaches it while it is destroyed.
    std::unique_ptr<Page> dying (page.release());
    dying.reset();
    placeBacking (view);
    resumeMainScreen (view);
    if (view.isShowing())
        view.grabKeyboardFocus();
}
} // namespace

void TickwrenMainView::openPatternsPage()
{
    if (patternsPage != nullptr)
        return;
    // An open fx chain page stays underneath and shows again afterwards.
    closeSamplesPage();
    closeFxPage();
    closeSpacePage();
    patternsPage = std::make_unique<PatternsOverlay> (*processor);
    patternsPage->onClose = askToClose (*this, &TickwrenMainView::closePatternsPage);
    showPage (*this, *patternsPage);
}

void TickwrenMainView::openSamplesPage()
{
    if (samplesPage != nullptr)
        return;
    closePatternsPage();
    closeFxPage();
    closeSpacePage();
    samplesPage = std::make_unique<SamplesOverlay> (*processor);
    samplesPage->onClose = askToClose (*this, &TickwrenMainView::closeSamplesPage);
    showPage (*this, *samplesPage);
}

void TickwrenMainView::openFxPage (int mode)
{
    if (fxPage != nullptr)
    {
        const int openMode = fxPage->getMode();
        closeFxPage();
        if (openMode == mode)
            return;
    }
    closePatternsPage();
    closeSamplesPage();
    closeFxChainPage();
    closeSpacePage();
    fxPage = std::make_unique<FxOverlay> (*processor, mode);
    fxPage->onClose = askToClose (*this, &TickwrenMainView::closeFxPage);
    showPage (*this, *fxPage);
}

void TickwrenMainView::openFxChainPage()
{
    if (fxChainPage != nullptr)
    {
        closeFxChainPage();
        return;
    }
    closePatternsPage();
    closeSamplesPage();
    closeFxPage();
    closeSpacePage();
    fxChainPage = std::make_unique<FxChainOverlay> (*processor);
    fxChainPage->onClose = askToClose (*this, &TickwrenMainView::closeFxChainPage);
    fxChainPage->onChange = reportEdit (*this);
    showPage (*this, *fxChainPage);
}

void TickwrenMainView::openSpacePage (int section)
{
    if (spacePage != nullptr)
    {
        spacePage->showSection (section);
        return;
    }
    closePatternsPage();
    closeSamplesPage();
    closeFxPage();
    closeFxChainPage();
    spacePage = std::make_unique<SpaceOverlay> (*processor, section);
    spacePage->onClose = askToClose (*this, &TickwrenMainView::closeSpacePage);
    spacePage->onChange = reportEdit (*this);
    showPage (*this, *spacePage);
}

void TickwrenMainView::closePatternsPage() { closePage (*this, patternsPage); }
void TickwrenMainView::closeSamplesPage() { closePage (*this, samplesPage); }
void TickwrenMainView::closeFxPage() { closePage (*this, fxPage); }
void TickwrenMainView::closeFxChainPage() { closePage (*this, fxChainPage); }
void TickwrenMainView::closeSpacePage() { closePage (*this, spacePage); }

void TickwrenMainView::onPageClosed (void (TickwrenMainView::*closer)())
{
    // Never inside the page's own handler: the close runs in a later message,
    // and not at all once the view is gone.
    juce::Component::SafePointer<TickwrenMainView> self (this);
    juce::MessageManager::callAsync ([self, closer] {
        if (auto* view = self.getComponent())
            (view->*closer)();
    });
}

void TickwrenMainView::onPageEdited()
{
    processor->stampUserEdit();
    processor->holdSequenceForEdit();
}
