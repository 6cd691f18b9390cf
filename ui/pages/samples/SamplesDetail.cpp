/*
 * Shows and edits the settings of the pool sample selected on the samples page. The constructor
 * builds the wells from one table and wires the lamps and buttons to setters. refresh copies the
 * stored settings into the controls without notifications, so showing a value does not write it
 * back. Each user change goes through a setter into editSelected, which writes through
 * owner->editSamples and records the write on `gesture`; drags bracket `gesture` with begin and
 * end. The selection is checked against the pool under the processor's message lock on every use,
 * and an index of -1 hides every child.
 */
#include "ui/pages/samples/SamplesDetail.h"

#include "core/TickwrenAudioProcessor.h"
#include "samples/SamplePool.h"

#include <algorithm>
#include <cmath>

namespace
{
juce::String signedInteger (double value, const char* unit)
{
    // The cast truncates toward zero: 2.7 gives "+2 st", and -0.5 gives "0 st" with no sign.
    const int whole = (int) value;
    return (whole > 0 ? "+" : "") + juce::String (whole) + unit;
}

bool envelopeIsShaped (const EnvelopeCurve& curve)
{
    // More than two points always counts as shaped. Otherwise any level under 0.9999 does, so flat
    // means at most two points, all at full level.
    if (curve.count > 2)
        return true;
    // The count is clamped before indexing, so a bad count never reads past the level array.
    for (int i = 0; i < std::clamp ((int) curve.count, 0, EnvelopeCurve::maxPoints); ++i)
        if (curve.level[i] < 0.9999f)
            return true;
    return false;
}

/** A lamp keeps its size; a box narrower than that centres it on the box's middle. */
juce::Rectangle<int> lampBox (juce::Rectangle<int> box, int rowTop, int rowHeight, int width)
{
    // The lamp keeps its width and a 22 px height, centred on the box's middle and the row's
    // middle. In a box narrower than the lamp, it spills out on both sides.
    return juce::Rectangle<int> (width, 22).withCentre ({ box.getCentreX(), rowTop + rowHeight / 2 });
}
} // namespace

SamplesOverlay::Detail::Detail (SamplesOverlay& ownerPage)
    : autoLamp ("auto", true), useLamp ("use", true), tameLamp ("tame", true), decayLamp ("decay", true),
      owner (&ownerPage), gesture (*ownerPage.processor)
{
    setUpWells();
    setUpButtons();

    for (auto* child : std::initializer_list<juce::Component*> { &clipWell, &lowCutWell, &highCutWell, &flatButton,
                                                                 &levelWell, &weightWell, &semitonesWell, &centsWell,
                                                                 &autoLamp, &useLamp, &tameLamp, &decayLamp,
                                                                 &playButton, &noteButton, &sectionButton })
        addAndMakeVisible (child);
}

SamplesOverlay::Detail::~Detail() = default;

void SamplesOverlay::Detail::setUpWells()
{
    struct WellSetup
    {
        tw::ui::DragWell& well;
        juce::NormalisableRange<double> range;
        // When non-zero, the well is skewed so that this value sits at the middle of its travel.
        double skewMidPoint; // 0 = linear
        std::function<juce::String (double)> text;
        const char* tooltip;
        // The member setter called on every value change of this well.
        void (Detail::*setter)();
    };

    // Readout examples: weight 0.37 gives "37 %". Clip shows "clip off" above -0.25 dB, so only 0
    // reads as off. Low cut reads off below 20.5 Hz, which is its 20 Hz floor, and high cut reads
    // off above 19990 Hz, its 20000 Hz ceiling.
    const WellSetup setups[] = {
        { levelWell, { -24.0, 12.0, 0.1 }, 0.0, [] (double v) { return SamplesOverlay::decibelText ((float) v); },
          "The level trim. With Autolevel on it follows the suggestion until you move it.", &Detail::setLevelTrim },
        { weightWell, { 0.0, 1.0, 0.01 }, 0.0, [] (double v) { return juce::String (juce::roundToInt (v * 100.0)) + " %"; },
          "How often it is picked (0 behaves like off).", &Detail::setWeight },
        { semitonesWell, { -24.0, 24.0, 1.0 }, 0.0, [] (double v) { return signedInteger (v, " st"); }, "",
          &Detail::setSemitones },
        { centsWell, { -100.0, 100.0, 1.0 }, 0.0, [] (double v) { return signedInteger (v, " ct"); }, "",
          &Detail::setCents },
        { clipWell, { -24.0, 0.0, 0.5 }, 0.0,
          [] (double v) { return v > -0.25 ? juce::String ("clip off") : "clip " + juce::String (v, 1) + " dB"; },
          "Transient clipper: the hit's peak chopped off this far under it (a hard clip), so a spiky attack sits back "
          "and the sample can play louder. 0: off.",
          &Detail::setClip },
        { lowCutWell, { 20.0, 2000.0, 1.0 }, 200.0,
          [] (double v)
          { return v < 20.5 ? juce::String ("low cut off") : "low cut " + juce::String (juce::roundToInt (v)) + " Hz"; },
          "This sample's low cut (12 dB/oct): its thump or rumble out. All the way left: off.", &Detail::setLowCut },
        { highCutWell, { 1000.0, 20000.0, 10.0 }, 6000.0,
          [] (double v)
          { return v > 19990.0 ? juce::String ("high cut off") : "high cut " + juce::String (v / 1000.0, 1) + " kHz"; },
          "This sample's high cut (12 dB/oct): a sharp top softened. All the way right: off.", &Detail::setHighCut },
    };

    for (const auto& setup : setups)
    {
        auto range = setup.range;
        if (setup.skewMidPoint > 0.0)
            range.setSkewForCentre (setup.skewMidPoint);
        SamplesOverlay::styleWell (setup.well);
        setup.well.textFromValueFunction = setup.text;
        setup.well.setNormalisableRange (range);
        setup.well.setTooltip (setup.tooltip);
        // Each well keeps its own setter, captured by value, so one loop can wire all seven.
        setup.well.onValueChange = [this, setter = setup.setter] { (this->*setter)(); };
        // The drag start and end bracket one gesture, so editSelected can tell which writes belong
        // to the same drag.
        setup.well.onDragStart = [this] { gesture.begin(); };
        setup.well.onDragEnd = [this] { gesture.end(); };
        // This formats the readout before any refresh has set a value.
        setup.well.updateText();
    }
}

void SamplesOverlay::Detail::setUpButtons()
{
    autoLamp.setTooltip ("Back to Autolevel's suggestion.");
    tameLamp.setTooltip ("Allow peak taming (up to Max taming), so a spiky sample can reach the target loudness.");
    decayLamp.setTooltip ("Decay: on (at first), the decay knobs shorten it (closed, open or snare, by its section); "
                          "off, it plays to its end. A new hat still chokes a hat, as choke says; snares are never "
                          "choked by hats.");
    autoLamp.onClick = [this] { backToAutoLevel(); };
    useLamp.onClick = [this] { setInUse(); };
    tameLamp.onClick = [this] { setTame(); };
    decayLamp.onClick = [this] { setDecay(); };

    flatButton.setButtonText ("flat");
    flatButton.setTooltip ("The envelope back to flat (no change to the sample).");
    flatButton.onClick = [this] { flattenEnvelope(); };

    playButton.setButtonText ("play");
    playButton.setTooltip ("Hear it as set.");
    playButton.onClick = [this] { playSelected(); };

    noteButton.setTooltip ("The sample's note (detected; often none on noisy hats). Click to set it by hand.");
    noteButton.onClick = [this] { showNoteMenu(); };

    sectionButton.setTooltip ("Its section (18: closed hats, open hats, snares; or drag its row to another section) "
                              "and its job: the main open hat (every offbeat open hat plays it) or the pedal (the "
                              "pedal knob plays it).");
    sectionButton.onClick = [this] { showSectionMenu(); };
}

// ---- selection ---------------------------------------------------------------------

int SamplesOverlay::Detail::selectedIndex() const
{
    // The pool and its size are read under the lock. A missing pool or an index no longer in the
    // pool gives -1.
    const juce::ScopedLock sl (owner->processor->getMessageLock());
    const auto* pool = owner->processor->getPool();
    const int index = owner->selectedSample;
    return pool != nullptr && index >= 0 && index < pool->size() ? index : -1;
}

const PoolSample* SamplesOverlay::Detail::selectedPoolSample() const
{
    // juce::CriticalSection is re-entrant, so selectedIndex can lock again inside this hold. The
    // index check and the lookup therefore see the same pool.
    const juce::ScopedLock sl (owner->processor->getMessageLock());
    const int index = selectedIndex();
    return index >= 0 ? owner->processor->getPool()->samples[(size_t) index].get() : nullptr;
}

// ---- refresh -----------------------------------------------------------------------

void SamplesOverlay::Detail::refresh()
{
    const int index = selectedIndex();
    // With no selection every child is hidden. The readouts and peaks below are still refreshed.
    for (auto* child : getChildren())
        child->setVisible (index >= 0);

    if (index >= 0)
    {
        const auto& settings = owner->settingsOf (index);
        const auto& analysis = owner->analysisOf (index);
        // Values are set without notification, so refresh never triggers the setters and never
        // writes back to the processor.
        const auto quiet = juce::dontSendNotification;

        // The level well shows the owner's shownLevelTrim, not the stored trimDb field.
        levelWell.setValue (owner->shownLevelTrim (index), quiet);
        weightWell.setValue (settings.weight, quiet);
        semitonesWell.setValue (settings.semis, quiet);
        centsWell.setValue (settings.cents, quiet);
        // Two lamps are inverted: "auto" is lit when the trim is not manual, and "use" is lit when
        // the sample is not muted.
        autoLamp.setToggleState (! settings.manualTrim, quiet);
        useLamp.setToggleState (! settings.mute, quiet);
        tameLamp.setToggleState (settings.tame, quiet);
        decayLamp.setToggleState (settings.decay, quiet);

        // A note of 0 or more was set by hand and is marked " *". Otherwise the analysed note is
        // shown.
        const bool noteByHand = settings.note >= 0;
        noteButton.setButtonText (SamplesOverlay::noteText (noteByHand ? (float) settings.note : analysis.note)
                                  + (noteByHand ? " *" : ""));

        static const char* const sectionNames[] = { "closed hat", "open hat", "snare" };
        // The section is clamped to 0..2, so an out-of-range value still indexes a real name.
        juce::String sectionText = sectionNames[std::clamp ((int) settings.section, 0, 2)];
        if (settings.role == tw::core::roleMainOpen)
            sectionText << ", main open";
        else if (settings.role == tw::core::rolePedal)
            sectionText << ", pedal";
        sectionButton.setButtonText (sectionText);

        clipWell.setValue (settings.clipDb, quiet);
        lowCutWell.setValue (settings.lowCut, quiet);
        highCutWell.setValue (settings.highCut, quiet);
        updateFlatButton();
    }

    for (auto* well : { &levelWell, &weightWell, &semitonesWell, &centsWell, &clipWell, &lowCutWell, &highCutWell })
        well->updateText();
    buildWaveformPeaks();
    repaint();
}

void SamplesOverlay::Detail::updateFlatButton()
{
    const int index = selectedIndex();
    flatButton.setEnabled (index >= 0 && envelopeIsShaped (owner->settingsOf (index).envelope));
}

// ---- layout ------------------------------------------------------------------------

void SamplesOverlay::Detail::resized()
{
    const auto inner = getLocalBounds().reduced (12, 10);
    const int W = inner.getWidth();
    const int H = inner.getHeight();

    // The waveform box is anchored at (12, 44). Its width is the least of W, W/2 + 60 and 564, and
    // its height the least of H - 34 and 150, never below 0. Example: W = 900 gives a width of
    // min(900, 510, 564) = 510.
    waveBox = { 12, 44, std::max (0, std::min ({ W, W / 2 + 60, 564 })), std::max (0, std::min (H - 34, 150)) };

    // The control column starts at the waveform's right edge, clamped to the inner area, then
    // skips 24 + 64 px.
    auto right = inner.withLeft (std::min (inner.getRight(), waveBox.getRight()));
    right.removeFromLeft (24);
    right.removeFromLeft (64);
    layOutRows (right);

    // The peaks are rebuilt because the waveform box may have changed size.
    buildWaveformPeaks();
}

void SamplesOverlay::Detail::layOutRows (juce::Rectangle<int> area)
{
    std::array<juce::Rectangle<int>, 6> rows;
    for (size_t r = 0; r < rows.size(); ++r)
    {
        // Six rows, each 26 px tall with 8 px between them. Each row top is kept in rowTops.
        rows[r] = area.removeFromTop (26);
        rowTops[r] = rows[r].getY();
        area.removeFromTop (8);
    }
    // The controls are inset 1 px top and bottom, so they are 24 px tall inside a 26 px row.
    const auto controlsOf = [] (juce::Rectangle<int> row) { return row.withTrimmedTop (1).withTrimmedBottom (1); };

    // level: well, "auto", then the readout over the rest of the row
    auto level = controlsOf (rows[0]);
    levelWell.setBounds (level.removeFromLeft (110));
    level.removeFromLeft (8);
    autoLamp.setBounds (lampBox (level.removeFromLeft (70), rows[0].getY(), rows[0].getHeight(), 70));
    level.removeFromLeft (8);
    // The readout takes the rest of the row at full row height.
    readoutArea = level.withY (rows[0].getY()).withHeight (rows[0].getHeight());

    weightWell.setBounds (controlsOf (rows[1]).removeFromLeft (188));

    auto tune = controlsOf (rows[2]);
    semitonesWell.setBounds (tune.removeFromLeft (70));
    tune.removeFromLeft (8);
    centsWell.setBounds (tune.removeFromLeft (70));
    tune.removeFromLeft (8);
    noteButton.setBounds (tune.removeFromLeft (100));

    auto shape = controlsOf (rows[3]);
    for (auto* well : { &clipWell, &lowCutWell, &highCutWell })
    {
        well->setBounds (shape.removeFromLeft (150));
        shape.removeFromLeft (8);
    }

    auto envelope = controlsOf (rows[4]);
    flatButton.setBounds (envelope.removeFromLeft (60));
    envelope.removeFromLeft (10);
    hintArea = envelope.withY (rows[4].getY()).withHeight (rows[4].getHeight());

    const auto& optionsRow = rows[5];
    auto options = controlsOf (optionsRow);
    // The "use" lamp sits at the row's left, in a box up to 70 px wide.
    useLamp.setBounds (lampBox (options.withWidth (std::min (70, options.getWidth())), optionsRow.getY(),
                                optionsRow.getHeight(), 70));
    // The remaining options start under the cents well so the columns line up, clamped to the
    // row's span.
    options.setLeft (std::min (options.getRight(), std::max (options.getX(), centsWell.getX())));
    tameLamp.setBounds (lampBox (options.removeFromLeft (76), optionsRow.getY(), optionsRow.getHeight(), 76));
    options.removeFromLeft (8);
    decayLamp.setBounds (lampBox (options.removeFromLeft (100), optionsRow.getY(), optionsRow.getHeight(), 100));
    options.removeFromLeft (8);
    playButton.setBounds (options.removeFromLeft (60));
    options.removeFromLeft (8);
    sectionButton.setBounds (options.removeFromLeft (150));
}

// ---- the edit path -----------------------------------------------------------------

void SamplesOverlay::Detail::editSelected (const std::function<void (SampleSettings&)>& change)
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    // A drag that began on another pool would write into whichever sample now
    // has its index: it writes nothing more, and the panel shows what is stored.
    if (gesture.isUnderWay() && ! gesture.holds())
    {
        refresh();
        return;
    }

    // The page's write path: the processor stores (and takes an undo step)
    // only when the record differs; the list, overview and this panel refresh.
    owner->editSamples ({ index }, change);
    gesture.wrote();
    // Only the owner's selection bar area is repainted here; this panel repaints itself below.
    owner->repaint (owner->getSelectionBarArea());
    updateFlatButton();
    repaint();
}

void SamplesOverlay::Detail::setLevelTrim()
{
    // Moving the level well marks the trim as manual. backToAutoLevel clears that flag.
    editSelected ([v = (float) levelWell.getValue()] (SampleSettings& s) { s.trimDb = v; s.manualTrim = true; });
}

void SamplesOverlay::Detail::setWeight()
{
    editSelected ([v = (float) weightWell.getValue()] (SampleSettings& s) { s.weight = v; });
}

void SamplesOverlay::Detail::setSemitones()
{
    // The int cast truncates; the wells step in whole units, so the values are already whole.
    editSelected ([v = (int) semitonesWell.getValue()] (SampleSettings& s) { s.semis = v; });
}

void SamplesOverlay::Detail::setCents()
{
    editSelected ([v = (int) centsWell.getValue()] (SampleSettings& s) { s.cents = v; });
}

void SamplesOverlay::Detail::backToAutoLevel()
{
    editSelected ([] (SampleSettings& s) { s.manualTrim = false; });
}

void SamplesOverlay::Detail::setInUse()
{
    // A lit "use" lamp means the sample is not muted.
    editSelected ([lit = useLamp.getToggleState()] (SampleSettings& s) { s.mute = ! lit; });
}

void SamplesOverlay::Detail::setTame()
{
    editSelected ([lit = tameLamp.getToggleState()] (SampleSettings& s) { s.tame = lit; });
}

void SamplesOverlay::Detail::setDecay()
{
    editSelected ([lit = decayLamp.getToggleState()] (SampleSettings& s) { s.decay = lit; });
}

void SamplesOverlay::Detail::setClip()
{
    editSelected ([v = (float) clipWell.getValue()] (SampleSettings& s) { s.clipDb = v; });
}

void SamplesOverlay::Detail::setLowCut()
{
    editSelected ([v = (float) lowCutWell.getValue()] (SampleSettings& s) { s.lowCut = v; });
}

void SamplesOverlay::Detail::setHighCut()
{
    editSelected ([v = (float) highCutWell.getValue()] (SampleSettings& s) { s.highCut = v; });
}

void SamplesOverlay::Detail::flattenEnvelope()
{
    editSelected ([] (SampleSettings& s) { s.envelope = EnvelopeCurve(); });
}

void SamplesOverlay::Detail::setNote (int itemId)
{
    // Only the menu's own ids name a note; anything else is not a choice.
    const bool detected = itemId == 1;
    // Id 1 means use the detected note (stored as -1). Ids 1000–1127 map to notes 0–127, so 1060
    // stores 60.
    const bool byHand = itemId >= 1000 && itemId <= 1127;
    if (! detected && ! byHand)
        return;
    editSelected ([note = detected ? -1 : itemId - 1000] (SampleSettings& s) { s.note = note; });
}

void SamplesOverlay::Detail::playSelected()
{
    const int index = selectedIndex();
    // Nothing plays when there is no valid selection.
    if (index >= 0)
        owner->processor->previewSample (index);
}
