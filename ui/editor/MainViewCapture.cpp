// The captured groove: a loop dropped on the right third or chosen from the
// capture knob's menu, what the menu tells of it, and forgetting it.

#include "ui/editor/TickwrenMainView.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/MainViewMenuShowing.h"

void TickwrenMainView::captureGrooveFromFile (const juce::File& file)
{
    // A drop or a chooser's answer: no press inside the view came with it, and
    // a fresh capture may turn "capture" up.
    processor->stampUserEdit();
    const auto error = processor->loadCaptureLoop (file);
    if (error.isNotEmpty())
        showStatusMessage (error);
    else
        showStatusMessage ("groove captured: " +
                           processor->getCaptureSummary().upToFirstOccurrenceOf ("\n", false, false));
}

juce::PopupMenu TickwrenMainView::makeCaptureMenu() const
{
    juce::PopupMenu menu;
    // The capture is read under the message lock: a host restoring the state
    // from a thread of its own replaces it meanwhile.
    bool loaded = false;
    juce::String summary;
    {
        const juce::ScopedLock sl (processor->getMessageLock());
        loaded = processor->getCapture().valid;
        summary = processor->getCaptureSummary();
    }
    if (loaded)
    {
        const auto lines = juce::StringArray::fromLines (summary);
        menu.addSectionHeader ("captured: " + lines[0]);
        if (lines[1].isNotEmpty())
            menu.addSectionHeader (lines[1]);
    }
    else
    {
        menu.addSectionHeader ("no loop captured: drop one on the window");
    }
    menu.addItem (1, "Capture a drum loop from a file...");
    menu.addItem (2, "Forget the loop", loaded);
    return menu;
}

bool TickwrenMainView::showCaptureMenu()
{
    tw::ui::showMainViewMenu (*this, makeCaptureMenu(), captureKnob,
                              [] (TickwrenMainView& view, int id) { view.handleCaptureMenuResult (id); });
    return true;
}

void TickwrenMainView::handleCaptureMenuResult (int id)
{
    if (id == 1)
    {
        captureChooser = std::make_unique<juce::FileChooser> ("Capture the groove of a drum loop", juce::File(),
                                                              processor->getFormatManager().getWildcardForAllFormats());
        juce::Component::SafePointer<TickwrenMainView> self (this);
        captureChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                     [self] (const juce::FileChooser& chooser)
                                     {
                                         if (auto* view = self.getComponent())
                                             view->onCaptureFileChosen (chooser);
                                     });
    }
    else if (id == 2)
    {
        processor->unloadCapture();
        showStatusMessage ("loop unloaded");
    }
}

void TickwrenMainView::onCaptureFileChosen (const juce::FileChooser& chooser)
{
    const auto file = chooser.getResult();
    if (file != juce::File() && file.existsAsFile())
        captureGrooveFromFile (file);
}
