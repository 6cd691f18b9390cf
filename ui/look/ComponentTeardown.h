#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tw::ui
{
/** Cuts a closing text editor loose: its four callbacks are cleared (so a
    late focus loss or key cannot call into a half-destroyed owner) and any
    keyboard focus inside it is given away. */
void detachTextEditor (juce::TextEditor& editor);

/** Deletes a component held by a unique owner (an alert window, a dialog)
    safely: its direct text-editor children are detached, focus inside it is
    given away, its modal state ends with result 0, then it is deleted and the
    owner emptied. */
void resetOwnedComponent (std::unique_ptr<juce::Component>& owner);

template <typename ComponentType>
void resetOwnedComponent (std::unique_ptr<ComponentType>& owner)
{
    std::unique_ptr<juce::Component> generic (owner.release());
    resetOwnedComponent (generic);
}
} // namespace tw::ui
