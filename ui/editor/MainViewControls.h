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

#include "ui/dialogs/ConfirmDialog.h"

#include "ui/dialogs/CustomMessageDialog.h"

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
