// The options menu and the knobs' context menus. Every menu is built afresh
// at each opening, so ticks and sliders show the present values; parameter
// items act at once and keep the menu open, plain items close it and come
// back, later, as an id. A knob's handler returns true when it took the
// right click, so the knob itself never moves.

#include "ui/editor/TickwrenMainView.h"

#include "core/ParameterTextReaders.h"
#include "core/TickwrenAudioProcessor.h"
#include "pattern/StyleNames.h"
#include "ui/editor/MainViewMenuShowing.h"
#include "ui/editor/ParameterResets.h"
#include "ui/editor/ParameterWrites.h"

namespace
{
// The window scales offered. windowSizes[i] gets id firstWindowSizeId + i, so the ids run 30 to
// 35.
constexpr float windowSizes[] = { 0.6f, 0.75f, 0.9f, 1.0f, 1.25f, 1.5f };
constexpr int firstWindowSizeId = 30;
// Plain items that come back as results. No parameter item in a menu holding them uses 3 or 9, so
// either result can only mean these items.
constexpr int aboutId = 3;
constexpr int resetId = 9;

// One voice's parameter ids, indexed 0 closed hats, 1 open hats, 2 snare, matching the menu
// headers.
struct VoiceIds
{
    const char* pitch;
    const char* lowCut;
    const char* highCut;
    const char* followsPitch;
    const char* decayCurve;
    const char* gate;
    const char* gateNext;
};

// The closed voice has no followsPitch id. makeToneMenu reads that id only for voices above 0, so
// the null is never passed on.
constexpr VoiceIds voiceIds[] = {
    { "closedPitch", "closedLowCut", "closedHighCut", nullptr, "closedDecayCurve", "closedGate", "closedGateNext" },
    { "openPitch", "openLowCut", "openHighCut", "openFollowsPitch", "openDecayCurve", "openGate", "openGateNext" },
    { "snarePitch", "snareLowCut", "snareHighCut", "snareFollowsPitch", "snareDecayCurve", "snareGate",
      "snareGateNext" },
};

const VoiceIds& idsOf (int voice)
{
    // Clamped, so any voice number picks a row: -1 gives the closed hats and 7 gives the snare.
    return voiceIds[juce::jlimit (0, 2, voice)];
}

juce::String noteName (int note)
{
    static const char* const pitchClasses[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Notes outside 0..127 give an empty name. Otherwise the octave is note / 12 - 2, so 36 reads
    // C1, 60 reads C3 and 63 reads D#3.
    if (note < 0 || note > 127)
        return {};
    return juce::String (pitchClasses[note % 12]) + juce::String (note / 12 - 2);
}

juce::String windowSizeText (float size)
{
    // The scale as a percentage plus the window size it gives from 1360 x 776. For example, 0.75
    // reads "75 %  (1020 x 582)".
    return juce::String (juce::roundToInt (size * 100.0f)) + " %  (" +
           juce::String (juce::roundToInt (size * 1360.0f)) + " x " + juce::String (juce::roundToInt (size * 776.0f)) +
           ")";
}

/** Parameter items, tracked so the view can detach them when it goes. */
void addToggle (juce::PopupMenu& menu, tw::ui::ParameterItemTracker& items, juce::AudioProcessorValueTreeState& state,
                int id, const juce::String& parameterId, const juce::String& text)
{
    // Added as a custom component with the text as its name, with no submenu, and registered with
    // the tracker.
    menu.addCustomItem (id, items.track (tw::ui::makeToggleItem (state, parameterId, text)), nullptr, text);
}

void addChoice (juce::PopupMenu& menu, tw::ui::ParameterItemTracker& items, juce::AudioProcessorValueTreeState& state,
                int id, const juce::String& parameterId, int index, const juce::String& text)
{
    menu.addCustomItem (id, items.track (tw::ui::makeChoiceItem (state, parameterId, index, text)), nullptr, text);
}

void addSlider (juce::PopupMenu& menu, tw::ui::ParameterItemTracker& items, juce::AudioProcessorValueTreeState& state,
                int id, const juce::String& parameterId, const juce::String& label)
{
    menu.addCustomItem (id, items.track (std::make_unique<tw::ui::SliderItem> (state, parameterId, label)), nullptr,
                        label);
}
} // namespace

// ---- shared item builders --------------------------------------------------------------

void TickwrenMainView::addNoteMapItem (juce::PopupMenu& menu, int note, const juce::String& text)
{
    // Id -1, disabled and unticked, so the line only shows a mapping and cannot be chosen, e.g.
    // "C1 (36): roll".
    menu.addItem (-1, noteName (note) + " (" + juce::String (note) + "): " + text, false, false);
}

void TickwrenMainView::addPitchModeItems (juce::PopupMenu& menu)
{
    static const char* const texts[] = {
        "Tape: pitch and length together, like a sampler",
        "Keep length: pitch only, the hit keeps its length and level",
        "Bright: for hats, keeps their top end and level, even far up",
        "Granular: small grains, the hit's shape kept; grainy far out",
        "Transient: the stick's attack as it was, the ring pitched",
        "Frequency shift: every partial moved by the same Hz: metallic, clangy",
        "Noise resynthesis: the hat rebuilt as noise: smooth, airy, no phasing",
    };
    auto& state = processor->getParameterTree();
    // Seven choices, one per text, with ids 60 to 66 for pitchMode indices 0 to 6.
    for (int index = 0; index < 7; ++index)
        addChoice (menu, menuItems, state, 60 + index, "pitchMode", index, texts[index]);
}

void TickwrenMainView::addSmootherItems (juce::PopupMenu& menu)
{
    auto& state = processor->getParameterTree();
    auto toggle = [&] (int id, const char* parameterId, const char* text)
    { addToggle (menu, menuItems, state, id, parameterId, text); };
    // Ids 70 to 73 are the same in the options submenu and in the smooth knob's menu.
    toggle (70, "smoothBand", "Dynamic high band: the top turned down only where it jumps out (no latency)");
    toggle (71, "smoothAttack", "Softer high-end attacks: the click of each hit rounded up top (no latency)");
    toggle (72, "smoothResonance", "Resonance smoothing: ringing peaks pulled back (256 samples of latency)");
    menu.addSeparator();
    toggle (73, "smoothSnare", "Smooth the snare too (else the hats only)");
}

void TickwrenMainView::addFillItems (juce::PopupMenu& menu)
{
    auto& state = processor->getParameterTree();
    menu.addSectionHeader ("the fill's hats");
    // Ids run 83, 80, 81, 82 in the order shown, not sorted by id.
    addSlider (menu, menuItems, state, 83, "fillRatchetWeight", "ratchets");
    menu.addSectionHeader ("the snare in fills");
    addToggle (menu, menuItems, state, 80, "snareFills", "Snares in fills");
    addSlider (menu, menuItems, state, 81, "snareFillWeight", "how many");
    addToggle (menu, menuItems, state, 82, "snareFillRatchets", "Fill snares ratchet too (as the fill's hats)");
}

// ---- options menu ----------------------------------------------------------------------

juce::PopupMenu TickwrenMainView::makeOptionsMenu()
{
    auto& state = processor->getParameterTree();
    // Both helpers add to whichever menu or submenu is passed and register each item with
    // menuItems.
    auto toggle = [&] (juce::PopupMenu& menu, int id, const char* parameterId, const char* text)
    { addToggle (menu, menuItems, state, id, parameterId, text); };
    auto choice = [&] (juce::PopupMenu& menu, int id, const char* parameterId, int index, const char* text)
    { addChoice (menu, menuItems, state, id, parameterId, index, text); };

    juce::PopupMenu menu;
    // A plain item: choosing it closes the menu and comes back as aboutId.
    menu.addItem (aboutId, "About Skitterly");
    menu.addSeparator();

    juce::PopupMenu notes;
    toggle (notes, 10, "midiControl", "Notes control Skitterly");
    notes.addSeparator();
    addNoteMapItem (notes, 36, "roll");
    addNoteMapItem (notes, 37, "mutate");
    // Notes 38 to 44 recall styles by index note - 38, so 38 is style 0 and 44 is style 6.
    for (int note = 38; note <= 44; ++note)
        addNoteMapItem (notes, note, juce::String ("style ") + tw::core::getStyleName (note - 38));
    addNoteMapItem (notes, 45, "a fill");
    addNoteMapItem (notes, 46, "save (the first empty slot; held with a slot note: that slot)");
    addNoteMapItem (notes, 47, "the next style (all of them, Disco to Hip-hop too)");
    // One line covers notes 48 to 63, the sixteen slots.
    addNoteMapItem (notes, 48, "to " + noteName (63) + " (" + juce::String (63) + "): slots 1 to 16");
    notes.addSeparator();
    toggle (notes, 12, "noteSlots", "Slot notes recall slots");
    menu.addSubMenu ("Incoming MIDI notes", notes);

    juce::PopupMenu gate;
    choice (gate, 20, "gateMode", 0, "Off: the pattern follows the host");
    choice (gate, 21, "gateMode", 1, "Retrigger: a note starts it from the first step");
    choice (gate, 22, "gateMode", 2, "Sync: a note lets it play, in time with the host");
    menu.addSubMenu ("MIDI gate (notes play the pattern)", gate);

    toggle (menu, 11, "editPauses", "Editing the main screen pauses the pattern sequence");
    toggle (menu, 13, "emptyPool", "Allow an empty sample pool (else the factory kit comes back)");

    // The two tick items capture the processor pointer. Their tick reads the shared atomic, and a
    // click sets the opposite of its present value through the processor.
    auto* p = processor;
    const juce::String dragText ("Drag the samples page's value bars up and down (else sideways)");
    menu.addCustomItem (14,
                        menuItems.track (std::make_unique<tw::ui::TickItem> (
                            dragText, [] { return tw::ui::verticalDragOn.load(); },
                            [p] { p->setVerticalDrag (!tw::ui::verticalDragOn.load()); }, false)),
                        nullptr, dragText);
    const juce::String tipsText ("Show tooltips");
    menu.addCustomItem (16,
                        menuItems.track (std::make_unique<tw::ui::TickItem> (
                            tipsText, [] { return tw::ui::tooltipsShown.load(); },
                            [p] { p->setTooltipsShown (!tw::ui::tooltipsShown.load()); }, false)),
                        nullptr, tipsText);
    menu.addSeparator();

    juce::PopupMenu pitch;
    addPitchModeItems (pitch);
    menu.addSubMenu ("Pitch algorithm", pitch);

    juce::PopupMenu clipper;
    choice (clipper, 43, "clipHq", 0, "Standard: anti-aliased (ADAA), the lightest");
    choice (clipper, 44, "clipHq", 1, "High: also at 4x, for heavy drive on bright hats");
    menu.addSubMenu ("Clipper quality", clipper);

    juce::PopupMenu smoother;
    addSmootherItems (smoother);
    menu.addSubMenu ("High smoother (the smooth knob)", smoother);
    menu.addSeparator();

    juce::PopupMenu fills;
    addFillItems (fills);
    menu.addSubMenu ("Fills: ratchets, the snare", fills);
    toggle (menu, 15, "snareGlitches", "Glitches on the snare too");
    menu.addSeparator();

    juce::PopupMenu sizes;
    const float scale = processor->getEditorScale();
    // Sizes are enabled only when a scale handler exists. An entry is ticked when the present
    // scale is within 0.005 of it, so 1.2501 ticks 125 %.
    for (int i = 0; i < 6; ++i)
        sizes.addItem (firstWindowSizeId + i, windowSizeText (windowSizes[i]), onScaleChosen != nullptr,
                       std::abs (scale - windowSizes[i]) < 0.005f);
    menu.addSubMenu ("Window size", sizes);
    return menu;
}

void TickwrenMainView::showOptionsMenu()
{
    tw::ui::showMainViewMenu (*this, makeOptionsMenu(), optionsButton,
                              [] (TickwrenMainView& v, int id) { v.handleOptionsMenuResult (id); });
}

void TickwrenMainView::handleOptionsMenuResult (int id)
{
    if (id == aboutId)
    {
        showAboutBox();
        return;
    }
    // Any id outside 30 to 35, such as a parameter item's, gives an index outside 0..5 and is
    // ignored; 33 gives index 3, the 100 % size.
    const int index = id - firstWindowSizeId;
    if (index < 0 || index >= 6 || onScaleChosen == nullptr)
        return;
    // The editor resizes itself: never inside the menu's own callback.
    const float size = windowSizes[index];
    // The SafePointer lets the queued call see whether the view still exists. If the view is gone
    // or the handler was cleared, nothing happens.
    juce::Component::SafePointer<TickwrenMainView> self (this);
    juce::MessageManager::callAsync (
        [self, size]
        {
            if (auto* view = self.getComponent(); view != nullptr && view->onScaleChosen)
                view->onScaleChosen (size);
        });
}

// ---- knob menus ------------------------------------------------------------------------

juce::PopupMenu TickwrenMainView::makeToneMenu (int voice)
{
    // Clamped because voice also indexes headers directly.
    voice = juce::jlimit (0, 2, voice);
    const auto& ids = idsOf (voice);
    auto& state = processor->getParameterTree();
    static const char* const headers[] = { "the closed hats' tone (and the pedal's)",
                                           "the open hats' tone (offbeat and the rest)", "the snare's tone" };
    juce::PopupMenu menu;
    menu.addSectionHeader (headers[voice]);
    // Ids 1 to 3 are the sliders, 4 the follows-pitch toggle and 5 the snare's glitch toggle;
    // resetId 9 is the only plain item.
    const std::pair<const char*, const char*> sliders[] = { { ids.pitch, "pitch" },
                                                            { ids.lowCut, "low cut" },
                                                            { ids.highCut, "high cut" } };
    int id = 1;
    for (auto& [parameterId, label] : sliders)
        addSlider (menu, menuItems, state, id++, parameterId, label);
    if (voice > 0)
    {
        const char* text = voice == 1 ? "Moved by the pitch knob too (all open hats)" : "Moved by the pitch knob too";
        addToggle (menu, menuItems, state, 4, ids.followsPitch, text);
    }
    if (voice == 2)
        addToggle (menu, menuItems, state, 5, "snareGlitches", "Glitches on the snare too");
    menu.addSeparator();
    menu.addItem (resetId, "Back to as they are (0 st, no cuts)");
    return menu;
}

bool TickwrenMainView::showToneMenu (int voice, juce::Component* control)
{
    MiniFader* faders[] = { &closedFader, &openFader, &snareFader };
    // The menu opens at the clicked control when one is given, otherwise at the voice's fader,
    // with voice clamped to 0..2.
    auto& at = control != nullptr ? *control : static_cast<juce::Component&> (*faders[juce::jlimit (0, 2, voice)]);
    tw::ui::showMainViewMenu (*this, makeToneMenu (voice), at,
                              [voice] (TickwrenMainView& v, int id) { v.handleToneMenuResult (voice, id); });
    // Always true, so the right click counts as taken.
    return true;
}

void TickwrenMainView::handleToneMenuResult (int voice, int id)
{
    // Only the reset item acts here, because the parameter items have already acted from inside
    // the menu.
    if (id != resetId)
        return;
    const auto& ids = idsOf (voice);
    // Reset covers pitch and both cuts only; the follows-pitch and glitch toggles keep their
    // state.
    for (const char* parameterId : { ids.pitch, ids.lowCut, ids.highCut })
        tw::ui::resetParameter (*processor, parameterId);
}

juce::PopupMenu TickwrenMainView::makeDecayMenu (int voice)
{
    voice = juce::jlimit (0, 2, voice);
    const auto& ids = idsOf (voice);
    auto& state = processor->getParameterTree();
    static const char* const headers[] = { "the closed hats' decay", "the open hats' decay", "the snare's decay" };
    juce::PopupMenu menu;
    menu.addSectionHeader (headers[voice]);
    // Slider id 1, toggles 2 and 3, reset 9. The header after it captions the curve's range rather
    // than starting a group.
    addSlider (menu, menuItems, state, 1, ids.decayCurve, "curve");
    menu.addSectionHeader ("exponential (a pluck) - straight - held, then dropped");
    menu.addSeparator();
    const char* gateText = "Gate: full level, then cut; the knob sets how much of the step";
    addToggle (menu, menuItems, state, 2, ids.gate, gateText);
    const char* nextText = voice == 2 ? "The gate at full reaches the next snare (else one step)"
                                      : "The gate at full reaches the next hat (else one step)";
    addToggle (menu, menuItems, state, 3, ids.gateNext, nextText);
    menu.addSeparator();
    menu.addItem (resetId, "Back to as it was (exponential, no gate)");
    return menu;
}

bool TickwrenMainView::showDecayMenu (Knob& knob, int voice)
{
    // Clamped once and captured, so the result handler works on the same voice the menu showed.
    const int v = juce::jlimit (0, 2, voice);
    tw::ui::showMainViewMenu (*this, makeDecayMenu (v), knob,
                              [v] (TickwrenMainView& view, int id) { view.handleDecayMenuResult (v, id); });
    return true;
}

void TickwrenMainView::handleDecayMenuResult (int voice, int id)
{
    if (id != resetId)
        return;
    const auto& ids = idsOf (voice);
    // Only the curve, gate and gate-next parameters are reset; the knob's own decay time is
    // untouched.
    for (const char* parameterId : { ids.decayCurve, ids.gate, ids.gateNext })
        tw::ui::resetParameter (*processor, parameterId);
}

juce::PopupMenu TickwrenMainView::makeFillMenu()
{
    juce::PopupMenu menu;
    addFillItems (menu);
    return menu;
}

bool TickwrenMainView::showFillMenu()
{
    // The fill, glitch, smoother and pitch menus hold parameter items only, so they pass no result
    // handler.
    tw::ui::showMainViewMenu (*this, makeFillMenu(), fillAmountKnob, nullptr);
    return true;
}

juce::PopupMenu TickwrenMainView::makeGlitchMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("glitches");
    addToggle (menu, menuItems, processor->getParameterTree(), 1, "snareGlitches", "On the snare too");
    return menu;
}

bool TickwrenMainView::showGlitchMenu()
{
    tw::ui::showMainViewMenu (*this, makeGlitchMenu(), glitchKnob, nullptr);
    return true;
}

juce::PopupMenu TickwrenMainView::makeSmootherMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("the smoother's parts");
    addSmootherItems (menu);
    return menu;
}

bool TickwrenMainView::showSmootherMenu()
{
    tw::ui::showMainViewMenu (*this, makeSmootherMenu(), smoothKnob, nullptr);
    return true;
}

juce::PopupMenu TickwrenMainView::makePitchMenu()
{
    auto& state = processor->getParameterTree();
    juce::PopupMenu menu;
    menu.addSectionHeader ("pitch algorithm");
    addPitchModeItems (menu);
    menu.addSectionHeader ("what the pitch knob moves (closed hats always)");
    // These 80 and 81 share their ids with the fill items, but the two sets never sit in the same
    // menu and no result handler reads them.
    addToggle (menu, menuItems, state, 80, "openFollowsPitch", "Open hats (offbeat too)");
    addToggle (menu, menuItems, state, 81, "snareFollowsPitch", "Snare");
    return menu;
}

bool TickwrenMainView::showPitchMenu()
{
    tw::ui::showMainViewMenu (*this, makePitchMenu(), pitchKnob, nullptr);
    return true;
}

// ---- the decay knobs' gate texts -------------------------------------------------------

namespace
{
/** The slider of a voice's decay knob: its travel (skew included) is what the
    gate's percentage measures. */
juce::Slider& decaySliderOf (const TickwrenMainView& view, int voice)
{
    // Clamped index. The const_cast hands back a mutable slider from a const view so the const
    // text functions can use it.
    const Knob* const knobs[] = { &view.closedDecayKnob, &view.openDecayKnob, &view.snareDecayKnob };
    return const_cast<Knob*> (knobs[juce::jlimit (0, 2, voice)])->getSlider();
}
} // namespace

juce::String TickwrenMainView::decayTextFromValue (int voice, double value,
                                                   const std::function<juce::String (double)>& plain) const
{
    const int v = juce::jlimit (0, 2, voice);
    // With the gate on (its parameter above 0.5), the value shows as its share of the slider's
    // travel, skew included. A value three quarters along reads "gate 75 %", whatever time it
    // stands for.
    if (tw::ui::parameterValue (*processor, idsOf (v).gate) > 0.5f)
        return "gate " +
               juce::String (juce::roundToInt (decaySliderOf (*this, v).valueToProportionOfLength (value) * 100.0)) +
               " %";
    // With the gate off, the caller's formatter is used if given, otherwise the value rounded to
    // whole ms, e.g. 249.6 reads "250 ms".
    if (plain)
        return plain (value);
    return juce::String (juce::roundToInt (value)) + " ms";
}

double TickwrenMainView::decayValueFromText (int voice, const juce::String& text,
                                             const std::function<double (const juce::String&)>& plain) const
{
    const int v = juce::jlimit (0, 2, voice);
    auto& slider = decaySliderOf (*this, v);
    // Without a reader, this returns the slider's present value, so the parameter stays where it
    // is.
    const auto readPlain = [&] { return plain ? plain (text) : slider.getValue(); };
    if (tw::ui::parameterValue (*processor, idsOf (v).gate) <= 0.5f)
        return readPlain();
    // "gate 40 %" or "40" is a share of the travel; anything else ("250 ms") is
    // read as the knob's time, and the parameter keeps its value for text it cannot read.
    const auto trimmed = text.trim();
    // A leading "gate" in any case is dropped before reading, so "GATE 40 %" and "40" go through
    // the same reader.
    const auto share = tw::core::percentFromText (trimmed.startsWithIgnoreCase ("gate") ? trimmed.substring (4) : trimmed);
    if (! share.has_value())
        return readPlain();
    // The share is clamped to 0..1 before it is turned back into a position along the travel, so
    // anything above full gives the slider's top value.
    return slider.proportionOfLengthToValue (juce::jlimit (0.0, 1.0, (double) *share));
}
