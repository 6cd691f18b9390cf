// Pattern files from the patterns page: the choosers, reading a file into a
// slot, saving a slot (asking before a file is replaced) and the page's own
// question and message dialogs. Every late answer checks that the page still
// exists and that it comes from the chooser or dialog the page has open now.

#include "ui/pages/patterns/PatternsOverlay.h"

#include "core/TickwrenAudioProcessor.h"
#include "core/DataFolder.h"
#include "pattern/memory/PatternFiles.h"

namespace files = tw::ui::patternFiles;

void PatternsOverlay::chooseLoadPatternFile (int slot)
{
    if (!tw::core::isSlotIndex (slot))
        return;
    const auto settings = PatternFileChooser::forLoading (tw::core::getPatternFilesFolder());
    fileChooser = settings.create();
    fileChooser->launchAsync (settings.flags,
                              [safe = SafePointer<PatternsOverlay> (this), slot] (const juce::FileChooser& chooser)
                              {
                                  if (auto* page = safe.getComponent())
                                      page->handleChooserResult (chooser, PatternFileChooser::load, slot);
                              });
}

void PatternsOverlay::chooseSavePatternFile (int slot)
{
    const juce::ScopedLock lock (processor->getMessageLock());
    if (!isSlotUsed (slot))
        return;
    const auto settings =
        PatternFileChooser::forSaving (tw::core::getPatternFilesFolder(), processor->getSlot (slot).name);
    fileChooser = settings.create();
    fileChooser->launchAsync (settings.flags,
                              [safe = SafePointer<PatternsOverlay> (this), slot] (const juce::FileChooser& chooser)
                              {
                                  if (auto* page = safe.getComponent())
                                      page->handleChooserResult (chooser, PatternFileChooser::save, slot);
                              });
}

void PatternsOverlay::handleChooserResult (const juce::FileChooser& from, PatternFileChooser::Kind kind, int slot)
{
    // A chooser this page replaced (or never opened) has no say any more.
    if (&from != fileChooser.get())
        return;

    const auto chosen = from.getResult();
    if (chosen == juce::File())
        return; // cancelled

    if (kind == PatternFileChooser::load)
    {
        if (!chosen.isDirectory())
            loadPatternFileIntoSlot (slot, chosen);
    }
    else
    {
        savePatternFileFromSlot (slot, chosen);
    }
    repaint();
}

bool PatternsOverlay::loadPatternFileIntoSlot (int slot, const juce::File& file)
{
    if (!tw::core::isSlotIndex (slot))
        return false;

    auto problem = files::checkBeforeReading (file);
    Slot read;
    if (problem.isEmpty())
    {
        // What the file does not hold keeps the parameters' defaults.
        read.values = processor->getPatternValues();
        if (!tw::core::readPatternFile (file, read))
            problem = files::unreadable (file);
    }
    if (problem.isNotEmpty())
    {
        showMessage ("Pattern not loaded", problem + " Slot " + juce::String (slot + 1) + " is unchanged.");
        return false;
    }

    processor->setSlot (slot, read);
    repaint();
    return true;
}

void PatternsOverlay::savePatternFileFromSlot (int slot, const juce::File& chosen)
{
    const juce::ScopedLock lock (processor->getMessageLock());
    if (!isSlotUsed (slot) || chosen == juce::File())
        return;

    // A refused name leaves the slot as it was: nothing is written or renamed.
    if (const auto problem = files::checkBeforeWriting (chosen); problem.isNotEmpty())
    {
        showMessage ("Pattern not saved", problem + " Slot " + juce::String (slot + 1) + " is unchanged.");
        return;
    }
    const auto target = files::withPatternExtension (chosen);
    if (target.exists())
        askBeforeReplacing (slot, target);
    else
        writePatternFile (slot, target);
}

void PatternsOverlay::askBeforeReplacing (int slot, const juce::File& target)
{
    dismissQuestion();
    question = std::make_unique<ConfirmDialog> (
        "Replace the pattern file?",
        target.getFileName() + " already exists in " + target.getParentDirectory().getFileName()
            + ". Replacing it loses the pattern it holds.",
        "Replace", "Cancel", juce::String());

    auto* asked = question.get();
    question->onResult = [safe = SafePointer<PatternsOverlay> (this), asked, slot, target] (bool replace)
    {
        auto* page = safe.getComponent();
        if (page == nullptr || page->question.get() != asked)
            return;
        page->dismissQuestion();
        if (replace)
            page->writePatternFile (slot, target);
    };
    addAndMakeVisible (*question);
    question->setBounds (getLocalBounds());
    question->toFront (false);
    if (isShowing())
        question->grabKeyboardFocus();
}

void PatternsOverlay::writePatternFile (int slot, const juce::File& target)
{
    const juce::ScopedLock lock (processor->getMessageLock());
    // The slot may have been cleared while the chooser or the question was open.
    if (!isSlotUsed (slot))
        return;

    Slot copy;
    copy.copyFrom (processor->getSlot (slot));
    copy.name = target.getFileNameWithoutExtension();
    if (!tw::core::writePatternFile (copy, target))
    {
        showMessage ("Pattern not saved", "can't write " + target.getFullPathName());
        return;
    }
    processor->setSlot (slot, copy);
    repaint();
}

void PatternsOverlay::showMessage (const juce::String& title, const juce::String& text)
{
    dismissMessage();
    // The message box does not wrap lines itself.
    message = std::make_unique<CustomMessageDialog> (title, files::breakIntoLines (text), nullptr);
    auto* opened = message.get();
    message->onClose = [safe = SafePointer<PatternsOverlay> (this), opened] (CustomMessageDialog&)
    {
        if (auto* page = safe.getComponent(); page != nullptr && page->message.get() == opened)
            page->dismissMessage();
    };
    addAndMakeVisible (*message);
    message->setBounds (getLocalBounds());
    message->toFront (false);
}

namespace
{
// A dialog is never deleted inside its own callback: one more posted message
// holds it until that callback has returned.
template <typename Dialog>
void disposeLater (std::unique_ptr<Dialog> dialog)
{
    if (dialog == nullptr)
        return;
    if (auto* parent = dialog->getParentComponent())
        parent->removeChildComponent (dialog.get());
    auto holder = std::make_shared<std::unique_ptr<Dialog>> (std::move (dialog));
    juce::MessageManager::callAsync ([holder] { holder->reset(); });
}
} // namespace

void PatternsOverlay::dismissQuestion()
{
    disposeLater (std::move (question));
    if (isShowing())
        grabKeyboardFocus();
}

void PatternsOverlay::dismissMessage()
{
    disposeLater (std::move (message));
}
