#pragma once

// The shared controls, dialogs and look the main view is built from.

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/controls/DiceButton.h"
#include "ui/controls/IconButtonDrawing.h"
#include "ui/controls/Knob.h"
#include "ui/controls/LampButton.h"
#include "ui/controls/MiniFader.h"
#include "ui/controls/NumBox.h"
#include "ui/controls/PumpView.h"
#include "ui/controls/SliderBinding.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/CustomMessageDialog.h"
#include "ui/look/Palette.h"
#include "ui/look/PanelColour.h"
#include "ui/look/PanelDrawing.h"
#include "ui/look/PanelLookAndFeel.h"
#include "ui/presets/PresetBar.h"

/** The rotary slider inside a knob: what attachments, tooltips and menus use. */
inline KnobSlider& sliderOf (Knob& knob)
{
    return knob.getSlider();
}
