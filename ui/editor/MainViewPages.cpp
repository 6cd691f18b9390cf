// Opening and closing the full-window pages. The openers keep their final
// names; what each opens and which others it closes first comes with the
// pages themselves.

#include "ui/editor/TickwrenMainView.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/MainViewPages.h"

void TickwrenMainView::openPatternsPage() {}
void TickwrenMainView::openSamplesPage() {}
void TickwrenMainView::openFxPage (int) {}
void TickwrenMainView::openFxChainPage() {}
void TickwrenMainView::openSpacePage (int) {}

namespace
{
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
