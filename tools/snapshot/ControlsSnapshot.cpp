// "--page controls": every shared control on the panel, in its states, for a
// look at the look-and-feel without the main view.

#include "core/TickwrenAudioProcessor.h"
#include "tools/snapshot/SnapshotPages.h"
#include "ui/controls/DiceButton.h"
#include "ui/controls/DragWell.h"
#include "ui/controls/IconButtonDrawing.h"
#include "ui/controls/Knob.h"
#include "ui/controls/LampButton.h"
#include "ui/controls/MiniFader.h"
#include "ui/controls/NumBox.h"
#include "ui/controls/PumpView.h"
#include "ui/controls/SliderBinding.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/editor/TickwrenAudioProcessorEditor.h"
#include "ui/look/PanelDrawing.h"
#include "ui/look/PanelLookAndFeel.h"
#include "ui/look/Palette.h"
#include "ui/presets/PresetBar.h"

namespace
{
namespace palette = tw::ui::palette;

// Every shared control, laid out at fixed positions in one component, plus an optional
// confirmation dialog over all of them. It derives from DeletedAtShutdown because it is added to
// the editor as a child the editor does not delete, so it lives until JUCE's shutdown deletes it.
struct Gallery : juce::Component, juce::DeletedAtShutdown
{
    Gallery (TickwrenAudioProcessor& processor, bool withDialog) : pumpView (processor), presetBar (processor)
    {
        auto& params = processor.getParameterTree();
        const juce::Colour accents[] = { palette::teal, palette::navy, palette::violet, palette::red };
        for (int i = 0; i < 4; ++i)
        {
            // Four knobs run through the values 0, 1/3, 2/3 and 1 in four accents. The fourth is
            // disabled so that the disabled look shows too.
            auto& knob = *knobs.add (new Knob ("knob " + juce::String (i), accents[i], "low", "high"));
            knob.getSlider().setRange (0.0, 1.0);
            knob.getSlider().setValue (i / 3.0);
            // setValue notifies listeners asynchronously by default, so the knob's own handler is
            // called here to take the value before the picture is taken.
            knob.sliderValueChanged();
            knob.setBounds (20 + i * 90, 20, 80, 100);
            knob.setEnabled (i != 3);
            addAndMakeVisible (knob);
        }
        // Lamp captions include one with a line break, so two-line text shows. Lamps 0 and 2 start
        // on and lamp 3 is disabled.
        const char* captions[] = { "duck", "tempo", "ping\npong", "mono" };
        for (int i = 0; i < 4; ++i)
        {
            auto& lamp = *lamps.add (new LampButton (captions[i], true));
            lamp.setToggleState (i % 2 == 0, juce::dontSendNotification);
            lamp.setBounds (400, 20 + i * 30, 120, 26);
            lamp.setEnabled (i != 3);
            addAndMakeVisible (lamp);
        }
        // Two more lamps made with the second argument false, at a larger size, one on and one
        // off.
        for (int i = 0; i < 2; ++i)
        {
            auto& lamp = *lamps.add (new LampButton (i == 0 ? "auto" : "4x", false));
            lamp.setToggleState (i == 0, juce::dontSendNotification);
            lamp.setBounds (540 + i * 70, 20, 60, 64);
            addAndMakeVisible (lamp);
        }
        // Each icon button is as wide as iconButtonWidth says its caption needs.
        dice.setBounds (20, 140, tw::ui::iconButtonWidth ("roll"), 28);
        shuffle.setBounds (120, 140, tw::ui::iconButtonWidth ("mutate"), 28);
        fader.setRange (0.0, 1.0);
        fader.setValue (0.6);
        fader.setBounds (20, 190, 180, 24);
        numBox.setRange (2.0, 16.0, 1.0);
        numBox.setValue (4.0);
        numBox.setTextValueSuffix (" bars");
        numBox.setUnit ("bars");
        numBox.setBounds (220, 180, 80, 40);
        well.setSliderStyle (juce::Slider::LinearBar);
        well.setRange (0.0, 1.0);
        well.setValue (0.4);
        well.setBounds (320, 190, 140, 22);
        text.setBounds (480, 186, 90, 28);
        textOn.setBounds (580, 186, 90, 28);
        textOn.setClickingTogglesState (true);
        textOn.setToggleState (true, juce::dontSendNotification);
        combo.addItem ("Pocket", 1);
        combo.setSelectedId (1);
        combo.setBounds (680, 186, 120, 26);
        pumpView.setBounds (20, 240, 300, 90);
        presetBar.setBounds (340, 240, 320, 30);
        // The second knob's slider is bound to the processor's "pump" parameter, so one knob shows
        // in its bound state.
        binding = std::make_unique<tw::ui::SliderBinding> (params, "pump", knobs[1]->getSlider());
        for (juce::Component* c : std::initializer_list<juce::Component*> { &dice, &shuffle, &fader, &numBox, &well, &text, &textOn,
                                                                            &combo, &pumpView, &presetBar })
            addAndMakeVisible (c);
        // The dialog is added last, so it lies above every control, and resized stretches it over
        // the whole gallery.
        if (withDialog)
        {
            dialog = std::make_unique<ConfirmDialog> ("Clear the samples?", "Every sample leaves the pool.", "clear", "keep", "slice");
            addAndMakeVisible (*dialog);
        }
    }

    // The controls keep their fixed positions; only the dialog follows the gallery's size.
    void resized() override
    {
        if (dialog != nullptr)
            dialog->setBounds (getLocalBounds());
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (palette::panel);
        tw::ui::drawEtchedLine (g, 20.0f, 800.0f, 130.0f);
        tw::ui::drawLogotype (g, { 700.0f, 60.0f, 120.0f, 40.0f }, 15.0f, juce::Justification::centredLeft);
    }

    // Declared first, so it is destroyed last, after every control drawn with the panel
    // look-and-feel; the shared pointer keeps that install alive while the gallery exists.
    std::shared_ptr<PanelLookAndFeelInstall> look = PanelLookAndFeelInstall::getInstance();
    juce::OwnedArray<Knob> knobs;
    juce::OwnedArray<LampButton> lamps;
    DiceButton dice { "roll" };
    ShuffleButton shuffle { "mutate" };
    MiniFader fader { "closed" };
    NumBox numBox { palette::orange };
    tw::ui::DragWell well;
    juce::TextButton text { "reset" }, textOn { "on" };
    juce::ComboBox combo;
    PumpView pumpView;
    PresetBar presetBar;
    std::unique_ptr<tw::ui::SliderBinding> binding;
    std::unique_ptr<ConfirmDialog> dialog;
};

// The editor does not own the gallery; DeletedAtShutdown frees it when main calls deleteAll. It
// sizes itself to the editor once and always reports success.
bool openGallery (TickwrenAudioProcessorEditor& editor, TickwrenAudioProcessor& processor, bool withDialog)
{
    auto* gallery = new Gallery (processor, withDialog);
    gallery->setBounds (editor.getLocalBounds());
    editor.addAndMakeVisible (gallery);
    return true;
}

// The two pages share one opener and differ only in whether the dialog is shown.
const tw::snapshot::PageRegistration controls { "controls", [] (auto& e, auto& p) { return openGallery (e, p, false); } };
const tw::snapshot::PageRegistration dialogs { "dialogs", [] (auto& e, auto& p) { return openGallery (e, p, true); } };
} // namespace
