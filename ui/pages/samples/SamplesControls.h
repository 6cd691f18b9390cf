#pragma once

// The samples page's own controls: the header buttons, search and filter tabs,
// the pool-wide settings bound to parameters, and the selection bar's actions.

#include "ui/pages/samples/SamplesOverlay.h"
#include "ui/look/PanelLookAndFeel.h"
#include "ui/controls/ComboBoxBinding.h"
#include "ui/controls/DragWell.h"
#include "ui/controls/LampButton.h"
#include "ui/controls/SliderBinding.h"

#include <juce_audio_processors/juce_audio_processors.h>

struct SamplesOverlay::Controls
{
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using ComboBoxAttachment = tw::ui::ComboBoxBinding; // a pick from its popup is stamped as the user's edit

    // The page draws with the program's look whether the editor or a test opened it.
    std::shared_ptr<PanelLookAndFeelInstall> look = PanelLookAndFeelInstall::getInstance();

    juce::TextButton closeButton{ "close" }, addButton{ "add..." }, undoButton{ "undo" }, redoButton{ "redo" };
    juce::TextEditor searchField;
    std::array<juce::TextButton, 4> filterTabs;

    LampButton autoLevelLamp{ "autolevel", true }, autoTuneLamp{ "auto-tune", true },
        openFollowLamp{ "open hats follow pitch", true }, snareFollowLamp{ "snares follow pitch", true },
        emptyPoolLamp{ "allow empty pool", true };
    std::unique_ptr<ButtonAttachment> openFollowAttachment, snareFollowAttachment, emptyPoolAttachment;
    tw::ui::DragWell maxTamingWell;
    juce::ComboBox keyBox, scaleBox;
    std::unique_ptr<ButtonAttachment> autoLevelAttachment, autoTuneAttachment;
    // Ends a drag's host gesture when the page closes under a held well (Escape,
    // another page, the editor closing): the well outlives its binding.
    std::unique_ptr<tw::ui::SliderBinding> maxTamingAttachment;
    std::unique_ptr<ComboBoxAttachment> keyAttachment, scaleAttachment;

    /** The selection bar: "use on", "use off", "auto level", "tame on",
        "decay on", "decay off", "clear selection", then the weight well. */
    juce::TextButton useOnButton{ "use on" }, useOffButton{ "use off" }, autoLevelButton{ "auto level" },
        tameOnButton{ "tame on" }, decayOnButton{ "decay on" }, decayOffButton{ "decay off" },
        clearSelectionButton{ "clear selection" };
    tw::ui::DragWell selectionWeightWell;

    std::array<juce::Component*, 8> selectionActions() noexcept
    {
        return { &useOnButton,   &useOffButton,   &autoLevelButton,      &tameOnButton,
                 &decayOnButton, &decayOffButton, &clearSelectionButton, &selectionWeightWell };
    }
};
