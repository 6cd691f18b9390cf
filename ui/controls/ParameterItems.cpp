/*
 * Popup-menu items that act on processor parameters. A TickItem draws a square or round mark, asks
 * its isTicked callback for the tick and runs its action on release. A SliderItem holds a slider
 * bound through a SliderBinding. makeToggleItem and makeChoiceItem build TickItems whose callbacks
 * capture the parameter and the state, and every change they make goes through setAsUserGesture.
 * ParameterItemTracker keeps a SafePointer to each item it is given and calls detach on the ones
 * still alive, so an item deleted later holds no callback into the processor.
 */
#include "ui/controls/ParameterItems.h"

#include "ui/controls/UserEdits.h"

#include <cmath>

namespace tw::ui
{
// --- TickItem ---------------------------------------------------------------------

TickItem::TickItem (const juce::String& itemText, std::function<bool()> ticked, std::function<void()> act, bool isRadio)
    : text (itemText), isTicked (std::move (ticked)), action (std::move (act)), radio (isRadio)
{
    setName (itemText);
}

void TickItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    // The text width at 15 plus 54 px, for the 30 px mark column and margins.
    idealWidth = (int) std::ceil (juce::Font (15.0f, juce::Font::plain).getStringWidthFloat (text)) + 54;
    idealHeight = 24;
}

void TickItem::paint (juce::Graphics& g)
{
    const bool highlighted = isItemHighlighted();
    if (highlighted)
        g.fillAll (findColour (juce::PopupMenu::highlightedBackgroundColourId));
    const auto c = findColour (highlighted ? juce::PopupMenu::highlightedTextColourId : juce::PopupMenu::textColourId);

    const int w = getWidth(), h = getHeight();
    // The mark column is 30 px wide, or the whole item when it is narrower, and the 13 px box is
    // centred in it.
    const int m = juce::jmin (w, 30);
    const juce::Rectangle<float> box ((float) ((m - 13) / 2), (float) ((h - 13) / 2), 13.0f, 13.0f);

    g.setColour (c.withAlpha ((juce::uint8) 153));
    if (radio)
        g.drawEllipse (box, 1.2f);
    else
        g.drawRoundedRectangle (box, 2.0f, 1.2f);

    // After detach, isTicked is empty, so the mark is drawn unticked.
    if (isTicked && isTicked())
    {
        g.setColour (c);
        if (radio)
        {
            g.fillEllipse (box.getX() + 3.0f, box.getY() + 3.0f, 7.0f, 7.0f);
        }
        else
        {
            juce::Path tick;
            tick.startNewSubPath (box.getX() + 2.5f, box.getY() + 6.5f);
            tick.lineTo (box.getX() + 5.5f, box.getY() + 10.5f);
            tick.lineTo (box.getX() + 11.0f, box.getY() + 2.5f);
            g.strokePath (tick, juce::PathStrokeType (1.8f));
        }
    }

    g.setColour (c);
    g.setFont (juce::Font (15.0f, juce::Font::plain));
    g.drawText (text, m, 0, w - m, h, juce::Justification::centredLeft, true);
}

void TickItem::mouseUp (const juce::MouseEvent& e)
{
    // A release outside the item, for example after dragging off it, does nothing.
    if (! getLocalBounds().contains (e.getPosition()))
        return;
    if (action)
        action();
    // The top-level component here is the menu window, so repainting it also redraws the sibling
    // items' ticks that this action may have changed.
    getTopLevelComponent()->repaint();
}

void TickItem::detach()
{
    // Once these are cleared, paint draws an empty mark and mouseUp does nothing.
    isTicked = nullptr;
    action = nullptr;
}

// --- SliderItem -------------------------------------------------------------------

SliderItem::SliderItem (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, const juce::String& label)
    : labelText (label)
{
    setName (label);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 80, 20);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (slider);

    attachment = std::make_unique<SliderBinding> (state, parameterId, slider);
    // Alt-double-click returns the slider to the parameter's default, converted from its
    // normalised value. This is skipped when the id names no parameter.
    if (auto* parameter = state.getParameter (parameterId))
        slider.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()),
                                          juce::ModifierKeys::altModifier);
}

SliderItem::~SliderItem()
{
    // Resetting in the destructor body releases the binding before any member is destroyed.
    attachment.reset();
}

void SliderItem::detach()
{
    // Ends a drag's gesture while the parameter still exists, then unbinds.
    attachment.reset();
}

void SliderItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = 330;
    idealHeight = 30;
}

void SliderItem::resized()
{
    const int w = getWidth(), h = getHeight();
    // Six px margins on each side; the label gets up to 80 and the slider the rest. For example,
    // at 330 by 30 the slider sits at x 86, is 238 wide and 24 high.
    const int a = w < 13 ? 0 : w - 12;
    const int l = juce::jmin (a, 80);
    slider.setBounds (l + 6, 3, a - l, h < 7 ? 0 : h - 6);
}

void SliderItem::paint (juce::Graphics& g)
{
    g.setColour (findColour (juce::PopupMenu::textColourId));
    g.setFont (juce::Font (14.0f, juce::Font::plain));
    g.drawText (labelText, 10, 0, 80, getHeight(), juce::Justification::centredLeft, true);
}

// --- factories --------------------------------------------------------------------

namespace
{
/** The user's edit from an open menu: stamped as it is made, then set
    inside its own host gesture. */
void setAsUserGesture (juce::AudioProcessorValueTreeState& state, juce::RangedAudioParameter& parameter, float normalised)
{
    // The stamp comes first, and the set happens between begin and end so the host sees one
    // gesture.
    stampUserEdit (state);
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}
} // namespace

std::unique_ptr<TickItem> makeToggleItem (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                                          const juce::String& text)
{
    auto* parameter = state.getParameter (parameterId);
    // An unknown id gives an inert item: never ticked, and clicks do nothing.
    if (parameter == nullptr)
        return std::make_unique<TickItem> (text, [] { return false; }, [] {}, false);

    // The test reads the denormalised value, so it holds for any range whose on state lies above
    // 0.5. The action flips between the normalised ends 0 and 1.
    auto isOn = [parameter] { return parameter->convertFrom0to1 (parameter->getValue()) > 0.5f; };
    return std::make_unique<TickItem> (
        text, isOn, [&state, parameter, isOn] { setAsUserGesture (state, *parameter, isOn() ? 0.0f : 1.0f); }, false);
}

std::unique_ptr<TickItem> makeChoiceItem (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                                          int index, const juce::String& text)
{
    auto* parameter = state.getParameter (parameterId);
    if (parameter == nullptr)
        return std::make_unique<TickItem> (text, [] { return false; }, [] {}, true);

    return std::make_unique<TickItem> (
        text,
        [parameter, index] { return juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue())) == index; },
        [&state, parameter, index] {
            const auto& range = parameter->getNormalisableRange();
            // The index is snapped to a legal value in the parameter's range, then normalised.
            setAsUserGesture (state, *parameter, range.convertTo0to1 (range.snapToLegalValue ((float) index)));
        },
        true);
}

// --- ParameterItemTracker ---------------------------------------------------------

void ParameterItemTracker::detachAll()
{
    // Items the menu has already deleted read as null and are skipped.
    for (auto& item : items)
        if (auto* live = dynamic_cast<ParameterItem*> (item.getComponent()))
            live->detach();
    // Clearing the list means a later call, such as the destructor's, detaches nothing twice.
    items.clear();
}

int ParameterItemTracker::countLiveItems() const
{
    int live = 0;
    for (auto& item : items)
        if (item != nullptr)
            ++live;
    return live;
}
} // namespace tw::ui
