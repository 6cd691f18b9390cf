// The slot menu and the lane entry menu: built afresh at each opening, shown
// asynchronously, their results handled in a later message on a page that
// still exists.

#include "ui/pages/patterns/PatternsOverlay.h"

#include "core/TickwrenAudioProcessor.h"
#include "pattern/memory/FactoryPatterns.h"
#include "core/DataFolder.h"
#include "pattern/memory/PatternFiles.h"
#include "ui/controls/UserEdits.h"
#include "ui/pages/patterns/SequenceEdits.h"

namespace geometry = tw::ui::patternsGeometry;
namespace edits = tw::ui::sequenceEdits;

namespace
{
// Slot menu ids: fixed items use small numbers, factory patterns start at 100 and listed files at
// 1000, so handleSlotMenuResult tells them apart by range; the ranges stay apart while there are
// fewer than 900 factory patterns.
enum SlotMenuIds
{
    storeHere = 1,
    recall = 2,
    clear = 3,
    saveAsFile = 4,
    loadFromChooser = 5,
    firstFactory = 100,
    firstListedFile = 1000
};

// Entry menu ids: a slot choice is 100 + slot and a length choice 200 + bars, so 8 bars is id 208.
enum EntryMenuIds
{
    moveLeft = 1,
    moveRight = 2,
    removeEntry = 3,
    firstSlotChoice = 100,
    lengthBase = 200
};

// The lengths offered; the one equal to the entry's current bars is shown ticked.
const int entryLengths[] = { 2, 4, 8, 16 };
} // namespace

juce::PopupMenu PatternsOverlay::buildSlotMenu (int slot, juce::Array<juce::File>& files) const
{
    // Held while the menu reads every slot's used flag and name, so the menu shows one consistent
    // state.
    const juce::ScopedLock lock (processor->getMessageLock());
    const bool used = isSlotUsed (slot);
    juce::PopupMenu menu;
    menu.addSectionHeader ("Slot " + juce::String (slot + 1));
    menu.addItem (storeHere, "Store the current pattern here");
    menu.addItem (recall, "Recall", used);
    menu.addItem (clear, "Clear", used);
    menu.addSeparator();
    menu.addItem (saveAsFile, "Save as preset...", used);

    juce::PopupMenu factory;
    for (int row = 0; row < tw::core::getNumFactoryPatterns(); ++row)
        factory.addItem (firstFactory + row, tw::core::getFactoryPatternName (row));
    menu.addSubMenu ("Load factory pattern", factory);

    // The list goes back through `files` so the handler maps id 1000 + n to the same file that was
    // shown, even if the folder changes while the menu is open.
    files = tw::ui::patternFiles::listFiles (tw::core::getPatternFilesFolder());
    juce::PopupMenu mine;
    for (int n = 0; n < files.size(); ++n)
        mine.addItem (firstListedFile + n, files[n].getFileNameWithoutExtension());
    if (files.isEmpty())
        mine.addItem (-1, "(none saved yet)", false);
    menu.addSubMenu ("Load my preset", mine);

    menu.addItem (loadFromChooser, "Load preset file...");
    return menu;
}

void PatternsOverlay::showSlotMenu (int slot)
{
    juce::Array<juce::File> files;
    auto menu = buildSlotMenu (slot, files);
    const auto target = localAreaToGlobal (geometry::slotTile (layout.slotGrid, slot));
    // The result arrives in a later message; slot and the file list are copied into the callback
    // so the handler sees the menu as it was built.
    tw::ui::showMenuForUser (menu, juce::PopupMenu::Options().withTargetScreenArea (target), *this, *processor,
                             [this, slot, files] (int result) { handleSlotMenuResult (slot, result, files); });
}

void PatternsOverlay::handleSlotMenuResult (int slot, int result, const juce::Array<juce::File>& files)
{
    // 0 means the menu was dismissed; the slot index is checked again since the result comes
    // later.
    if (result == 0 || !tw::core::isSlotIndex (slot))
        return;

    if (result == storeHere)
        processor->saveSlot (slot);
    else if (result == recall)
        processor->recallSlot (slot);
    else if (result == clear)
        processor->clearSlot (slot);
    else if (result == saveAsFile)
        chooseSavePatternFile (slot);
    else if (result == loadFromChooser)
        chooseLoadPatternFile (slot);
    else if (result >= firstFactory && result < firstFactory + tw::core::getNumFactoryPatterns())
        processor->setSlot (slot, tw::core::makeFactorySlot (result - firstFactory, processor->getPatternValues()));
    else if (result >= firstListedFile && result - firstListedFile < files.size())
        loadPatternFileIntoSlot (slot, files[result - firstListedFile]);

    repaint();
}

juce::PopupMenu PatternsOverlay::buildEntryMenu (int entry) const
{
    const juce::ScopedLock lock (processor->getMessageLock());
    const auto& sequence = processor->getSequence();
    const int count = edits::countOf (sequence);
    // An out-of-range entry is clamped only for reading here so the menu still builds; the handler
    // rejects it.
    const auto current = sequence.entries[juce::jlimit (0, Sequence::maxEntries - 1, entry)];

    juce::PopupMenu menu;
    menu.addSectionHeader ("Entry " + juce::String (entry + 1));

    juce::PopupMenu slots;
    for (int s = 0; s < Slot::numSlots; ++s)
    {
        const auto& slot = processor->getSlot (s);
        // Every slot can be picked, empty ones included; the entry's own slot is ticked.
        slots.addItem (firstSlotChoice + s, juce::String (s + 1) + "  " + (slot.used ? slot.name : "(empty)"), true,
                       current.slot == s);
    }
    menu.addSubMenu ("Slot", slots);

    juce::PopupMenu lengths;
    for (int bars : entryLengths)
        lengths.addItem (lengthBase + bars, juce::String (bars) + " bars", true, current.bars == bars);
    menu.addSubMenu ("Length", lengths);

    menu.addSeparator();
    menu.addItem (moveLeft, "Move left", entry > 0);
    // Move right needs an entry after this one; Remove is always enabled.
    menu.addItem (moveRight, "Move right", entry + 1 < count);
    menu.addItem (removeEntry, "Remove");
    return menu;
}

void PatternsOverlay::showEntryMenu (int entry)
{
    auto menu = buildEntryMenu (entry);
    const auto target = localAreaToGlobal (geometry::laneTile (layout.lane, entry));
    tw::ui::showMenuForUser (menu, juce::PopupMenu::Options().withTargetScreenArea (target), *this, *processor,
                             [this, entry] (int result) { handleEntryMenuResult (entry, result); });
}

void PatternsOverlay::handleEntryMenuResult (int entry, int result)
{
    // The edit works on a copy of the sequence, written back only if something changed, all under
    // the lock.
    const juce::ScopedLock lock (processor->getMessageLock());
    auto sequence = processor->getSequence();
    // The sequence may have shrunk while the menu was open, so the entry is checked against the
    // count as it is now.
    if (result == 0 || entry < 0 || entry >= edits::countOf (sequence))
        return;

    bool changed = false;
    if (result >= firstSlotChoice && result < firstSlotChoice + Slot::numSlots)
    {
        sequence.entries[entry].slot = result - firstSlotChoice;
        changed = true;
    }
    else if (result > lengthBase && result <= lengthBase + 16)
    {
        sequence.entries[entry].bars = result - lengthBase;
        changed = true;
    }
    else if (result == moveLeft)
        changed = edits::swapEntries (sequence, entry - 1, entry);
    else if (result == moveRight)
        changed = edits::swapEntries (sequence, entry, entry + 1);
    else if (result == removeEntry)
        changed = edits::removeEntry (sequence, entry);

    // Only a changed sequence is stored; the page repaints either way.
    if (changed)
        storeSequence (sequence);
    repaint();
}
