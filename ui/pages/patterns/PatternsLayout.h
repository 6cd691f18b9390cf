#pragma once

// Where everything of the patterns page lies, from the page's size alone, so
// painting, hit testing and the tests share one set of rectangles.

#include <juce_graphics/juce_graphics.h>

namespace tw::ui
{
struct PatternsLayout
{
    juce::Rectangle<int> panel;
    juce::Rectangle<int> title;
    juce::Rectangle<int> closeButton, backButton, forwardButton, historyArea;
    juce::Rectangle<int> storeLamp, quantizeBox;
    juce::Rectangle<int> slotGrid;
    juce::Rectangle<int> playLamp;
    juce::Rectangle<int> lane;

    /** Lays the page out for a page of width w and height h. With a small
        page the rows shrink from the top down as the inner height runs out. */
    static PatternsLayout forSize (int w, int h);
};

namespace patternsGeometry
{
/** Slot tiles: two rows of eight with 8 px gaps. */
juce::Rectangle<int> slotTile (juce::Rectangle<int> slotGrid, int index);

/** The slot tile under a point, or -1. */
int slotAt (juce::Rectangle<int> slotGrid, juce::Point<int> p);

/** Lane tiles are 60 wide on a 64 px pitch; only as many fit as 1024 px allow. */
constexpr int laneTilePitch = 64;
constexpr int laneTileWidth = 60;
constexpr int laneExtent = 1024;
constexpr int laneCatchBand = 22;

/** Whether a tile with index j exists on the lane (16 at most). */
constexpr bool laneTileExists (int j) noexcept { return j >= 0 && laneTilePitch * j < laneExtent; }

juce::Rectangle<int> laneTile (juce::Rectangle<int> lane, int index);

/** The gap before which something released at `p` goes (0..count), or -1
    when the point lies away from the lane. */
int insertIndex (juce::Rectangle<int> lane, int count, juce::Point<int> p);
} // namespace patternsGeometry
} // namespace tw::ui
