/*
 * Finds the panel colour behind a component from a property searched up the parent chain and, on a
 * dark panel, swaps the two dark ink colours for their light counterparts.
 */
#include "ui/look/PanelColour.h"

#include "ui/look/Palette.h"

#include <cmath>

namespace tw::ui
{
const juce::Identifier panelColourId { "twPanelColour" };

juce::Colour panelColourOf (const juce::Component* component)
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (auto* value = c->getProperties().getVarPointer (panelColourId))
            return juce::Colour ((juce::uint32) (int) *value);
    return palette::panel;
}

float perceivedBrightness (juce::Colour colour) noexcept
{
    const float r = colour.getFloatRed(), g = colour.getFloatGreen(), b = colour.getFloatBlue();
    return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
}

juce::Colour inkFor (const juce::Component* component, juce::Colour colour)
{
    // A brightness of 0.5 or more counts as a light panel, where every colour is returned
    // unchanged.
    if (perceivedBrightness (panelColourOf (component)) >= 0.5f)
        return colour;

    // Only RGB is compared, so ink at any alpha is still recognised, and its alpha is carried over
    // to the light colour.
    const auto sameRgb = [colour] (juce::Colour other) { return (colour.getARGB() & 0xffffffu) == (other.getARGB() & 0xffffffu); };
    if (sameRgb (palette::ink))
        return palette::inkLight.withAlpha (colour.getAlpha());
    if (sameRgb (palette::inkMuted))
        return palette::inkMutedLight.withAlpha (colour.getAlpha());
    return colour;
}
} // namespace tw::ui
