#pragma once

// The shared controls the main view is built from. Each comes from its own
// folder (ui/controls, ui/dialogs, ui/presets, ui/look); until one is present
// in the tree, a plain stand-in with the same interface takes its place so the
// screen can be built and tested around it.

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/look/Palette.h"
#include "ui/look/PanelColour.h"
#include "ui/look/PanelDrawing.h"

#include <functional>
#include <memory>

class TickwrenAudioProcessor;

#include "ui/look/PanelLookAndFeel.h"

#if __has_include("ui/controls/Knob.h")
#include "ui/controls/Knob.h"
#else
class KnobSlider : public juce::Slider
{
public:
    std::function<bool()> onRightClick;
};

class Knob : public juce::Component, private juce::Slider::Listener
{
public:
    Knob (const juce::String& name, juce::Colour accent, const juce::String& low, const juce::String& high)
        : knobName (name), lowText (low), highText (high)
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setColour (juce::Slider::rotarySliderFillColourId, accent);
        slider.addListener (this);
        addAndMakeVisible (slider);
        valueLabel.setJustificationType (juce::Justification::centred);
        valueLabel.setFont (juce::Font (12.0f));
        valueLabel.setColour (juce::Label::textColourId, tw::ui::palette::inkMuted);
        addAndMakeVisible (valueLabel);
    }
    ~Knob() override { slider.removeListener (this); }

    KnobSlider& getSlider() noexcept { return slider; }
    void sliderValueChanged (juce::Slider*) override
    {
        valueLabel.setText (slider.getTextFromValue (slider.getValue()), juce::dontSendNotification);
    }
    void resized() override
    {
        auto area = getLocalBounds();
        area.removeFromTop (14);
        valueLabel.setBounds (area.removeFromBottom (16));
        slider.setBounds (area.withTrimmedBottom (12));
    }
    void paint (juce::Graphics& g) override
    {
        g.setColour (tw::ui::palette::ink);
        g.setFont (juce::Font (13.0f, juce::Font::bold));
        g.drawText (knobName, getLocalBounds().removeFromTop (14), juce::Justification::centred, false);
        g.setColour (tw::ui::palette::inkMuted);
        g.setFont (juce::Font (10.0f));
        auto ends = getLocalBounds().withTrimmedBottom (16).removeFromBottom (12);
        g.drawText (lowText, ends, juce::Justification::centredLeft, false);
        g.drawText (highText, ends, juce::Justification::centredRight, false);
    }

private:
    KnobSlider slider;
    juce::String knobName, lowText, highText;
    juce::Label valueLabel;
};
#endif

#if __has_include("ui/controls/LampButton.h")
#include "ui/controls/LampButton.h"
#else
class LampButton : public juce::ToggleButton
{
public:
    LampButton (const juce::String& caption, bool rowLayout) : juce::ToggleButton (caption), row (rowLayout)
    {
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
    }
    bool lampShown = true;
    bool row;
};
#endif

#if __has_include("ui/controls/DiceButton.h")
#include "ui/controls/DiceButton.h"
#else
class DiceButton : public juce::TextButton
{
public:
    explicit DiceButton (const juce::String& caption) : juce::TextButton (caption)
    {
        setWantsKeyboardFocus (false);
        onClick = [this] {
            if (onRoll)
                onRoll();
        };
    }
    std::function<void()> onRoll, onAltRoll;
};

class ShuffleButton : public juce::TextButton
{
public:
    explicit ShuffleButton (const juce::String& caption) : juce::TextButton (caption)
    {
        setWantsKeyboardFocus (false);
        onClick = [this] {
            if (onMutate)
                onMutate();
        };
    }
    std::function<void()> onMutate;
};

namespace tw::ui
{
inline int iconButtonWidth (const juce::String& caption)
{
    return (int)std::ceil (juce::Font (13.0f, juce::Font::bold).getStringWidthFloat (caption) + 42.0f);
}
} // namespace tw::ui
#endif

#if __has_include("ui/controls/MiniFader.h")
#include "ui/controls/MiniFader.h"
#else
class MiniFader : public juce::Slider
{
public:
    explicit MiniFader (const juce::String& name) : faderName (name)
    {
        setSliderStyle (juce::Slider::LinearHorizontal);
        setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    }
    std::function<void()> onRightClick;
    juce::String faderName;
};
#endif

#if __has_include("ui/controls/NumBox.h")
#include "ui/controls/NumBox.h"
#else
class NumBox : public juce::Slider
{
public:
    explicit NumBox (juce::Colour accentColour) : accent (accentColour)
    {
        setSliderStyle (juce::Slider::RotaryVerticalDrag);
        setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    }
    juce::String unit;
    juce::Colour accent;
};
#endif

#if __has_include("ui/controls/PumpView.h")
#include "ui/controls/PumpView.h"
#else
class PumpView : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit PumpView (TickwrenAudioProcessor&) {}
    void paint (juce::Graphics& g) override { g.fillAll (tw::ui::palette::screen); }
};
#endif

#if __has_include("ui/dialogs/ConfirmDialog.h")
#include "ui/dialogs/ConfirmDialog.h"
#else
class ConfirmDialog : public juce::Component
{
public:
    ConfirmDialog (const juce::String& t, const juce::String& m, const juce::String& c, const juce::String& x,
                   const juce::String& third)
        : title (t), message (m), confirmText (c), cancelText (x), thirdText (third)
    {
        setWantsKeyboardFocus (true);
    }
    std::function<void (bool)> onResult;
    bool thirdChoice = false;
    juce::String title, message, confirmText, cancelText, thirdText;

    /** Answers in a later message, as the real dialog does. */
    void answer (bool result)
    {
        juce::Component::SafePointer<ConfirmDialog> self (this);
        juce::MessageManager::callAsync ([self, result] {
            if (self != nullptr && self->onResult)
                self->onResult (result);
        });
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xb2000000)); }
};
#endif

#if __has_include("ui/dialogs/CustomMessageDialog.h")
#include "ui/dialogs/CustomMessageDialog.h"
#else
class CustomMessageDialog : public juce::Component
{
public:
    CustomMessageDialog (const juce::String& t, const juce::String& m, std::function<void()> ok)
        : title (t), message (m), onOk (std::move (ok))
    {
    }
    std::function<void (CustomMessageDialog&)> onClose;
    juce::String title, message;
    std::function<void()> onOk;

    void pressOk()
    {
        if (onOk)
            onOk();
        setVisible (false);
        if (onClose)
            onClose (*this);
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xb2000000)); }
};
#endif

#if __has_include("ui/presets/PresetBar.h")
#include "ui/presets/PresetBar.h"
#else
class PresetBar : public juce::Component
{
public:
    explicit PresetBar (TickwrenAudioProcessor&) {}
};
#endif

#if __has_include("ui/controls/LampButton.h")
#else
namespace tw::ui
{
inline int lampCaptionWidth (const juce::String& text)
{
    int widest = 0;
    const bool twoLines = text.containsChar ('\n');
    for (auto& line : juce::StringArray::fromLines (text))
        widest = juce::jmax (widest, (int)std::ceil (juce::Font (twoLines ? 11.5f : 13.0f, juce::Font::bold).getStringWidthFloat (line)));
    return widest;
}
} // namespace tw::ui
#endif

/** The rotary slider inside a knob: what attachments, tooltips and menus use. */
inline KnobSlider& sliderOf (Knob& knob)
{
    return knob.getSlider();
}
