#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw::ui
{
/** The view's one tooltip window: JUCE's own, except that it shows nothing
    while the process-wide "tooltips" setting is off. */
class SwitchableTooltipWindow : public juce::TooltipWindow
{
public:
    static constexpr int delayMs = 600;

    explicit SwitchableTooltipWindow (juce::Component* parent);

    juce::String getTipFor (juce::Component& component) override;
};
} // namespace tw::ui
