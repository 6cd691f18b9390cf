// Painting of the patterns page: the dimmed window, the panel and its texts,
// the slot tiles with their current, pending and flash marks, the lane with
// its hints, and the tile that follows a drag.

#include "ui/pages/patterns/PatternsOverlay.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/look/Palette.h"
#include "ui/look/PanelColour.h"
#include "ui/look/PanelDrawing.h"
#include "ui/pages/patterns/SequenceEdits.h"

namespace geometry = tw::ui::patternsGeometry;
namespace palette = tw::ui::palette;

namespace
{
// Paints the patterns page: the frame, titles and history text, then the slot tiles, any flash
// message, and the sequence lane. While a drag is under way the lane also draws the floating tile.
// The whole paint runs under the processor's message lock, and the helpers read slots, the
// sequence and status through it. Blinking marks come from the `ticks` counter: the flashed slot
// toggles every 3 ticks and the pending slot every 4. `plain` and `bold` only build fonts of a
// given height.
juce::Font plain (float height)
{
    return juce::Font (height);
}

juce::Font bold (float height)
{
    return juce::Font (height, juce::Font::bold);
}
} // namespace

void PatternsOverlay::paint (juce::Graphics& g)
{
    // The lock is held for the whole paint, including paintSlots and paintLane. Those helpers take
    // references into the processor's slots and sequence without locking themselves, so they rely
    // on this lock.
    const juce::ScopedLock lock (processor->getMessageLock());
    tw::ui::paintPageFrame (g, *this, layout.panel);

    const auto ink = tw::ui::inkFor (this, palette::ink);
    const auto inkMuted = tw::ui::inkFor (this, palette::inkMuted);
    g.setColour (ink);
    g.setFont (bold (20.0f));
    g.drawText ("patterns", layout.title, juce::Justification::centredLeft);

    g.setColour (inkMuted);
    g.setFont (plain (12.0f));
    g.drawText (processor->getHistoryPositionText(), layout.historyArea, juce::Justification::centredLeft);

    g.setColour (ink);
    g.setFont (bold (13.0f));
    // The headings sit 32 px above the grid and the lane, 26 px tall. They are drawn outside those
    // areas, in the space the layout leaves above them.
    g.drawText ("slots", juce::Rectangle<int> (layout.slotGrid.getX(), layout.slotGrid.getY() - 32, 70, 26),
                juce::Justification::centredLeft);
    g.drawText ("sequence", juce::Rectangle<int> (layout.lane.getX(), layout.lane.getY() - 32, 80, 26),
                juce::Justification::centredLeft);

    paintSlots (g);

    // The flash message goes under the slot grid: 4 px below it, 16 px tall, the grid's width.
    if (flashText.isNotEmpty())
    {
        g.setColour (ink);
        g.setFont (plain (12.0f));
        g.drawText (flashText,
                    juce::Rectangle<int> (layout.slotGrid.getX(), layout.slotGrid.getBottom() + 4,
                                          layout.slotGrid.getWidth(), 16),
                    juce::Justification::centredLeft);
    }

    paintLane (g);
}

void PatternsOverlay::paintSlots (juce::Graphics& g)
{
    // Each value is loaded once so every tile in this frame is compared against the same current
    // and pending slot.
    const int current = processor->status.currentSlot.load();
    const int pending = processor->status.pendingSlot.load();
    const auto inkMuted = tw::ui::inkFor (this, palette::inkMuted);

    for (int i = 0; i < Slot::numSlots; ++i)
    {
        const auto tile = geometry::slotTile (layout.slotGrid, i).toFloat();
        const auto& slot = processor->getSlot (i);

        g.setColour (slot.used ? palette::screen : palette::screenDeep.withAlpha (0.35f));
        g.fillRoundedRectangle (tile, 4.0f);

        // The current slot's amber ring is drawn first, so a flash or pending mark on the same
        // tile is drawn over it.
        if (i == current)
        {
            g.setColour (palette::amber);
            g.drawRoundedRectangle (tile.reduced (1.0f), 4.0f, 2.5f);
        }
        // The flash wins over pending: because of the else-if, a flashed tile never shows the
        // dashed mark. With ticks/3, ticks 0–2 draw the coral ring and ticks 3–5 leave it off.
        if (i == flashSlot)
        {
            if ((ticks / 3) % 2 == 0)
            {
                g.setColour (palette::coral);
                g.drawRoundedRectangle (tile.reduced (1.0f), 4.0f, 3.0f);
            }
        }
        else if (i == pending && (ticks / 4) % 2 == 0)
        {
            // The pending mark is a dashed outline, 5 px on and 4 px off. It is inset a little
            // more than the solid rings and is visible for ticks 0–3 of every 8.
            juce::Path outline;
            outline.addRoundedRectangle (tile.reduced (1.5f), 4.0f);
            const float dashes[] = { 5.0f, 4.0f };
            juce::Path dashed;
            juce::PathStrokeType (2.0f).createDashedStroke (dashed, outline, dashes, 2);
            g.setColour (palette::amber);
            g.fillPath (dashed);
        }

        // The label area is inset 6 px across and 4 px down. The 1-based number goes top-left and
        // the name bottom-left, in up to two lines that may squeeze to 80% width.
        const auto text = tile.reduced (6.0f, 4.0f).toNearestInt();
        g.setColour (slot.used ? palette::amber : inkMuted);
        g.setFont (bold (13.0f));
        g.drawText (juce::String (i + 1), text, juce::Justification::topLeft);
        g.setFont (plain (12.0f));
        g.drawFittedText (slot.used ? slot.name : juce::String ("empty: click to save here"), text,
                          juce::Justification::bottomLeft, 2, 0.8f);
    }
}

void PatternsOverlay::paintLane (juce::Graphics& g)
{
    const auto& sequence = processor->getSequence();
    // countOf clamps the stored count to 0..maxEntries, so the loop never reads past the entries
    // array.
    const int count = tw::ui::sequenceEdits::countOf (sequence);
    const int playing = processor->status.sequenceEntry.load();
    const auto& lane = layout.lane;
    const auto inkMuted = tw::ui::inkFor (this, palette::inkMuted);

    // Tiles are laid out until the geometry has no more room or the entry count is reached. The
    // tile at index count becomes the "+" tile and ends the loop, so when no tile fits at count,
    // no "+" appears.
    for (int j = 0; geometry::laneTileExists (j); ++j)
    {
        const auto tile = geometry::laneTile (lane, j);
        if (j == count)
        {
            g.setColour (inkMuted);
            // The outline is a fixed 58 px wide, the 60 px tile inset by 1 on each side. Its
            // height is kept at 0 or more.
            g.drawRoundedRectangle ((float)tile.getX() + 1.0f, (float)tile.getY() + 1.0f, 58.0f,
                                    (float)juce::jmax (tile.getHeight() - 2, 0), 4.0f, 1.2f);
            g.setFont (plain (22.0f));
            g.drawText ("+", tile, juce::Justification::centred);
            break;
        }

        const auto& entry = sequence.entries[j];
        // An entry being dragged stays in its place at 89/255 alpha (about 35%), while
        // paintDragged draws the moving copy.
        const bool dragged = dragKind == pressEntry && pressIndex == j;
        g.setColour (palette::screen.withAlpha (dragged ? 89.0f / 255.0f : 1.0f));
        g.fillRoundedRectangle (tile.toFloat(), 4.0f);
        if (j == playing)
        {
            g.setColour (palette::amber);
            g.drawRoundedRectangle ((float)tile.getX() + 1.0f, (float)tile.getY() + 1.0f, 58.0f,
                                    (float)tile.getHeight() - 2.0f, 4.0f, 2.5f);
        }

        const float h = (float)tile.getHeight();
        // Coral marks an entry whose slot holds no saved pattern.
        g.setColour (isSlotUsed (entry.slot) ? palette::amber : palette::coral);
        g.setFont (bold (15.0f));
        // The number fills the top 55% of the tile and the bars line the lower half. With h = 40,
        // the number spans 0–22 and the bars 20–40, so they overlap slightly.
        g.drawText (juce::String (entry.slot + 1),
                    juce::Rectangle<float> ((float)tile.getX(), (float)tile.getY(), 60.0f, h - 0.45f * h),
                    juce::Justification::centred);
        g.setFont (plain (12.0f));
        g.drawText (juce::String (entry.bars) + " bars",
                    juce::Rectangle<float> ((float)tile.getX(), (float)tile.getY() + h / 2.0f, 60.0f, h / 2.0f),
                    juce::Justification::centred);
    }

    g.setFont (plain (12.0f));
    if (count == 0)
    {
        g.setColour (inkMuted);
        // The hint starts 72 px in, clear of the "+" tile that stands at position 0 when the lane
        // is empty.
        g.drawText ("drag slots here (or +); each plays for its bars, then the next, in a loop",
                    juce::Rectangle<int> (lane.getX() + 72, lane.getY(), juce::jmax (lane.getWidth() - 72, 0),
                                          lane.getHeight()),
                    juce::Justification::centredLeft);
    }

    // With no drag, only the help line is drawn under the lane; no insert marker and no floating
    // tile.
    if (dragKind == pressNone)
    {
        g.setColour (inkMuted);
        g.drawText ("drag a slot into the lane to add it; drag an entry along to move it, or out to remove it; "
                    "click an entry's bars to change its length, its number for more",
                    juce::Rectangle<int> (lane.getX(), lane.getBottom() + 6, lane.getWidth(), 16),
                    juce::Justification::centredLeft);
        return;
    }

    // insertIndex gives the gap under the mouse, or a negative value away from the lane. The 3 px
    // marker sits from 3.5 to 0.5 px left of that gap's tile start and reaches 4 px past the lane
    // above and below.
    const int gap = geometry::insertIndex (lane, count, mousePos);
    if (gap >= 0)
    {
        g.setColour (palette::amber);
        g.fillRect ((float)lane.getX() + (float)(geometry::laneTilePitch * gap) - 3.5f, (float)lane.getY() - 4.0f,
                    3.0f, (float)lane.getHeight() + 8.0f);
    }
    else if (dragKind == pressEntry)
    {
        // Only a dragged entry can be removed by letting go off the lane. A slot dragged off the
        // lane shows no hint here.
        g.setColour (palette::coral);
        g.drawText ("release to remove", juce::Rectangle<int> (lane.getX(), lane.getBottom() + 4, lane.getWidth(), 16),
                    juce::Justification::centredLeft);
    }
    // The floating tile is drawn last so it lies over the lane and the insert marker.
    paintDragged (g);
}

void PatternsOverlay::paintDragged (juce::Graphics& g)
{
    const auto& sequence = processor->getSequence();
    // For an entry drag, pressIndex is clamped to the array before it is read, so the entry read
    // always exists. The tile shows that entry's slot.
    const int slot = dragKind == pressSlot ? pressIndex
                                           : sequence.entries[juce::jlimit (0, Sequence::maxEntries - 1, pressIndex)].slot;
    const float h = (float)layout.lane.getHeight();
    // The tile is 60 px wide and as tall as the lane, centred on the mouse.
    const juce::Rectangle<float> tile ((float)mousePos.x - 30.0f, (float)mousePos.y - h / 2.0f, 60.0f, h);

    // 217/255 is about 85% opaque, so the lane shows faintly through it.
    g.setColour (palette::screen.withAlpha (217.0f / 255.0f));
    g.fillRoundedRectangle (tile, 4.0f);
    g.setColour (palette::amber);
    g.drawRoundedRectangle (tile, 4.0f, 1.5f);
    g.setFont (bold (15.0f));
    g.drawText (juce::String (slot + 1), tile, juce::Justification::centred);
}
