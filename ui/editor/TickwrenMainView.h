#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/editor/MainViewControls.h"
#include "ui/editor/MidiDragButton.h"
#include "ui/editor/PageBacking.h"
#include "ui/editor/SwitchableTooltipWindow.h"
#include "ui/controls/ButtonBinding.h"
#include "ui/controls/ComboBoxBinding.h"
#include "ui/controls/ParameterItems.h"
#include "ui/grid/PatternView.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TickwrenAudioProcessor;
class PatternsOverlay;
class SamplesOverlay;
class FxOverlay;
class FxChainOverlay;
class SpaceOverlay;

/** The plug-in's one screen, always laid out at the design size 1360 x 776
    (the editor scales it). Every control is a member; the constructor binds
    each to its parameter or to a processor operation, and a 100 ms timer
    keeps the status lines, lamps and greying in step with the processor.
    Construction and bindings: MainView.cpp; layout: MainViewLayout.cpp;
    painting: MainViewPaint.cpp; the timer: MainViewStatus.cpp; dialogs and
    messages: MainViewMessages.cpp; pages, menus, keys and drops have files of
    their own. */
class TickwrenMainView : public juce::Component, public juce::FileDragAndDropTarget, public juce::Timer
{
public:
    static constexpr int designWidth = 1360;
    static constexpr int designHeight = 776;
    static constexpr int timerMs = 100;
    static constexpr int messageTicks = 60;
    static constexpr juce::uint32 saveShownMs = 3000;

    explicit TickwrenMainView (TickwrenAudioProcessor& processor);
    ~TickwrenMainView() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void timerCallback() override;

    /** Watches the mouse over components it is added to; never consumes. */
    class EditWatcher : public juce::MouseListener
    {
    public:
        std::function<void()> onTouch;
        void mouseDown (const juce::MouseEvent&) override { call(); }
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { call(); }

    private:
        void call() const
        {
            if (onTouch)
                onTouch();
        }
    };

    /** Stamps every press, drag, release and wheel turn as the user's touch. */
    class TouchWatcher : public juce::MouseListener
    {
    public:
        std::function<void()> onTouch;
        void mouseDown (const juce::MouseEvent&) override { call(); }
        void mouseDrag (const juce::MouseEvent&) override { call(); }
        void mouseUp (const juce::MouseEvent&) override { call(); }
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { call(); }

    private:
        void call() const
        {
            if (onTouch)
                onTouch();
        }
    };

    // ---- construction and bindings (MainView.cpp) --------------------------------------
    void showSendSection (int tab);
    void toggleSampleLock();
    void pauseChainOnEdit();
    void clearDrawingOnTouch();
    void switchCutOnDrag (const juce::String& id);
    void attachSlider (juce::Slider& slider, const juce::String& id);
    void attachButton (juce::Button& button, const juce::String& id);

    // ---- timer and status lines (MainViewStatus.cpp) -----------------------------------
    void updateSampleStatus();
    void updateRateKnobs();
    void updateTransportStatus();
    void updateChainStatus();
    void updateGreyedControls();
    void updateCutLamps();
    /** Shows a text in the sample status line for six seconds. */
    void showStatusMessage (const juce::String& text);

    // ---- painting (MainViewPaint.cpp) --------------------------------------------------
    void paintDropZone (juce::Graphics& g, juce::Rectangle<int> area, bool hovered, const juce::String& title,
                        const juce::String& text) const;
    int dropZoneAt (int x) const;

    // ---- messages and questions (MainViewMessages.cpp) ---------------------------------
    void showMessage (const juce::String& title, const juce::String& text);
    void closeMessage (CustomMessageDialog& dialog);
    void showAboutBox();
    void confirmClearSamples();
    void handleClearSamplesChoice (bool clear);
    static juce::String aboutTitle();
    static juce::String aboutText();

    // ---- pages (MainViewPages.cpp) -----------------------------------------------------
    void openPatternsPage();
    void openSamplesPage();
    void openFxPage (int mode);
    void openFxChainPage();
    void openSpacePage (int section);
    void closePatternsPage();
    void closeSamplesPage();
    void closeFxPage();
    void closeFxChainPage();
    void closeSpacePage();
    void onPageClosed (void (TickwrenMainView::*closer)());
    void onPageEdited();
    /** What an open page paused of the main screen beneath it, to resume when the last page closes. */
    struct PausedUnderPage
    {
        bool grid = false, pumpView = false;
    } pausedUnderPage;
    /** The pump view as it was when a page opened, shown in its place beneath the page. */
    juce::ImageComponent pumpStill;
    /** Stands in for the screen under the topmost page's panel. */
    tw::ui::PageBacking pageBacking;

    // ---- menus (MainViewMenus.cpp) -----------------------------------------------------
    void showOptionsMenu();
    bool showPitchMenu();
    bool showSmootherMenu();
    bool showToneMenu (int voice, juce::Component* control = nullptr);
    bool showDecayMenu (Knob& knob, int voice);
    bool showCaptureMenu();
    bool showGlitchMenu();
    bool showFillMenu();
    juce::String decayTextFromValue (int voice, double value, const std::function<juce::String (double)>& plain) const;
    double decayValueFromText (int voice, const juce::String& text, const std::function<double (const juce::String&)>& plain) const;
    juce::PopupMenu makeOptionsMenu();
    juce::PopupMenu makeToneMenu (int voice);
    juce::PopupMenu makeDecayMenu (int voice);
    juce::PopupMenu makePitchMenu();
    juce::PopupMenu makeSmootherMenu();
    juce::PopupMenu makeGlitchMenu();
    juce::PopupMenu makeFillMenu();
    juce::PopupMenu makeCaptureMenu() const;
    void handleOptionsMenuResult (int id);
    void handleToneMenuResult (int voice, int id);
    void handleDecayMenuResult (int voice, int id);
    void handleCaptureMenuResult (int id);
    void addNoteMapItem (juce::PopupMenu& menu, int note, const juce::String& text);
    void addPitchModeItems (juce::PopupMenu& menu);
    void addSmootherItems (juce::PopupMenu& menu);
    void addFillItems (juce::PopupMenu& menu);
    /** The parameter items of every menu made, detached when the view goes. */
    tw::ui::ParameterItemTracker menuItems;

    // ---- drops (MainViewDrops.cpp) -----------------------------------------------------
    void sliceLoopFile (const juce::File& file);
    void handleSliceChoice (const juce::String& path, bool answer);
    void captureGrooveFromFile (const juce::File& file);
    void onCaptureFileChosen (const juce::FileChooser& chooser);

    // ---- what other parts of the editor and the tests reach ----------------------------
    std::function<void (float)> onScaleChosen;
    int dropZone = 0;
    std::unique_ptr<juce::FileChooser> captureChooser;
    std::vector<std::unique_ptr<CustomMessageDialog>> openMessages;

    TickwrenAudioProcessor* processor;
    std::shared_ptr<PanelLookAndFeelInstall> lookAndFeel{ PanelLookAndFeelInstall::getInstance() };
    tw::ui::SwitchableTooltipWindow tooltipWindow{ this };

    juce::TextButton optionsButton{ "options" }, patternsButton{ "patterns" }, samplesButton{ "samples" },
        eqButton{ "eq" }, clipperButton{ "clipper" };
    juce::Label statusLabel;
    juce::TextButton clearButton{ "clear" };

    PatternView patternView{ *processor };
    MidiDragButton midiDragButton{ *processor };

    juce::ComboBox styleBox;
    DiceButton rollButton{ "roll" };
    ShuffleButton mutateButton{ "mutate" };

    Knob densityKnob{ "density", tw::ui::palette::selection, "sparse", "busy" };
    Knob grooveKnob{ "groove", tw::ui::palette::selection, "plain", "funky" };
    Knob swingKnob{ "swing", tw::ui::palette::teal, "50", "75" };
    Knob closedDecayKnob{ "closed", tw::ui::palette::selection, "tight", "long" };
    Knob variKnob{ "vari", tw::ui::palette::sky, "same", "wild" };
    Knob driftKnob{ "drift", tw::ui::palette::teal, "still", "loose" };
    Knob pedalKnob{ "pedal", tw::ui::palette::green, "off", "full" };
    Knob pitchKnob{ "pitch", tw::ui::palette::violet, "-48", "+48" };
    Knob captureKnob{ "capture", tw::ui::palette::selection, "style", "loop" };
    Knob offbeatKnob{ "offbeat", tw::ui::palette::green, "off", "all" };
    Knob biteKnob{ "bite", tw::ui::palette::violet, "soft", "hard" };
    Knob lowCutKnob{ "low cut", tw::ui::palette::rose, "20", "20k" };
    Knob highCutKnob{ "high cut", tw::ui::palette::rose, "20", "20k" };
    Knob smoothKnob{ "smooth", tw::ui::palette::violet, "off", "soft" };
    Knob rushKnob{ "rush", tw::ui::palette::navy, "off", "full" };
    Knob pumpKnob{ "pump", tw::ui::palette::navy, "off", "deep" };
    Knob smearKnob{ "smear", tw::ui::palette::navy, "dry", "blur" };
    Knob noiseKnob{ "noise", tw::ui::palette::navy, "off", "loud" };
    Knob chokeKnob{ "choke", tw::ui::palette::umber, "ring", "cut" };
    Knob gritKnob{ "grit", tw::ui::palette::umber, "clean", "dirty" };
    Knob opensKnob{ "opens", tw::ui::palette::green, "none", "more" };
    Knob openDecayKnob{ "open", tw::ui::palette::selection, "short", "long" };
    Knob snareDecayKnob{ "snare", tw::ui::palette::selection, "short", "long" };

    std::array<bool, 3> gateShown{};
    juce::Rectangle<int> rushArea, hitsArea, sendArea;

    Knob verbSizeKnob{ "size", tw::ui::palette::indigo, "small", "big" };
    Knob verbDecayKnob{ "decay", tw::ui::palette::indigo, "0.1", "8 s" };
    Knob verbToneKnob{ "tone", tw::ui::palette::indigo, "dark", "lit" };
    Knob verbMixKnob{ "mix", tw::ui::palette::indigo, "dry", "wet" };
    PumpView pumpView{ *processor };
    juce::ComboBox verbTypeBox;

    juce::TextButton reverbTab{ "reverb" }, delayTab{ "delay" };
    int sendTab = 0;

    Knob delayNoteKnob{ "time", tw::ui::palette::indigo, "1/64", "1/1" };
    Knob delayMsKnob{ "time", tw::ui::palette::indigo, "1 ms", "2 s" };
    Knob delayFeedbackKnob{ "feedback", tw::ui::palette::indigo, "0", "110" };
    Knob delayToneKnob{ "tone", tw::ui::palette::indigo, "dark", "lit" };
    Knob delayMixKnob{ "mix", tw::ui::palette::indigo, "dry", "wet" };

    LampButton verbOnLamp{ "", true }, delayOnLamp{ "", true }, moreButton{ "more...", true };
    bool sendSectionReady = false;

    MiniFader closedFader{ "closed" }, openFader{ "open" }, snareFader{ "snare" };

    LampButton pingPongLamp{ "ping-pong", true }, syncLamp{ "sync", true }, makeupLamp{ "makeup", true };
    Knob snareKnob{ "snare", tw::ui::palette::green, "off", "ghost" };
    std::array<int, 3> outputSeparators{};
    Knob volumeKnob{ "volume", tw::ui::palette::slate, "-inf", "+6" };
    LampButton limitLamp{ "limit", true }, monoLamp{ "mono", true };
    Knob ceilingKnob{ "ceiling", tw::ui::palette::slate, "-12", "0" };
    juce::Rectangle<int> grBarArea;
    float grMeter = 0.0f;

    Knob panKnob{ "random pan", tw::ui::palette::olive, "centre", "wide" };
    Knob widthKnob{ "width", tw::ui::palette::olive, "mono", "200" };
    Knob upKnob{ "up", tw::ui::palette::knobFill, "0", "100" };
    Knob downKnob{ "down", tw::ui::palette::knobFill, "0", "100" };
    juce::Rectangle<int> stereoArea, dynamicsArea, eqClipArea;
    std::array<int, 2> stereoSeparators{};
    LampButton eqLamp{ "eq", true }, clipperLamp{ "clipper", true };

    std::unique_ptr<ConfirmDialog> confirmDialog;

    LampButton autoLamp{ "auto", false };
    Knob mutateKnob{ "mutate", tw::ui::palette::orange, "0", "100" };
    Knob anchorKnob{ "anchor", tw::ui::palette::orange, "free", "kept" };
    NumBox mutateEveryBox{ tw::ui::palette::orange };
    juce::Rectangle<int> mutateCycleArea;
    NumBox fillEveryBox{ tw::ui::palette::gold };
    Knob fillAmountKnob{ "amount", tw::ui::palette::gold, "less", "more" };
    juce::TextButton fillButton{ "fill" };
    Knob glitchKnob{ "amount", tw::ui::palette::red, "none", "lots" };

    LampButton stutterLamp{ "stutter", true }, glitchPitchLamp{ "pitch", true }, reverseLamp{ "reverse", true },
        crushLamp{ "crush", true }, glitchStereoLamp{ "stereo", true }, tempoLamp{ "tempo", true }, noteLamp{ "note", true };
    Knob rateTempoKnob{ "rate", tw::ui::palette::red, "slow", "fast" };
    Knob rateNoteKnob{ "rate", tw::ui::palette::red, "C1", "C7" };

    LampButton previewLamp{ "preview", true };
    juce::String transportText;
    LampButton drawLamp{ "draw", true };
    juce::TextButton clearDrawingButton{ "clear drawing" };
    LampButton chainLamp{ "pattern chain", true };
    juce::TextButton fxChainButton{ "fx chain" };
    LampButton lockGlitchesLamp{ "glitches", true }, lockSamplesLamp{ "samples", true };
    juce::Rectangle<int> lockCaptionArea;
    juce::String chainText;

    std::unique_ptr<PresetBar> presetBar;

    EditWatcher editWatcher;
    TouchWatcher touchWatcher;

    juce::TextButton undoButton{ "undo" }, redoButton{ "redo" };

    std::vector<juce::Component*> editControls, bypassControls;

    EditWatcher drawingWatcher;

    bool anyStepDrawn = false, sequenceGreyed = false, greyStateKnown = false;

    /** Slider attachments that also close a gesture left open by a drag in progress. */
    std::vector<std::unique_ptr<tw::ui::SliderBinding>> sliderAttachments;
    std::vector<std::unique_ptr<tw::ui::ButtonBinding>> buttonAttachments;
    std::unique_ptr<tw::ui::ComboBoxBinding> styleAttachment, verbTypeAttachment;

    // The layout's captions, areas and separators (design coordinates).
    juce::Rectangle<int> logoArea, transportTextArea, chainTextArea;
    juce::Rectangle<int> grooveArea, soundArea, feelArea, decayArea, extraHitsArea, evolveArea, fillArea, glitchArea,
        cutsArea, outputArea, fillCycleArea, fillHintArea;
    int transportLineY = 0, bottomRowTop = 0;
    std::array<int, 15> separatorX{};
    bool lowCutLit = true, highCutLit = true, fillShown = false;
    juce::int64 lastSaveCount = 0;
    juce::uint32 saveShownUntil = 0;
    int lastPoolStamp = 0;
    bool dragOver = false;
    juce::String statusMessage;
    int statusMessageTicks = 0;

    std::unique_ptr<PatternsOverlay> patternsPage;
    std::unique_ptr<SamplesOverlay> samplesPage;
    std::unique_ptr<FxOverlay> fxPage;
    std::unique_ptr<FxChainOverlay> fxChainPage;
    std::unique_ptr<SpaceOverlay> spacePage;

    /** Repaint requests the timer made, for the cost checks. */
    int timerRepaints = 0;

private:
    void buildTopBar();
    void buildKnobs();
    void bindKnobs();
    void buildSendSection();
    void buildLevelsAndOutput();
    void buildEvolveFillGlitch();
    void buildTransportRow();
    void installWatchers();
    void setTooltips();
    void releaseDialogsAndPages();
    void layoutTopBar (juce::Rectangle<int>& area);
    void layoutTransportRow (juce::Rectangle<int> row);
    void layoutRowOne (juce::Rectangle<int> captions, juce::Rectangle<int> knobs);
    void layoutRowTwo (juce::Rectangle<int> captions, juce::Rectangle<int> knobs);
    void layoutRowThree (juce::Rectangle<int> captions, juce::Rectangle<int> knobs);
    void updateGainReductionMeter();
    void repaintArea (juce::Rectangle<int> area);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TickwrenMainView)
};
