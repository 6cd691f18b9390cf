#pragma once

#include "ui/pages/samples/SamplesOverlay.h"
#include "ui/pages/samples/SamplesPoolGesture.h"

#include "ui/controls/DragWell.h"
#include "ui/controls/LampButton.h"
#include "ui/controls/NoKeyTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

struct EnvelopeCurve;
struct PoolSample;
struct SampleSettings;

/** The lower panel of the samples page: the editor of the one selected sample
    (the page's selectedSample). Every control and every mouse edit of the
    waveform changes one field of that sample's settings through the processor;
    an edit that changes nothing leaves no undo step. */
class SamplesOverlay::Detail : public juce::Component
{
public:
    /** The owner page creates the panel with itself, owns it and outlives it. */
    explicit Detail (SamplesOverlay& owner);
    ~Detail() override;

    /** Loads the selected sample into the controls, rebuilds the peaks and repaints. */
    void refresh();

    void paint (juce::Graphics& g) override;
    void resized() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    // ---- the controls' edits: each reads its own control ---------------------------
    void setLevelTrim();
    void setWeight();
    void setSemitones();
    void setCents();
    void backToAutoLevel();
    void setInUse();
    void setTame();
    void setDecay();
    void setClip();
    void setLowCut();
    void setHighCut();
    void flattenEnvelope();
    /** A note menu result: 1 = the detected note, 1000 + n = MIDI note n by hand. */
    void setNote (int itemId);
    void playSelected();

    // ---- menus ---------------------------------------------------------------------
    juce::PopupMenu buildNoteMenu() const;
    juce::PopupMenu buildSectionMenu() const;
    void showNoteMenu();
    void showSectionMenu();
    /** What the note menu does with its result; holds only a weak reference to the panel. */
    std::function<void (int)> makeNoteMenuCallback();
    /** What the section menu does with its result, for the sample selected now. */
    std::function<void (int)> makeSectionMenuCallback();
    /** A section menu result for `sample` (the sample the menu was opened for). */
    void applySectionMenuResult (int itemId, int sample);

    // ---- the waveform and its envelope -------------------------------------------
    void buildWaveformPeaks();
    /** The selected sample's processed length in frames, at least 1. */
    int shownFrameCount() const;
    /** x of the start marker (the start frame that plays). */
    int startMarkerX() const;
    /** The rectangle the envelope's 0..1 square maps onto. */
    juce::Rectangle<int> envelopeArea() const;
    /** A panel position as (position 0..1, level 0..1) of the envelope. */
    juce::Point<float> toEnvelope (juce::Point<float> position) const;
    /** The envelope point within 8 px of the position (nearest; lower index on ties), or -1. */
    int pointAt (juce::Point<float> position) const;
    /** The segment whose curve passes within 6 px of the position, or -1. */
    int segmentAt (juce::Point<float> position) const;
    /** The panel position of envelope point i of the selected sample. */
    juce::Point<float> pointPosition (int point) const;

    void moveStartMarker (double proportion, int frameCount);
    void moveEnvelopePoint (int point, juce::Point<float> envelopePosition);
    void bendSegment (int segment, juce::Point<float> envelopePosition);
    void removeEnvelopePoint (int point);
    void straightenSegment (int segment);
    void resetStart();
    void addEnvelopePoint (juce::Point<float> envelopePosition);

    /** The bend that makes the segment pass through `level` at `fraction`, found
        by bisection over -1..1 (the segment's value grows with its bend). */
    static float solveBend (const EnvelopeCurve& curve, int segment, float fraction, float level);

    /** The level readout beside the "auto" lamp: its text and ink. */
    struct Readout
    {
        juce::String text;
        juce::Colour colour;
    };
    Readout levelReadout (int index) const;

    // ---- what the layout set (read by the page's tests and the painter) -----------
    juce::Rectangle<int> getWaveBox() const noexcept { return waveBox; }
    juce::Rectangle<int> getReadoutArea() const noexcept { return readoutArea; }
    juce::Rectangle<int> getHintArea() const noexcept { return hintArea; }
    const std::vector<float>& getPeaks() const noexcept { return peaks; }

    tw::ui::DragWell clipWell, lowCutWell, highCutWell;
    NoKeyTextButton flatButton;
    tw::ui::DragWell levelWell, weightWell, semitonesWell, centsWell;
    LampButton autoLamp, useLamp, tameLamp, decayLamp;
    NoKeyTextButton playButton, noteButton, sectionButton;

private:
    /** The selected pool index when it lies inside the pool, else -1. */
    int selectedIndex() const;
    const PoolSample* selectedPoolSample() const;
    bool readyForMouse (juce::Point<float> position) const;

    /** Copies the selected sample's settings, lets `change` edit the copy and
        writes it when it differs; the views refresh in every case. */
    void editSelected (const std::function<void (SampleSettings&)>& change);
    void updateFlatButton();

    void setUpWells();
    void setUpButtons();
    void layOutRows (juce::Rectangle<int> controlArea);

    void paintHeader (juce::Graphics& g, const PoolSample& sample, int index);
    void paintWave (juce::Graphics& g, const SampleSettings& settings);
    void paintStartMarker (juce::Graphics& g, const PoolSample& sample, int index);
    void paintEnvelope (juce::Graphics& g, const EnvelopeCurve& curve);
    void paintRowTitles (juce::Graphics& g);
    void paintReadout (juce::Graphics& g, int index);
    void updateHover (juce::Point<float> position);

    SamplesOverlay* owner;

    juce::Rectangle<int> waveBox, readoutArea, hintArea;
    std::array<int, 6> rowTops{};

    int hoverPoint = -1, hoverSegment = -1;
    int dragPoint = -1, dragSegment = -1;
    bool draggingStart = false;
    /** A well or waveform drag of the selected sample: the pool it started on. */
    SamplesPoolGesture gesture;

    std::vector<float> peaks;
    int peaksFrameCount = -1;
    int peaksSample = -1;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Detail)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Detail)
};
