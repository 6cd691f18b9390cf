#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tw::ui
{
/** A slider that, while the "verticalDrag" setting is on, is dragged up and
    down whatever its style: 200 px move the whole range, 1500 px with Shift.
    With the setting off it is its plain slider style. A vertical drag is one
    host gesture, reported through the slider's own drag notifications. */
class DragWell : public juce::Slider
{
public:
    DragWell() = default;
    ~DragWell() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** The proportion a vertical drag of `distance` px (down positive) gives
        from `start`: 200 px per whole range, 1500 with Shift; clamped. */
    static double draggedProportion (double start, float distance, bool shift) noexcept;

private:
    double startProportion = 0.0;
    bool verticalDrag = false;
    std::unique_ptr<juce::Slider::ScopedDragNotification> gesture;
};
} // namespace tw::ui
