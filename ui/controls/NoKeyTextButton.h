#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A text button that never takes keyboard focus, so the host keeps its keys. */
class NoKeyTextButton : public juce::TextButton
{
public:
    NoKeyTextButton()
    {
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
    }
};
