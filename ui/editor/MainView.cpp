// The main view's construction: every control with its caption, colour,
// tooltip and binding, the watchers that stamp and pause, and the teardown.

#include "ui/editor/TickwrenMainView.h"

#include "core/TickwrenAudioProcessor.h"
#include "pattern/StyleNames.h"
#include "ui/editor/MainViewPages.h"
#include "ui/editor/MainViewTooltips.h"
#include "ui/editor/ParameterWrites.h"
#include "ui/look/ComponentTeardown.h"

// Builds the sections in a fixed order, then the preset bar, the watchers and the tooltips. The
// watchers go in after every build step because they listen to controls those steps create. The
// text refresh and the rate-knob update come after all bindings exist, so each control shows its
// parameter's current value. The timer starts last, once every control it might touch is in place.
TickwrenMainView::TickwrenMainView (TickwrenAudioProcessor& p) : processor (&p)
{
    statusLabel.setFont (tw::ui::smallFont());
    statusLabel.setColour (juce::Label::textColourId, tw::ui::palette::ink);
    statusLabel.setMinimumHorizontalScale (0.7f);

    buildTopBar();
    buildKnobs();
    buildSendSection();
    buildLevelsAndOutput();
    buildEvolveFillGlitch();
    buildTransportRow();

    // Records the processor's current save-result count as the view's starting point, before the
    // preset bar that belongs to the same processor is created.
    lastSaveCount = p.requests.saveResultCount.load();
    presetBar = std::make_unique<PresetBar> (p);
    addAndMakeVisible (*presetBar);

    installWatchers();
    setTooltips();

    // Every knob shows its parameter's text from the start; one whose value
    // equals the slider's initial value would otherwise keep the raw number.
    for (auto* child : getChildren())
        if (auto* knob = dynamic_cast<Knob*> (child))
            knob->sliderValueChanged();

    setSize (designWidth, designHeight);
    setOpaque (true); // paint fills every pixel with the panel
    setWantsKeyboardFocus (true);
    // Sample status and the rate knobs are set once here, before the first timer tick.
    updateSampleStatus();
    updateRateKnobs();
    startTimer (timerMs);
}

// Teardown runs in this order: stop the outside inputs first (the view-wide mouse listener, the
// timer and any open popup menus), then detach the watchers, and finally drop dialogs and pages.
TickwrenMainView::~TickwrenMainView()
{
    // The touch watcher was added to the view itself with nested children included, so it goes
    // first; after that, no press during teardown stamps an edit.
    removeMouseListener (&touchWatcher);
    // Stopping the timer here means no tick can reach controls or pages that are being released.
    stopTimer();
    juce::PopupMenu::dismissAllActiveMenus();

    // The watchers are declared after the controls they listen to, so the
    // default order would free them first while the controls still hold them.
    for (auto* control : editControls)
        control->removeMouseListener (&editWatcher);
    for (auto* control : bypassControls)
        control->removeMouseListener (&drawingWatcher);

    // Label editors, keyboard focus, messages, the confirm dialog and the pages go last, after no
    // watcher or timer can reach them.
    releaseDialogsAndPages();
}

void TickwrenMainView::buildTopBar()
{
    // The two fx buttons open the same page type; the index picks which one (0 for the equaliser
    // button, 1 for the clipper button).
    optionsButton.onClick = [this] { showOptionsMenu(); };
    patternsButton.onClick = [this] { openPatternsPage(); };
    samplesButton.onClick = [this] { openSamplesPage(); };
    eqButton.onClick = [this] { openFxPage (0); };
    clipperButton.onClick = [this] { openFxPage (1); };
    for (auto* button : { &optionsButton, &samplesButton, &eqButton, &clipperButton, &patternsButton })
        addAndMakeVisible (*button);
    addAndMakeVisible (statusLabel);

    undoButton.onClick = [this] { processor->undo(); };
    redoButton.onClick = [this] { processor->redo(); };
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);

    // The touch watcher is added with nested children included, so a mouse press anywhere inside
    // the view, on any child, stamps a user edit on the processor.
    touchWatcher.onTouch = [this] { processor->stampUserEdit(); };
    addMouseListener (&touchWatcher, true);

    clearButton.onClick = [this] { confirmClearSamples(); };
    addAndMakeVisible (clearButton);
    addAndMakeVisible (patternView);
    addAndMakeVisible (midiDragButton);

    // Fourteen styles, 0 to 13. Item ids are style + 1 because a JUCE ComboBox keeps id 0 for
    // "nothing selected". For example, style 0 becomes id 1 and style 13 becomes id 14.
    for (int style = 0; style <= 13; ++style)
        styleBox.addItem (tw::core::getStyleName (style), style + 1);
    addAndMakeVisible (styleBox);
    // The binding keeps the box and the "style" parameter in step, in both directions.
    styleAttachment = std::make_unique<tw::ui::ComboBoxBinding> (processor->getParameterTree(), "style", styleBox);

    rollButton.onRoll = [this] { processor->rollPattern(); };
    rollButton.onAltRoll = [this] { processor->rollPattern(); };
    addAndMakeVisible (rollButton);
    mutateButton.onMutate = [this] { processor->mutatePattern(); };
    addAndMakeVisible (mutateButton);
}

void TickwrenMainView::buildKnobs()
{
    // Making each knob visible is kept apart from binding it. The list here includes the output
    // knobs, which are bound below with their own double-click default.
    for (auto* knob : { &densityKnob, &grooveKnob, &swingKnob, &closedDecayKnob, &variKnob, &driftKnob, &pedalKnob,
                        &captureKnob, &mutateKnob, &anchorKnob, &glitchKnob, &rateTempoKnob, &rateNoteKnob, &offbeatKnob,
                        &biteKnob, &opensKnob, &openDecayKnob, &snareDecayKnob, &panKnob, &widthKnob, &upKnob, &downKnob,
                        &ceilingKnob, &volumeKnob })
        addAndMakeVisible (*knob);
    addAndMakeVisible (limitLamp);

    const std::pair<Knob*, const char*> patternKnobs[] = {
        { &densityKnob, "density" }, { &grooveKnob, "groove" }, { &driftKnob, "drift" }, { &pedalKnob, "pedal" },
        { &anchorKnob, "anchor" }, { &swingKnob, "swing" }, { &closedDecayKnob, "decay" }, { &variKnob, "spread" },
        { &volumeKnob, "output" }, { &mutateKnob, "mutate" }, { &glitchKnob, "glitch" }, { &rateTempoKnob, "rateTempo" },
        { &rateNoteKnob, "rateNote" }, { &captureKnob, "capture" }, { &opensKnob, "opens" },
        { &openDecayKnob, "openDecay" }, { &snareDecayKnob, "snareDecay" }
    };
    // attachSlider skips an id the parameter tree lacks, so a knob without a matching parameter is
    // shown but stays unbound.
    for (auto& [knob, id] : patternKnobs)
        attachSlider (sliderOf (*knob), id);
    attachSlider (mutateEveryBox, "mutateEvery");
    attachSlider (fillEveryBox, "fillEvery");

    // The two bar counters double-click back to 0 bars.
    for (auto* box : { &mutateEveryBox, &fillEveryBox })
    {
        box->setUnit ("bars");
        box->setDoubleClickReturnValue (true, 0.0);
        addAndMakeVisible (*box);
    }

    const std::pair<Knob*, const char*> outputKnobs[] = {
        { &panKnob, "mixPan" }, { &widthKnob, "width" }, { &upKnob, "compUp" }, { &downKnob, "compDown" },
        { &ceilingKnob, "limiterCeiling" }
    };
    // Each output knob is bound first, and only then does it get its double-click value. That
    // value is the parameter's default converted out of the normalised 0..1 range. For a linear
    // range of 0 to 10 with a normalised default of 0.5, it gives 5.
    for (auto& [knob, id] : outputKnobs)
    {
        attachSlider (sliderOf (*knob), id);
        // A double-click returns to the parameter's default (the attachment's own
        // return value would be lost if its range were re-set later).
        if (auto* parameter = processor->getParameterTree().getParameter (id))
            sliderOf (*knob).setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()));
    }
    // The voice-mode lamp is bound before it is made visible. Either order works here, because
    // attachButton only needs the parameter tree.
    attachButton (limitLamp, "limiterOn");
    attachButton (monoLamp, "voiceMode");
    addAndMakeVisible (monoLamp);

    attachSlider (sliderOf (offbeatKnob), "offbeatOpen");
    attachSlider (sliderOf (biteKnob), "bite");
    const std::pair<Knob*, const char*> soundKnobs[] = {
        { &rushKnob, "rush" }, { &pumpKnob, "pump" }, { &smearKnob, "smear" }, { &noiseKnob, "noise" },
        { &chokeKnob, "choke" }, { &gritKnob, "grit" }, { &verbSizeKnob, "verbSize" }, { &verbDecayKnob, "verbDecay" },
        { &verbToneKnob, "verbTone" }, { &verbMixKnob, "verbMix" }
    };
    // Sound knobs are shown, bound and given their parameter text in one pass, since none of them
    // is in the earlier visibility list.
    for (auto& [knob, id] : soundKnobs)
    {
        addAndMakeVisible (*knob);
        attachSlider (sliderOf (*knob), id);
        knob->sliderValueChanged (&sliderOf (*knob));
    }
}

void TickwrenMainView::buildSendSection()
{
    // The item ids run 1 to 4 in list order, matching the ComboBox rule that ids start at 1.
    verbTypeBox.addItemList ({ "room", "plate", "hall", "spring" }, 1);
    addAndMakeVisible (verbTypeBox);
    verbTypeAttachment = std::make_unique<tw::ui::ComboBoxBinding> (processor->getParameterTree(), "verbType", verbTypeBox);

    const std::pair<Knob*, const char*> delayKnobs[] = { { &delayNoteKnob, "delayNote" },
                                                         { &delayMsKnob, "delayMs" },
                                                         { &delayFeedbackKnob, "delayFeedback" },
                                                         { &delayToneKnob, "delayTone" },
                                                         { &delayMixKnob, "delayMix" } };
    // The delay controls are added hidden. showSendSection decides which of them appear, depending
    // on the tab and the sync switch.
    for (auto& [knob, id] : delayKnobs)
    {
        addChildComponent (*knob);
        attachSlider (sliderOf (*knob), id);
    }
    addChildComponent (pingPongLamp);
    attachButton (pingPongLamp, "delayPingPong");
    addChildComponent (syncLamp);
    attachButton (syncLamp, "delaySync");

    // The tabs don't toggle themselves. showSendSection sets their lit state without notification,
    // and the shared radio group keeps at most one lit.
    for (auto* tab : { &reverbTab, &delayTab })
    {
        tab->setClickingTogglesState (false);
        tab->setRadioGroupId (17017);
        addAndMakeVisible (*tab);
    }
    reverbTab.onClick = [this] { showSendSection (0); };
    delayTab.onClick = [this] { showSendSection (1); };

    addAndMakeVisible (verbOnLamp);
    addAndMakeVisible (delayOnLamp);
    attachButton (verbOnLamp, "verbOn");
    attachButton (delayOnLamp, "delayOn");
    // Switching a send on or off shows its controls.
    verbOnLamp.onClick = [this] { showSendSection (0); };
    delayOnLamp.onClick = [this] { showSendSection (1); };

    addAndMakeVisible (eqLamp);
    addAndMakeVisible (clipperLamp);
    attachButton (eqLamp, "eqOn");
    attachButton (clipperLamp, "clipOn");
    moreButton.setClickingTogglesState (false);
    moreButton.showLamp = false;
    // Opens the space page on whichever send tab is current at the moment of the click, not the
    // one shown when the view was built.
    moreButton.onClick = [this] { openSpacePage (sendTab); };
    addAndMakeVisible (moreButton);
    // The view starts on the reverb tab.
    showSendSection (0);
}

void TickwrenMainView::buildLevelsAndOutput()
{
    const std::pair<MiniFader*, const char*> faders[] = { { &closedFader, "closedLevel" },
                                                          { &openFader, "openLevel" },
                                                          { &snareFader, "snareLevel" } };
    // Each level fader double-clicks back to 0.
    for (auto& [fader, id] : faders)
    {
        addAndMakeVisible (*fader);
        attachSlider (*fader, id);
        fader->setDoubleClickReturnValue (true, 0.0);
    }

    addAndMakeVisible (snareKnob);
    attachSlider (sliderOf (snareKnob), "snare");
    addAndMakeVisible (makeupLamp);
    attachButton (makeupLamp, "limiterMakeup");

    addAndMakeVisible (pumpView);
    addAndMakeVisible (lowCutKnob);
    addAndMakeVisible (highCutKnob);
    attachSlider (sliderOf (lowCutKnob), "lowCut");
    attachSlider (sliderOf (highCutKnob), "highCut");
    // Starting to drag a cut knob switches on its own filter, and the equaliser too, so the move
    // is heard at once.
    sliderOf (lowCutKnob).onDragStart = [this] { switchCutOnDrag ("lowCutOn"); };
    sliderOf (highCutKnob).onDragStart = [this] { switchCutOnDrag ("highCutOn"); };
    addAndMakeVisible (smoothKnob);
    attachSlider (sliderOf (smoothKnob), "hfSmooth");

    sliderOf (pitchKnob).onRightClick = [this] { return showPitchMenu(); };
    sliderOf (smoothKnob).onRightClick = [this] { return showSmootherMenu(); };
    sliderOf (offbeatKnob).onRightClick = [this] { return showToneMenu (1, &offbeatKnob); };
    sliderOf (snareKnob).onRightClick = [this] { return showToneMenu (2, &snareKnob); };

    // The three decay knobs line up with the three gate ids by index. Voice 0 is closed, 1 is open
    // and 2 is snare, and showToneMenu uses the same voice numbers.
    Knob* decayKnobs[] = { &closedDecayKnob, &openDecayKnob, &snareDecayKnob };
    const char* gateIds[] = { "closedGate", "openGate", "snareGate" };
    for (int voice = 0; voice < 3; ++voice)
    {
        auto& knob = *decayKnobs[voice];
        auto& slider = sliderOf (knob);
        // The lambda captures the knob by reference, which works because the knob is a member of
        // the view and lives as long as the slider that holds the lambda.
        slider.onRightClick = [this, &knob, voice] { return showDecayMenu (knob, voice); };
        // The binding's own text function is saved first and then wrapped. decayTextFromValue
        // receives the plain formatter, which falls back to whole milliseconds when no function
        // was set: for example, 123.6 becomes "124 ms".
        auto plainText = slider.textFromValueFunction;
        slider.textFromValueFunction = [this, voice, plainText, &slider] (double value) {
            auto plain = [plainText, &slider] (double v) {
                return plainText ? plainText (v) : juce::String (juce::roundToInt (v)) + " ms";
            };
            return decayTextFromValue (voice, value, plain);
        };
        // Parsing is wrapped the same way. Without a saved function, the plain parser reads the
        // leading number of the text.
        auto plainValue = slider.valueFromTextFunction;
        slider.valueFromTextFunction = [this, voice, plainValue] (const juce::String& text) {
            auto plain = [plainValue] (const juce::String& t) { return plainValue ? plainValue (t) : t.getDoubleValue(); };
            return decayValueFromText (voice, text, plain);
        };
        // Each voice's gate switch is read once here (above 0.5 counts as on) to seed gateShown.
        gateShown[(size_t)voice] = tw::ui::parameterValue (*processor, gateIds[voice]) > 0.5f;
    }

    closedFader.onRightClick = [this] { showToneMenu (0); };
    openFader.onRightClick = [this] { showToneMenu (1); };
    snareFader.onRightClick = [this] { showToneMenu (2); };

    // The text is refreshed after the decay text functions are wrapped, so the decay knobs show
    // the wrapped form from the start. The volume knob is left out here; installWatchers refreshes
    // it.
    for (auto* knob : { &densityKnob, &grooveKnob, &swingKnob, &closedDecayKnob, &variKnob, &driftKnob, &pedalKnob,
                        &captureKnob, &mutateKnob, &anchorKnob, &glitchKnob, &rateTempoKnob, &rateNoteKnob, &offbeatKnob,
                        &biteKnob, &opensKnob, &openDecayKnob, &snareDecayKnob, &panKnob, &widthKnob, &upKnob, &downKnob,
                        &ceilingKnob })
        knob->sliderValueChanged (&sliderOf (*knob));

    sliderOf (captureKnob).onRightClick = [this] { return showCaptureMenu(); };
    sliderOf (glitchKnob).onRightClick = [this] { return showGlitchMenu(); };
    sliderOf (fillAmountKnob).onRightClick = [this] { return showFillMenu(); };
}

void TickwrenMainView::buildEvolveFillGlitch()
{
    previewLamp.setClickingTogglesState (true);
    // The lamp toggles itself, so the state it writes to previewTransport is the state after the
    // click.
    previewLamp.onClick = [this] {
        processor->previewTransport.store (previewLamp.getToggleState());
        updateTransportStatus();
    };
    addAndMakeVisible (previewLamp);
    addAndMakeVisible (pitchKnob);
    attachSlider (sliderOf (pitchKnob), "pitch");
    addAndMakeVisible (fillAmountKnob);
    attachSlider (sliderOf (fillAmountKnob), "fillAmount");
}

void TickwrenMainView::buildTransportRow()
{
    fillButton.onClick = [this] { processor->requestFill(); };
    // Draw mode follows the lamp's state after the click. The cursor changes with it: a crosshair
    // while drawing, the normal arrow otherwise.
    drawLamp.onClick = [this] {
        patternView.drawMode = drawLamp.getToggleState();
        patternView.setMouseCursor (patternView.drawMode ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::NormalCursor);
        patternView.repaint();
    };
    clearDrawingButton.onClick = [this] {
        processor->clearDrawing();
        pauseChainOnEdit();
    };
    // While a sequence hold is active, a click only releases the hold and leaves "sequence"
    // unchanged. Otherwise it flips "sequence": values above 0.5 write 0, anything else writes 1.
    chainLamp.onClick = [this] {
        if (processor->requests.sequenceHold.load())
            processor->releaseSequenceHold();
        else
            tw::ui::writeParameter (*processor, "sequence", tw::ui::parameterValue (*processor, "sequence") > 0.5f ? 0.0f : 1.0f);
        updateChainStatus();
    };
    fxChainButton.onClick = [this] { openFxChainPage(); };
    // One lamp does both jobs: if any glitch is locked, a click unlocks them all; otherwise it
    // locks them all. Either way, the sequence is held as an edit.
    lockGlitchesLamp.onClick = [this] {
        if (processor->hasLockedGlitches())
            processor->unlockAllGlitches();
        else
            processor->lockAllGlitches();
        pauseChainOnEdit();
    };
    lockSamplesLamp.onClick = [this] { toggleSampleLock(); };
    for (juce::Component* c : std::initializer_list<juce::Component*> { &fillButton, &drawLamp, &clearDrawingButton, &chainLamp,
                                                                        &fxChainButton, &lockGlitchesLamp, &lockSamplesLamp })
        addAndMakeVisible (c);

    // Editing steps in the pattern view holds the sequence, just as touching a pattern control
    // does.
    patternView.onEdit = [this] { pauseChainOnEdit(); };
}

void TickwrenMainView::installWatchers()
{
    // Pressing any edit control, or any of its children, holds the sequence. The same list is
    // walked in the destructor to remove the listener, so both must use this member.
    editWatcher.onTouch = [this] { pauseChainOnEdit(); };
    editControls = { &styleBox, &rollButton, &mutateButton, &densityKnob, &grooveKnob, &swingKnob, &closedDecayKnob,
                     &variKnob, &driftKnob, &pedalKnob, &captureKnob, &offbeatKnob, &biteKnob, &rushKnob, &pumpKnob,
                     &smearKnob, &noiseKnob, &chokeKnob, &gritKnob, &opensKnob, &openDecayKnob, &snareDecayKnob,
                     &autoLamp, &mutateKnob, &anchorKnob, &mutateEveryBox, &fillEveryBox, &fillAmountKnob, &glitchKnob,
                     &stutterLamp, &glitchPitchLamp, &reverseLamp, &crushLamp, &glitchStereoLamp, &tempoLamp, &noteLamp,
                     &rateTempoKnob, &rateNoteKnob };
    for (auto* control : editControls)
        control->addMouseListener (&editWatcher, true);

    // A subset of the edit controls also clears a drawn pattern when touched. Those controls get
    // both watchers.
    bypassControls = { &styleBox, &densityKnob, &grooveKnob, &captureKnob, &mutateButton, &autoLamp,
                       &mutateKnob, &anchorKnob, &mutateEveryBox, &fillEveryBox, &fillAmountKnob };
    drawingWatcher.onTouch = [this] { clearDrawingOnTouch(); };
    for (auto* control : bypassControls)
        control->addMouseListener (&drawingWatcher, true);

    // The volume knob is the one knob the earlier refresh loops skip, so its text is set here.
    volumeKnob.sliderValueChanged (&sliderOf (volumeKnob));

    // The auto lamp is added and bound here, after it has been put in the watcher lists. Those
    // lists hold only pointers, so that order is harmless.
    addAndMakeVisible (autoLamp);
    attachButton (autoLamp, "autoMutate");
    for (auto* lamp : { &stutterLamp, &glitchPitchLamp, &reverseLamp, &crushLamp, &glitchStereoLamp, &tempoLamp, &noteLamp })
        addAndMakeVisible (*lamp);
    attachButton (glitchStereoLamp, "glitchStereo");
    attachButton (stutterLamp, "glitchStutter");
    attachButton (glitchPitchLamp, "glitchPitch");
    attachButton (reverseLamp, "glitchReverse");
    attachButton (crushLamp, "glitchCrush");
    // Both rate lamps share radio group 101, so lighting one turns the other off.
    tempoLamp.setRadioGroupId (101);
    noteLamp.setRadioGroupId (101);
    // Lighting one radio lamp switches the other off with a click of its own;
    // only the lamp that ends up lit writes the mode.
    tempoLamp.onClick = [this] {
        if (!tempoLamp.getToggleState())
            return;
        tw::ui::writeParameter (*processor, "rateMode", 0.0f);
        updateRateKnobs();
    };
    noteLamp.onClick = [this] {
        if (!noteLamp.getToggleState())
            return;
        tw::ui::writeParameter (*processor, "rateMode", 1.0f);
        updateRateKnobs();
    };
}

void TickwrenMainView::setTooltips()
{
    tw::ui::applyMainViewTooltips (*this);
}

// Binds only when the parameter exists; an unknown id leaves the slider unbound without any error.
// The binding is kept in sliderAttachments for the life of the view.
void TickwrenMainView::attachSlider (juce::Slider& slider, const juce::String& id)
{
    if (processor->getParameterTree().getParameter (id) == nullptr)
        return;
    sliderAttachments.push_back (std::make_unique<tw::ui::SliderBinding> (processor->getParameterTree(), id, slider));
}

// Same rule as attachSlider, for buttons.
void TickwrenMainView::attachButton (juce::Button& button, const juce::String& id)
{
    if (processor->getParameterTree().getParameter (id) == nullptr)
        return;
    buttonAttachments.push_back (std::make_unique<tw::ui::ButtonBinding> (processor->getParameterTree(), id, button));
}

// ---- callbacks -----------------------------------------------------------------------

void TickwrenMainView::pauseChainOnEdit()
{
    processor->holdSequenceForEdit();
}

// Clears only when anyStepDrawn is set, so touching a pattern control with nothing drawn leaves
// the processor alone.
void TickwrenMainView::clearDrawingOnTouch()
{
    if (anyStepDrawn)
        processor->clearDrawing();
}

void TickwrenMainView::toggleSampleLock()
{
    // Flips the processor's sample lock, then holds the sequence as an edit.
    processor->setLockSamples (!processor->getLockSamples());
    pauseChainOnEdit();
}

void TickwrenMainView::switchCutOnDrag (const juce::String& id)
{
    // Checks the given filter switch first, then "eqOn". A switch is written to 1 only when it
    // reads below 0.5, so a switch that is already on gets no write.
    for (const auto& switchId : { id, juce::String ("eqOn") })
        if (tw::ui::parameterValue (*processor, switchId) < 0.5f)
            tw::ui::writeParameter (*processor, switchId, 1.0f);
}

// Remembers the tab, lights the matching tab button without firing its click, shows one send's
// controls and hides the other's.
void TickwrenMainView::showSendSection (int tab)
{
    sendTab = tab;
    reverbTab.setToggleState (tab == 0, juce::dontSendNotification);
    delayTab.setToggleState (tab == 1, juce::dontSendNotification);
    const bool reverb = tab == 0;
    for (juce::Component* c : std::initializer_list<juce::Component*> { &verbTypeBox, &verbSizeKnob, &verbDecayKnob,
                                                                        &verbToneKnob, &verbMixKnob })
        c->setVisible (reverb);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &pingPongLamp, &syncLamp, &delayFeedbackKnob,
                                                                        &delayToneKnob, &delayMixKnob })
        c->setVisible (!reverb);
    // On the delay tab, the sync switch decides between the note knob (sync on) and the
    // millisecond knob (sync off). On the reverb tab both stay hidden.
    const bool sync = tw::ui::parameterValue (*processor, "delaySync") > 0.5f;
    delayNoteKnob.setVisible (tab == 1 && sync);
    delayMsKnob.setVisible (tab == 1 && !sync);
    reverbTab.setVisible (true);
    delayTab.setVisible (true);
    moreButton.setTooltip ("Every control of the " + juce::String (reverb ? "reverb" : "delay") + ", on its own page (duck too).");
    // The layout is recomputed only once sendSectionReady is set; until then, only a repaint is
    // asked for.
    if (sendSectionReady)
        resized();
    repaint();
}

// Tears down anything that can still call back into the view: open label editors, keyboard focus,
// message dialogs, the confirm dialog, and the five pages.
void TickwrenMainView::releaseDialogsAndPages()
{
    // End label edits without applying them, depth first.
    std::function<void (juce::Component&)> endEdits = [&endEdits] (juce::Component& parent) {
        // Children are handled before their parents, and hideEditor(true) drops the typed text
        // instead of applying it.
        for (auto* child : parent.getChildren())
        {
            endEdits (*child);
            if (auto* label = dynamic_cast<juce::Label*> (child))
                if (label->isBeingEdited())
                    label->hideEditor (true);
        }
    };
    endEdits (*this);

    // Focus is given away only when it sits on the view or one of its children.
    if (hasKeyboardFocus (true))
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
            focused->giveAwayKeyboardFocus();

    // Late closes and answers must find nothing to call.
    for (auto& message : openMessages)
        if (message != nullptr)
        {
            // Each message's close callback is cleared before the message is removed and freed, so
            // a close arriving later calls nothing.
            message->onClose = nullptr;
            removeChildComponent (message.get());
            tw::ui::resetOwnedComponent (message);
        }
    openMessages.clear();

    if (confirmDialog != nullptr)
    {
        // Likewise, the confirm dialog loses its result callback before it is removed and reset.
        confirmDialog->onResult = nullptr;
        removeChildComponent (confirmDialog.get());
        tw::ui::resetOwnedComponent (confirmDialog);
    }

    // The five pages are reset in a fixed order.
    tw::ui::resetOwnedComponent (spacePage);
    tw::ui::resetOwnedComponent (fxChainPage);
    tw::ui::resetOwnedComponent (fxPage);
    tw::ui::resetOwnedComponent (samplesPage);
    tw::ui::resetOwnedComponent (patternsPage);
}
