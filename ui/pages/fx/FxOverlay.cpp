/*
 * Builds and drives one full-window effect page. The mode is fixed at construction and picks
 * either the EQ controls or the clipper controls. The constructor makes the shared buttons and all
 * five band lamps, then one build function binds only its mode's controls to parameters in the
 * processor's tree. A 50 ms timer calls tick, which rebuilds the band and bell texts or the
 * clipper's drawn values from the tree and repaints only the areas whose cached values changed.
 * Clicks on the band and bell rectangles, which layout stores, select bands in the shared graph or
 * remove bells.
 */
#include "ui/pages/fx/FxOverlay.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/look/Palette.h"
#include "ui/pages/fx/EqGraph.h"
#include "ui/pages/fx/ParameterEdits.h"

namespace
{
// Captions for the five main band lamps, indexed by band 0 to 4; the constructor reads one entry
// per band up to numMainBands, so this array must keep at least that many entries.
const char* const bandCaptions[] = { "1 low cut", "2 low shelf", "3 mid", "4 high shelf", "5 high cut" };
} // namespace

FxOverlay::FxOverlay (TickwrenAudioProcessor& owner, int pageMode)
    : driveKnob ("drive", tw::ui::palette::red, "0", "+18"),
      curveKnob ("curve", tw::ui::palette::red, "soft", "hard"),
      outputKnob ("output", tw::ui::palette::red, "-24", "+12"),
      processor (&owner),
      mode (pageMode == clipperMode ? clipperMode : eqMode)
{
    closeButton.setButtonText ("close");
    resetButton.setButtonText ("reset");
    addBellButton.setButtonText ("+ bell");
    addAndMakeVisible (closeButton);
    addAndMakeVisible (resetButton);
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    resetButton.onClick = [this] { resetParameters(); };
    resetButton.setTooltip (mode == eqMode ? "The EQ back to flat: every band off and back where it starts, the extra bells gone."
                                           : "The clipper back to where it starts (off).");

    // Every band lamp is created in both modes, so bandLamps holds no null entry even on the
    // clipper page, but only buildEqPage makes the lamps visible and binds them.
    for (int band = 0; band < numMainBands; ++band)
        bandLamps[(size_t)band] = std::make_unique<LampButton> (bandCaptions[band], true);

    if (mode == eqMode)
        buildEqPage();
    else
        buildClipperPage();

    // Focus lets keyPressed receive Escape and the page letter.
    setWantsKeyboardFocus (true);
    // The timer starts after the build, so the first tick on the EQ page already finds graph set.
    startTimer (timerMs);
}

FxOverlay::~FxOverlay()
{
    // The timer stops first so no tick runs during teardown; clearing the bindings here, in the
    // body, releases them before any member control is destroyed.
    stopTimer();
    sliderAttachments.clear();
    buttonAttachments.clear();
    comboAttachments.clear();
}

void FxOverlay::bindLamp (LampButton& lamp, const juce::String& id, const juce::String& tooltip)
{
    addAndMakeVisible (lamp);
    // An empty tooltip leaves whatever tooltip the lamp already has.
    if (!tooltip.isEmpty())
        lamp.setTooltip (tooltip);
    // With an unknown or empty id the lamp is still shown but left unbound.
    if (tw::ui::fx::findParameter (processor->getParameterTree(), id) != nullptr)
        buttonAttachments.push_back (std::make_unique<tw::ui::ButtonBinding> (processor->getParameterTree(), id, lamp));
}

void FxOverlay::bindKnob (Knob& knob, const juce::String& id, const juce::String& tooltip)
{
    addAndMakeVisible (knob);
    auto& slider = knob.getSlider();
    slider.setTooltip (tooltip);
    if (auto* parameter = tw::ui::fx::findParameter (processor->getParameterTree(), id))
    {
        sliderAttachments.push_back (std::make_unique<tw::ui::SliderBinding> (processor->getParameterTree(), id, slider));
        // The default comes back normalised, so it is converted to the plain units the slider
        // works in; alt plus double-click returns the knob to it.
        slider.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()),
                                          juce::ModifierKeys::altModifier);
    }
    // Runs whether or not a binding was made, so the knob updates from its slider as it now
    // stands.
    knob.sliderValueChanged();
}

void FxOverlay::bindSlopeBox (juce::ComboBox& box, const juce::String& id)
{
    // Item ids start at 1 because a combo box keeps 0 for no selection: id 1 is "6 dB/oct" and id
    // 6 is "48 dB/oct".
    for (int i = 0; i < 6; ++i)
        box.addItem (juce::String (juce::StringArray { "6", "12", "18", "24", "36", "48" }[i]) + " dB/oct", i + 1);
    box.setTooltip ("The cut's slope.");
    // The box takes no keyboard focus, so keys keep reaching the overlay.
    box.setWantsKeyboardFocus (false);
    addAndMakeVisible (box);
    if (tw::ui::fx::findParameter (processor->getParameterTree(), id) != nullptr)
        comboAttachments.push_back (std::make_unique<tw::ui::ComboBoxBinding> (processor->getParameterTree(), id, box));
}

void FxOverlay::buildEqPage()
{
    bindLamp (eqLamp, "eqOn", "The EQ on or bypassed (every band at once).");
    bindLamp (analyserLamp, "analyser", "The spectrum of what leaves Skitterly, behind the EQ curve.");

    // The graph exists only in EQ mode; on the clipper page graph stays null, which is why tick,
    // mouseDown and paint check the mode before touching it.
    graph = std::make_unique<EqGraph> (*processor);
    graph->setTooltip ("Drag a numbered handle: frequency left and right, gain up and down (on a cut: its Q). Wheel: Q. "
                       "Double-click: band on/off. Right-click: slope, reset. Shift: fine.\n"
                       "Double-click empty space: a new bell there (6 to 11); double-click a bell to remove it.");
    // Repainting the whole overlay lets the band-button highlight and the bell strip follow the
    // graph's selection.
    graph->onBandSelected = [this] (int) { repaint(); };
    addAndMakeVisible (*graph);

    for (int band = 0; band < numMainBands; ++band)
        bindLamp (*bandLamps[(size_t)band], EqGraph::bandParameterIds (band).on, {});
    bindSlopeBox (lowCutSlopeBox, "lowCutSlope");
    bindSlopeBox (highCutSlopeBox, "highCutSlope");

    addBellButton.setTooltip ("Another bell (up to six more). Or double-click the graph where you want one. "
                              "Double-click or right-click a bell's handle to remove it.");
    addBellButton.onClick = [this]
    {
        // Repaints at once instead of waiting for the next tick.
        graph->addBell (-1.0f, 0.0f);
        repaint();
    };
    addAndMakeVisible (addBellButton);
}

void FxOverlay::buildClipperPage()
{
    bindKnob (driveKnob, "clipDrive", "How hard the clipper is driven.");
    bindKnob (curveKnob, "clipCurve",
              "The clipper's knee: soft rounds peaks off (warmer), hard cuts them flat (louder, edgier).");
    bindKnob (outputKnob, "clipOut", "The clipper's output level.");
    bindLamp (clipLamp, "clipOn", "The clipper: catches peaks at -0.1 dBFS, with anti-aliasing.");
    bindLamp (autoLamp, "clipAuto",
              "Auto gain: brings the clipped level back to the level that went in, so drive changes the sound, not "
              "the loudness. Output trims on top.");
    bindLamp (hqLamp, "clipHq",
              "High quality: the clipper at 4x as well as anti-aliased, for heavy drive on bright hats. No latency. "
              "Also in options -> Clipper quality.");
}

juce::StringArray FxOverlay::resetIdsFor (int pageMode)
{
    // clipHq is not in this list, so reset leaves the quality switch as it is.
    if (pageMode == clipperMode)
        return { "clipOn", "clipDrive", "clipCurve", "clipOut", "clipAuto" };

    juce::StringArray ids { "eqOn",          "lowCutOn",      "lowCut",        "lowCutSlope",  "lowCutQ",
                            "lowShelfOn",    "lowShelfFreq",  "lowShelfGain",  "lowShelfQ",    "midOn",
                            "midFreq",       "midGain",       "midQ",          "highShelfOn",  "highShelfFreq",
                            "highShelfGain", "highShelfQ",    "highCutOn",     "highCut",      "highCutSlope",
                            "highCutQ" };
    // Adds four ids for each of bells 2 to 7, from "bell2On" to "bell7Q": 24 ids after the 21
    // fixed ones, 45 in all for the EQ.
    for (int n = 2; n <= 7; ++n)
        for (const char* suffix : { "On", "Freq", "Gain", "Q" })
            ids.add ("bell" + juce::String (n) + suffix);
    return ids;
}

void FxOverlay::resetParameters()
{
    // Each id is reset in its own gesture; an id the tree lacks is skipped.
    for (const auto& id : resetIdsFor (mode))
        tw::ui::fx::resetToDefaultAsGesture (processor->getParameterTree(), id);
}

// ---- timer -----------------------------------------------------------------------

void FxOverlay::tick()
{
    if (mode == eqMode)
        tickEq();
    else
        tickClipper();
}

void FxOverlay::tickEq()
{
    auto& tree = processor->getParameterTree();
    // A function-local static, built on the first call; its band order must match bandButtons and
    // bandTexts.
    static const std::array<juce::StringArray, numMainBands> textIds {
        juce::StringArray { "lowCut", "lowCutQ" },
        juce::StringArray { "lowShelfFreq", "lowShelfGain", "lowShelfQ" },
        juce::StringArray { "midFreq", "midGain", "midQ" },
        juce::StringArray { "highShelfFreq", "highShelfGain", "highShelfQ" },
        juce::StringArray { "highCut", "highCutQ" },
    };
    for (int band = 0; band < numMainBands; ++band)
    {
        juce::StringArray parts;
        for (const auto& id : textIds[(size_t)band])
            parts.add (tw::ui::fx::valueTextOf (tree, id));
        auto text = parts.joinIntoString ("  ");
        // Only a changed text causes a repaint, and only of that band's rectangle, which keeps the
        // 50 ms tick cheap.
        if (text != bandTexts[(size_t)band])
        {
            bandTexts[(size_t)band] = std::move (text);
            repaint (bandButtons[(size_t)band]);
        }
    }

    const int count = graph->countBellsOn();
    const int selected = graph->selectedBand;
    juce::String line;
    // A selected bell that is on shows its own frequency, gain and Q, labelled selected + 1
    // because labels count from one; otherwise the line gives the number of bells on, or a hint
    // when none are.
    if (selected >= EqGraph::firstBell && selected < EqGraph::numBands && graph->isBandOn (selected))
    {
        const auto ids = EqGraph::bandParameterIds (selected);
        line << juce::String (selected + 1) << " bell  " << tw::ui::fx::valueTextOf (tree, ids.frequency) << "  "
             << tw::ui::fx::valueTextOf (tree, ids.gain) << "  " << tw::ui::fx::valueTextOf (tree, ids.quality);
    }
    else if (count > 0)
        line << juce::String (count) << (count == 1 ? " more bell" : " more bells");
    else
        line = "double-click the graph for a bell";

    // Adding stops once all six bell slots are on.
    addBellButton.setEnabled (count < numBells);

    // Count and selection are compared as well as the line: while a bell is selected the line
    // ignores the count, yet paintEq draws one dot per bell that is on. The -1 and -2 starting
    // values never match, so the first tick always paints the strip.
    if (line != bellLine || count != shownBellCount || selected != shownSelection)
    {
        bellLine = line;
        shownBellCount = count;
        shownSelection = selected;
        repaint (bellStrip);
    }
}

void FxOverlay::tickClipper()
{
    auto& tree = processor->getParameterTree();
    const bool on = tw::ui::fx::isSwitchOn (tree, "clipOn");
    // controlsLit starts true, so the first tick changes alpha only when the clipper is off.
    if (on != controlsLit)
    {
        controlsLit = on;
        // clipLamp and hqLamp are left at full alpha, so they stay bright while the clipper is
        // off.
        for (juce::Component* c : { (juce::Component*)&driveKnob, (juce::Component*)&curveKnob,
                                    (juce::Component*)&outputKnob, (juce::Component*)&autoLamp })
            c->setAlpha (on ? 1.0f : 0.5f);
    }

    const float drive = tw::ui::fx::plainValueOf (tree, "clipDrive");
    const float curve = tw::ui::fx::plainValueOf (tree, "clipCurve");
    const float onValue = on ? 1.0f : 0.0f;
    // Only these three values feed paintCurveBox. They start at -1, and onValue is only ever 0 or
    // 1, so the first tick always repaints the box.
    if (drive != drawnDrive || curve != drawnCurve || onValue != drawnOn)
    {
        drawnDrive = drive;
        drawnCurve = curve;
        drawnOn = onValue;
        repaint (curveBox);
    }
}

// ---- mouse and keys --------------------------------------------------------------

void FxOverlay::selectBandFromPage (int band)
{
    // Does nothing for the band already selected; otherwise it sets the graph's selection directly
    // and calls the same onBandSelected the graph would call.
    if (band != graph->selectedBand)
    {
        graph->selectedBand = band;
        graph->repaint();
        if (graph->onBandSelected)
            graph->onBandSelected (band);
    }
}

void FxOverlay::mouseDown (const juce::MouseEvent& e)
{
    // Only the EQ page has band and bell rectangles, and graph is null otherwise.
    if (mode != eqMode)
        return;

    const auto p = e.getPosition();
    // Band buttons are checked before bell slots, and the first hit returns.
    for (int band = 0; band < numMainBands; ++band)
        if (bandButtons[(size_t)band].contains (p))
        {
            selectBandFromPage (band);
            repaint();
            return;
        }

    for (int i = 0; i < numBells; ++i)
        if (bellButtons[(size_t)i].contains (p))
        {
            const int bell = EqGraph::firstBell + i;
            // An empty slot, whose bell is off, ignores the click, just as paintEq draws nothing
            // there.
            if (!graph->isBandOn (bell))
                return;
            // A popup-menu click (right-click) removes the bell; any other click selects it.
            if (e.mods.isPopupMenu())
                graph->removeBell (bell);
            else
                selectBandFromPage (bell);
            repaint();
            return;
        }
}

bool FxOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
    // Besides Escape, the page's own letter closes it: e for the EQ, c for the clipper.
    const auto letter = mode == eqMode ? 'e' : 'c';
    const auto isLetter = [&key] (int lower)
    {
        // Both the key code and the typed character are checked, each in lower and upper case, so
        // 'e' also matches a code or character of 'E'.
        const int upper = lower - 'a' + 'A';
        const int code = key.getKeyCode();
        const auto typed = (int)key.getTextCharacter();
        return code == lower || code == upper || typed == lower || typed == upper;
    };
    const bool pageKey = plain && isLetter (letter);
    // Escape closes whatever modifiers are held; only the letter has to be plain.
    if (key.getKeyCode() == juce::KeyPress::escapeKey || pageKey)
    {
        if (onClose)
            onClose();
        // The key is consumed even when no onClose is set.
        return true;
    }
    return false;
}
