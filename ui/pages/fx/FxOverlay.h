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
class EqGraph;

/** One full-window page in two modes: the EQ page (the large graph, the band
    buttons with their lamps and slopes, the bell strip) and the clipper page
    (drive, curve and output with their switches and the transfer curve).
    Every control is bound straight to its parameter; "reset" puts back
    exactly its own mode's parameters. */
class FxOverlay : public juce::Component, private juce::Timer
{
public:
    static constexpr int eqMode = 0, clipperMode = 1;
    static constexpr int timerMs = 50;
    static constexpr int numMainBands = 5, numBells = 6;

    FxOverlay (TickwrenAudioProcessor& processor, int mode);
    ~FxOverlay() override;

    std::function<void()> onClose;

    int getMode() const noexcept { return mode; }
    /** The EQ page's graph (null on the clipper page). */
    EqGraph* getGraph() const noexcept { return graph.get(); }
    juce::Rectangle<int> getPanelBounds() const noexcept { return panel; }
    juce::Rectangle<int> getBandButtonBounds (int band) const { return bandButtons[(size_t)band]; }
    juce::Rectangle<int> getBellButtonBounds (int bell) const { return bellButtons[(size_t)bell]; }
    juce::Rectangle<int> getBellStripBounds() const noexcept { return bellStrip; }
    juce::Rectangle<int> getCurveBoxBounds() const noexcept { return curveBox; }
    /** The caption over the clipper's curve, and where it stands. */
    static juce::String curveCaption();
    juce::Rectangle<int> getCurveCaptionBounds() const noexcept { return curveBox.withHeight (16).translated (0, -16); }
    juce::String getBandText (int band) const { return bandTexts[(size_t)band]; }
    juce::String getBellLine() const { return bellLine; }
    /** The ids "reset" puts back in this mode, in order. */
    static juce::StringArray resetIdsFor (int mode);

    /** What the 50 ms timer does. */
    void tick();
    void resetParameters();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

    // Controls, reachable for the opener's tests and pictures.
    NoKeyTextButton closeButton, resetButton, addBellButton;
    LampButton eqLamp { "eq", true }, analyserLamp { "analyser", true };
    std::array<std::unique_ptr<LampButton>, numMainBands> bandLamps;
    juce::ComboBox lowCutSlopeBox, highCutSlopeBox;
    Knob driveKnob, curveKnob, outputKnob;
    LampButton clipLamp { "clip", false }, autoLamp { "auto", false }, hqLamp { "4x", false };

private:
    void timerCallback() override { tick(); }
    void buildEqPage();
    void buildClipperPage();
    void bindLamp (LampButton& lamp, const juce::String& id, const juce::String& tooltip);
    void bindKnob (Knob& knob, const juce::String& id, const juce::String& tooltip);
    void bindSlopeBox (juce::ComboBox& box, const juce::String& id);
    void layOutEq();
    void layOutClipper();
    void tickEq();
    void tickClipper();
    void selectBandFromPage (int band);
    void paintEq (juce::Graphics& g);
    void paintCurveBox (juce::Graphics& g) const;

    TickwrenAudioProcessor* processor;
    const int mode;
    juce::Rectangle<int> panel;

    std::unique_ptr<EqGraph> graph;
    std::array<juce::Rectangle<int>, numMainBands> bandButtons;
    std::array<juce::String, numMainBands> bandTexts;
    juce::Rectangle<int> bellStrip;
    std::array<juce::Rectangle<int>, numBells> bellButtons;
    juce::String bellLine;
    int shownBellCount = -1, shownSelection = -2;

    juce::Rectangle<int> curveBox;
    float drawnDrive = -1.0f, drawnCurve = -1.0f, drawnOn = -1.0f;
    bool controlsLit = true;

    std::vector<std::unique_ptr<tw::ui::SliderBinding>> sliderAttachments;
    std::vector<std::unique_ptr<tw::ui::ButtonBinding>> buttonAttachments;
    std::vector<std::unique_ptr<tw::ui::ComboBoxBinding>> comboAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxOverlay)
};
