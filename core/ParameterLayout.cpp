/*
 * Builds the plug-in's host parameter layout by calling four group functions in a fixed order from
 * createParameterLayout, each of which appends parameters one at a time. Every float and integer
 * parameter is built from a FloatTexts or IntTexts pair, so the function that shows its value and
 * the reader that parses text back are chosen together. Each parameter is wrapped in
 * TextReadingParameter, which takes that reader as its first constructor argument. addLinear,
 * addStepped and addCentred differ only in the NormalisableRange they build before handing over to
 * addFloat, and the public make*Parameter makers in the EQ group go through the same helpers.
 */
#include "core/ParameterLayout.h"

#include "common/NoteLengths.h"
#include "core/ParameterTextReaders.h"
#include "core/TextReadingParameter.h"
#include "core/WholeNumberParameters.h"
#include "pattern/StyleNames.h"
#include "samples/AnalysisScales.h"

#include <memory>

namespace tw::core
{
namespace
{
// Passed as the version hint of juce::ParameterID. addStepped, addCentred and addInt always use 1,
// so a parameter that needs this hint must go through addFloat, addLinear, addBool or addChoice.
constexpr int laterVersion = 2; // parameters added after the first release

/** A float parameter's value text and the reader that takes it back. */
struct FloatTexts
{
    // Formats a value for display; the int is the maximum string length that
    // AudioParameterFloatAttributes passes in.
    juce::String (*show) (float, int);
    // Parses typed or host text back into a value; it becomes the reader argument of
    // TextReadingParameter.
    ReadValue (*read) (const juce::String&);
};

/** An integer parameter's value text and the reader that takes it back. */
struct IntTexts
{
    // Integer counterpart of show, handed to AudioParameterIntAttributes.
    juce::String (*show) (int, int);
    // Integer reader; its result type lets it give back no value at all.
    std::optional<int> (*read) (const juce::String&);
};

// Every value text with its reader, so that a parameter always reads what it shows.
namespace texts
{
constexpr FloatTexts percent { percentText, percentFromText };
constexpr FloatTexts percentOrOff { percentOrOffText, percentOrOffFromText };
constexpr FloatTexts percentOrDry { percentOrDryText, percentOrDryFromText };
constexpr FloatTexts percentOrClean { percentOrCleanText, percentOrCleanFromText };
constexpr FloatTexts pedal { pedalText, pedalFromText };
constexpr FloatTexts capture { captureText, captureFromText };
constexpr FloatTexts choke { chokeText, chokeFromText };
constexpr FloatTexts curve { curveText, curveFromText };
constexpr FloatTexts opens { opensText, opensFromText };
constexpr FloatTexts snare { snareText, snareFromText };
constexpr FloatTexts clipCurve { clipCurveText, clipCurveFromText };
constexpr FloatTexts bite { biteText, biteFromText };
constexpr FloatTexts ms { msText, msFromText };
// Shows its own delay text but reads text back with the same millisecond reader as ms.
constexpr FloatTexts delayTime { delayTimeText, msFromText };
// Decay text is read back as seconds, while ms-type entries read milliseconds.
constexpr FloatTexts reverbDecay { reverbDecayText, secondsFromText };
constexpr FloatTexts swing { swingText, swingFromText };
constexpr FloatTexts outputGain { outputGainText, outputGainFromText };
constexpr FloatTexts sectionLevel { sectionLevelText, sectionLevelFromText };
// Signed and unsigned dB display share one reader, dbFromText.
constexpr FloatTexts signedDb { signedDbText, dbFromText };
constexpr FloatTexts db { dbText, dbFromText };
constexpr FloatTexts ceiling { ceilingText, ceilingFromText };
constexpr FloatTexts frequency { frequencyText, frequencyFromText };
constexpr FloatTexts lowCut { lowCutText, lowCutFromText };
constexpr FloatTexts highCut { highCutText, highCutFromText };
constexpr FloatTexts delayTone { delayToneText, delayToneFromText };
constexpr FloatTexts q { qText, qFromText };
// Section pitch and the global pitch share pitchFromText but show different text.
constexpr FloatTexts sectionPitch { sectionPitchText, pitchFromText };
constexpr FloatTexts pitch { pitchText, pitchFromText };
constexpr IntTexts loopStart { loopStartText, loopStartFromText };
constexpr IntTexts loopEnd { loopEndText, loopEndFromText };
constexpr IntTexts note { noteText, noteFromText };
} // namespace texts

// Every float parameter ends up here, including those from the public EQ makers. The reader goes
// to TextReadingParameter and the display function goes to the float attributes. The version
// defaults to 1.
void addFloat (ParameterLayout& layout, const juce::String& id, const juce::String& name,
               juce::NormalisableRange<float> range, float defaultValue, FloatTexts texts, int version = 1)
{
    layout.add (std::make_unique<TextReadingParameter<juce::AudioParameterFloat>> (
        texts.read, juce::ParameterID{ id, version }, name, range, defaultValue,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (texts.show)));
}

// Continuous and unskewed: the range has no step and no skew. The const char* id becomes a
// juce::String on the way to addFloat.
void addLinear (ParameterLayout& layout, const char* id, const juce::String& name, float start, float end,
                float defaultValue, FloatTexts texts, int version = 1)
{
    addFloat (layout, id, name, juce::NormalisableRange<float> (start, end), defaultValue, texts, version);
}

// Snaps to multiples of step from start. For example, swing runs from 50 to 75 in steps of 0.1.
// Always version 1.
void addStepped (ParameterLayout& layout, const char* id, const juce::String& name, float start, float end, float step,
                 float defaultValue, FloatTexts texts)
{
    addFloat (layout, id, name, juce::NormalisableRange<float> (start, end, step), defaultValue, texts);
}

// Uses makeSkewedRange with centre as its third argument, the same builder as
// makeFrequencyParameter. For example, output has -12 dB at mid-travel on -60..6 but defaults to
// 0.
void addCentred (ParameterLayout& layout, const char* id, const juce::String& name, float start, float end,
                 float centre, float defaultValue, FloatTexts texts)
{
    addFloat (layout, id, name, makeSkewedRange (start, end, centre), defaultValue, texts);
}

// The reader is always switchFromText. No display function is given, so the shown text is
// AudioParameterBool's own.
void addBool (ParameterLayout& layout, const juce::String& id, const juce::String& name, bool defaultValue,
              int version = 1)
{
    layout.add (std::make_unique<TextReadingParameter<juce::AudioParameterBool>> (
        switchFromText, juce::ParameterID{ id, version }, name, defaultValue));
}

// The lambda captures choices by value, so the reader keeps its own copy of the list after the
// caller's array is gone.
void addChoice (ParameterLayout& layout, const char* id, const juce::String& name, const juce::StringArray& choices,
                int defaultIndex, int version = 1)
{
    // ChoiceParameter receives the same list as the reader, so both map a given index to the same
    // name.
    layout.add (std::make_unique<TextReadingParameter<ChoiceParameter>> (
        [choices] (const juce::String& text) { return choiceFromText (choices, text); },
        juce::ParameterID{ id, version }, name, choices, defaultIndex));
}

// Always version hint 1, with show and read from one IntTexts pair.
void addInt (ParameterLayout& layout, const char* id, const juce::String& name, int minimum, int maximum,
             int defaultValue, IntTexts texts)
{
    layout.add (std::make_unique<TextReadingParameter<IntParameter>> (
        texts.read, juce::ParameterID{ id, 1 }, name, minimum, maximum, defaultValue,
        juce::AudioParameterIntAttributes().withStringFromValueFunction (texts.show)));
}

// Calls nameOf for indices 0 to count-1 in order; a count of zero or less gives an empty array.
template <typename NameOf> juce::StringArray namesFor (int count, NameOf nameOf)
{
    juce::StringArray names;
    for (int i = 0; i < count; ++i)
        names.add (nameOf (i));
    return names;
}

// The sample sections as the section loops visit them.
struct SectionSound
{
    // Display-name prefix plus the three ids that one section's pitch and cut parameters use.
    const char* namePrefix;
    const char* pitchId;
    const char* lowCutId;
    const char* highCutId;
};

struct SectionVoice
{
    const char* levelId;
    // Differs from curvePrefix, so the levels read "Closed Hats Level" while the decay curves read
    // "Closed Decay Curve".
    const char* levelPrefix;
    const char* curvePrefix;
    const char* curveId;
    const char* gateId;
    const char* gateNextId;
};

//==============================================================================
void addPatternAndPerformance (ParameterLayout& layout)
{
    // The default index 1 selects the second name that getStyleName returns.
    addChoice (layout, "style", "Style", namesFor (numStyleChoices, [] (int i) { return getStyleName (i); }), 1);
    addLinear (layout, "density", "Density", 0.0f, 1.0f, 0.6f, texts::percent);
    addLinear (layout, "groove", "Groove", 0.0f, 1.0f, 0.0f, texts::percent);
    addStepped (layout, "swing", "Swing", 50.0f, 75.0f, 0.1f, 50.0f, texts::swing);
    // decayRange comes from the shared range header, which ParameterLayout.h includes.
    addFloat (layout, "decay", "Decay", decayRange(), 45.0f, texts::ms);
    addLinear (layout, "spread", "Decay Vari", 0.0f, 1.0f, 0.35f, texts::percent);
    addCentred (layout, "output", "Output", -60.0f, 6.0f, -12.0f, 0.0f, texts::outputGain);
    addBool (layout, "autoMutate", "Auto Mutate", false);
    addLinear (layout, "mutate", "Mutate", 0.0f, 1.0f, 0.25f, texts::percent);
    // The choice is stored as an index: 0 means "2 bars" and 3 means "8 bars".
    addChoice (layout, "mutateEvery", "Mutate Every", { "2 bars", "4 bars", "6 bars", "8 bars" }, 0);
    addLinear (layout, "anchor", "Anchor", 0.0f, 1.0f, 0.5f, texts::percent);
    // Index 0 here is "Off", so "2 bars" sits at index 1, one place further than in mutateEvery.
    addChoice (layout, "fillEvery", "Phrase Fill", { "Off", "2 bars", "4 bars", "6 bars", "8 bars" }, 0);
    addLinear (layout, "glitch", "Glitch", 0.0f, 1.0f, 0.0f, texts::percent);
    addBool (layout, "glitchStutter", "Glitch Stutter", true);
    addBool (layout, "glitchPitch", "Glitch Pitch", true);
    addBool (layout, "glitchReverse", "Glitch Reverse", false);
    addBool (layout, "glitchCrush", "Glitch Crush", false);
    addBool (layout, "glitchStereo", "Glitch Stereo", false);
    addChoice (layout, "rateMode", "Glitch Rate Mode", { "Tempo", "Note" }, 0);
    // The default index 3 selects "1/64" from this list.
    addChoice (layout, "rateTempo", "Glitch Rate (Tempo)", { "1/16T", "1/32", "1/32T", "1/64", "1/64T", "1/128" }, 3);
    addInt (layout, "rateNote", "Glitch Rate (Note)", 24, 96, 57, texts::note);
    addChoice (layout, "recallQuantize", "Recall Timing", { "Now", "Next bar", "Next 2 bars" }, 1);
    addBool (layout, "sequence", "Pattern Sequence", false);
    addLinear (layout, "drift", "Drift", 0.0f, 1.0f, 0.0f, texts::percent);
    addLinear (layout, "pedal", "Pedal", 0.0f, 1.0f, 0.0f, texts::pedal);
    addBool (layout, "autoLevel", "Autolevel", true);
    addStepped (layout, "maxTaming", "Max Taming", 0.0f, 12.0f, 0.5f, 6.0f, texts::db);
    // The default index 9 is "A" in this twelve-name list, which starts at "C".
    addChoice (layout, "key", "Key", { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" }, 9);
    addChoice (layout, "scale", "Scale", namesFor (numScales, [] (int i) { return scaleName (i); }), 1);
    addBool (layout, "autoTune", "Auto-tune", false);
    addLinear (layout, "capture", "Groove Capture", 0.0f, 1.0f, 0.0f, texts::capture);
    addBool (layout, "midiControl", "MIDI Notes Control", true);
    addLinear (layout, "offbeatOpen", "Offbeat", 0.0f, 1.0f, 0.0f, texts::percentOrOff);
    addLinear (layout, "bite", "Bite", -1.0f, 1.0f, 0.0f, texts::bite);
    addLinear (layout, "rush", "Rush", 0.0f, 1.0f, 0.0f, texts::percentOrOff);
    addLinear (layout, "pump", "Pump", 0.0f, 1.0f, 0.0f, texts::percentOrOff);
    addLinear (layout, "smear", "Smear", 0.0f, 1.0f, 0.0f, texts::percentOrDry);
    addLinear (layout, "noise", "Noise", 0.0f, 1.0f, 0.0f, texts::percentOrOff);
    // Choke is the only group-one linear parameter that defaults to the top of its range.
    addLinear (layout, "choke", "Choke", 0.0f, 1.0f, 1.0f, texts::choke);
    addLinear (layout, "grit", "Grit", 0.0f, 1.0f, 0.0f, texts::percentOrClean);
    addLinear (layout, "opens", "Open Hats", 0.0f, 1.0f, 0.5f, texts::opens);
    addFloat (layout, "openDecay", "Open Decay", openDecayRange(), 160.0f, texts::ms);
    // Added with the later version hint, unlike openDecay just above it.
    addFloat (layout, "snareDecay", "Snare Decay", snareDecayRange(), 220.0f, texts::ms, laterVersion);
    addLinear (layout, "snare", "Snare", 0.0f, 1.0f, 0.0f, texts::snare);
}

void addReverbDelayAndSmoother (ParameterLayout& layout)
{
    // Four choices, so the index runs 0..3, the limit ParameterTable uses when it rounds this
    // value. The default 1 is "Plate".
    addChoice (layout, "verbType", "Reverb Type", { "Room", "Plate", "Hall", "Spring" }, 1);
    addLinear (layout, "verbSize", "Reverb Size", 0.0f, 1.0f, 0.45f, texts::percent);
    // The skew centre and the default are both 1.2 s, so the default sits at mid-travel.
    addCentred (layout, "verbDecay", "Reverb Decay", 0.1f, 8.0f, 1.2f, 1.2f, texts::reverbDecay);
    addLinear (layout, "verbTone", "Reverb Tone", 0.0f, 1.0f, 0.6f, texts::percent);
    addLinear (layout, "verbMix", "Reverb Mix", 0.0f, 1.0f, 0.5f, texts::percentOrDry);
    addBool (layout, "verbDuck", "Reverb Duck", true);
    addBool (layout, "delaySync", "Delay Sync", true);
    // Names come from getNoteLengthName for each index below numNoteLengths.
    addChoice (layout, "delayNote", "Delay Note", namesFor (numNoteLengths, getNoteLengthName), 9);
    // Spans 1 to 2000 ms with 250 ms at mid-travel and as the default.
    addCentred (layout, "delayMs", "Delay Time", 1.0f, 2000.0f, 250.0f, 250.0f, texts::delayTime);
    // Unlike the other percent parameters, this range goes up to 1.1.
    addLinear (layout, "delayFeedback", "Delay Feedback", 0.0f, 1.1f, 0.4f, texts::percent);
    addLinear (layout, "delayTone", "Delay Tone", 0.0f, 1.0f, 0.7f, texts::delayTone);
    addLinear (layout, "delaySat", "Delay Saturation", 0.0f, 1.0f, 0.0f, texts::percent);
    addLinear (layout, "delayWow", "Delay Wow", 0.0f, 1.0f, 0.0f, texts::percent);
    addBool (layout, "delayPingPong", "Delay Ping-pong", true);
    addBool (layout, "delayDuck", "Delay Duck", false);
    addLinear (layout, "delayMix", "Delay Mix", 0.0f, 1.0f, 0.4f, texts::percentOrDry);
    // The on/off switches of the effect units follow in this group, with eqOn and clipOn added in
    // the mix group.
    addBool (layout, "limiterMakeup", "Limiter Makeup", false);
    addBool (layout, "gritOn", "Grit On", true);
    addBool (layout, "smearOn", "Smear On", true);
    addBool (layout, "verbOn", "Reverb On", false);
    addBool (layout, "delayOn", "Delay On", false);
    addBool (layout, "dynamicsOn", "Dynamics On", true);
    addBool (layout, "widthOn", "Width On", true);
    // 40 ms sits at mid-travel, but the default is 0, the bottom of the range.
    addCentred (layout, "verbPredelay", "Reverb Predelay", 0.0f, 250.0f, 40.0f, 0.0f, texts::ms);
    addLinear (layout, "verbDiffusion", "Reverb Diffusion", 0.0f, 1.0f, 0.8f, texts::percent);
    addLinear (layout, "verbMod", "Reverb Modulation", 0.0f, 1.0f, 0.0f, texts::percent);
    // Defaults to 20 Hz, the bottom of its range, while verbHighCut defaults to 20000 Hz, the top
    // of its own.
    addCentred (layout, "verbLowCut", "Reverb Low Cut", 20.0f, 1000.0f, 150.0f, 20.0f, texts::lowCut);
    addCentred (layout, "verbHighCut", "Reverb High Cut", 1000.0f, 20000.0f, 6000.0f, 20000.0f, texts::highCut);
    // Reverb width runs to 2.0, shown through the plain percent text.
    addLinear (layout, "verbWidth", "Reverb Width", 0.0f, 2.0f, 1.0f, texts::percent);
    addLinear (layout, "verbDuckDepth", "Reverb Duck Depth", 0.0f, 1.0f, 0.75f, texts::percent);
    addCentred (layout, "verbDuckRelease", "Reverb Duck Release", 20.0f, 1000.0f, 150.0f, 150.0f, texts::ms);
    addCentred (layout, "delayLowCut", "Delay Low Cut", 20.0f, 1000.0f, 150.0f, 120.0f, texts::lowCut);
    addLinear (layout, "delayFlutter", "Delay Flutter", 0.0f, 1.0f, 0.0f, texts::percent);
    addCentred (layout, "delayHighCut", "Delay High Cut", 1000.0f, 20000.0f, 6000.0f, 20000.0f, texts::highCut);
    addLinear (layout, "delayWidth", "Delay Width", 0.0f, 2.0f, 1.0f, texts::percent);
    addLinear (layout, "delayDuckDepth", "Delay Duck Depth", 0.0f, 1.0f, 0.8f, texts::percent);
    addCentred (layout, "delayDuckRelease", "Delay Duck Release", 20.0f, 1000.0f, 200.0f, 200.0f, texts::ms);
    addLinear (layout, "hfSmooth", "High Smoother", 0.0f, 1.0f, 0.0f, texts::percentOrOff);
    addBool (layout, "smoothBand", "Smoother: Dynamic High Band", true);
    addBool (layout, "smoothAttack", "Smoother: Softer Attacks", true);
    addBool (layout, "smoothResonance", "Smoother: Resonances", true);
    addBool (layout, "smoothSnare", "Smoother: The Snare Too", false);
}

void addSectionsVoicesFillsAndMidi (ParameterLayout& layout)
{
    // Each section adds its pitch, low cut and high cut in turn, so these nine parameters take
    // host positions in the order open, snare, closed.
    static constexpr SectionSound sounds[] = {
        { "Open Hats", "openPitch", "openLowCut", "openHighCut" },
        { "Snare", "snarePitch", "snareLowCut", "snareHighCut" },
        { "Closed Hats", "closedPitch", "closedLowCut", "closedHighCut" },
    };
    for (const auto& s : sounds)
    {
        const juce::String prefix (s.namePrefix);
        // Section pitch is -24..24 in steps of 0.1.
        addStepped (layout, s.pitchId, prefix + " Pitch", -24.0f, 24.0f, 0.1f, 0.0f, texts::sectionPitch);
        // The section low cut spans up to 2000 Hz, twice the reverb and delay low-cut range.
        addCentred (layout, s.lowCutId, prefix + " Low Cut", 20.0f, 2000.0f, 200.0f, 20.0f, texts::lowCut);
        addCentred (layout, s.highCutId, prefix + " High Cut", 1000.0f, 20000.0f, 6000.0f, 20000.0f, texts::highCut);
    }

    addBool (layout, "openFollowsPitch", "Open Hats Follow Pitch", true);
    addBool (layout, "snareFollowsPitch", "Snare Follows Pitch", false);

    // Unlike sounds, this table runs closed, open, snare.
    static constexpr SectionVoice voices[] = {
        { "closedLevel", "Closed Hats", "Closed", "closedDecayCurve", "closedGate", "closedGateNext" },
        { "openLevel", "Open Hats", "Open", "openDecayCurve", "openGate", "openGateNext" },
        { "snareLevel", "Snare", "Snare", "snareDecayCurve", "snareGate", "snareGateNext" },
    };
    // Adds the three level parameters back to back, all on the same skewed range as output.
    for (const auto& v : voices)
        addCentred (layout, v.levelId, juce::String (v.levelPrefix) + " Level", -60.0f, 6.0f, -12.0f, 0.0f,
                    texts::sectionLevel);

    addLinear (layout, "fillAmount", "Fill Amount", 0.0f, 1.0f, 0.5f, texts::percent);
    // loopStart ranges up to 31 and loopEnd starts at 1, so each default leaves the other one free
    // to move.
    addInt (layout, "loopStart", "Loop Start", 0, 31, 0, texts::loopStart);
    addInt (layout, "loopEnd", "Loop End", 1, 32, 32, texts::loopEnd);
    addBool (layout, "clipHq", "Clipper High Quality", false);
    addChoice (layout, "voiceMode", "Voice Mode", { "Poly", "Mono" }, 0, laterVersion);

    // Adds curve, gate and gate-to-next for one voice before the next voice, so the host order
    // interleaves them by voice.
    for (const auto& v : voices)
    {
        const juce::String prefix (v.curvePrefix);
        addLinear (layout, v.curveId, prefix + " Decay Curve", 0.0f, 1.0f, 0.0f, texts::curve, laterVersion);
        addBool (layout, v.gateId, prefix + " Decay Gate", false, laterVersion);
        addBool (layout, v.gateNextId, prefix + " Gate To Next Hit", false, laterVersion);
    }

    addBool (layout, "snareFills", "Snare In Fills", true, laterVersion);
    addLinear (layout, "snareFillWeight", "Snare Fill Amount", 0.0f, 1.0f, 0.5f, texts::percent, laterVersion);
    addBool (layout, "snareFillRatchets", "Snare Fill Ratchets", false, laterVersion);
    addLinear (layout, "fillRatchetWeight", "Fill Ratchet Amount", 0.0f, 1.0f, 0.5f, texts::percent, laterVersion);
    addBool (layout, "snareGlitches", "Snare Glitches", false, laterVersion);
    addBool (layout, "emptyPool", "Allow Empty Pool", false, laterVersion);
    addChoice (layout, "pitchMode", "Pitch Algorithm",
               { "Tape", "Keep length", "Bright", "Granular", "Transient", "Frequency shift", "Noise resynthesis" }, 0);
    // The global pitch is twice as wide as a section pitch and has a finer step of 0.01.
    addStepped (layout, "pitch", "Pitch", -48.0f, 48.0f, 0.01f, 0.0f, texts::pitch);
    addBool (layout, "editPauses", "Editing Pauses Sequence", true);
    addChoice (layout, "gateMode", "MIDI Gate", { "Off", "Retrigger", "Sync" }, 0);
    addBool (layout, "noteSlots", "Notes Recall Slots", true);
}

void addMixEqAndOutput (ParameterLayout& layout)
{
    addLinear (layout, "mixPan", "Random Pan", 0.0f, 1.0f, 0.0f, texts::percent);
    addBool (layout, "eqOn", "EQ On", true);
    addBool (layout, "analyser", "Analyser", true);

    // Shared by both cut bands; index 1 ("12 dB/oct") is their default.
    const juce::StringArray slopes{ "6 dB/oct", "12 dB/oct", "18 dB/oct", "24 dB/oct", "36 dB/oct", "48 dB/oct" };
    // Every EQ frequency spans 20 Hz to 20 kHz with 640 Hz at mid-travel.
    constexpr float eqLow = 20.0f, eqHigh = 20000.0f, eqCentre = 640.0f;
    // 1/√2, the Q of a Butterworth second-order section, used as the default of the cuts and
    // shelves.
    constexpr float butterworthQ = 0.7071f;

    // The maker appends " On", so the switch is named "Low Cut On".
    makeSwitchParameter (layout, "lowCutOn", "Low Cut", false);
    makeFrequencyParameter (layout, "lowCut", "Low Cut Freq", eqLow, eqHigh, eqCentre, 80.0f);
    addChoice (layout, "lowCutSlope", "Low Cut Slope", slopes, 1);
    // The cut Q ranges up to 6, the shelf Q up to 4, and the mid and bell Q up to 10.
    makeQParameter (layout, "lowCutQ", "Low Cut Q", 0.3f, 6.0f, butterworthQ);

    makeSwitchParameter (layout, "lowShelfOn", "Low Shelf", true);
    makeFrequencyParameter (layout, "lowShelfFreq", "Low Shelf Freq", eqLow, eqHigh, eqCentre, 300.0f);
    makeGainParameter (layout, "lowShelfGain", "Low Shelf Gain");
    makeQParameter (layout, "lowShelfQ", "Low Shelf Q", 0.3f, 4.0f, butterworthQ);

    makeSwitchParameter (layout, "midOn", "Mid", true);
    makeFrequencyParameter (layout, "midFreq", "Mid Freq", eqLow, eqHigh, eqCentre, 3000.0f);
    makeGainParameter (layout, "midGain", "Mid Gain");
    makeQParameter (layout, "midQ", "Mid Q", 0.3f, 10.0f, 1.0f);

    makeSwitchParameter (layout, "highShelfOn", "High Shelf", true);
    makeFrequencyParameter (layout, "highShelfFreq", "High Shelf Freq", eqLow, eqHigh, eqCentre, 8000.0f);
    makeGainParameter (layout, "highShelfGain", "High Shelf Gain");
    makeQParameter (layout, "highShelfQ", "High Shelf Q", 0.3f, 4.0f, butterworthQ);

    makeSwitchParameter (layout, "highCutOn", "High Cut", false);
    makeFrequencyParameter (layout, "highCut", "High Cut Freq", eqLow, eqHigh, eqCentre, 12000.0f);
    addChoice (layout, "highCutSlope", "High Cut Slope", slopes, 1);
    makeQParameter (layout, "highCutQ", "High Cut Q", 0.3f, 6.0f, butterworthQ);

    addLinear (layout, "compUp", "Upward Comp", 0.0f, 1.0f, 0.0f, texts::percent);
    addLinear (layout, "compDown", "Downward Comp", 0.0f, 1.0f, 0.0f, texts::percent);
    addLinear (layout, "width", "Width", 0.0f, 2.0f, 1.0f, texts::percent);
    addBool (layout, "clipOn", "Clipper", false);
    addStepped (layout, "clipDrive", "Clip Drive", 0.0f, 18.0f, 0.1f, 0.0f, texts::signedDb);
    addLinear (layout, "clipCurve", "Clip Curve", 0.0f, 1.0f, 0.3f, texts::clipCurve);
    addStepped (layout, "clipOut", "Clip Output", -24.0f, 12.0f, 0.1f, 0.0f, texts::signedDb);
    addBool (layout, "clipAuto", "Clip Auto Gain", false);
    addBool (layout, "limiterOn", "Limiter", true);
    addStepped (layout, "limiterCeiling", "Limiter Ceiling", -12.0f, 0.0f, 0.1f, -0.1f, texts::ceiling);

    // Indexed by n - 2, so bell 2 defaults to 150 Hz and bell 7 to 15000 Hz.
    static constexpr float bellFrequencies[] = { 150.0f, 500.0f, 1500.0f, 5000.0f, 10000.0f, 15000.0f };
    // Six bells, ids bell2 through bell7. Each adds switch, frequency, gain and Q in that order,
    // for example "bell2On", "bell2Freq", "bell2Gain" and "bell2Q".
    for (int n = 2; n <= 7; ++n)
    {
        const juce::String idBase = "bell" + juce::String (n);
        const juce::String name = "Bell " + juce::String (n);
        makeSwitchParameter (layout, idBase + "On", name, false);
        makeFrequencyParameter (layout, idBase + "Freq", name + " Freq", eqLow, eqHigh, eqCentre,
                                bellFrequencies[n - 2]);
        makeGainParameter (layout, idBase + "Gain", name + " Gain");
        makeQParameter (layout, idBase + "Q", name + " Q", 0.3f, 10.0f, 1.0f);
    }
}
} // namespace

//==============================================================================
void makeQParameter (ParameterLayout& layout, const juce::String& id, const juce::String& name, float start, float end,
                     float defaultValue)
{
    // A skew centre of 1.0 puts Q 1 at mid-travel whatever start and end are.
    addFloat (layout, id, name, makeSkewedRange (start, end, 1.0f), defaultValue, texts::q);
}

void makeGainParameter (ParameterLayout& layout, const juce::String& id, const juce::String& name)
{
    // Fixed range and default, so every gain band shares -18..18 dB in steps of 0.1 with 0 as
    // default.
    addFloat (layout, id, name, juce::NormalisableRange<float> (-18.0f, 18.0f, 0.1f), 0.0f, texts::signedDb);
}

void makeFrequencyParameter (ParameterLayout& layout, const juce::String& id, const juce::String& name, float start,
                             float end, float centre, float defaultValue)
{
    addFloat (layout, id, name, makeSkewedRange (start, end, centre), defaultValue, texts::frequency);
}

void makeSwitchParameter (ParameterLayout& layout, const juce::String& id, const juce::String& name, bool defaultValue)
{
    // The display name gains " On" but the id is used exactly as given.
    addBool (layout, id, name + " On", defaultValue);
}

// Host position follows call order, so the four groups must run in this sequence and new
// parameters added inside a group shift every later position.
ParameterLayout createParameterLayout()
{
    ParameterLayout layout;
    addPatternAndPerformance (layout);      // host positions 1-44
    addReverbDelayAndSmoother (layout);     // 45-86
    addSectionsVoicesFillsAndMidi (layout); // 87-125
    addMixEqAndOutput (layout);             // 126-182
    return layout;
}
} // namespace tw::core
