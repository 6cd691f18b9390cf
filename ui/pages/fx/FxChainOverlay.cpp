/*
 * Runs the fx chain page: a centred row of eight effect boxes that slide toward their slots, one
 * of which can be dragged to reorder the chain, with a round button on each that toggles its
 * block. `order` is the page's working copy of the chain. `tick` copies the processor's order into
 * it only while nothing is dragged, and mouse release or reset writes it back. `boxX` holds each
 * block's drawn left edge, eased toward its slot by `tick`, and `summaries` caches each box's text
 * line, refreshed every tick.
 */
#include "ui/pages/fx/FxChainOverlay.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/pages/fx/PageFrame.h"
#include "ui/pages/fx/ParameterEdits.h"
#include "ui/look/ComponentTeardown.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace
{
constexpr int panelHeight = 300;
constexpr float gap = 14.0f;
// Box height; `slotTop` subtracts half of it (48) from the chain area's middle to centre the row
// vertically.
constexpr float boxHeight = 96.0f;
} // namespace

// The order is copied once here and kept in step by `tick`; summaries are filled before the first
// paint so no box starts blank.
FxChainOverlay::FxChainOverlay (TickwrenAudioProcessor& owner) : processor (&owner), order (owner.getFxOrder())
{
    closeButton.setButtonText ("close");
    resetButton.setButtonText ("reset");
    presetsButton.setButtonText ("presets");
    resetButton.setTooltip ("The first order: grit, smear, delay, reverb, EQ, dynamics, width, clipper.");
    presetsButton.setTooltip ("Save the chain as it is (order, switches, every block's settings), or recall one.");
    for (auto* button : { &closeButton, &resetButton, &presetsButton })
    {
        addAndMakeVisible (*button);
    }
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    resetButton.onClick = [this] { resetOrder(); };
    presetsButton.onClick = [this] { showPresetsMenu(); };

    for (int block = 0; block < numBlocks; ++block)
        summaries[(size_t)block] = computeSummary (block);

    setWantsKeyboardFocus (true);
    startTimer (timerMs);
}

FxChainOverlay::~FxChainOverlay()
{
    stopTimer();
    closeWindow (saveWindow);
    closeWindow (questionWindow);
}

void FxChainOverlay::closeWindow (std::unique_ptr<juce::AlertWindow>& window)
{
    // A late key or focus loss must not reach a half-destroyed page.
    tw::ui::resetOwnedComponent (window);
}

// ---- blocks ----------------------------------------------------------------------

juce::String FxChainOverlay::blockTitle (int block)
{
    static const char* const titles[] = { "grit", "smear", "reverb", "eq", "dynamics", "width", "clipper", "delay" };
    // An out-of-range index is clamped to the first or last entry rather than read past the array.
    return titles[juce::jlimit (0, numBlocks - 1, block)];
}

juce::String FxChainOverlay::switchIdOf (int block)
{
    static const char* const ids[] = { "gritOn", "smearOn", "verbOn", "eqOn", "dynamicsOn", "widthOn", "clipOn", "delayOn" };
    return ids[juce::jlimit (0, numBlocks - 1, block)];
}

juce::Colour FxChainOverlay::blockColour (int block)
{
    namespace palette = tw::ui::palette;
    switch (block)
    {
        case FxOrder::grit: return palette::umber;
        case FxOrder::smear: return palette::navy;
        case FxOrder::reverb: return palette::indigo;
        case FxOrder::eq: return palette::rose;
        case FxOrder::dynamics: return palette::knobFill;
        case FxOrder::width: return palette::olive;
        case FxOrder::clipper: return palette::red;
        default: return palette::indigo.brighter (0.4f);
    }
}

bool FxChainOverlay::isBlockOn (int block) const
{
    return tw::ui::fx::isSwitchOn (processor->getParameterTree(), switchIdOf (block));
}

// Linear search for the slot holding `block`; a block not found in the order yields slot 0.
int FxChainOverlay::positionOf (int block) const noexcept
{
    for (int slot = 0; slot < numBlocks; ++slot)
        if (order[slot] == block)
            return slot;
    return 0;
}

// ---- layout ----------------------------------------------------------------------

void FxChainOverlay::resized()
{
    const int W = getWidth(), H = getHeight();
    // Panel width leaves 20 pixels each side but stops at 1300; a 1000-wide page gives P = 960 and
    // a panel x of 20.
    const int P = juce::jmin (W - 40, 1300);
    panel = { (W - P) / 2, (H - panelHeight) / 2, P, panelHeight };

    auto row = juce::Rectangle<int> (panel.getX() + 18, panel.getY() + 14, juce::jmax (P - 36, 0), 26);
    closeButton.setBounds (row.removeFromRight (70));
    row.removeFromRight (8);
    resetButton.setBounds (row.removeFromRight (70));
    row.removeFromRight (8);
    presetsButton.setBounds (row.removeFromRight (80));

    // The chain area leaves 148 pixels each side for the hats and output boxes. Box width is what
    // eight boxes get after seven 14-pixel gaps (98), held to 90..128: P = 960 gives (664 - 98) /
    // 8 = 70.75, raised to 90; P = 1300 gives 113.25.
    chainArea = { panel.getX() + 148, panel.getY() + 42, juce::jmax (P - 296, 0), 216 };
    boxWidth = juce::jlimit (90.0f, 128.0f, (float)(chainArea.getWidth() - 98) / 8.0f);

    for (int slot = 0; slot < numBlocks; ++slot)
        boxX[(size_t)order[slot]] = slotLeft (slot);
}

float FxChainOverlay::slotLeft (int slot) const noexcept
{
    // Left edge of the whole row (eight boxes, seven gaps) centred in the chain area, plus one box
    // and gap per slot; the half width uses integer division, so an odd width shifts the row by
    // half a pixel.
    return (float)chainArea.getX() + (float)(chainArea.getWidth() / 2) - (8.0f * boxWidth + 98.0f) / 2.0f
           + (boxWidth + gap) * (float)slot;
}

float FxChainOverlay::slotTop() const noexcept { return (float)chainArea.getY() + 216.0f / 2.0f - 48.0f; }

juce::Rectangle<float> FxChainOverlay::boxBounds (int block) const
{
    const float x = block == draggedBlock ? dragX : boxX[(size_t)juce::jlimit (0, numBlocks - 1, block)];
    return { x, slotTop(), boxWidth, boxHeight };
}

juce::Rectangle<float> FxChainOverlay::switchHitArea (int block) const
{
    const auto box = boxBounds (block);
    // A 21-pixel square at the box's top-right corner, a little larger than the drawn round switch
    // so near misses still count.
    return { box.getX() + boxWidth - 24.0f, box.getY() - 2.0f, 21.0f, 21.0f };
}

// ---- timer -----------------------------------------------------------------------

void FxChainOverlay::tick()
{
    bool moving = false;
    // Each undragged box moves 35% of the way to its slot per tick and snaps once within half a
    // pixel: 100 pixels away becomes 65, then 42.25, and so on.
    for (int slot = 0; slot < numBlocks; ++slot)
    {
        const int block = order[slot];
        if (block == draggedBlock)
            continue;
        auto& x = boxX[(size_t)block];
        const float target = slotLeft (slot);
        const float distance = target - x;
        if (std::abs (distance) <= 0.5f)
            x = target;
        else
        {
            x += 0.35f * distance;
            moving = true;
        }
    }

    bool changed = false;
    // Summaries are recomputed from the parameters every tick, and only a changed one causes a
    // repaint.
    for (int block = 0; block < numBlocks; ++block)
    {
        auto summary = computeSummary (block);
        if (summary != summaries[(size_t)block])
        {
            summaries[(size_t)block] = std::move (summary);
            changed = true;
        }
    }

    // Skipped while dragging, since the drag reorders `order` locally and the processor learns of
    // it only on release.
    if (draggedBlock < 0)
    {
        const auto current = processor->getFxOrder();
        if (current != order)
        {
            order = current;
            changed = true;
        }
    }

    if (changed || moving)
        repaint();
}

// ---- mouse and keys --------------------------------------------------------------

void FxChainOverlay::setHovered (int block)
{
    if (block == hoveredBlock)
        return;
    hoveredBlock = block;
    setMouseCursor (block >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void FxChainOverlay::mouseMove (const juce::MouseEvent& e)
{
    int hit = -1;
    for (int block = 0; block < numBlocks; ++block)
        if (boxBounds (block).contains (e.position))
            hit = block;
    setHovered (hit);
}

void FxChainOverlay::mouseDown (const juce::MouseEvent& e)
{
    if (!panel.contains (e.getPosition()))
    {
        if (onClose)
            onClose();
        return;
    }

    // Switch areas are tested before the boxes, so a click on a round button toggles the block and
    // never starts a drag.
    for (int block = 0; block < numBlocks; ++block)
        if (switchHitArea (block).contains (e.position))
        {
            // `onChange` runs before the switch is set to the opposite of its current state.
            if (onChange)
                onChange();
            tw::ui::fx::setPlainValueAsGesture (processor->getParameterTree(), switchIdOf (block),
                                                isBlockOn (block) ? 0.0f : 1.0f);
            repaint();
            return;
        }

    for (int block = 0; block < numBlocks; ++block)
        if (boxBounds (block).contains (e.position))
        {
            draggedBlock = block;
            dragX = boxX[(size_t)block];
            grabOffset = e.position.x - dragX;
            setMouseCursor (juce::MouseCursor::DraggingHandCursor);
            repaint();
            return;
        }
}

void FxChainOverlay::mouseDrag (const juce::MouseEvent& e)
{
    if (draggedBlock < 0)
        return;

    const float first = slotLeft (0), last = slotLeft (numBlocks - 1);
    // The box may move half a box width past the first or last slot but no further. For the target
    // slot: with box width 100 and the first slot at 0, dragX = 60 puts the centre at 110, and
    // (110 + 7) / 114 floors to slot 1.
    dragX = juce::jlimit (first - boxWidth * 0.5f, last + boxWidth * 0.5f, e.position.x - grabOffset);

    // The slot whose box, widened by half a gap each side, holds the box's centre.
    const int target = juce::jlimit (
        0, numBlocks - 1, (int)std::floor ((dragX + boxWidth * 0.5f - first + gap * 0.5f) / (boxWidth + gap)));
    // Blocks between the old and new slot shift one place toward the old one and the dragged block
    // takes the target; from 1 to 3: order[1] = order[2], order[2] = order[3], order[3] = dragged.
    // The shifted boxes then slide in `tick`.
    const int from = positionOf (draggedBlock);
    if (target != from)
    {
        const int step = target > from ? 1 : -1;
        for (int slot = from; slot != target; slot += step)
            order[slot] = order[slot + step];
        order[target] = draggedBlock;
    }
    repaint();
}

void FxChainOverlay::mouseUp (const juce::MouseEvent& e)
{
    if (draggedBlock < 0)
        return;

    const int released = draggedBlock;
    // The released box starts sliding from where it was dropped rather than jumping to its slot.
    boxX[(size_t)released] = dragX;
    draggedBlock = -1;
    setMouseCursor (boxBounds (released).contains (e.position) ? juce::MouseCursor::PointingHandCursor
                                                                 : juce::MouseCursor::NormalCursor);
    // The processor is told, and `onChange` called, only when the drag actually changed the order.
    if (order != processor->getFxOrder())
    {
        processor->setFxOrder (order);
        if (onChange)
            onChange();
    }
    repaint();
}

bool FxChainOverlay::keyPressed (const juce::KeyPress& key)
{
    if (tw::ui::fx::isPlainEscape (key))
    {
        if (onClose)
            onClose();
        return true;
    }
    return false;
}

void FxChainOverlay::resetOrder()
{
    // Reset writes the default order and calls `onChange` even when the order already was the
    // default.
    order = FxOrder::getDefault();
    processor->setFxOrder (order);
    if (onChange)
        onChange();
    repaint();
}
