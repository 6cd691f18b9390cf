/*
 * Builds the patterns page and keeps it current. The constructor wires the buttons, binds the play
 * lamp and the recall-timing box to the "sequence" and "recallQuantize" parameters, and starts a
 * 66 ms timer. Each tick counts down the flash message, refreshes the history buttons and compares
 * a text snapshot of the history, slots and lane with the previous one, repainting only the areas
 * whose snapshot changed. resized stores the PatternsLayout that painting and the mouse code read,
 * and clickSlot chooses between storing and recalling.
 */
#include "ui/pages/patterns/PatternsOverlay.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/look/Palette.h"
#include "ui/look/PanelColour.h"

namespace
{
// About 15 ticks a second; the blink phases in readShown and the flash length count these ticks.
constexpr int timerMs = 66;
constexpr int flashLengthTicks = 45; // about 3 s at 66 ms
} // namespace

PatternsOverlay::PatternsOverlay (TickwrenAudioProcessor& p) : processor (&p)
{
    closeButton.setButtonText ("close");
    backButton.setButtonText ("<");
    forwardButton.setButtonText (">");
    closeButton.onClick = [this] { requestClose(); };
    backButton.onClick = [this]
    {
        // The buttons are refreshed at once after a step instead of waiting for the next tick.
        processor->historyBack();
        refreshHistoryButtons();
        repaint();
    };
    forwardButton.onClick = [this]
    {
        processor->historyForward();
        refreshHistoryButtons();
        repaint();
    };
    backButton.setTooltip ("The pattern before (roll history).");
    forwardButton.setTooltip ("The pattern after (roll history).");
    for (auto* b : { &closeButton, &backButton, &forwardButton })
        addAndMakeVisible (b);

    // The store lamp is a plain toggle that clickSlot reads and turns off; the play lamp is bound
    // to a parameter instead.
    storeLamp.setClickingTogglesState (true);
    storeLamp.setTooltip ("Lit: the next slot you click stores the pattern and knobs as they are now.");
    addAndMakeVisible (storeLamp);

    playLamp.setTooltip ("Play the sequence below, following the song's bars. Auto mutate pauses while it plays.");
    addAndMakeVisible (playLamp);
    playAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        p.getParameterTree(), "sequence", playLamp);

    quantizeBox.addItem ("recall now", 1);
    quantizeBox.addItem ("recall on next bar", 2);
    quantizeBox.addItem ("recall on next 2 bars", 3);
    quantizeBox.setTooltip ("When a recalled slot starts while playing. Stopped, it starts at once.");
    addAndMakeVisible (quantizeBox);
    quantizeAttachment = std::make_unique<tw::ui::ComboBoxBinding> (p.getParameterTree(), "recallQuantize", quantizeBox);

    setWantsKeyboardFocus (true);
    // Sets the history buttons right away rather than at the first tick.
    refreshHistoryButtons();
    startTimer (timerMs);
}

PatternsOverlay::~PatternsOverlay()
{
    // Stopped first so no tick runs while the members go.
    stopTimer();
    // The dialogs go before the controls their callbacks could reach.
    question.reset();
    message.reset();
    fileChooser.reset();
}

void PatternsOverlay::requestClose()
{
    if (onClose)
        onClose();
}

void PatternsOverlay::refreshHistoryButtons()
{
    const juce::ScopedLock lock (processor->getMessageLock());
    const auto& history = processor->getHistory();
    backButton.setEnabled (history.canGoBack());
    forwardButton.setEnabled (history.canGoForward());
}

bool PatternsOverlay::isSlotUsed (int slot) const
{
    return tw::core::isSlotIndex (slot) && processor->getSlot (slot).used;
}

void PatternsOverlay::timerCallback()
{
    ++ticks;
    // flashTicks counts down from 45 and clears the text and the blinking slot on the tick that
    // reaches 0; at 0 it stays idle.
    if (flashTicks > 0 && --flashTicks == 0)
    {
        flashText.clear();
        flashSlot = -1;
    }
    // Polled every tick, since the history can change without this page acting.
    refreshHistoryButtons();

    // Only the areas whose content changed are repainted: a full repaint of
    // the page 15 times a second would cost several per cent of a core.
    const auto now = readShown();
    // Rebuilt every tick, so it is empty when nothing watched changed.
    lastTickRepaint.clear();
    if (now.history != shown.history)
        lastTickRepaint.add (layout.historyArea);
    if (now.slots != shown.slots)
        lastTickRepaint.add (layout.slotGrid.withBottom (layout.slotGrid.getBottom() + 20));
    if (now.lane != shown.lane)
        lastTickRepaint.add (layout.lane.expanded (4, 4).withBottom (layout.lane.getBottom() + 22));
    // The new snapshot becomes the reference before repainting, so the next tick compares against
    // what is now shown.
    shown = now;
    for (const auto& area : lastTickRepaint)
        repaint (area);
}

PatternsOverlay::Shown PatternsOverlay::readShown() const
{
    const juce::ScopedLock lock (processor->getMessageLock());
    Shown s;
    s.history = processor->getHistoryPositionText();

    const int pending = processor->status.pendingSlot.load();
    juce::String slots;
    for (int i = 0; i < Slot::numSlots; ++i)
    {
        const auto& slot = processor->getSlot (i);
        // Each slot adds its used mark and name, so storing, clearing or renaming any slot changes
        // the string.
        slots << (slot.used ? "+" : "-") << slot.name << '\n';
    }
    // Blink phases are part of the snapshot: (ticks / 3) % 2 flips every 3 ticks, about 200 ms,
    // for a flashing slot, and (ticks / 4) % 2 every 4 ticks for a pending recall; they stay -1
    // when nothing blinks, so the slot area repaints on every phase change only while something
    // blinks.
    slots << processor->status.currentSlot.load() << ' ' << pending << ' ' << flashSlot << ' '
          << (flashSlot >= 0 ? (ticks / 3) % 2 : -1) << ' ' << (pending >= 0 ? (ticks / 4) % 2 : -1) << ' '
          << flashText;
    s.slots = slots;

    const auto& sequence = processor->getSequence();
    juce::String lane;
    lane << sequence.count << ' ' << processor->status.sequenceEntry.load();
    // The count is clamped to 0..maxEntries before entries are indexed.
    for (int j = 0; j < juce::jlimit (0, Sequence::maxEntries, (int)sequence.count); ++j)
    {
        const auto& entry = sequence.entries[j];
        // Each entry is tagged u or e by its slot's used state, so clearing or filling a slot the
        // lane refers to repaints the lane.
        lane << ' ' << entry.slot << (isSlotUsed (entry.slot) ? "u" : "e") << entry.bars;
    }
    s.lane = lane;
    return s;
}

bool PatternsOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Only a bare Escape closes; with any modifier held, or with no onClose set, false lets the
    // key go on.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && !mods.isShiftDown() && !mods.isCtrlDown()
        && !mods.isCommandDown() && !mods.isAltDown() && onClose)
    {
        onClose();
        return true;
    }
    return false;
}

void PatternsOverlay::resized()
{
    // Paint and mouse handling read this field, so they follow the new size together with the
    // child bounds set below.
    layout = tw::ui::PatternsLayout::forSize (getWidth(), getHeight());
    closeButton.setBounds (layout.closeButton);
    backButton.setBounds (layout.backButton);
    forwardButton.setBounds (layout.forwardButton);
    storeLamp.setBounds (layout.storeLamp);
    quantizeBox.setBounds (layout.quantizeBox);
    playLamp.setBounds (layout.playLamp);
    // An open question or message dialog covers the whole page and follows its size.
    for (auto* dialog : { static_cast<juce::Component*> (question.get()), static_cast<juce::Component*> (message.get()) })
        if (dialog != nullptr)
            dialog->setBounds (getLocalBounds());
}

void PatternsOverlay::clickSlot (int index)
{
    const juce::ScopedLock lock (processor->getMessageLock());
    if (!tw::core::isSlotIndex (index))
        return;

    // With the store lamp lit any slot, used or not, is stored into, and the lamp goes out without
    // notification so one press stores once.
    if (storeLamp.getToggleState())
    {
        processor->saveSlot (index);
        storeLamp.setToggleState (false, juce::dontSendNotification);
    }
    else if (isSlotUsed (index))
    {
        processor->recallSlot (index);
    }
    else
    {
        // An empty slot stores the current pattern only if no slot already holds it; otherwise the
        // matching slot blinks and its number shows, e.g. a match at index 3 reads "slot 4".
        const int match = processor->findSlotMatchingCurrent();
        if (match < 0)
        {
            processor->saveSlot (index);
            flashMessage ("saved to slot " + juce::String (index + 1), -1);
        }
        else
        {
            flashMessage ("this pattern is already in slot " + juce::String (match + 1), match);
        }
    }
    // Refreshed at once after any of these actions.
    refreshHistoryButtons();
    repaint();
}

void PatternsOverlay::flashMessage (const juce::String& text, int slot)
{
    flashText = text;
    // A new flash restarts the 45-tick count and replaces any text still showing.
    flashTicks = flashLengthTicks;
    flashSlot = slot;
    repaint();
}

void PatternsOverlay::storeSequence (const Sequence& sequence)
{
    processor->setSequence (sequence);
}
