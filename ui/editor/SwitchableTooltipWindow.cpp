#include "ui/editor/SwitchableTooltipWindow.h"

#include "core/UiSettings.h"

namespace tw::ui
{
SwitchableTooltipWindow::SwitchableTooltipWindow (juce::Component* parent) : juce::TooltipWindow (parent, delayMs) {}

juce::String SwitchableTooltipWindow::getTipFor (juce::Component& component)
{
    // The flag is read at every query, so switching it takes effect at the next hover.
    if (!tw::ui::tooltipsShown.load())
        return {};
    return juce::TooltipWindow::getTipFor (component);
}
} // namespace tw::ui
