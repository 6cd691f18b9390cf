#pragma once

// The switch and the value well the samples page uses, until the shared
// controls are available to this page.

#include <juce_gui_basics/juce_gui_basics.h>

/** An on/off switch with a caption that never takes keyboard focus. */
class PageLamp : public juce::ToggleButton
{
public:
    PageLamp (const juce::String& caption, bool /*rowLayout*/) : juce::ToggleButton (caption)
    {
        setClickingTogglesState (true);
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
    }
};

/** A value dragged in a bar. */
class PageWell : public juce::Slider
{
public:
    PageWell() = default;
};
