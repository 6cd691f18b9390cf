#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw::ui
{
/** Component property "twPanelColour": the ARGB (as an int) of the panel that
    lies behind the component and its children. */
extern const juce::Identifier panelColourId;

/** The panel colour behind a component: the nearest "twPanelColour" up the
    parent chain, else the palette's panel. */
juce::Colour panelColourOf (const juce::Component* component);

/** Text ink as it should appear on the component's panel: on a dark panel the
    light counterparts of `ink` and `inkMuted` (keeping the given alpha);
    every other colour, and every colour on a light panel, unchanged. */
juce::Colour inkFor (const juce::Component* component, juce::Colour colour);
inline juce::Colour inkFor (const juce::Component& component, juce::Colour colour) { return inkFor (&component, colour); }
inline juce::Colour panelColourOf (const juce::Component& component) { return panelColourOf (&component); }

/** Perceived brightness 0..1 of a colour (weights 0.241, 0.691, 0.068). */
float perceivedBrightness (juce::Colour colour) noexcept;
} // namespace tw::ui
