// The 100 ms poll that keeps the main screen in step with the processor. Every
// step compares before it writes and repaints only the rectangle that changed,
// so an idle tick costs a few atomic reads and one pattern copy.

#include "ui/editor/TickwrenMainView.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/PoolSummary.h"
#include "ui/editor/ParameterWrites.h"
#include "ui/look/EditorClock.h"

namespace
{
// Three spaces go between the parts of the chain line.
const juce::String separator ("   ");

// Puts the separator only between parts, so an empty text gets no leading gap.
void appendPart (juce::String& text, const juce::String& part)
{
    if (text.isNotEmpty())
        text << separator;
    text << part;
}

// A component keeps its alpha as a byte, so 0.5 reads back as 128/255:
// compare in bytes, or every tick would set (and repaint) it again.
void setAlphaIfChanged (juce::Component& component, float alpha)
{
    // For 0.45 both sides round to 115 once the byte has been stored, so the next tick leaves the
    // alpha alone.
    if (juce::roundToInt (component.getAlpha() * 255.0f) != juce::roundToInt (alpha * 255.0f))
        component.setAlpha (alpha);
}
} // namespace

// Every repaint the timer asks for goes through here and is counted in timerRepaints.
void TickwrenMainView::repaintArea (juce::Rectangle<int> area)
{
    ++timerRepaints;
    repaint (area);
}

// Runs in a fixed order each tick: pool status, rate knobs, the status message countdown,
// transport, gates, dimmed knobs, lamps, meter, chain line, greyed controls, cut knobs, undo and
// redo, then the fill hint.
void TickwrenMainView::timerCallback()
{
    auto& p = *processor;
    // A changed pool stamp re-reads the pool summary. updateSampleStatus stores the new stamp, so
    // this fires once per change.
    if (p.getPoolStamp() != lastPoolStamp)
        updateSampleStatus();

    const bool noteMode = tw::ui::parameterValue (p, "rateMode") > 0.5f;
    const bool delaySync = tw::ui::parameterValue (p, "delaySync") > 0.5f;
    // The knobs are redone in three cases: the note lamp disagrees with rateMode, the tempo knob
    // is visible in note mode, or, on send tab 1, the note delay knob's visibility disagrees with
    // delaySync.
    if (noteMode != noteLamp.getToggleState() || noteMode == rateTempoKnob.isVisible()
        || (sendTab == 1 && delaySync != delayNoteKnob.isVisible()))
        updateRateKnobs();

    // While a status message stands, each tick counts it down, and on the tick it reaches 0 the
    // line falls back to the pool text. A count already at 0 is never decremented.
    if (statusMessageTicks > 0 && --statusMessageTicks == 0)
        updateSampleStatus();

    updateTransportStatus();

    // The three arrays line up by voice: closed, open, snare. When a gate switch flips, the knob's
    // own sliderValueChanged runs as if its slider had moved, so the knob refreshes for the new
    // gate state.
    Knob* decayKnobs[] = { &closedDecayKnob, &openDecayKnob, &snareDecayKnob };
    const char* gateIds[] = { "closedGate", "openGate", "snareGate" };
    for (size_t voice = 0; voice < 3; ++voice)
    {
        const bool gate = tw::ui::parameterValue (p, gateIds[voice]) > 0.5f;
        if (gate != gateShown[voice])
        {
            gateShown[voice] = gate;
            decayKnobs[voice]->sliderValueChanged (&sliderOf (*decayKnobs[voice]));
        }
    }

    // Choke shows at half strength while voiceMode is on.
    setAlphaIfChanged (chokeKnob, tw::ui::parameterValue (p, "voiceMode") > 0.5f ? 0.5f : 1.0f);

    // Lamps are set without notification, so mirroring the processor never runs their click
    // handlers.
    const bool glitchesLocked = p.hasLockedGlitches();
    if (lockGlitchesLamp.getToggleState() != glitchesLocked)
        lockGlitchesLamp.setToggleState (glitchesLocked, juce::dontSendNotification);
    const bool samplesLocked = p.getLockSamples();
    if (lockSamplesLamp.getToggleState() != samplesLocked)
        lockSamplesLamp.setToggleState (samplesLocked, juce::dontSendNotification);

    // The ceiling knob is at half strength while the limiter is off.
    setAlphaIfChanged (ceilingKnob, tw::ui::parameterValue (p, "limiterOn") > 0.5f ? 1.0f : 0.5f);

    updateGainReductionMeter();
    updateChainStatus();
    updateGreyedControls();
    updateCutLamps();

    undoButton.setEnabled (p.canUndo());
    redoButton.setEnabled (p.canRedo());

    // The fill hint is repainted only when fill activity changes, not on every tick.
    const bool fillActive = p.isFillActive();
    if (fillActive != fillShown)
    {
        fillShown = fillActive;
        repaintArea (fillHintArea);
    }
}

// The meter drops at once to a deeper peak but recovers by at most 1.2 dB per tick. From -6 dB, a
// peak of -2 gives -4.8 and a peak of -9 gives -9. Within 0.05 dB of zero, or with the limiter
// off, it reads 0.
void TickwrenMainView::updateGainReductionMeter()
{
    const float peak = processor->status.takeLimiterReduction();
    const float old = grMeter;
    float next = juce::jmin (grMeter + 1.2f, peak);
    if (next > -0.05f || tw::ui::parameterValue (*processor, "limiterOn") <= 0.5f)
        next = 0.0f;
    grMeter = next;
    // The repainted area is grown to cover the GR label too. Moves of 0.01 dB or less are not
    // repainted.
    if (std::abs (old - next) > 0.01f)
        repaintArea (grBarArea.expanded (12, 16));
}

// The message replaces the pool line at once and stands for messageTicks timer ticks.
void TickwrenMainView::showStatusMessage (const juce::String& text)
{
    statusMessage = text;
    statusMessageTicks = messageTicks;
    updateSampleStatus();
}

// The stamp is stored first, so the timer's stamp check stays quiet until the pool changes again.
// A standing status message wins over the pool text. "Left third" is drop zone 0 in dropZoneAt.
// Clear is enabled only while the pool is not the built-in one.
void TickwrenMainView::updateSampleStatus()
{
    lastPoolStamp = processor->getPoolStamp();
    const auto pool = tw::ui::readPoolSummary (*processor);
    juce::String text;
    if (statusMessageTicks > 0)
        text = statusMessage;
    else if (pool.builtIn)
        text = "built-in hats: drop your samples or a folder on the left third of the window";
    else
        text = juce::String (pool.count) + (pool.count == 1 ? " sample loaded" : " samples loaded");
    statusLabel.setText (text, juce::dontSendNotification);
    clearButton.setEnabled (!pool.builtIn);
}

// Exactly one stutter rate knob and its lamp show, chosen by rateMode. The delay time knobs show
// only while sendTab is 1: the note knob with delaySync on and the ms knob with it off.
void TickwrenMainView::updateRateKnobs()
{
    const bool noteMode = tw::ui::parameterValue (*processor, "rateMode") > 0.5f;
    tempoLamp.setToggleState (!noteMode, juce::dontSendNotification);
    noteLamp.setToggleState (noteMode, juce::dontSendNotification);
    rateTempoKnob.setVisible (!noteMode);
    rateNoteKnob.setVisible (noteMode);

    const bool sync = tw::ui::parameterValue (*processor, "delaySync") > 0.5f;
    delayNoteKnob.setVisible (sendTab == 1 && sync);
    delayMsKnob.setVisible (sendTab == 1 && !sync);
}

// Mirrors the preview lamp and builds the transport line. While the host plays with preview off
// the text is empty, so the line stays blank.
void TickwrenMainView::updateTransportStatus()
{
    auto& p = *processor;
    const bool preview = p.previewTransport.load();
    if (previewLamp.getToggleState() != preview)
        previewLamp.setToggleState (preview, juce::dontSendNotification);

    // The tempo shows one decimal, so 120 BPM reads "120.0".
    const juce::String tempo (p.status.hostBpm.load(), 1);
    juce::String text;
    if (preview)
        text = "playing, " + tempo + " BPM";
    else if (!p.status.transportPlaying.load())
        text = "stopped, " + tempo + " BPM";
    if (text != transportText)
    {
        transportText = text;
        repaintArea (transportTextArea);
    }
}

// Builds the chain line by priority: a hold after an edit, then the entry now playing, a sequence
// waiting for the host, no sequence, and finally the current slot. A queued slot, the gate state
// and a recent save are added after that.
void TickwrenMainView::updateChainStatus()
{
    auto& p = *processor;
    const bool sequenceOn = tw::ui::parameterValue (p, "sequence") > 0.5f;
    if (chainLamp.getToggleState() != sequenceOn)
        chainLamp.setToggleState (sequenceOn, juce::dontSendNotification);

    const auto sequence = p.copySequence();
    // The count is clamped to maxEntries, so the entry index below stays inside the entries array.
    const int entries = juce::jlimit (0, Sequence::maxEntries, (int)sequence.count);
    const int entry = p.status.sequenceEntry.load();
    juce::String text;
    if (sequenceOn && p.requests.sequenceHold.load())
        text = "chain paused: you edited. Press chain to go on.";
    else if (sequenceOn && entries > 0 && entry >= 0 && entry < entries)
    {
        const auto& playing = sequence.entries[entry];
        const int bars = (int)Sequence::barsOf (playing);
        const int counted = p.status.sequenceBarInEntry.load();
        // The bar counter is 0-based. Below 0 it shows bar 1, and it never reads past the entry's
        // length. Entry 0 of 3 on slot 4, with counter 1 and 4 bars, gives "chain 1 of 3: slot 5,
        // bar 2 of 4".
        const int bar = counted < 0 ? 1 : juce::jmin (counted + 1, bars);
        text = "chain " + juce::String (entry + 1) + " of " + juce::String (entries) + ": slot " + juce::String (playing.slot + 1)
               + ", bar " + juce::String (bar) + " of " + juce::String (bars);
    }
    else if (sequenceOn && entries > 0)
        text = "chain: starts with the host";
    else if (sequenceOn)
        text = "chain: no sequence yet (set one in patterns)";
    else if (const int slot = p.status.currentSlot.load(); slot >= 0)
        text = "playing slot " + juce::String (slot + 1);

    if (const int queued = p.status.pendingSlot.load(); queued >= 0)
        appendPart (text, "slot " + juce::String (queued + 1) + " at the bar line");

    const int gateMode = juce::roundToInt (tw::ui::parameterValue (p, "gateMode"));
    // Gate modes 1 and 2 put the gate state in front of what was built, for example "gate open
    // (sync)   playing slot 2".
    if (gateMode == 1 || gateMode == 2)
    {
        juce::String gate = p.status.gateOpenStatus.load() ? "gate open" : "gate: play a note";
        gate << (gateMode == 1 ? " (retrigger)" : " (sync)");
        if (text.isNotEmpty())
            appendPart (gate, text);
        text = gate;
    }

    const juce::int64 saves = p.requests.saveResultCount.load();
    const auto now = tw::ui::editorMilliseconds();
    // A new save count opens a window of saveShownMs in which the save result is appended.
    if (saves != lastSaveCount)
    {
        lastSaveCount = saves;
        saveShownUntil = now + saveShownMs;
    }
    // The difference is taken as a 32-bit value, positive while now is before saveShownUntil; 0
    // means no save has been shown yet. A saved slot below 0 means no slot was free.
    if (saveShownUntil != 0 && (juce::int32)(saveShownUntil - now) > 0)
    {
        const int savedSlot = p.requests.saveResult.load();
        appendPart (text, savedSlot < 0 ? juce::String ("no empty slot to save to") : "saved to slot " + juce::String (savedSlot + 1));
    }

    // The chain line is repainted only when its text changed.
    if (text != chainText)
    {
        chainText = text;
        repaintArea (chainTextArea);
    }
}

// Greys two groups. Edit controls grey while a sequence runs unheld with entries, or while the
// current slot still matches a stored one; bypass controls grey while any step is drawn. Both
// conditions are worked out on each tick, but alphas are touched only when one of them changes,
// and greyStateKnown forces the first pass.
void TickwrenMainView::updateGreyedControls()
{
    auto& p = *processor;
    const int slot = p.status.currentSlot.load();
    const bool playing = (tw::ui::parameterValue (p, "sequence") > 0.5f && !p.requests.sequenceHold.load()
                          && p.copySequence().count > 0)
                         || (slot >= 0 && slot == p.findSlotMatchingCurrent());

    const Pattern pattern = p.getPattern();
    bool drawn = false;
    // A step counts as drawn when its drawnLevel is anything but 0.
    for (float level : pattern.drawnLevel)
        drawn = drawn || level != 0.0f;

    if (greyStateKnown && playing == sequenceGreyed && drawn == anyStepDrawn)
        return;
    sequenceGreyed = playing;
    anyStepDrawn = drawn;
    greyStateKnown = true;

    for (auto* control : editControls)
        setAlphaIfChanged (*control, playing ? 0.6f : 1.0f);
    if (drawn)
        for (auto* control : bypassControls)
            setAlphaIfChanged (*control, 89.0f / 255.0f);
    clearDrawingButton.setEnabled (drawn);
}

// A cut knob shows at full strength only when the EQ and its own switch are both on; otherwise it
// dims to 0.45. Its alpha is touched only when that lit state changes.
void TickwrenMainView::updateCutLamps()
{
    const bool eq = tw::ui::parameterValue (*processor, "eqOn") > 0.5f;
    const bool low = eq && tw::ui::parameterValue (*processor, "lowCutOn") > 0.5f;
    const bool high = eq && tw::ui::parameterValue (*processor, "highCutOn") > 0.5f;
    if (low != lowCutLit)
    {
        lowCutLit = low;
        setAlphaIfChanged (lowCutKnob, low ? 1.0f : 0.45f);
    }
    if (high != highCutLit)
    {
        highCutLit = high;
        setAlphaIfChanged (highCutKnob, high ? 1.0f : 0.45f);
    }
}
