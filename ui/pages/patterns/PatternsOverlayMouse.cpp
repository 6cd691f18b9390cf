// The page's one mouse gesture: a press on a slot tile, a lane entry or the
// "+" tile, an optional drag (from 6 px on) and the release that acts.

#include "ui/pages/patterns/PatternsOverlay.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/pages/patterns/SequenceEdits.h"

namespace geometry = tw::ui::patternsGeometry;
namespace edits = tw::ui::sequenceEdits;

namespace
{
// Distance in px, rounded, the pointer must move from the press before the press turns into a
// drag.
constexpr int dragThreshold = 6;
} // namespace

void PatternsOverlay::mouseDown (const juce::MouseEvent& e)
{
    const juce::ScopedLock lock (processor->getMessageLock());
    const auto p = e.getPosition();
    // Every press resets the gesture state so nothing from an earlier gesture carries over.
    pressKind = pressNone;
    dragKind = pressNone;
    plusPressed = false;
    lowerHalf = false;
    pressIndex = -1;
    downPos = mousePos = p;
    const bool menuClick = e.mods.isPopupMenu();

    // Slots are tested first; a popup-menu click opens the slot menu at once and records no press.
    if (const int slot = geometry::slotAt (layout.slotGrid, p); slot >= 0)
    {
        if (menuClick)
        {
            showSlotMenu (slot);
        }
        else
        {
            pressKind = pressSlot;
            pressIndex = slot;
        }
        return;
    }

    const int count = edits::countOf (processor->getSequence());
    // Tiles 0..count-1 are entries and tile count is the "+" tile; the loop also stops at the last
    // tile within laneExtent, so with 16 entries no "+" tile is hit.
    for (int j = 0; j <= count && geometry::laneTileExists (j); ++j)
    {
        if (!geometry::laneTile (layout.lane, j).contains (p))
            continue;
        if (j == count)
            plusPressed = !menuClick;
        else if (menuClick)
            showEntryMenu (j);
        else
        {
            pressKind = pressEntry;
            pressIndex = j;
            // Which half was pressed decides the click: the lower half cycles the length, the
            // upper half opens the entry menu.
            lowerHalf = p.y >= layout.lane.getY() + layout.lane.getHeight() / 2;
        }
        return;
    }

    // A press on no tile and outside the panel closes the page.
    if (!layout.panel.contains (p))
        requestClose();
}

void PatternsOverlay::mouseDrag (const juce::MouseEvent& e)
{
    const juce::ScopedLock lock (processor->getMessageLock());
    mousePos = e.getPosition();
    // A drag starts once the pointer is 6 px from the press; a press on an empty slot never
    // becomes a drag.
    if (dragKind == pressNone && pressKind != pressNone
        && juce::roundToInt (mousePos.getDistanceFrom (downPos)) >= dragThreshold
        && (pressKind != pressSlot || isSlotUsed (pressIndex)))
        dragKind = pressKind;

    // Repaints only while dragging, so the dragged tile follows the pointer.
    if (dragKind != pressNone)
        repaint();
}

void PatternsOverlay::mouseUp (const juce::MouseEvent& e)
{
    const juce::ScopedLock lock (processor->getMessageLock());
    const auto p = e.getPosition();
    // A release after a drag places what was dragged; any other release counts as a click.
    if (dragKind != pressNone)
        releaseDrag (p);
    else
        releaseClick (p);

    // Cleared after every release so the next press starts fresh.
    pressKind = pressNone;
    dragKind = pressNone;
    plusPressed = false;
    repaint();
}

void PatternsOverlay::releaseDrag (juce::Point<int> p)
{
    auto sequence = processor->getSequence();
    // gap is -1 when the release lies away from the lane.
    const int gap = geometry::insertIndex (layout.lane, edits::countOf (sequence), p);

    if (dragKind == pressSlot)
    {
        // A slot dropped away from the lane is discarded; on the lane it becomes a new entry
        // before gap, or a flash when the sequence has no room.
        if (gap < 0)
            return;
        if (edits::insertEntry (sequence, gap, pressIndex))
            storeSequence (sequence);
        else
            flashMessage ("the sequence is full (16 entries)", -1);
    }
    else if (edits::dropEntry (sequence, pressIndex, gap))
    {
        storeSequence (sequence);
    }
}

void PatternsOverlay::releaseClick (juce::Point<int> p)
{
    auto sequence = processor->getSequence();
    const int count = edits::countOf (sequence);

    if (plusPressed)
    {
        // "+" acts only when released still on its tile; it appends an entry for the current slot,
        // or slot 0 when the current slot is negative.
        if (geometry::laneTileExists (count) && geometry::laneTile (layout.lane, count).contains (p)
            && edits::insertEntry (sequence, count, juce::jmax (processor->status.currentSlot.load(), 0)))
            storeSequence (sequence);
    }
    else if (pressKind == pressSlot)
    {
        // A slot click counts only when released on the same tile that was pressed.
        if (geometry::slotTile (layout.slotGrid, pressIndex).contains (p))
            clickSlot (pressIndex);
    }
    else if (pressKind == pressEntry && pressIndex < count)
    {
        if (!geometry::laneTile (layout.lane, pressIndex).contains (p))
            return;
        if (lowerHalf)
        {
            auto& entry = sequence.entries[pressIndex];
            // nextBars gives the entry its next length, stored at once.
            entry.bars = edits::nextBars (entry.bars);
            storeSequence (sequence);
        }
        else
        {
            showEntryMenu (pressIndex);
        }
    }
}
