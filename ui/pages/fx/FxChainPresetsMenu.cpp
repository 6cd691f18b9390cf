/*
 * Builds and answers the fx chain presets menu and runs its save and delete dialogs. Menu item ids
 * encode the choice: factory entries are `factoryBase` plus their index, user entries `userBase`
 * plus index and delete entries `deleteBase` plus index, so `applyPresetsMenuResult` recovers the
 * list entry by subtracting the base. Dialogs live in `saveWindow` and `questionWindow`, and each
 * opening bumps a serial that the modal callbacks check before acting.
 */
#include "ui/pages/fx/FxChainOverlay.h"

#include "common/FileNames.h"
#include "core/TickwrenAudioProcessor.h"
#include "ui/controls/UserEdits.h"

// The chain presets menu and its dialogs. Every dialog belongs to the page
// (one save window, one question) and its answer is acted on only when the
// page still exists and the answering window is still the one it owns, in a
// later message, after the window is gone.

namespace
{
using Chains = std::vector<tw::presets::FxChainPreset>;

/** "*.xml" files directly in the chain folder that did not load as chains. */
int countUnreadableChainFiles (int loaded)
{
    // Counts the .xml files in the folder and subtracts the loaded user chains, clamped at zero: 5
    // files and 3 loaded chains give 2.
    const auto folder = tw::presets::getFxChainFolder();
    const int files = folder.getNumberOfChildFiles (juce::File::findFiles, "*.xml");
    return juce::jmax (0, files - loaded);
}
} // namespace

juce::PopupMenu FxChainOverlay::buildPresetsMenu (const Chains& factory, const Chains& user) const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("fx chain presets");

    juce::PopupMenu factoryMenu;
    // Factory ids run 100, 101 and so on; the third user chain gets 202 and its delete entry 302.
    for (size_t i = 0; i < factory.size(); ++i)
        factoryMenu.addItem (factoryBase + (int)i, factory[i].name);
    menu.addSubMenu ("Factory", factoryMenu);

    for (size_t i = 0; i < user.size(); ++i)
        menu.addItem (userBase + (int)i, user[i].name);
    // Ids -1 and -2 are disabled placeholders, so they can never come back as a result.
    if (user.empty())
        menu.addItem (-1, "(no presets of yours yet)", false);

    // Files the reader refused (damaged, foreign, too big) are not offered;
    // say so, rather than letting them vanish without a word.
    const int unreadable = countUnreadableChainFiles ((int)user.size());
    if (unreadable > 0)
        menu.addItem (-2,
                      "(" + juce::String (unreadable) + (unreadable == 1 ? " file" : " files")
                          + " in the folder could not be read as a chain)",
                      false);

    menu.addSeparator();
    menu.addItem (saveItem, "Save the chain as...");
    // The Delete submenu appears only when there are user chains to delete.
    if (!user.empty())
    {
        juce::PopupMenu deleteMenu;
        for (size_t i = 0; i < user.size(); ++i)
            deleteMenu.addItem (deleteBase + (int)i, user[i].name);
        menu.addSubMenu ("Delete", deleteMenu);
    }
    menu.addItem (showFolderItem, "Show the presets folder");
    return menu;
}

void FxChainOverlay::showPresetsMenu()
{
    auto factory = tw::presets::getFactoryFxChains();
    auto user = tw::presets::loadUserFxChains();
    // The lists are captured by value, so ids resolve against the same lists the menu showed even
    // if the folder changes while it is open.
    tw::ui::showMenuForUser (buildPresetsMenu (factory, user),
                             juce::PopupMenu::Options().withTargetComponent (&presetsButton).withDeletionCheck (presetsButton),
                             *this, *processor,
                             [this, factory, user] (int result)
                             {
                                 // A result of 0 means the menu was dismissed without a choice.
                                 if (result != 0)
                                     applyPresetsMenuResult (result, factory, user);
                             });
}

void FxChainOverlay::applyPresetsMenuResult (int result, const Chains& factory, const Chains& user)
{
    // Maps the result to an entry of `chains` when it falls within that list's id range, else
    // null; factory ids are tried before user and delete ids.
    const auto pick = [result] (const Chains& chains, int base) -> const tw::presets::FxChainPreset*
    {
        const int index = result - base;
        return index >= 0 && index < (int)chains.size() ? &chains[(size_t)index] : nullptr;
    };

    if (const auto* chain = pick (factory, factoryBase))
        processor->applyFxChain (chain->chain);
    else if (const auto* userChain = pick (user, userBase))
        processor->applyFxChain (userChain->chain);
    else if (const auto* doomed = pick (user, deleteBase))
        askToDelete (*doomed);
    else if (result == saveItem)
        openSaveDialog();
    else if (result == showFolderItem)
        tw::presets::getFxChainFolder().revealToUser();

    // Whatever was chosen, the page re-reads the processor's order at once so an applied chain
    // shows without waiting for the next tick.
    order = processor->getFxOrder();
    repaint();
}

// ---- dialogs ---------------------------------------------------------------------

void FxChainOverlay::openQuestion (const juce::String& title, const juce::String& message,
                                   const juce::String& confirmText, std::function<void()> onConfirm)
{
    // Only one question exists at a time: opening a new one replaces the old.
    closeWindow (questionWindow);
    questionWindow = std::make_unique<juce::AlertWindow> (title, message, juce::MessageBoxIconType::NoIcon, this);
    if (confirmText.isNotEmpty())
    {
        // Confirm returns 1 and Cancel 0; a notice has a single OK on both Return and Escape
        // returning 0, so `onConfirm` never runs for it.
        questionWindow->addButton (confirmText, 1, juce::KeyPress (juce::KeyPress::returnKey));
        questionWindow->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    }
    else
        questionWindow->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::returnKey),
                                   juce::KeyPress (juce::KeyPress::escapeKey));

    // The serial identifies this window; a callback from a window that has since been replaced
    // sees a different serial and does nothing.
    const int serial = ++questionSerial;
    juce::Component::SafePointer<FxChainOverlay> page (this);
    // The final false keeps the window from deleting itself, since `questionWindow` owns it. The
    // owner check is repeated in the deferred step because the page may be destroyed or the window
    // replaced in between.
    questionWindow->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [page, serial, onConfirm] (int answer)
                                 {
                                     if (page == nullptr || !page->ownsQuestion (serial))
                                         return;
                                     juce::MessageManager::callAsync (
                                         [page, serial, onConfirm, answer]
                                         {
                                             if (page == nullptr || !page->ownsQuestion (serial))
                                                 return;
                                             page->closeWindow (page->questionWindow);
                                             if (answer == 1 && onConfirm)
                                                 onConfirm();
                                         });
                                 }),
                             false);
}

void FxChainOverlay::askToDelete (const tw::presets::FxChainPreset& chain)
{
    juce::Component::SafePointer<FxChainOverlay> page (this);
    // The preset is copied into the confirm action; a failed delete opens a notice naming its
    // file.
    openQuestion ("Delete the fx chain", "Delete \"" + chain.name + "\"? Its file goes for good.", "Delete",
                  [page, chain]
                  {
                      // Only the file the menu showed, and only if it is a chain
                      // file directly in the chain folder.
                      if (page != nullptr && !tw::presets::deleteUserFxChain (chain))
                          page->openQuestion ("Delete the fx chain", "couldn't delete " + chain.file, {}, nullptr);
                  });
}

void FxChainOverlay::openSaveDialog()
{
    closeWindow (saveWindow);
    saveWindow = std::make_unique<juce::AlertWindow> (
        "Save the fx chain", "A name for this chain (its order, switches and settings):", juce::MessageBoxIconType::NoIcon,
        this);
    saveWindow->addTextEditor ("name", "My chain");
    saveWindow->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    saveWindow->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    const int serial = ++saveSerial;
    juce::Component::SafePointer<FxChainOverlay> page (this);
    saveWindow->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [page, serial] (int answer)
                                 {
                                     if (page == nullptr || !page->ownsSaveWindow (serial))
                                         return;
                                     // The typed name is read here, while the window still exists;
                                     // the deferred step closes the window before saving.
                                     const auto name = page->saveWindow->getTextEditorContents ("name");
                                     juce::MessageManager::callAsync (
                                         [page, serial, name, answer]
                                         {
                                             if (page == nullptr || !page->ownsSaveWindow (serial))
                                                 return;
                                             page->closeWindow (page->saveWindow);
                                             if (answer == 1)
                                                 page->saveChain (name, false);
                                         });
                                 }),
                             false);
}

void FxChainOverlay::saveChain (const juce::String& name, bool replaceConfirmed)
{
    // An empty file value means the name cannot become a file name: a blank or whitespace-only
    // name gets its own message, any other the text from `noFileNameMessage`.
    const auto target = tw::presets::getFxChainFile (name);
    if (target == juce::File())
    {
        openQuestion ("Save the fx chain",
                      name.trim().isEmpty() ? juce::String ("The chain needs a name.") : tw::core::noFileNameMessage (name),
                      {}, nullptr);
        return;
    }
    // An existing file is overwritten only after the user answers Replace, which calls back with
    // `replaceConfirmed` set and so skips this check.
    if (!replaceConfirmed && target.exists())
    {
        juce::Component::SafePointer<FxChainOverlay> page (this);
        openQuestion ("Save the fx chain", "\"" + target.getFileNameWithoutExtension() + "\" exists. Replace it?",
                      "Replace",
                      [page, name]
                      {
                          if (page != nullptr)
                              page->saveChain (name, true);
                      });
        return;
    }

    juce::String error;
    // The processor writes the chain; a failure shows its error text, or the target path when it
    // gave none.
    if (!processor->saveFxChain (name, error))
        openQuestion ("Save the fx chain", error.isNotEmpty() ? error : "couldn't write " + target.getFullPathName(),
                      {}, nullptr);
}
