/*
 * Turns any slider style into a vertical drag while the shared verticalDrag setting is on.
 * mouseDown records the start proportion and opens a drag notification, mouseDrag maps the
 * vertical offset to a clamped proportion, and mouseUp ends the notification. Right clicks, and
 * any press while the setting is off, go to the plain Slider handlers.
 */
#include "ui/controls/DragWell.h"

#include "core/UiSettings.h"

#include <cmath>

namespace tw::ui
{
DragWell::~DragWell()
{
    gesture.reset();
}

double DragWell::draggedProportion (double start, float distance, bool shift) noexcept
{
    // The offset is rounded to whole pixels. Dragging 50 px up from 0.5 gives 0.5 + 50/200 = 0.75,
    // or about 0.533 with Shift.
    const double d = std::round ((double) distance);
    return juce::jlimit (0.0, 1.0, start - d / (shift ? 1500.0 : 200.0));
}

void DragWell::mouseEnter (const juce::MouseEvent& e)
{
    setMouseCursor (verticalDragOn.load() ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
    juce::Slider::mouseEnter (e);
}

void DragWell::mouseDown (const juce::MouseEvent& e)
{
    if (! verticalDragOn.load() || e.mods.isRightButtonDown())
    {
        verticalDrag = false;
        juce::Slider::mouseDown (e);
        return;
    }
    verticalDrag = true;
    if (isEnabled())
    {
        startProportion = valueToProportionOfLength (getValue());
        gesture = std::make_unique<juce::Slider::ScopedDragNotification> (*this);
    }
}

void DragWell::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    if (! verticalDrag)
    {
        juce::Slider::mouseDrag (e);
        return;
    }
    // With no gesture the press came while disabled, so the drag changes nothing.
    if (gesture == nullptr)
        return;
    const auto proportion = draggedProportion (startProportion, e.position.y - e.mouseDownPosition.y, e.mods.isShiftDown());
    setValue (proportionOfLengthToValue (proportion), juce::sendNotificationSync);
}

void DragWell::mouseUp (const juce::MouseEvent& e)
{
    if (! verticalDrag)
    {
        juce::Slider::mouseUp (e);
        return;
    }
    gesture.reset();
    verticalDrag = false;
}
} // namespace tw::ui
