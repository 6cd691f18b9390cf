#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/look/CachedLayer.h"

namespace tw::ui
{
/** The width a lamp caption needs: its widest line in bold 13 (11.5 when the
    text breaks into lines), each rounded up. */
int lampCaptionWidth (const juce::String& text);
} // namespace tw::ui

/** The program's on/off switch: a small dark key with a red lamp and a
    caption, in a row (lamp, key, caption) or stacked (lamp over a wider key,
    caption below). Clicks land only on the key and its caption, so a press
    beside a short caption reaches what lies behind. Never takes focus. */
class LampButton : public juce::ToggleButton
{
public:
    LampButton (const juce::String& text, bool rowLayout);

    /** Whether the lamp is drawn (true at construction). */
    bool showLamp = true;

    bool isRowLayout() const noexcept { return rowLayout; }
    juce::Rectangle<int> getClickArea() const;

    bool hitTest (int x, int y) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    void paintCachedContent (juce::Graphics& g, bool highlighted, bool down);
    void paintContent (juce::Graphics& g, bool highlighted, bool down);

    tw::ui::CachedLayer contentLayer;

    const bool rowLayout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LampButton)
};
