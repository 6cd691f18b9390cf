// In-window messages (several may stand) and the one open question. Answers
// and closes arrive in later messages and do nothing once the view is gone.

#include "ui/editor/TickwrenMainView.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/PoolSummary.h"

namespace
{
/** Keeps an answered question alive until the message that holds it has run,
    so the dialog is never destroyed inside its own answer. */
using ConfirmDialogHolder = std::shared_ptr<std::unique_ptr<ConfirmDialog>>;
} // namespace

// The about box's heading; showAboutBox pairs it with aboutText and hands both to showMessage.
juce::String TickwrenMainView::aboutTitle()
{
    return "Skitterly 1.0.2";
}

juce::String TickwrenMainView::aboutText()
{
    // Once joined with newlines, the empty entry becomes a blank line between the name lines and
    // the usage lines. The key letters here are plain text, and applyMainViewTooltips names the
    // same letters, so a key change has to be copied into both by hand.
    return juce::StringArray { "Funk 16th hi-hats from your own samples.",
                               "Vorn Audio",
                               "",
                               "Drop samples or a folder anywhere on the window to add them (shift replaces).",
                               "R rolls a new pattern, M mutates it once, P opens patterns, S the samples, E the EQ, C the "
                               "clipper, F the fx chain.",
                               "Incoming notes: C1 rolls, C#1 mutates, D1 to G#1 pick a style (options menu).",
                               "Drag 'drag midi' into a track for the pattern as a clip." }
        .joinIntoString ("\n");
}

// Each call adds its own dialog, so several messages can stand at once. The newest goes on top and
// covers the whole view. openMessages owns them, and moving the unique_ptr into it leaves the
// child component where it is.
void TickwrenMainView::showMessage (const juce::String& title, const juce::String& text)
{
    auto dialog = std::make_unique<CustomMessageDialog> (title, text, nullptr);
    juce::Component::SafePointer<TickwrenMainView> self (this);
    // The close comes back through a SafePointer, so a dialog that closes after the view is gone
    // reaches nothing.
    dialog->onClose = [self] (CustomMessageDialog& closing) {
        if (auto* view = self.getComponent())
            view->closeMessage (closing);
    };
    addAndMakeVisible (*dialog);
    dialog->setBounds (getLocalBounds());
    // toFront (true) also hands the new message the keyboard focus.
    dialog->toFront (true);
    openMessages.push_back (std::move (dialog));
}

// Finds the dialog by its address. A dialog not in openMessages (already closed, or closed twice)
// is ignored.
void TickwrenMainView::closeMessage (CustomMessageDialog& dialog)
{
    for (auto it = openMessages.begin(); it != openMessages.end(); ++it)
    {
        if (it->get() != &dialog)
            continue;
        removeChildComponent (&dialog);
        // The pointer leaves the list before the dialog is destroyed, so openMessages never holds
        // a dialog in the middle of its destructor.
        auto closing = std::move (*it);
        openMessages.erase (it);
        closing.reset();
        return;
    }
}

void TickwrenMainView::showAboutBox()
{
    showMessage (aboutTitle(), aboutText());
}

void TickwrenMainView::confirmClearSamples()
{
    // Only one question stands at a time: a second request while one is open is dropped, not
    // queued.
    if (confirmDialog != nullptr)
        return;
    const auto pool = tw::ui::readPoolSummary (*processor);
    // With only the built-in hats there is nothing to clear, so no question is asked.
    if (pool.builtIn)
        return;

    // The count picks the noun: 1 gives "The 1 sample you loaded go", and 3 gives "The 3 samples
    // you loaded go".
    const int count = pool.count;
    // The command key is Ctrl on this platform.
    const juce::String message = "The " + juce::String (count) + (count == 1 ? " sample" : " samples")
                                 + " you loaded go, and the built-in hats play instead. Undo (Ctrl+Z) brings them back.";
    confirmDialog = std::make_unique<ConfirmDialog> ("Clear the samples?", message, "Clear", "Cancel", juce::String());
    juce::Component::SafePointer<TickwrenMainView> self (this);
    confirmDialog->onResult = [self] (bool clear) {
        if (auto* view = self.getComponent())
            view->handleClearSamplesChoice (clear);
    };
    addAndMakeVisible (*confirmDialog);
    confirmDialog->setBounds (getLocalBounds());
    // Unlike showMessage, this raises the question without focus; focus is taken only while the
    // view is on screen.
    confirmDialog->toFront (false);
    if (isShowing())
        confirmDialog->grabKeyboardFocus();
}

// Detaches the question from the view at once but destroys it in a later message, since this runs
// inside the dialog's own onResult. confirmDialog is null afterwards, so confirmClearSamples can
// ask again straight away, and a repeated call only acts on the answer.
void TickwrenMainView::handleClearSamplesChoice (bool clear)
{
    if (confirmDialog != nullptr)
    {
        removeChildComponent (confirmDialog.get());
        // callAsync takes a std::function, which must be copyable, so the unique_ptr rides in a
        // shared_ptr.
        ConfirmDialogHolder holder = std::make_shared<std::unique_ptr<ConfirmDialog>> (std::move (confirmDialog));
        juce::MessageManager::callAsync ([holder] { holder->reset(); });
    }
    // The pool is cleared only after the question has left the view.
    if (clear)
        processor->clearPool();
    if (isShowing())
        grabKeyboardFocus();
}
