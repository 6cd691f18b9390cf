/*
 * Builds the built-in preset lists for the groove, fx and everything kinds, each preset being a
 * named list of parameter id and value pairs. Groove and fx entries pass through
 * makeFactoryPresetWithSwitches, which appends an on switch for the reverb or delay when the
 * preset gives that block a positive mix and no switch of its own. Each list is built once, on
 * first use, in a function-local static. The everything list is assembled by copying the values of
 * finished groove and fx entries looked up by name, so building it builds the other two first.
 * getFactoryPresets hands callers a copy of the chosen list.
 */
#include "core/presets/FactoryPresets.h"

#include "core/presets/PresetKinds.h"

#include <algorithm>

namespace tw::presets
{
namespace
{
// Linear search by id: the first matching entry wins, and the result is nullptr when the id is
// absent, which the switch rule reads as "not set".
const PresetValue* findValue (const std::vector<PresetValue>& values, const char* id)
{
    const auto found =
        std::find_if (values.begin(), values.end(), [id] (const PresetValue& value) { return value.id == id; });
    return found != values.end() ? &*found : nullptr;
}

// Function-local static: the vector is built on the first call (C++ makes that initialisation
// thread-safe) and every later call returns the same object.
const std::vector<Preset>& factoryGroovePresets()
{
    static const std::vector<Preset> list = makeFactoryGroovePresets();
    return list;
}

const std::vector<Preset>& factoryFxPresets()
{
    static const std::vector<Preset> list = makeFactoryFxPresets();
    return list;
}

// Building this list calls factoryGroovePresets and factoryFxPresets, so the two lists it copies
// from are always complete before any combination runs.
const std::vector<Preset>& factoryEverythingPresets()
{
    static const std::vector<Preset> list = makeFactoryEverythingPresets();
    return list;
}

// The built list's entry of that name; the everything presets are made of
// finished groove and fx presets, switches included.
const Preset& factoryPresetNamed (const std::vector<Preset>& list, const char* name)
{
    // Names must match exactly. A missing name trips the debug assertion; release builds fall back
    // to the list's first entry, which in both lists used here is the empty Init or Clean preset,
    // so a misspelt name adds no values instead of failing.
    const auto found = std::find_if (list.begin(), list.end(), [name] (const Preset& p) { return p.name == name; });
    jassert (found != list.end());
    return found != list.end() ? *found : list.front();
}
} // namespace

// Appends { switchId, 1 } only when the mix is present, greater than zero and the switch is
// absent. For example, "Hat plate" sets verbMix 0.22 and no verbOn, so verbOn 1 is appended at the
// end, while its missing delayMix adds nothing. A mix of 0 or below gets no switch, and a switch
// the preset already sets, even to 0, is left alone.
void addBlockSwitches (std::vector<PresetValue>& values)
{
    // Each pair names a block's mix id and its on switch; adding another block means adding a pair
    // here.
    for (const auto& [mixId, switchId] : { std::pair{ "verbMix", "verbOn" }, std::pair{ "delayMix", "delayOn" } })
    {
        const auto* mix = findValue (values, mixId);
        if (mix != nullptr && mix->value > 0.0f && findValue (values, switchId) == nullptr)
            values.push_back ({ switchId, 1.0f });
    }
}

// Only fills the fields and runs no switch rule; it is used directly for the empty Init and Clean
// entries and for combined presets, whose halves have already been through the rule.
Preset makeFactoryPreset (int kind, const juce::String& name, const juce::String& group,
                          std::vector<PresetValue> values)
{
    Preset preset;
    preset.name = name;
    preset.kind = kind;
    preset.values = std::move (values);
    preset.factory = true;
    preset.group = group;
    return preset;
}

// The values arrive by value, so the switches are appended to this copy before it is moved into
// the preset.
Preset makeFactoryPresetWithSwitches (int kind, const juce::String& name, const juce::String& group,
                                      std::vector<PresetValue> values)
{
    addBlockSwitches (values);
    return makeFactoryPreset (kind, name, group, std::move (values));
}

// Every entry after Init sets only the ids it lists. Whole-number values such as the style index
// or swing are written as ints and stored as the float in PresetValue.
std::vector<Preset> makeFactoryGroovePresets()
{
    // Fixes the kind to grooveKind so each entry below states only its name, group and values.
    const auto groove = [] (const char* name, const char* group, std::vector<PresetValue> values)
    { return makeFactoryPresetWithSwitches (grooveKind, name, group, std::move (values)); };

    // Style indices: 0 Any, 1 Break, 2 Oakland, 3 Strut, 4 Pocket, 5 Shuffle,
    // 6 Psy, 7 Disco, 8 One drop, 9 Pop, 10 Motown, 11 Afrobeat, 12 Go-go,
    // 13 Hip-hop.
    // clang-format off
    return {
        makeFactoryPreset (grooveKind, "Init", {}, {}),
        groove ("Tight funk", "Funk", { { "style", 3 }, { "density", 0.62f }, { "groove", 0.65f }, { "swing", 55 },
                                        { "decay", 38 }, { "spread", 0.25f } }),
        groove ("Oakland pocket", "Funk", { { "style", 2 }, { "density", 0.7f }, { "groove", 0.8f }, { "swing", 57 },
                                            { "decay", 42 }, { "spread", 0.4f }, { "drift", 0.25f } }),
        groove ("Laid-back pocket", "Funk", { { "style", 4 }, { "density", 0.5f }, { "groove", 0.7f }, { "swing", 60 },
                                              { "decay", 55 }, { "spread", 0.5f }, { "pedal", 0.5f } }),
        groove ("Shuffle ghosts", "Funk", { { "style", 5 }, { "density", 0.75f }, { "groove", 0.95f }, { "swing", 64 },
                                            { "decay", 35 }, { "spread", 0.3f } }),
        groove ("Break with fills", "Funk", { { "style", 1 }, { "density", 0.6f }, { "groove", 0.6f },
                                              { "fillEvery", 2 }, { "fillAmount", 0.75f } }),
        groove ("Evolving funk", "Funk", { { "style", 0 }, { "density", 0.6f }, { "groove", 0.7f }, { "autoMutate", 1 },
                                           { "mutate", 0.25f }, { "mutateEvery", 1 }, { "anchor", 0.8f },
                                           { "fillEvery", 4 } }),
        groove ("Psy roll", "Psy", { { "style", 6 }, { "density", 0.8f }, { "groove", 0.2f }, { "swing", 50 },
                                     { "decay", 30 }, { "spread", 0.15f }, { "offbeatOpen", 1 } }),
        groove ("Psy driving", "Psy", { { "style", 6 }, { "density", 0.9f }, { "groove", 0.35f }, { "swing", 50 },
                                        { "decay", 26 }, { "offbeatOpen", 1 }, { "pedal", 0.4f } }),
        groove ("Psy glitch", "Psy", { { "style", 6 }, { "density", 0.75f }, { "groove", 0.3f }, { "swing", 50 },
                                       { "glitch", 0.45f }, { "glitchStutter", 1 }, { "glitchReverse", 1 },
                                       { "glitchStereo", 1 } }),
        groove ("Philly disco", "Disco", { { "style", 7 }, { "density", 0.75f }, { "groove", 0.5f }, { "swing", 52 },
                                           { "decay", 40 }, { "spread", 0.25f } }),
        groove ("Four on the floor", "Disco", { { "style", 7 }, { "density", 0.6f }, { "groove", 0.3f },
                                                { "swing", 50 }, { "decay", 32 }, { "offbeatOpen", 0.8f },
                                                { "bite", 0.3f } }),
        groove ("One drop", "Reggae", { { "style", 8 }, { "density", 0.55f }, { "groove", 0.6f }, { "swing", 62 },
                                        { "decay", 45 }, { "spread", 0.4f }, { "bite", -0.3f } }),
        groove ("Pop eighths", "Pop", { { "style", 9 }, { "density", 0.6f }, { "groove", 0.45f }, { "swing", 52 },
                                        { "decay", 40 } }),
        groove ("Motown drive", "Soul", { { "style", 10 }, { "density", 0.65f }, { "groove", 0.5f }, { "swing", 54 },
                                          { "decay", 50 }, { "spread", 0.3f } }),
        groove ("Afrobeat", "Afro", { { "style", 11 }, { "density", 0.7f }, { "groove", 0.65f }, { "swing", 53 },
                                      { "decay", 38 }, { "spread", 0.35f } }),
        groove ("Go-go bounce", "Funk", { { "style", 12 }, { "density", 0.7f }, { "groove", 0.7f }, { "swing", 62 },
                                          { "decay", 40 }, { "spread", 0.35f } }),
        groove ("Laid-back hip-hop", "Hip-hop", { { "style", 13 }, { "density", 0.55f }, { "groove", 0.75f },
                                                  { "swing", 58 }, { "decay", 35 }, { "spread", 0.4f },
                                                  { "bite", -0.2f } }),
        groove ("Sparse and dry", "Minimal", { { "style", 4 }, { "density", 0.3f }, { "groove", 0.4f },
                                               { "decay", 25 }, { "spread", 0.1f } }),
        groove ("Stutter fills", "Glitch", { { "style", 1 }, { "density", 0.6f }, { "glitch", 0.5f },
                                             { "glitchStutter", 1 }, { "fillEvery", 2 } }),
        groove ("Crushed", "Glitch", { { "style", 3 }, { "density", 0.65f }, { "glitch", 0.6f }, { "glitchCrush", 1 },
                                       { "glitchPitch", 1 } }),
        groove ("Rushing psy", "Rush", { { "style", 6 }, { "density", 0.85f }, { "groove", 0.25f }, { "swing", 50 },
                                         { "decay", 28 }, { "offbeatOpen", 1 }, { "rush", 0.6f }, { "noise", 0.25f } }),
        groove ("Pumping disco", "Rush", { { "style", 7 }, { "density", 0.7f }, { "groove", 0.4f }, { "swing", 51 },
                                           { "decay", 40 }, { "pump", 0.6f }, { "offbeatOpen", 0.7f } }),
        groove ("Washy ring", "Rush", { { "style", 4 }, { "density", 0.6f }, { "groove", 0.5f }, { "swing", 56 },
                                        { "decay", 70 }, { "choke", 0.25f }, { "smear", 0.35f } }),
        groove ("Dirty pocket", "Rush", { { "style", 13 }, { "density", 0.6f }, { "groove", 0.7f }, { "swing", 58 },
                                          { "decay", 35 }, { "grit", 0.45f }, { "pump", 0.3f }, { "bite", 0.3f } }),
    };
    // clang-format on
}

// None of these presets set a delay mix, so only the reverb entries gain a switch, verbOn.
std::vector<Preset> makeFactoryFxPresets()
{
    // Fixes the kind to fxKind; as with grooves, every listed preset except Clean goes through the
    // switch rule.
    const auto fx = [] (const char* name, const char* group, std::vector<PresetValue> values)
    { return makeFactoryPresetWithSwitches (fxKind, name, group, std::move (values)); };

    // Slope choices: 3 is 24 dB/oct, 4 is 36 dB/oct. Reverb types: 0 Room,
    // 1 Plate, 2 Hall, 3 Spring.
    // clang-format off
    return {
        makeFactoryPreset (fxKind, "Clean", {}, {}),
        fx ("Crisp", "EQ", { { "lowCutOn", 1 }, { "lowCut", 320 }, { "lowCutSlope", 3 }, { "midGain", -2 },
                             { "midFreq", 2500 }, { "midQ", 1.2f }, { "highShelfGain", 3 },
                             { "highShelfFreq", 9000 } }),
        fx ("Dark and soft", "EQ", { { "highCutOn", 1 }, { "highCut", 8500 }, { "highShelfGain", -4 },
                                     { "highShelfFreq", 6000 }, { "lowShelfGain", 2 }, { "lowShelfFreq", 600 } }),
        fx ("Thin and bright", "EQ", { { "lowCutOn", 1 }, { "lowCut", 900 }, { "lowCutSlope", 4 },
                                       { "highShelfGain", 4.5f }, { "highShelfFreq", 11000 } }),
        fx ("Ghosts up", "Dynamics", { { "compUp", 0.7f }, { "lowCutOn", 1 }, { "lowCut", 250 } }),
        fx ("Even", "Dynamics", { { "compUp", 0.5f }, { "compDown", 0.5f } }),
        fx ("Punchy", "Dynamics", { { "compDown", 0.4f }, { "clipOn", 1 }, { "clipDrive", 6 }, { "clipCurve", 0.5f },
                                    { "clipAuto", 1 } }),
        fx ("Wide", "Stereo", { { "mixPan", 0.55f }, { "width", 1.5f } }),
        fx ("Wide and crisp", "Stereo", { { "mixPan", 0.45f }, { "width", 1.4f }, { "lowCutOn", 1 }, { "lowCut", 300 },
                                          { "lowCutSlope", 3 }, { "highShelfGain", 2.5f } }),
        fx ("Lo-fi crunch", "Colour", { { "highCutOn", 1 }, { "highCut", 6000 }, { "highCutSlope", 3 },
                                        { "midGain", 4 }, { "midFreq", 1600 }, { "clipOn", 1 }, { "clipDrive", 12 },
                                        { "clipCurve", 0.9f }, { "clipAuto", 1 } }),
        fx ("Soft saturation", "Colour", { { "clipOn", 1 }, { "clipDrive", 8 }, { "clipCurve", 0 },
                                           { "clipAuto", 1 } }),
        fx ("Hat plate", "Reverb", { { "verbType", 1 }, { "verbSize", 0.45f }, { "verbDecay", 1.4f },
                                     { "verbTone", 0.65f }, { "verbMix", 0.22f } }),
        fx ("Small room", "Reverb", { { "verbType", 0 }, { "verbSize", 0.3f }, { "verbDecay", 0.5f },
                                      { "verbTone", 0.5f }, { "verbMix", 0.18f } }),
        fx ("Ducked hall", "Reverb", { { "verbType", 2 }, { "verbSize", 0.8f }, { "verbDecay", 3.5f },
                                       { "verbTone", 0.45f }, { "verbMix", 0.35f }, { "lowCutOn", 1 },
                                       { "lowCut", 300 } }),
        fx ("Dub spring", "Reverb", { { "verbType", 3 }, { "verbSize", 0.5f }, { "verbDecay", 2.2f },
                                      { "verbTone", 0.4f }, { "verbMix", 0.3f } }),
    };
    // clang-format on
}

// Each combined preset takes its name from here, its kind from everythingKind and an empty group.
std::vector<Preset> makeFactoryEverythingPresets()
{
    const auto& grooves = factoryGroovePresets();
    const auto& effects = factoryFxPresets();

    // Each is a finished groove preset followed by a finished fx preset; the
    // switch rule has already run on both halves.
    const auto combine = [&] (const char* name, const char* grooveName, const char* fxName)
    {
        // Copied, because the fx values are appended to it and the cached groove preset must stay
        // unchanged.
        auto values = factoryPresetNamed (grooves, grooveName).values;
        // Only read, so a reference into the cached fx list is enough.
        const auto& fxValues = factoryPresetNamed (effects, fxName).values;
        // Groove values come first, then fx values. Both halves are kept whole, so an id set by
        // both would appear twice; findValue, for instance, would see only the groove one.
        values.insert (values.end(), fxValues.begin(), fxValues.end());
        // No switch pass here: "Rushing psy, plate", for example, already carries the verbOn that
        // "Hat plate" gained when the fx list was built.
        return makeFactoryPreset (everythingKind, name, {}, std::move (values));
    };

    // Each referenced groove and fx name must exist in its list, or factoryPresetNamed falls back
    // to that list's first, empty, entry.
    return {
        makeFactoryPreset (everythingKind, "Init", {}, {}),
        combine ("Funk, crisp", "Tight funk", "Crisp"),
        combine ("Oakland, wide", "Oakland pocket", "Wide"),
        combine ("Pocket, dark", "Laid-back pocket", "Dark and soft"),
        combine ("Psy, punchy", "Psy roll", "Punchy"),
        combine ("Psy glitch, wide", "Psy glitch", "Wide and crisp"),
        combine ("Crushed lo-fi", "Crushed", "Lo-fi crunch"),
        combine ("Rushing psy, plate", "Rushing psy", "Hat plate"),
        combine ("Washy ring, room", "Washy ring", "Small room"),
    };
}

// Returns by value, so each caller gets its own copy of the cached list and can change it without
// affecting later calls.
std::vector<Preset> getFactoryPresets (int kind)
{
    if (kind == grooveKind)
        return factoryGroovePresets();
    if (kind == fxKind)
        return factoryFxPresets();
    // Any kind other than grooveKind or fxKind, including an unknown value, gets the everything
    // list.
    return factoryEverythingPresets();
}
} // namespace tw::presets
