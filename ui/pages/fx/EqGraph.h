#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "core/ParameterTable.h"
#include "fx/EqDynamics.h"
#include "ui/look/CachedLayer.h"
#include "ui/pages/fx/SpectrumAnalyser.h"

#include <array>
#include <functional>
#include <utility>
#include <vector>

class TickwrenAudioProcessor;

/** The EQ page's large graph: the summed response of the equaliser, a thin
    curve per band and eleven numbered handles on a log-frequency, +-24 dB
    plot, with the live spectrum of the output behind it.

    The curves come from an EqDynamics of the graph's own, fed the settings the
    audio reads at the rate the processor last prepared with, so every curve
    is the response of the very filters the audio runs; they are redesigned
    only when a band setting or that rate changes. The graph
    edits the parameters directly, always inside host gestures. */
class EqGraph : public juce::Component, public juce::SettableTooltipClient, private juce::Timer
{
public:
    static constexpr int numBands = EqSettings::numBands;
    static constexpr int firstBell = EqSettings::firstBellBand;
    static constexpr int midBand = EqSettings::midBand;
    static constexpr int numSpectrumBins = SpectrumAnalyser::numBins;
    static constexpr int timerMs = 33;

    /** The five parameter ids of a band; absent ones are empty. */
    struct BandIds
    {
        juce::String on, frequency, gain, quality, slope;
    };

    explicit EqGraph (TickwrenAudioProcessor& processor);
    ~EqGraph() override;

    static BandIds bandParameterIds (int band);
    static juce::String bandName (int band);
    static juce::Colour bandColour (int band);
    static bool isCut (int band) noexcept { return band == EqSettings::lowCutBand || band == EqSettings::highCutBand; }

    /** Main bands always; bells while switched on. */
    bool isBandVisible (int band) const;
    bool isBandOn (int band) const;

    /** Selects a band, repaints and reports it, when it differs. */
    void selectBand (int band);
    /** Switches on the first free bell; its index, or -1 when all six are on. */
    int addBell (float frequencyHz, float gainDb);
    int countBellsOn() const;
    void toggleBand (int band);
    void resetBand (int band);
    void removeBell (int band);
    void addBellAt (juce::Point<float> position);
    /** Plain write with host notification and no gesture of its own. */
    void setParameterValue (const juce::String& id, float plainValue);

    /** The band menu as it would open now (built afresh each time). */
    juce::PopupMenu buildBandMenu (int band) const;
    void showBandMenu (int band);
    void applyBandMenuResult (int band, int result);
    /** The menu of a right-click on the empty plot. */
    juce::PopupMenu buildEmptyPlotMenu() const;

    // Coordinate maps over plotArea.
    float frequencyAtX (float x) const noexcept;
    float xAtFrequency (float frequency) const noexcept;
    float yAtDb (float db) const noexcept;
    float dbAtY (float y) const noexcept;
    juce::Point<float> handlePosition (int band) const;
    /** The visible band whose handle is nearest (under 13 px), or -1. */
    int bandAt (juce::Point<float> position) const;

    /** What the 33 ms timer does; public so callers that drive time themselves
        (tests, benchmarks) can tick it. */
    void tick();
    /** Redesigns the drawing filters and rebuilds the curves now. */
    void refreshCurves();

    // Analyser.
    void pullAnalyserSamples();
    bool isAnalyserOn() const noexcept { return analyserOn; }
    /** Held level in dB of FFT bin k (1..2047). */
    float spectrumAt (int bin) const noexcept { return analyser.levelAt (bin); }
    const juce::Path& getSumPath() const noexcept { return sumPath; }
    /** The curve's recomputations so far (each a filter redesign). */
    int getCurveRefreshCount() const noexcept { return curveRefreshes; }
    /** What the last tick asked to have repainted (empty when nothing changed). */
    const juce::RectangleList<int>& getTickRepaintArea() const noexcept { return tickRepaintArea; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    int selectedBand = midBand;
    int hoveredBand = -1;
    int draggedBand = -1;
    std::function<void (int)> onBandSelected;
    juce::Rectangle<float> plotArea;

private:
    void timerCallback() override { tick(); }
    void rebuildPaths();
    void updateAnalyserSwitch();
    void storeAnalyserSwitch (bool wanted);
    float valueOf (const juce::String& id, float fallback = 0.0f) const;
    double sampleRateForDisplay() const;
    /** Prepares the drawing filters again when the audio's rate moved; true then. */
    bool followSampleRate();

    void repaintFromTick (juce::Rectangle<int> area);
    /** The analyser trace's y for every second pixel across the plot. */
    std::vector<float> traceOfLevels() const;
    void repaintChangedTrace (const std::vector<float>& before);

    void paintBackground (juce::Graphics& g) const;
    void paintGrid (juce::Graphics& g) const;
    void paintAnalyserScale (juce::Graphics& g) const;
    void paintAnalyser (juce::Graphics& g) const;
    void paintForeground (juce::Graphics& g) const;
    void paintCurves (juce::Graphics& g) const;
    void paintHandles (juce::Graphics& g) const;
    void paintInfoBox (juce::Graphics& g) const;
    juce::String infoText (int band) const;

    void beginDrag (int band);
    void endDrag();
    void gestureOnDraggedIds (bool begin);

    TickwrenAudioProcessor* processor;
    juce::AudioProcessorValueTreeState& tree;
    ParameterTable parameters;
    EqDynamics eqState;
    double drawnRate = 0.0; // the rate eqState was prepared with
    EqSettings lastSettings;
    bool refreshPending = true;
    int curveRefreshes = 0;
    int pathVersion = 0;

    juce::Path sumPath, fillPath;
    std::array<juce::Path, numBands> bandPaths;

    juce::Point<float> dragStart;
    float dragStartQ = 1.0f;
    // The band the first press of a possible double-click switched on (-1: none).
    int bandSwitchedOnByPress = -1;

    bool analyserOn = false;
    SpectrumAnalyser analyser;
    std::vector<float> scratch;
    std::vector<float> trace;
    mutable std::vector<std::pair<int, int>> traceBins; // first and last FFT bin of each trace point
    mutable double traceBinsRate = 0.0;
    mutable float traceBinsWidth = -1.0f;
    juce::uint32 lastTickMs = 0;
    juce::RectangleList<int> tickRepaintArea;

    // The plot's still part over the analyser: curves, handles and texts.
    tw::ui::CachedLayer curveLayer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqGraph)
};
