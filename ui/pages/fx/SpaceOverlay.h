#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/controls/ButtonBinding.h"
#include "ui/controls/ComboBoxBinding.h"
#include "ui/controls/Knob.h"
#include "ui/controls/LampButton.h"
#include "ui/controls/NoKeyTextButton.h"
#include "ui/controls/SliderBinding.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TickwrenAudioProcessor;

/** The reverb and delay page: every control of one of the two send effects,
    bound straight to its parameter, with tabs to switch between them and a
    "reset" for the shown one. The delay's two time knobs share one place: the
    note knob while "delaySync" is on, the millisecond knob while it is off. */
class SpaceOverlay : public juce::Component, private juce::Timer
{
public:
    static constexpr int reverbSection = 0, delaySection = 1;
    static constexpr int timerMs = 100;
    static constexpr int tabRadioGroup = 18018;

    SpaceOverlay (TickwrenAudioProcessor& processor, int section);
    ~SpaceOverlay() override;

    std::function<void()> onClose;
    std::function<void()> onChange;

    /** Shows one section; the main view calls it when the page is open already. */
    void showSection (int section);
    int getSection() const noexcept { return section; }
    void resetSection();
    juce::Rectangle<int> getPanelBounds() const noexcept { return panelBounds; }
    /** The reverb section's twelve knobs in layout order. */
    std::array<Knob*, 12> allKnobs();
    /** The delay section's twelve places: the time knob shown, then the eleven others. */
    std::array<Knob*, 12> delayKnobs();
    /** The ids "reset" puts back for a section, in order. */
    static juce::StringArray resetIdsFor (int section);

    /** What the 100 ms timer does. */
    void tick();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

    NoKeyTextButton closeButton, resetButton, reverbTab, delayTab;

    LampButton verbOnLamp { "on", true }, verbDuckLamp { "duck", true };
    juce::ComboBox verbTypeBox;
    Knob verbSizeKnob, verbDecayKnob, verbToneKnob, verbMixKnob, verbPredelayKnob, verbDiffusionKnob, verbModKnob,
        verbLowCutKnob, verbHighCutKnob, verbWidthKnob, verbDuckDepthKnob, verbDuckReleaseKnob;

    LampButton delayOnLamp { "on", true }, pingPongLamp { "ping-pong", true }, delaySyncLamp { "sync", true },
        delayDuckLamp { "duck", true };
    Knob delayNoteKnob, delayMsKnob, delayFeedbackKnob, delayToneKnob, delayMixKnob, delaySatKnob, delayWowKnob,
        delayFlutterKnob, delayLowCutKnob, delayHighCutKnob, delayWidthKnob, delayDuckDepthKnob, delayDuckReleaseKnob;

private:
    void timerCallback() override { tick(); }
    void bindLamp (LampButton& lamp, const juce::String& id, const juce::String& tooltip);
    void bindKnob (Knob& knob, const juce::String& id, const juce::String& tooltip);
    void bindTypeBox();
    /** The user's own edit on the page: a knob's change begins, a lamp is
        clicked, a type is picked. Never a change from elsewhere. */
    void reportUserEdit();
    void layOutKnobs (const std::array<Knob*, 12>& knobs, int top, int x0, int iw);
    std::vector<juce::Component*> reverbControls();
    std::vector<juce::Component*> delayControlsWithoutTime();
    bool syncOn() const;

    TickwrenAudioProcessor* processor;
    int section = reverbSection;
    bool syncShown = true;
    juce::Rectangle<int> panelBounds;

    std::vector<std::unique_ptr<tw::ui::SliderBinding>> sliderAttachments;
    std::vector<std::unique_ptr<tw::ui::ButtonBinding>> buttonAttachments;
    std::unique_ptr<tw::ui::ComboBoxBinding> typeAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpaceOverlay)
};
