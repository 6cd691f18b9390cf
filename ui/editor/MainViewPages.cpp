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

template <typename Page>
void showPage (TickwrenMainView& view, Page& page)
{
    view.addAndMakeVisible (page);
    page.setBounds (0, 0, view.getWidth(), view.getHeight());
    page.toFront (true);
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
