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

#include "ui/controls/SliderBinding.h"
#include "ui/controls/Knob.h"

#include "ui/controls/LampButton.h"

#include "ui/controls/DiceButton.h"
#include "ui/controls/IconButtonDrawing.h"

#include "ui/controls/MiniFader.h"

#include "ui/controls/NumBox.h"

#include "ui/controls/PumpView.h"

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



/** The rotary slider inside a knob: what attachments, tooltips and menus use. */
inline KnobSlider& sliderOf (Knob& knob)
{
    return knob.getSlider();
}
