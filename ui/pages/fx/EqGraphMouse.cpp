/*
 * Turns pointer input into band edits. Hover and press find a handle through bandAt; a press
 * selects that band and then opens its menu, resets it (Alt), or starts a drag. Between beginDrag
 * and endDrag, hostGestures stay open on the dragged band's frequency and on its gain, or its
 * quality for a cut, and every mouseDrag writes those same two parameters. bandSwitchedOnByPress
 * carries state from a press to the double-click that may follow it, so one double-click never
 * switches a band twice. The wheel scales a band's quality, with each step as its own gesture.
 */
#include "ui/pages/fx/EqGraph.h"

#include "ui/controls/UserEdits.h"
#include "ui/pages/fx/ParameterEdits.h"

#include <cmath>

void EqGraph::mouseMove (const juce::MouseEvent& e)
{
    const int band = bandAt (e.position);
    if (band != hoveredBand)
    {
        hoveredBand = band;
        repaint();
    }
}

void EqGraph::mouseExit (const juce::MouseEvent&)
{
    if (hoveredBand >= 0)
    {
        hoveredBand = -1;
        repaint();
    }
}

void EqGraph::mouseDown (const juce::MouseEvent& e)
{
    const int band = bandAt (e.position);
    if (band < 0)
    {
        if (e.mods.isPopupMenu() && plotArea.contains (e.position))
        {
            // The press position is copied into the callback, so the bell lands where the click
            // was and not where the mouse is when the menu answers.
            const auto at = e.position;
            tw::ui::showMenuForUser (buildEmptyPlotMenu(),
                                     juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (
                                         juce::Rectangle<int> (1, 1) + juce::Desktop::getMousePosition()),
                                     *this, *processor,
                                     [this, at] (int result)
                                     {
                                         // Only result 1 adds a bell; any other result, including
                                         // a dismissed menu's 0, does nothing.
                                         if (result == 1)
                                             addBellAt (at);
                                     });
        }
        // No drag starts on empty space, so the later mouseUp finds draggedBand at -1 and ends
        // nothing.
        return;
    }

    // The first press of a click starts afresh; the second press of a
    // double-click keeps what the first one switched.
    if (e.getNumberOfClicks() <= 1)
        bandSwitchedOnByPress = -1;

    // Every press on a handle selects its band first, whichever of the three actions follows.
    selectBand (band);
    if (e.mods.isPopupMenu())
        showBandMenu (band);
    else if (e.mods.isAltDown())
        resetBand (band);
    else
        beginDrag (band);
}

void EqGraph::beginDrag (int band)
{
    const auto ids = bandParameterIds (band);
    if (!isBandOn (band))
    {
        // Grabbing an off band switches it on, as its own host gesture.
        tw::ui::fx::setPlainValueAsGesture (tree, ids.on, 1.0f);
        // Remembered so that a double-click completing this press leaves the band on instead of
        // toggling it off again.
        bandSwitchedOnByPress = band;
    }
    draggedBand = band;
    // The drag starts from the handle's centre, not from the pointer, so grabbing a handle
    // off-centre moves it by the pointer's offset without a jump.
    dragStart = handlePosition (band);
    dragStartQ = valueOf (ids.quality, 0.0f);
    gestureOnDraggedIds (true);
    repaint();
}

void EqGraph::gestureOnDraggedIds (bool begin)
{
    const auto ids = bandParameterIds (draggedBand);
    // This pair must match what mouseDrag writes: a cut drags frequency and quality, and any other
    // band drags frequency and gain.
    for (const auto& id : { ids.frequency, isCut (draggedBand) ? ids.quality : ids.gain })
        if (auto* parameter = tw::ui::fx::findParameter (tree, id))
        {
            if (begin)
                parameter->beginChangeGesture();
            else
                parameter->endChangeGesture();
        }
}

void EqGraph::mouseDrag (const juce::MouseEvent& e)
{
    if (draggedBand < 0)
        return;

    // Shift quarters the offset: a 40 px move shifts the point by 10 px.
    const float fine = e.mods.isShiftDown() ? 0.25f : 1.0f;
    const auto offset = e.getOffsetFromDragStart().toFloat();
    const juce::Point<float> point (dragStart.x + offset.x * fine, dragStart.y + offset.y * fine);

    const auto ids = bandParameterIds (draggedBand);
    setParameterValue (ids.frequency, frequencyAtX (point.x));
    if (isCut (draggedBand))
    {
        // The height of 20 dB multiplies the quality by ten.
        setParameterValue (ids.quality, dragStartQ * std::pow (10.0f, (dbAtY (point.y) - dbAtY (dragStart.y)) / 20.0f));
    }
    else
        setParameterValue (ids.gain, dbAtY (point.y));
    repaint();
}

void EqGraph::mouseUp (const juce::MouseEvent&) { endDrag(); }

void EqGraph::endDrag()
{
    // Presses that opened a menu or reset a band began no drag, so their release must not end
    // gestures that were never begun.
    if (draggedBand < 0)
        return;
    gestureOnDraggedIds (false);
    draggedBand = -1;
    repaint();
}

void EqGraph::mouseDoubleClick (const juce::MouseEvent& e)
{
    const int band = bandAt (e.position);
    // This is worked out before bandSwitchedOnByPress is cleared, since the clear would otherwise
    // hide the first press's switch.
    const bool switchedByItsFirstPress = band >= 0 && band == bandSwitchedOnByPress;
    bandSwitchedOnByPress = -1;
    // Bells, at firstBell and above, are removed on a double-click even when the first press had
    // just switched them on.
    if (band >= firstBell)
        removeBell (band);
    else if (switchedByItsFirstPress)
        return; // the double-click's first press already switched this band on: one switch, not two
    else if (band >= 0)
        toggleBand (band);
    else if (plotArea.contains (e.position))
        addBellAt (e.position);
}

void EqGraph::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    int band = bandAt (e.position);
    // Over empty space the wheel acts on the selected band.
    if (band < 0)
        band = selectedBand;
    const auto id = bandParameterIds (band).quality;
    auto* parameter = tw::ui::fx::findParameter (tree, id);
    // If no parameter is found for the band's quality id, the wheel does nothing.
    if (parameter == nullptr)
        return;

    float delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    if (wheel.isReversed)
        delta = -delta;
    parameter->beginChangeGesture();
    // The change is a multiplication, so the quality never crosses zero: a delta of 0.25
    // multiplies it by e^0.2, about 1.22, and a delta of -0.25 divides it by the same.
    setParameterValue (id, valueOf (id) * std::exp (0.8f * delta));
    parameter->endChangeGesture();
    selectBand (band);
    repaint();
}
