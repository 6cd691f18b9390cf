#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The light action keys with an icon square at the left ("roll", "mutate").

namespace tw::ui
{
/** The width an icon key needs for its caption: bold 13 plus 42, rounded up. */
int iconButtonWidth (const juce::String& caption);

/** Draws the key and its caption; returns the icon square. */
juce::Rectangle<float> paintIconButtonBase (juce::Graphics& g, juce::Button& button, const juce::String& caption,
                                            bool highlighted, bool down);

/** A die face with 0 to 6 pips in the square (x, y, s, s). */
void drawDiceFace (juce::Graphics& g, juce::Rectangle<float> square, int pips, bool hovered, bool down, bool enabled);

/** The grid positions (i, j), in quarters of the side, of a face's pips. */
std::vector<juce::Point<int>> dicePipPositions (int pips);

/** A circular arrow (the Alt look of the dice key). */
void drawCircularArrow (juce::Graphics& g, juce::Rectangle<float> square, juce::Colour colour);

/** A growing wave with an arrow head (the mutate key's icon). */
void drawShuffleIcon (juce::Graphics& g, juce::Rectangle<float> square, juce::Colour colour);

/** Ink of an icon key's caption and marks: alpha 102 when disabled. */
juce::Colour iconInk (const juce::Component& button);
} // namespace tw::ui
