#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw::ui
{
/** The in-window dialogs' backdrop: the whole owner dimmed, a dark rounded
    panel in the middle. */
void paintDialogBackdrop (juce::Graphics& g, juce::Rectangle<int> whole, juce::Rectangle<int> panel);

/** Bold 20 white, centred. */
void styleDialogTitle (juce::Label& label);
} // namespace tw::ui
