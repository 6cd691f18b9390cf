/*
 * Computes every rectangle of the patterns page from its width and height alone, and maps points
 * to slot tiles and lane gaps. forSize centres a capped panel, then hands out the inner height row
 * by row from one shared budget, so on a short page the lower rows shrink or vanish while the
 * upper ones keep their size. The tile and gap helpers derive everything from the rectangles
 * forSize produced, so painting and hit testing agree.
 */
#include "ui/pages/patterns/PatternsLayout.h"

namespace tw::ui
{
PatternsLayout PatternsLayout::forSize (int w, int h)
{
    PatternsLayout l;
    // The panel keeps 24 px each side and is capped at 1120: w=800 gives pw=752, w=1300 gives
    // 1120, and widths under 48 give 0.
    const int pw = juce::jmax (0, juce::jmin (w - 48, 1120));
    // Height keeps 20 px top and bottom and is capped at 420: h=400 gives ph=360.
    const int ph = juce::jmax (0, juce::jmin (h - 40, 420));
    l.panel = { (w - pw) / 2, (h - ph) / 2, pw, ph };

    const int x0 = l.panel.getX() + 18;
    const int iw = juce::jmax (pw - 36, 0);
    const int ih = juce::jmax (ph - 24, 0);
    // The inner height still unspent; each take() draws from it in call order, so that order
    // decides which row loses space first.
    int left = ih;
    auto take = [&left] (int wanted)
    {
        // Grants at most what is left, never negative: with left=10, take(30) returns 10 and
        // leaves 0, and every later take returns 0.
        const int got = juce::jlimit (0, juce::jmax (left, 0), wanted);
        left -= got;
        return got;
    };

    // Header: title, history buttons and position, close at the right.
    const int headerY = l.panel.getY() + 12;
    const int hh = take (30);
    const int buttonH = juce::jmax (hh - 4, 0);
    const int closeW = juce::jmin (iw, 70);
    l.title = { x0, headerY, 110, 30 };
    l.closeButton = { x0 + iw - closeW, l.panel.getY() + 14, closeW, buttonH };
    l.backButton = { x0 + 110, l.panel.getY() + 14, 32, buttonH };
    l.forwardButton = { l.backButton.getRight() + 4, l.panel.getY() + 14, 32, buttonH };
    const int historyX = l.forwardButton.getRight() + 8;
    // The history text starts after the forward button and is at most 160 wide, shrinking to 0
    // when the close button leaves no room.
    l.historyArea = { historyX, headerY, juce::jlimit (0, 160, x0 + iw - closeW - historyX), hh };

    // The slots row: caption, store lamp, recall timing at the right.
    const int y2 = headerY + hh + take (12);
    const int rowH = take (26);
    // The recall-timing box is at most 190 wide and leaves 160 for the caption and store lamp:
    // iw=1084 gives 190, iw=300 gives 140.
    const int boxW = juce::jmax (0, juce::jmin (iw - 160, 190));
    l.storeLamp = { x0 + 70, y2, juce::jmax (0, juce::jmin (iw - 70, 90)), juce::jmin (rowH, 22) };
    l.quantizeBox = { x0 + iw - boxW, y2 + 1, boxW, juce::jmin (juce::jmax (rowH - 1, 0), 24) };
    const int gridY = y2 + rowH + take (6);
    l.slotGrid = { x0, gridY, iw, take (112) };

    // The sequence row and the lane below it.
    const int seqY = l.slotGrid.getBottom() + take (24);
    const int seqRowH = take (26);
    l.playLamp = { x0 + 80, seqY, juce::jmax (0, juce::jmin (iw - 80, 110)), juce::jmin (seqRowH, 22) };
    const int laneY = seqY + seqRowH + take (6);
    l.lane = { x0, laneY, iw, take (52) };
    return l;
}

namespace patternsGeometry
{
juce::Rectangle<int> slotTile (juce::Rectangle<int> grid, int index)
{
    // Eight columns share the width less seven 8 px gaps (56): a 1084 wide grid gives (1084-56)/8
    // = 128 px tiles on a 136 px pitch.
    const int tw = (grid.getWidth() - 56) / 8;
    // Two rows share the height less one 8 px gap: a 112 px grid gives 52 px tiles.
    const int th = (grid.getHeight() - 8) / 2;
    // Indexes 0..7 fill the top row and 8..15 the bottom; a grid too small gives negative sizes,
    // clamped to 0 so the tile contains no point.
    return { grid.getX() + (index % 8) * (tw + 8), grid.getY() + (index / 8) * (th + 8), juce::jmax (tw, 0),
             juce::jmax (th, 0) };
}

int slotAt (juce::Rectangle<int> grid, juce::Point<int> p)
{
    // Points in the gaps between tiles match none of the 16 and give -1.
    for (int i = 0; i < 16; ++i)
        if (slotTile (grid, i).contains (p))
            return i;
    return -1;
}

juce::Rectangle<int> laneTile (juce::Rectangle<int> lane, int index)
{
    // Tiles sit at a fixed 64 px pitch from the lane's left edge whatever the lane's width, so an
    // index past its right edge still gets a rectangle; callers bound the index with
    // laneTileExists.
    return { lane.getX() + laneTilePitch * index, lane.getY(), laneTileWidth, lane.getHeight() };
}

int insertIndex (juce::Rectangle<int> lane, int count, juce::Point<int> p)
{
    // Horizontally the lane counts as at least laneExtent wide, so a release over tiles beyond a
    // narrow lane still lands; vertically it catches 22 px above and below.
    const bool acrossLane = p.x >= lane.getX() && p.x < lane.getX() + juce::jmax (lane.getWidth(), laneExtent);
    const bool nearLane = p.y >= lane.getY() - laneCatchBand && p.y < lane.getBottom() + laneCatchBand;
    if (!acrossLane || !nearLane)
        return -1;
    // Rounds to the nearest tile boundary: with the lane at x=100, a release at x=190 gives 90/64
    // = 1.4, so gap 1, before the second entry; clamping to 0..count turns a release past the last
    // entry into an append.
    const int gap = juce::roundToInt ((double)(p.x - lane.getX()) / laneTilePitch);
    return juce::jlimit (0, juce::jmax (count, 0), gap);
}
} // namespace patternsGeometry
} // namespace tw::ui
