/*
 * Draws the equaliser's response on a log-frequency, decibel plot and turns clicks, handles and
 * menus into edits of the processor's parameter tree. A timer tick reads the EQ settings and, only
 * when the bands or the rate changed, runs them through the graph's own `eqState` and rebuilds the
 * summed, filled and per-band paths. `resized` fixes `plotArea`, which every coordinate map and
 * path depends on, so paths are rebuilt there too. Edits go through the fx helpers as host
 * gestures, and the destructor closes any drag gestures still open and switches the analyser feed
 * off.
 */
#include "ui/pages/fx/EqGraph.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/controls/UserEdits.h"
#include "ui/pages/fx/ParameterEdits.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace
{
// A handle counts as hit when the pointer is within this many pixels of its centre.
constexpr float handleHitRadius = 13.0f;

// Out-of-range indices fold onto the first or last band rather than failing.
int clampBand (int band) noexcept { return juce::jlimit (0, EqGraph::numBands - 1, band); }
} // namespace

// `followSampleRate` runs before the first tick, so `eqState` is prepared at the display rate
// before any curve is drawn.
EqGraph::EqGraph (TickwrenAudioProcessor& owner)
    : processor (&owner),
      tree (owner.getParameterTree()),
      scratch ((size_t)SpectrumAnalyser::size, 0.0f)
{
    parameters.bind (tree);
    followSampleRate();
    // Every pixel is painted (the screen's round corners over the panel's
    // colour), so a window repainting the analyser paints nothing under it.
    setOpaque (true);
    startTimer (timerMs);
}

EqGraph::~EqGraph()
{
    stopTimer();
    // A page closed mid-drag (Escape, another page, the editor going) gets no
    // mouse-up: end the drag's gestures, or the host keeps them touched.
    if (draggedBand >= 0)
        gestureOnDraggedIds (false);
    // The audio thread copies its output only while somebody looks.
    storeAnalyserSwitch (false);
}

// Bands 0 to 4 have fixed names; cuts carry a slope id but no gain, the rest a gain but no slope,
// and an empty string marks the missing one. Any index from `firstBell` up builds names from a
// counter: `firstBell` gives "bell2On", "bell2Freq" and so on, the next band "bell3…".
EqGraph::BandIds EqGraph::bandParameterIds (int band)
{
    switch (clampBand (band))
    {
        case 0: return { "lowCutOn", "lowCut", {}, "lowCutQ", "lowCutSlope" };
        case 1: return { "lowShelfOn", "lowShelfFreq", "lowShelfGain", "lowShelfQ", {} };
        case 2: return { "midOn", "midFreq", "midGain", "midQ", {} };
        case 3: return { "highShelfOn", "highShelfFreq", "highShelfGain", "highShelfQ", {} };
        case 4: return { "highCutOn", "highCut", {}, "highCutQ", "highCutSlope" };
        default: break;
    }
    const auto base = "bell" + juce::String (clampBand (band) - firstBell + 2);
    return { base + "On", base + "Freq", base + "Gain", base + "Q", {} };
}

juce::String EqGraph::bandName (int band)
{
    static const char* const names[] = { "low cut", "low shelf", "mid", "high shelf", "high cut" };
    // Any index outside the fixed bands, negatives included, is called "bell".
    return band >= 0 && band < firstBell ? names[band] : "bell";
}

juce::Colour EqGraph::bandColour (int band) { return tw::ui::palette::bandColour (band); }

float EqGraph::valueOf (const juce::String& id, float fallback) const
{
    return tw::ui::fx::plainValueOf (tree, id, fallback);
}

// The on parameter is read as a plain value, and anything above 0.5 counts as on.
bool EqGraph::isBandOn (int band) const { return valueOf (bandParameterIds (band).on) > 0.5f; }

bool EqGraph::isBandVisible (int band) const
{
    if (band < 0 || band >= numBands)
        return false;
    // Fixed bands keep their handle even when switched off; bells show only while on.
    return band < firstBell || isBandOn (band);
}

void EqGraph::selectBand (int band)
{
    // Reselecting the current band does nothing, so `onBandSelected` fires only on a real change.
    if (band < 0 || band == selectedBand)
        return;
    selectedBand = band;
    repaint();
    if (onBandSelected)
        onBandSelected (band);
}

int EqGraph::countBellsOn() const
{
    int count = 0;
    for (int band = firstBell; band < numBands; ++band)
        count += isBandOn (band) ? 1 : 0;
    return count;
}

void EqGraph::setParameterValue (const juce::String& id, float plainValue)
{
    tw::ui::fx::setPlainValue (tree, id, plainValue);
}

void EqGraph::toggleBand (int band)
{
    const auto id = bandParameterIds (band).on;
    // One gesture flips the switch between 0 and 1 from its current value.
    tw::ui::fx::setPlainValueAsGesture (tree, id, valueOf (id) > 0.5f ? 0.0f : 1.0f);
    repaint();
}

void EqGraph::resetBand (int band)
{
    const auto ids = bandParameterIds (band);
    // The band's on switch is left alone; only its shape parameters go back to their defaults.
    for (const auto& id : { ids.frequency, ids.gain, ids.quality, ids.slope })
        tw::ui::fx::resetToDefaultAsGesture (tree, id);
    repaint();
}

void EqGraph::removeBell (int band)
{
    // Only bells can be removed; fixed bands can just be switched off.
    if (band < firstBell || band >= numBands)
        return;
    resetBand (band);
    tw::ui::fx::setPlainValueAsGesture (tree, bandParameterIds (band).on, 0.0f);
    if (hoveredBand == band)
        hoveredBand = -1;
    // A removed band cannot stay selected: the selection falls back to `midBand` and the listener
    // is told.
    if (selectedBand == band)
    {
        selectedBand = midBand;
        repaint();
        if (onBandSelected)
            onBandSelected (midBand);
    }
    repaint();
}

int EqGraph::addBell (float frequencyHz, float gainDb)
{
    int bell = -1;
    // Takes the lowest-numbered bell that is off; with every bell on, nothing changes and -1 is
    // returned.
    for (int band = firstBell; band < numBands && bell < 0; ++band)
        if (!isBandOn (band))
            bell = band;
    if (bell < 0)
        return -1;

    const auto ids = bandParameterIds (bell);
    juce::Array<juce::RangedAudioParameter*> opened;
    // Gestures open on all four parameters before any write and close after the last, so the host
    // sees each change as one gesture.
    for (const auto& id : { ids.on, ids.frequency, ids.gain, ids.quality })
        if (auto* parameter = tw::ui::fx::findParameter (tree, id))
        {
            parameter->beginChangeGesture();
            opened.add (parameter);
        }

    setParameterValue (ids.quality, 1.0f);
    // A frequency of zero or less means "no position": the frequency goes to its parameter's
    // default instead.
    if (frequencyHz > 0.0f)
        setParameterValue (ids.frequency, frequencyHz);
    else if (auto* frequency = tw::ui::fx::findParameter (tree, ids.frequency))
        frequency->setValueNotifyingHost (frequency->getDefaultValue());
    setParameterValue (ids.gain, gainDb);
    // The switch is written last, after the bell's shape is set.
    setParameterValue (ids.on, 1.0f);

    for (auto* parameter : opened)
        parameter->endChangeGesture();

    if (bell != selectedBand)
    {
        selectedBand = bell;
        repaint();
        if (onBandSelected)
            onBandSelected (bell);
    }
    repaint();
    return bell;
}

void EqGraph::addBellAt (juce::Point<float> position)
{
    const float frequency = frequencyAtX (position.x);
    // The gain under the click is clamped to ±18 dB, although the plot reaches ±24.
    addBell (frequency, juce::jlimit (-18.0f, 18.0f, dbAtY (position.y)));
}

// ---- coordinate maps -------------------------------------------------------------

float EqGraph::frequencyAtX (float x) const noexcept
{
    // `t` is clamped, so clicks left or right of the plot give 20 Hz or 20 kHz; the width floor of
    // 1 avoids dividing by zero before layout. A click at the plot's middle gives t = 0.5, 20 ×
    // √1000 ≈ 632 Hz.
    const float t = juce::jlimit (0.0f, 1.0f, (x - plotArea.getX()) / juce::jmax (plotArea.getWidth(), 1.0f));
    return 20.0f * std::pow (1000.0f, t);
}

float EqGraph::xAtFrequency (float frequency) const noexcept
{
    // The inverse of `frequencyAtX`, unclamped: 1 kHz lands at log 50 / log 1000 ≈ 0.566 of the
    // width.
    return plotArea.getX() + plotArea.getWidth() * std::log (frequency / 20.0f) / std::log (1000.0f);
}

float EqGraph::yAtDb (float db) const noexcept
{
    const float half = plotArea.getHeight() * 0.5f;
    // +24 dB maps to the plot's top and -24 to its bottom; the ±1.1 clamp lets a curve run at most
    // a tenth of half the height past either edge.
    return plotArea.getY() + half - juce::jlimit (-1.1f, 1.1f, db / 24.0f) * half;
}

float EqGraph::dbAtY (float y) const noexcept
{
    const float half = plotArea.getHeight() * 0.5f;
    // Unclamped inverse of `yAtDb`: the plot's top edge reads +24 dB, its centre 0.
    return (half + plotArea.getY() - y) / juce::jmax (half, 1.0f) * 24.0f;
}

juce::Point<float> EqGraph::handlePosition (int band) const
{
    const auto ids = bandParameterIds (band);
    const float frequency = valueOf (ids.frequency, 1000.0f);
    const float x = xAtFrequency (frequency);
    // A cut has no gain: its handle rides on its own curve, so it follows the resonance.
    const float db = isCut (band) ? (float)eqState.bandResponseDb (band, frequency) : valueOf (ids.gain);
    return { x, yAtDb (db) };
}

int EqGraph::bandAt (juce::Point<float> position) const
{
    int best = -1;
    float bestDistance = handleHitRadius;
    // Picks the nearest visible handle inside the hit radius, or -1 when none is that close.
    for (int band = 0; band < numBands; ++band)
    {
        if (!isBandVisible (band))
            continue;
        const float distance = handlePosition (band).getDistanceFrom (position);
        if (distance < bestDistance) // strict: on a tie the lower index stays
        {
            bestDistance = distance;
            best = band;
        }
    }
    return best;
}

// ---- curves ----------------------------------------------------------------------

void EqGraph::repaintFromTick (juce::Rectangle<int> area)
{
    // Records the areas the tick itself asked to repaint; the list is cleared at the start of
    // every tick.
    tickRepaintArea.add (area);
    repaint (area);
}

bool EqGraph::followSampleRate()
{
    // The same filter designs give another response at another rate, so the
    // drawing filters follow the rate the audio was prepared with, however
    // often the host prepares again while the graph is open.
    const double rate = sampleRateForDisplay();
    // An unchanged rate returns false, so `tick` forces no curve refresh.
    if (rate == drawnRate)
        return false;
    drawnRate = rate;
    eqState.prepare (rate);
    return true;
}

void EqGraph::tick()
{
    tickRepaintArea.clear();
    if (followSampleRate())
        refreshPending = true;
    const auto settings = parameters.readEqSettings();
    // Curves are recomputed only on a pending refresh or a change to the EQ switch or the bands,
    // not on every tick.
    if (refreshPending || settings.eqOn != lastSettings.eqOn || settings.bands != lastSettings.bands)
    {
        auto preview = settings;
        preview.eqOn = true; // the curve stays drawn while the equaliser is off
        preview.compUp = 0.0f;
        preview.clipOn = false;
        preview.width = 1.0f;
        float left = 0.0f, right = 0.0f;
        // One sample of silence goes through `processPreview` with compression, clipping and width
        // set neutral, before `rebuildPaths` reads `eqState`'s responses.
        eqState.processPreview (&left, &right, 1, preview);
        lastSettings = settings;
        refreshPending = false;
        ++curveRefreshes;
        rebuildPaths();
        repaintFromTick (getLocalBounds());
    }
    updateAnalyserSwitch();
    // The analyser switch is updated every tick, but samples are pulled only while it is on.
    if (analyserOn)
        pullAnalyserSamples();
}

void EqGraph::refreshCurves()
{
    // Forces the next tick's rebuild even if no setting changed, then runs that tick at once.
    refreshPending = true;
    tick();
}

void EqGraph::resized()
{
    // The plot keeps 36 px on each side and 10 px at the top. For example, 400 × 200 gives a plot
    // at (36, 10), 328 × 168.
    const float w = (float)juce::jmax (getWidth() - 72, 0);
    const float h = (float)juce::jmax (juce::jmax (getHeight() - 20, 0) - 12, 0);
    plotArea = { 36.0f, 10.0f, w, h };
    rebuildPaths();
    trace = traceOfLevels();
}

void EqGraph::rebuildPaths()
{
    ++pathVersion;
    sumPath.clear();
    fillPath.clear();
    for (auto& path : bandPaths)
        path.clear();

    const float w = plotArea.getWidth();
    // One point per two pixels, with at least two segments: w = 328 gives 164 segments, or 165
    // points.
    int points = (int)w / 2;
    if (points < 3)
        points = 2;

    for (int i = 0; i <= points; ++i)
    {
        // Points are spaced evenly on the log axis from 20 Hz to 20 kHz, matching `xAtFrequency`.
        const double f = 20.0 * std::pow (1000.0, (double)i / points);
        const float x = plotArea.getX() + (float)i * w / (float)points;
        const float total = yAtDb ((float)eqState.responseDb (f));
        if (i == 0)
            sumPath.startNewSubPath (x, total);
        else
            sumPath.lineTo (x, total);

        for (int band = 0; band < numBands; ++band)
        {
            const float y = yAtDb ((float)eqState.bandResponseDb (band, f));
            if (i == 0)
                bandPaths[(size_t)band].startNewSubPath (x, y);
            else
                bandPaths[(size_t)band].lineTo (x, y);
        }
    }

    // The fill is the summed curve closed down to the 0 dB line.
    fillPath = sumPath;
    fillPath.lineTo (plotArea.getRight(), plotArea.getCentreY());
    fillPath.lineTo (plotArea.getX(), plotArea.getCentreY());
    fillPath.closeSubPath();
}

// ---- band menu -------------------------------------------------------------------

juce::PopupMenu EqGraph::buildBandMenu (int band) const
{
    juce::PopupMenu menu;
    menu.addSectionHeader (juce::String (band + 1) + " " + bandName (band));
    // Fixed bands get an On tick (item 1); bells get Remove (item 3) instead.
    if (band < firstBell)
        menu.addItem (1, "On", true, isBandOn (band));
    else
        menu.addItem (3, "Remove this bell");

    const auto ids = bandParameterIds (band);
    if (ids.slope.isNotEmpty())
    {
        // Slope items take ids 10 to 15, and the rounded slope parameter is read as an index into
        // this list.
        static const char* const slopes[] = { "6", "12", "18", "24", "36", "48" };
        const int current = juce::roundToInt (valueOf (ids.slope));
        juce::PopupMenu slopeMenu;
        for (int i = 0; i < 6; ++i)
            slopeMenu.addItem (10 + i, juce::String (slopes[i]) + " dB/oct", true, i == current);
        menu.addSubMenu ("Slope", slopeMenu);
    }
    menu.addItem (2, "Reset this band");
    return menu;
}

void EqGraph::showBandMenu (int band)
{
    tw::ui::showMenuForUser (buildBandMenu (band),
                             juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (
                                 juce::Rectangle<int> (1, 1) + juce::Desktop::getMousePosition()),
                             *this, *processor, [this, band] (int result) { applyBandMenuResult (band, result); });
}

void EqGraph::applyBandMenuResult (int band, int result)
{
    if (result == 1)
        toggleBand (band);
    else if (result == 2)
        resetBand (band);
    else if (result == 3)
        removeBell (band);
    else if (result >= 10)
    {
        // The slope index is written back as the plain value `result - 10`.
        tw::ui::fx::setPlainValueAsGesture (tree, bandParameterIds (band).slope, (float)(result - 10));
        repaint();
    }
}

juce::PopupMenu EqGraph::buildEmptyPlotMenu() const
{
    juce::PopupMenu menu;
    // The item is greyed out while as many bells are on as `EqSettings::numBells`.
    menu.addItem (1, "Add a bell here", countBellsOn() < EqSettings::numBells);
    return menu;
}
