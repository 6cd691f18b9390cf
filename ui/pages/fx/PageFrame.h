#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the full-window effect pages share: titles, notes and keys. The frame
// itself (the dimmed window and the panel) is tw::ui::paintPageFrame.

namespace tw::ui::fx
{
/** The page's title in bold 20, in the panel's ink, left-aligned. */
void paintPageTitle (juce::Graphics& g, const juce::Component& page, const juce::String& title,
                     juce::Rectangle<int> area);

/** The plain 12 hint or footer text in the panel's muted ink. */
void paintPageNote (juce::Graphics& g, const juce::Component& page, const juce::String& text, juce::Rectangle<int> area,
                    bool ellipsis = false);

/** Escape with neither shift, ctrl nor alt. */
inline bool isPlainEscape (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return key.getKeyCode() == juce::KeyPress::escapeKey && !mods.isShiftDown() && !mods.isCtrlDown()
           && !mods.isAltDown();
}
} // namespace tw::ui::fx
