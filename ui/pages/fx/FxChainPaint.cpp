/*
 * Draws the fx chain page: frame, title and notes, the fixed hats and output boxes at either end,
 * arrows between neighbouring slots, then each block's box. Arrows follow slot positions from
 * `slotLeft`, not box positions, so they stay put while boxes slide. Undragged boxes are drawn in
 * chain order and the dragged one last, lifted, so it sits above the rest.
 */
#include "ui/pages/fx/FxChainOverlay.h"

#include "ui/look/Palette.h"
#include "ui/look/PanelDrawing.h"
#include "ui/pages/fx/PageFrame.h"

namespace palette = tw::ui::palette;

namespace
{
// The shaft stops 5 pixels short of `x2`, and a 6-by-8 triangle ends exactly at `x2`.
void drawArrow (juce::Graphics& g, float x1, float x2, float y)
{
    g.drawLine (x1, y, x2 - 5.0f, y, 1.5f);
    juce::Path head;
    head.addTriangle (x2, y, x2 - 6.0f, y - 4.0f, x2 - 6.0f, y + 4.0f);
    g.fillPath (head);
}
} // namespace

void FxChainOverlay::paint (juce::Graphics& g)
{
    tw::ui::paintPageFrame (g, *this, panel);
    const int px = panel.getX(), py = panel.getY();
    tw::ui::fx::paintPageTitle (g, *this, "fx chain", { px + 18, py + 12, 120, 30 });
    tw::ui::fx::paintPageNote (g, *this,
                               "drag a block to where it should run (left to right: the order the hats go through "
                               "them); its round button switches it on or off.",
                               { px + 128, py + 12, 700, 30 });
    tw::ui::fx::paintPageNote (g, *this, "not saved in slots; saved with the project. Undo takes a move back.",
                               { px + 18, py + 266, 600, 20 });

    const float top = slotTop(), B = boxWidth, middle = top + 48.0f;
    // End boxes are 110 wide with a 20-pixel gap to the first and last slots, and 10 pixels
    // shorter at top and bottom than a 96-pixel block box.
    const auto input = juce::Rectangle<float> (slotLeft (0) - 130.0f, top + 10.0f, 110.0f, 76.0f);
    const auto output = juce::Rectangle<float> (slotLeft (numBlocks - 1) + B + 20.0f, top + 10.0f, 110.0f, 76.0f);
    paintEndBox (g, input, "hats", "random pan");
    paintEndBox (g, output, "output", "volume, limiter");

    g.setColour (palette::screenInkMuted);
    drawArrow (g, input.getRight() + 2.0f, slotLeft (0) - 2.0f, middle);
    for (int slot = 0; slot + 1 < numBlocks; ++slot)
        drawArrow (g, slotLeft (slot) + B + 2.0f, slotLeft (slot + 1) - 2.0f, middle);
    drawArrow (g, slotLeft (numBlocks - 1) + B + 2.0f, output.getX() - 2.0f, middle);

    for (int slot = 0; slot < numBlocks; ++slot)
        if (order[slot] != draggedBlock)
            paintBox (g, order[slot], false);
    if (draggedBlock >= 0)
        paintBox (g, draggedBlock, true);
}

void FxChainOverlay::paintEndBox (juce::Graphics& g, juce::Rectangle<float> box, const juce::String& title,
                                  const juce::String& subtitle) const
{
    g.setColour (palette::screen.withAlpha ((juce::uint8)0xd9));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (palette::screenInk);
    g.drawRoundedRectangle (box, 6.0f, 1.0f);

    auto upper = box;
    // The title takes the upper 60% (45.6 of 76 pixels), set against its bottom edge; the subtitle
    // sits at the top of the rest.
    const auto titleArea = upper.removeFromTop (box.getHeight() * 0.6f);
    g.setFont (juce::Font (14.0f, juce::Font::bold));
    g.drawText (title, titleArea, juce::Justification::centredBottom, false);
    g.setFont (juce::Font (12.0f));
    g.drawText (subtitle, upper, juce::Justification::centredTop, false);
}

void FxChainOverlay::paintBox (juce::Graphics& g, int block, bool lifted) const
{
    const auto box = boxBounds (block);
    const float x = box.getX(), y = box.getY(), B = box.getWidth();
    // A box counts as active only when switched on and its settings change the sound; an inactive
    // box gets a faded header strip and border and a muted title.
    const bool active = isBlockOn (block) && isBlockActive (block);
    const bool on = isBlockOn (block);
    const auto colour = blockColour (block);

    if (lifted)
    {
        // The lifted box gets a translucent shadow offset 3 right and 8 down.
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x59));
        g.fillRoundedRectangle (box.translated (3.0f, 8.0f), 8.0f);
    }
    g.setColour (palette::screen);
    g.fillRoundedRectangle (box, 8.0f);
    g.setColour (active ? colour : colour.withAlpha ((juce::uint8)0x59));
    g.fillRoundedRectangle ({ x, y, B, 16.0f }, 8.0f);

    // The border brightens for the dragged or hovered box.
    const bool bright = lifted || block == hoveredBlock;
    g.setColour (bright ? colour.brighter (0.4f) : colour.withAlpha (active ? 0.9f : 0.4f));
    g.drawRoundedRectangle (box, 8.0f, lifted ? 2.5f : 1.5f);

    g.setColour (active ? palette::screenInk : palette::screenInkMuted);
    g.setFont (juce::Font (16.0f, juce::Font::bold));
    g.drawText (blockTitle (block), juce::Rectangle<float> (x, y + 20.0f, B, 26.0f), juce::Justification::centred,
                false);

    g.setColour (palette::screenInkMuted);
    g.setFont (juce::Font (12.0f));
    g.drawText (summaries[(size_t)block], juce::Rectangle<float> (x + 6.0f, y + 48.0f, juce::jmax (B - 12.0f, 0.0f), 18.0f),
                juce::Justification::centred, true);

    // Three short bars low in the box mark it as a grip.
    for (float barY : { 78.0f, 82.0f, 86.0f })
        g.fillRect (x + B / 2.0f - 10.0f, y + barY, 20.0f, 1.5f);

    g.setColour (on ? colour.brighter (0.5f) : palette::screenInkMuted.withAlpha ((juce::uint8)0x99));
    // The round switch lies inside `switchHitArea`, which reaches 3 pixels beyond it on each side.
    g.fillEllipse (x + B - 21.0f, y + 1.0f, 15.0f, 15.0f);

    const float cx = x + B - 13.5f, cy = y + 9.0f;
    g.setColour (on ? palette::screen : palette::screenInk.withAlpha ((juce::uint8)0xb2));
    juce::Path power;
    // Power symbol: an arc open at the top, 0.7 radians either side of twelve o'clock, with a
    // short stroke down through the gap.
    power.addCentredArc (cx, cy, 3.8f, 3.8f, 0.0f, 0.7f, juce::MathConstants<float>::twoPi - 0.7f, true);
    g.strokePath (power, juce::PathStrokeType (1.4f));
    g.drawLine (cx, y + 4.0f, cx, y + 8.5f, 1.4f);
}
