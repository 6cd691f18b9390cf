/*
 * Pins down the built-in presets returned by getFactoryPresets for kinds 0, 1 and 2, and the
 * switch rule in makeFactoryPresetWithSwitches. A table lists every preset in menu order with its
 * name, group, value count and a few sample values. Kind 2 presets are compared value by value
 * against a kind 0 preset followed by a kind 1 preset. Another test shows that each call returns a
 * fresh list. The fixture's parameter tree is used to confirm that every value exists, lies in its
 * plain range and belongs to its kind's id set.
 */
#include "core/presets/FactoryPresets.h"
#include "core/presets/PresetKinds.h"

#include "PresetTestSupport.h"

#include <vector>

namespace
{
// Holds one parameter id and the value it must have, compared with EXPECT_FLOAT_EQ.
struct Probe
{
    const char* id;
    float value;
};

// The built-in presets as the product lists them: name, menu group, number of
// values (switches added by the mix rule included) and a few of the values.
struct Expected
{
    // The kind as passed to getFactoryPresets; later tests treat 0 as grooves, 1 as effects and 2
    // as the joined presets.
    int kind;
    const char* name;
    const char* group;
    // This is the total number of values, so switches the rule appends count too: "Hat plate"
    // lists 6, the last being verbOn.
    size_t count;
    // Probes cover only some of the values; the others are checked only through the count.
    std::vector<Probe> probes;
};

// clang-format off
const std::vector<Expected> expectedPresets = {
    { 0, "Init", "", 0, {} },
    { 0, "Tight funk", "Funk", 6, { { "style", 3 }, { "density", 0.62f }, { "spread", 0.25f } } },
    { 0, "Oakland pocket", "Funk", 7, { { "style", 2 }, { "drift", 0.25f } } },
    { 0, "Laid-back pocket", "Funk", 7, { { "swing", 60 }, { "pedal", 0.5f } } },
    { 0, "Shuffle ghosts", "Funk", 6, { { "style", 5 }, { "groove", 0.95f }, { "swing", 64 } } },
    { 0, "Break with fills", "Funk", 5, { { "fillEvery", 2 }, { "fillAmount", 0.75f } } },
    { 0, "Evolving funk", "Funk", 8, { { "style", 0 }, { "autoMutate", 1 }, { "anchor", 0.8f }, { "fillEvery", 4 } } },
    { 0, "Psy roll", "Psy", 7, { { "style", 6 }, { "offbeatOpen", 1 } } },
    { 0, "Psy driving", "Psy", 7, { { "density", 0.9f }, { "decay", 26 }, { "pedal", 0.4f } } },
    { 0, "Psy glitch", "Psy", 8, { { "glitch", 0.45f }, { "glitchStereo", 1 } } },
    { 0, "Philly disco", "Disco", 6, { { "style", 7 }, { "swing", 52 } } },
    { 0, "Four on the floor", "Disco", 7, { { "offbeatOpen", 0.8f }, { "bite", 0.3f } } },
    { 0, "One drop", "Reggae", 7, { { "style", 8 }, { "bite", -0.3f } } },
    { 0, "Pop eighths", "Pop", 5, { { "style", 9 }, { "decay", 40 } } },
    { 0, "Motown drive", "Soul", 6, { { "style", 10 }, { "decay", 50 } } },
    { 0, "Afrobeat", "Afro", 6, { { "style", 11 }, { "swing", 53 } } },
    { 0, "Go-go bounce", "Funk", 6, { { "style", 12 }, { "swing", 62 } } },
    { 0, "Laid-back hip-hop", "Hip-hop", 7, { { "style", 13 }, { "bite", -0.2f } } },
    { 0, "Sparse and dry", "Minimal", 5, { { "density", 0.3f }, { "spread", 0.1f } } },
    { 0, "Stutter fills", "Glitch", 5, { { "glitch", 0.5f }, { "fillEvery", 2 } } },
    { 0, "Crushed", "Glitch", 5, { { "glitchCrush", 1 }, { "glitchPitch", 1 } } },
    { 0, "Rushing psy", "Rush", 8, { { "rush", 0.6f }, { "noise", 0.25f } } },
    { 0, "Pumping disco", "Rush", 7, { { "pump", 0.6f }, { "offbeatOpen", 0.7f } } },
    { 0, "Washy ring", "Rush", 7, { { "decay", 70 }, { "choke", 0.25f }, { "smear", 0.35f } } },
    { 0, "Dirty pocket", "Rush", 8, { { "grit", 0.45f }, { "pump", 0.3f }, { "bite", 0.3f } } },

    { 1, "Clean", "", 0, {} },
    { 1, "Crisp", "EQ", 8, { { "lowCut", 320 }, { "lowCutSlope", 3 }, { "midGain", -2 }, { "highShelfFreq", 9000 } } },
    { 1, "Dark and soft", "EQ", 6, { { "highCut", 8500 }, { "lowShelfFreq", 600 } } },
    { 1, "Thin and bright", "EQ", 5, { { "lowCutSlope", 4 }, { "highShelfGain", 4.5f } } },
    { 1, "Ghosts up", "Dynamics", 3, { { "compUp", 0.7f }, { "lowCut", 250 } } },
    { 1, "Even", "Dynamics", 2, { { "compUp", 0.5f }, { "compDown", 0.5f } } },
    { 1, "Punchy", "Dynamics", 5, { { "clipDrive", 6 }, { "clipCurve", 0.5f } } },
    { 1, "Wide", "Stereo", 2, { { "mixPan", 0.55f }, { "width", 1.5f } } },
    { 1, "Wide and crisp", "Stereo", 6, { { "width", 1.4f }, { "highShelfGain", 2.5f } } },
    { 1, "Lo-fi crunch", "Colour", 9, { { "highCutSlope", 3 }, { "midFreq", 1600 }, { "clipDrive", 12 } } },
    { 1, "Soft saturation", "Colour", 4, { { "clipDrive", 8 }, { "clipCurve", 0 } } },
    { 1, "Hat plate", "Reverb", 6, { { "verbType", 1 }, { "verbMix", 0.22f }, { "verbOn", 1 } } },
    { 1, "Small room", "Reverb", 6, { { "verbType", 0 }, { "verbDecay", 0.5f }, { "verbOn", 1 } } },
    { 1, "Ducked hall", "Reverb", 8, { { "verbType", 2 }, { "verbDecay", 3.5f }, { "lowCut", 300 }, { "verbOn", 1 } } },
    { 1, "Dub spring", "Reverb", 6, { { "verbType", 3 }, { "verbMix", 0.3f }, { "verbOn", 1 } } },

    { 2, "Init", "", 0, {} },
    { 2, "Funk, crisp", "", 14, { { "style", 3 }, { "lowCut", 320 } } },
    { 2, "Oakland, wide", "", 9, { { "drift", 0.25f }, { "mixPan", 0.55f } } },
    { 2, "Pocket, dark", "", 13, { { "pedal", 0.5f }, { "highCut", 8500 } } },
    { 2, "Psy, punchy", "", 12, { { "offbeatOpen", 1 }, { "clipAuto", 1 } } },
    { 2, "Psy glitch, wide", "", 14, { { "glitchReverse", 1 }, { "mixPan", 0.45f } } },
    { 2, "Crushed lo-fi", "", 14, { { "glitchCrush", 1 }, { "clipCurve", 0.9f } } },
    { 2, "Rushing psy, plate", "", 14, { { "noise", 0.25f }, { "verbOn", 1 } } },
    { 2, "Washy ring, room", "", 13, { { "choke", 0.25f }, { "verbSize", 0.3f }, { "verbOn", 1 } } },
};
// clang-format on

const tw::presets::PresetValue* find (const tw::presets::Preset& preset, const char* id)
{
    // Does a linear search for the first value with this id and returns a pointer into
    // preset.values, or nullptr. The pointer is valid only while the preset lives.
    for (const auto& value : preset.values)
        if (value.id == id)
            return &value;
    return nullptr;
}

using FactoryPresetsTest = PresetFixture;
} // namespace

TEST (FactoryPresets, AllFortyNineInMenuOrderWithGroupsCountsAndValues)
{
    std::vector<tw::presets::Preset> all;
    // Kinds are appended in the order 0, 1, 2 so that index i lines up with row i of
    // expectedPresets.
    for (int kind : { 0, 1, 2 })
    {
        const auto list = tw::presets::getFactoryPresets (kind);
        all.insert (all.end(), list.begin(), list.end());
    }
    // ASSERT stops the test before the loop could index past either vector; 25 + 15 + 9 = 49.
    ASSERT_EQ (all.size(), expectedPresets.size());
    ASSERT_EQ (all.size(), 49u);

    for (size_t i = 0; i < all.size(); ++i)
    {
        const auto& preset = all[i];
        const auto& expected = expectedPresets[i];
        // Every failure below is tagged with the preset's name.
        SCOPED_TRACE (expected.name);
        EXPECT_EQ (preset.kind, expected.kind);
        EXPECT_EQ (preset.name, expected.name);
        EXPECT_EQ (preset.group, expected.group);
        EXPECT_TRUE (preset.factory);
        // Factory presets come from code, so they carry no file path.
        EXPECT_TRUE (preset.file.isEmpty());
        EXPECT_EQ (preset.values.size(), expected.count);
        for (const auto& probe : expected.probes)
        {
            const auto* value = find (preset, probe.id);
            // ASSERT ends the test on a missing id so the null pointer is never dereferenced.
            ASSERT_NE (value, nullptr) << probe.id;
            EXPECT_FLOAT_EQ (value->value, probe.value) << probe.id;
        }
    }
}

TEST (FactoryPresets, ListSizes)
{
    EXPECT_EQ (tw::presets::getFactoryPresets (0).size(), 25u);
    EXPECT_EQ (tw::presets::getFactoryPresets (1).size(), 15u);
    EXPECT_EQ (tw::presets::getFactoryPresets (2).size(), 9u);
    // Kind 5 is outside 0..2, yet it yields a nine-entry list starting with "Init", the same size
    // as kind 2.
    EXPECT_EQ (tw::presets::getFactoryPresets (5).front().name, "Init");
    EXPECT_EQ (tw::presets::getFactoryPresets (5).size(), 9u);
}

TEST (FactoryPresets, SwitchRuleAppendsOnlyMissingSwitchesOfRaisedMixes)
{
    // Index 11 of kind 1 is "Hat plate". Its verbOn sits last because the rule appends switches
    // after the listed values.
    const auto hatPlate = tw::presets::getFactoryPresets (1)[11];
    ASSERT_EQ (hatPlate.values.size(), 6u);
    EXPECT_EQ (hatPlate.values.back().id, "verbOn");
    EXPECT_EQ (hatPlate.values.back().value, 1.0f);

    // "Crisp" raises no mix, so neither switch is added and its 8 values are all its own.
    const auto crisp = tw::presets::getFactoryPresets (1)[1];
    EXPECT_EQ (crisp.values.size(), 8u);
    EXPECT_EQ (find (crisp, "verbOn"), nullptr);
    EXPECT_EQ (find (crisp, "delayOn"), nullptr);

    struct Case
    {
        const char* label;
        std::vector<tw::presets::PresetValue> values;
        std::vector<const char*> expectedIds;
        // Only read when the result contains verbOn.
        float verbOn; // value of verbOn when present
    };
    // A raised mix appends its switch at 1 and a zero mix appends nothing. A switch already listed
    // at 0 keeps its place and value and is not repeated. With both mixes raised, verbOn is
    // appended before delayOn even though delayMix is listed first.
    const std::vector<Case> cases = {
        { "mix raised", { { "verbMix", 0.2f } }, { "verbMix", "verbOn" }, 1.0f },
        { "mix zero", { { "verbMix", 0.0f } }, { "verbMix" }, 0.0f },
        { "switch listed off", { { "verbMix", 0.2f }, { "verbOn", 0 } }, { "verbMix", "verbOn" }, 0.0f },
        { "both mixes",
          { { "delayMix", 0.3f }, { "verbMix", 0.1f } },
          { "delayMix", "verbMix", "verbOn", "delayOn" },
          1.0f },
    };
    for (const auto& c : cases)
    {
        // The kind, name and group are arbitrary; the group is checked below to confirm it is
        // passed through.
        const auto preset = tw::presets::makeFactoryPresetWithSwitches (1, "x", "g", c.values);
        ASSERT_EQ (preset.values.size(), c.expectedIds.size()) << c.label;
        // Ids are compared position by position, so the order of appended switches matters.
        for (size_t i = 0; i < c.expectedIds.size(); ++i)
            EXPECT_EQ (preset.values[i].id, c.expectedIds[i]) << c.label;
        if (const auto* verbOn = find (preset, "verbOn"))
        {
            EXPECT_EQ (verbOn->value, c.verbOn) << c.label;
        }
        EXPECT_TRUE (preset.factory);
        EXPECT_EQ (preset.group, "g");
    }
}

TEST (FactoryPresets, EverythingPresetsJoinAGrooveAndAnFxPreset)
{
    const auto grooves = tw::presets::getFactoryPresets (0);
    const auto effects = tw::presets::getFactoryPresets (1);
    const auto everything = tw::presets::getFactoryPresets (2);

    struct Pair
    {
        int everything, groove, fx;
    };
    // Each triple indexes the kind 2, kind 0 and kind 1 lists. For example {2, 2, 7} says
    // "Oakland, wide" is "Oakland pocket" (7 values) followed by "Wide" (2), giving the table's 9.
    // Index 0, "Init", is not paired.
    for (const auto& pair : { Pair{ 1, 1, 1 }, Pair{ 2, 2, 7 }, Pair{ 3, 3, 2 }, Pair{ 4, 7, 6 }, Pair{ 5, 9, 8 },
                              Pair{ 6, 20, 9 }, Pair{ 7, 21, 11 }, Pair{ 8, 23, 12 } })
    {
        const auto& joined = everything[(size_t)pair.everything];
        auto expected = grooves[(size_t)pair.groove].values;
        const auto& fx = effects[(size_t)pair.fx].values;
        // The expected list is the groove values and then the fx values, appended as is.
        expected.insert (expected.end(), fx.begin(), fx.end());

        SCOPED_TRACE (joined.name);
        // ASSERT on size keeps the indexed loop inside both vectors.
        ASSERT_EQ (joined.values.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ (joined.values[i].id, expected[i].id);
            // Exact equality is used because a joined value should be the same float as its
            // source.
            EXPECT_EQ (joined.values[i].value, expected[i].value);
        }
    }
}

TEST (FactoryPresets, CallersGetIndependentCopies)
{
    // first is left non-const so it can be altered below.
    auto first = tw::presets::getFactoryPresets (1);
    const auto second = tw::presets::getFactoryPresets (1);
    ASSERT_EQ (first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ (first[i].name, second[i].name);

    // Changing name and values in one returned list must not reach the list a later call returns.
    first[1].name = "changed";
    first[1].values.clear();
    const auto third = tw::presets::getFactoryPresets (1);
    EXPECT_EQ (third[1].name, "Crisp");
    EXPECT_EQ (third[1].values.size(), 8u);
}

// tree comes from PresetFixture and holds every parameter the presets may name.
TEST_F (FactoryPresetsTest, EveryFactoryValueLiesInItsParameterRange)
{
    for (int kind : { 0, 1, 2 })
        for (const auto& preset : tw::presets::getFactoryPresets (kind))
            for (const auto& value : preset.values)
            {
                // ASSERT stops the test on an id the tree does not know, before
                // getNormalisableRange would dereference null.
                auto* p = tree->getParameter (value.id);
                ASSERT_NE (p, nullptr) << preset.name << " " << value.id;
                // start and end are plain values, the same units the presets store.
                const auto& range = p->getNormalisableRange();
                EXPECT_GE (value.value, range.start) << preset.name << " " << value.id;
                EXPECT_LE (value.value, range.end) << preset.name << " " << value.id;
                // For kind 2, the groove ids and the fx ids must both be in getParameterIds(2).
                EXPECT_TRUE (tw::presets::getParameterIds (kind).contains (value.id)) << preset.name << " " << value.id;
            }
}
