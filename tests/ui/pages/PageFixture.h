#pragma once

// A main view over a real processor, with the helpers the page and key tests
// share: which pages are open in stacking order, and parameter switches.

#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/MainViewPages.h"
#include "ui/editor/TickwrenMainView.h"

namespace tw::test
{
class MainViewPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = makeProcessor();
        view = std::make_unique<TickwrenMainView> (*processor);
        view->stopTimer();
    }
    void TearDown() override
    {
        view.reset();
        pump (20);
        processor.reset();
    }

    /** The open pages from the bottom of the view's children to the top, e.g.
        "chain samples"; the EQ page in mode 1 reads "clipper", the reverb and
        delay page by its section. */
    juce::String openPages() const
    {
        juce::StringArray names;
        for (auto* child : view->getChildren())
        {
            if (child == view->patternsPage.get())
                names.add ("patterns");
            else if (child == view->samplesPage.get())
                names.add ("samples");
            else if (child == view->fxChainPage.get())
                names.add ("chain");
            else if (child == view->fxPage.get())
                names.add (view->fxPage->getMode() == 0 ? "eq" : "clipper");
            else if (child == view->spacePage.get())
                names.add (view->spacePage->getSection() == 0 ? "reverb" : "delay");
        }
        return names.joinIntoString (" ");
    }

    /** The page that is the view's topmost child, or null when the top child is
        no page. The tooltip window stays above everything and does not count. */
    juce::Component* topPage() const
    {
        juce::Component* top = nullptr;
        for (auto* child : view->getChildren())
            if (!child->isAlwaysOnTop())
                top = child;
        for (juce::Component* page : { (juce::Component*)view->patternsPage.get(), (juce::Component*)view->samplesPage.get(),
                                       (juce::Component*)view->fxPage.get(), (juce::Component*)view->fxChainPage.get(),
                                       (juce::Component*)view->spacePage.get() })
            if (page != nullptr && page == top)
                return page;
        return nullptr;
    }

    void setSwitch (const juce::String& id, bool on)
    {
        auto* parameter = processor->getParameterTree().getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (on ? 1.0f : 0.0f);
    }

    std::unique_ptr<TickwrenAudioProcessor> processor;
    std::unique_ptr<TickwrenMainView> view;
};
} // namespace tw::test
