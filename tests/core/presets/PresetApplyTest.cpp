/*
 * Checks how presets act on the fixture's parameter tree. applyPreset writes a preset's values and
 * returns a report string, which is empty when every listed id was used. targetValues gives the
 * ordered id/value list that applying and matching work from, and matchesParameters compares that
 * list with the current knob positions. A factory preset also puts each unlisted id of its kind
 * back to its default, while a user preset touches and compares only what it lists. Ids a kind
 * does not use are named in the report and left unset.
 */
#include "core/presets/FactoryPresets.h"
#include "core/presets/Preset.h"
#include "core/presets/PresetKinds.h"

#include "PresetTestSupport.h"

#include <cmath>

namespace
{
// Sets only name, kind and values, so every other field keeps what a default-constructed Preset
// holds; the tests use it for presets that are not loaded from the factory list.
tw::presets::Preset userPreset (int kind, std::vector<tw::presets::PresetValue> values)
{
    tw::presets::Preset preset;
    preset.name = "mine";
    preset.kind = kind;
    preset.values = std::move (values);
    return preset;
}

// Returns a copy of the first preset whose name matches exactly. Throwing instead of returning an
// empty preset makes a missing name fail the test with that name in the message.
tw::presets::Preset factoryNamed (const std::vector<tw::presets::Preset>& list, const char* name)
{
    for (const auto& preset : list)
        if (preset.name == name)
            return preset;
    throw std::runtime_error (std::string ("no factory preset ") + name);
}

using PresetApplyTest = PresetFixture;
} // namespace

// The first kind-0 factory preset must return every kind-0 id to its default. verbMix and loopEnd
// are set beforehand and checked afterwards, which shows that neither is in kind 0's id list.
TEST_F (PresetApplyTest, InitGrooveResetsTheGrooveAndLeavesEffectsAlone)
{
    setPlain ("density", 0.9f);
    setPlain ("swing", 70.0f);
    setPlain ("grit", 0.5f);
    setPlain ("verbMix", 0.9f);
    setPlain ("loopEnd", 16.0f);
    // Read back after setting, so the later comparison does not depend on how the parameter's
    // range stores 16.
    const auto loopEnd = plain ("loopEnd");

    const auto report = tw::presets::applyPreset (tw::presets::getFactoryPresets (0).front(), *tree);
    // Streaming the report prints any unused ids if the expectation fails.
    EXPECT_TRUE (report.isEmpty()) << report;

    for (const auto& id : tw::presets::getParameterIds (0))
        EXPECT_FLOAT_EQ (plain (id.toRawUTF8()), defaultOf (id.toRawUTF8())) << id;
    EXPECT_FLOAT_EQ (plain ("verbMix"), 0.9f);
    EXPECT_FLOAT_EQ (plain ("loopEnd"), loopEnd);
}

TEST_F (PresetApplyTest, CleanResetsAllNinetyFourEffectParameters)
{
    for (const auto& id : tw::presets::getParameterIds (1))
    {
        auto& p = parameter (id.toRawUTF8());
        // Moves each kind-1 knob to the end of its normalised range farthest from its default (a
        // default of exactly 0.5 goes to 1), so every id has to move back for the check below to
        // pass.
        p.setValueNotifyingHost (p.getDefaultValue() > 0.5f ? 0.0f : 1.0f);
    }
    setPlain ("density", 0.95f);

    EXPECT_TRUE (tw::presets::applyPreset (tw::presets::getFactoryPresets (1).front(), *tree).isEmpty());

    int reset = 0;
    for (const auto& id : tw::presets::getParameterIds (1))
    {
        EXPECT_FLOAT_EQ (plain (id.toRawUTF8()), defaultOf (id.toRawUTF8())) << id;
        ++reset;
    }
    // Pins kind 1's list at 94 ids. Density, set to 0.95 beforehand, is not among them and keeps
    // its value.
    EXPECT_EQ (reset, 94);
    EXPECT_FLOAT_EQ (plain ("density"), 0.95f);
}

TEST_F (PresetApplyTest, EverythingPresetSetsItsValuesAndDefaultsTheRestIncludingPitch)
{
    setPlain ("pitch", 5.0f);
    setPlain ("lowCut", 1000.0f);
    setPlain ("output", -20.0f);

    // A kind-2 factory preset: its listed ids take the preset's numbers, and pitch and lowCut,
    // which it does not list, fall back to their defaults.
    const auto preset = factoryNamed (tw::presets::getFactoryPresets (2), "Rushing psy, plate");
    EXPECT_TRUE (tw::presets::applyPreset (preset, *tree).isEmpty());

    // The listed values, checked against the product's numbers.
    struct Probe
    {
        const char* id;
        float value;
    };
    for (const auto& probe :
         { Probe{ "style", 6 }, Probe{ "density", 0.85f }, Probe{ "swing", 50 }, Probe{ "rush", 0.6f },
           Probe{ "verbType", 1 }, Probe{ "verbMix", 0.22f }, Probe{ "verbOn", 1 } })
        EXPECT_NEAR (plain (probe.id), probe.value, 1e-5f) << probe.id;

    EXPECT_FLOAT_EQ (plain ("pitch"), defaultOf ("pitch"));
    EXPECT_FLOAT_EQ (plain ("lowCut"), defaultOf ("lowCut"));
    // Outside every kind: untouched.
    EXPECT_NEAR (plain ("output"), -20.0f, 0.01f);
    // Matching straight after applying confirms that the applied values and the compared targets
    // agree.
    EXPECT_TRUE (preset.matchesParameters (*tree));
}

TEST_F (PresetApplyTest, UnknownAndForeignIdsAreReportedAndTheRestApplied)
{
    struct Case
    {
        int kind;
        std::vector<tw::presets::PresetValue> values;
        const char* report;
    };
    // Each report is a fixed prefix followed by the unused ids in listed order, joined by ", ".
    // The last case lists only usable ids and expects an empty string.
    const std::vector<Case> cases = {
        { 0, { { "density", 0.8f }, { "loopStart", 4 } }, "not used (from a later version?): loopStart" },
        { 1,
          { { "futureKnob", 1 }, { "width", 1.5f }, { "density", 0.8f } },
          "not used (from a later version?): futureKnob, density" },
        { 1, { { "width", 1.5f } }, "" },
    };
    for (const auto& c : cases)
    {
        // Reset before every case so a value only counts as applied if that case wrote it.
        setPlain ("density", 0.1f);
        setPlain ("width", 1.0f);
        EXPECT_EQ (tw::presets::applyPreset (userPreset (c.kind, c.values), *tree), c.report);
        if (c.kind == 0)
        {
            // Density moves from 0.1 to 0.8 even though loopStart was refused, so one bad id does
            // not stop the rest.
            EXPECT_NEAR (plain ("density"), 0.8f, 1e-6f);
        }
        else
        {
            EXPECT_NEAR (plain ("width"), 1.5f, 1e-6f);
            EXPECT_NEAR (plain ("density"), 0.1f, 1e-6f); // a groove id in an fx preset is not set
        }
    }
}

TEST_F (PresetApplyTest, LaterDuplicateWinsAtTheFirstPosition)
{
    // For {swing 55, density 0.3, swing 62}, targetValues keeps one entry per id, placed where the
    // id first appears, with the value of its last appearance: [swing 62, density 0.3].
    const auto preset = userPreset (0, { { "swing", 55 }, { "density", 0.3f }, { "swing", 62 } });
    const auto targets = preset.targetValues (*tree);
    ASSERT_EQ (targets.size(), 2u);
    EXPECT_EQ (targets[0].id, "swing");
    EXPECT_EQ (targets[0].value, 62.0f);
    EXPECT_EQ (targets[1].id, "density");

    tw::presets::applyPreset (preset, *tree);
    EXPECT_NEAR (plain ("swing"), 62.0f, 1e-4f);
}

TEST_F (PresetApplyTest, FactoryTargetsListEveryKindIdWithOverrides)
{
    const auto preset = factoryNamed (tw::presets::getFactoryPresets (0), "Tight funk");
    const auto targets = preset.targetValues (*tree);
    // 36 is kind 0's id count: a factory preset's targets cover every id of its kind, in the
    // kind's own order.
    ASSERT_EQ (targets.size(), 36u);
    const auto ids = tw::presets::getParameterIds (0);
    for (size_t i = 0; i < targets.size(); ++i)
        EXPECT_EQ (targets[i].id, ids[(int)i]);
    EXPECT_EQ (targets[3].id, "swing");
    // Index 3 (swing) carries the preset's own 55, while index 20 (drift) is unlisted and so holds
    // its default.
    EXPECT_EQ (targets[3].value, 55.0f);
    EXPECT_FLOAT_EQ (targets[20].value, defaultOf ("drift"));
}

TEST_F (PresetApplyTest, OutOfRangeValuesAreClampedAndStillMatch)
{
    const auto preset = userPreset (0, { { "swing", 90 }, { "bite", -3 } });
    // Swing 90 ends at 75 and bite -3 at -1, the ends of their ranges. Matching still reports
    // true, so the comparison uses the clamped targets rather than the raw ones.
    tw::presets::applyPreset (preset, *tree);
    EXPECT_FLOAT_EQ (plain ("swing"), 75.0f);
    EXPECT_FLOAT_EQ (plain ("bite"), -1.0f);
    EXPECT_TRUE (preset.matchesParameters (*tree));
}

TEST_F (PresetApplyTest, MatchingFollowsKnobChanges)
{
    const auto factory = factoryNamed (tw::presets::getFactoryPresets (0), "Psy roll");
    tw::presets::applyPreset (factory, *tree);
    EXPECT_TRUE (factory.matchesParameters (*tree));

    // An unlisted groove knob counts for a factory preset (against its default)...
    setPlain ("pump", 0.5f);
    EXPECT_FALSE (factory.matchesParameters (*tree));
    setPlain ("pump", defaultOf ("pump"));
    EXPECT_TRUE (factory.matchesParameters (*tree));

    // ...but not for a user preset, which compares only what it lists.
    const auto mine = userPreset (0, { { "density", 0.8f } });
    EXPECT_TRUE (mine.matchesParameters (*tree));
    setPlain ("pump", 0.5f);
    EXPECT_TRUE (mine.matchesParameters (*tree));
    setPlain ("density", 0.7f);
    EXPECT_FALSE (mine.matchesParameters (*tree));

    // Ids without a parameter are skipped; ids of another kind are compared.
    EXPECT_TRUE (userPreset (0, { { "futureKnob", 3 } }).matchesParameters (*tree));
    setPlain ("width", 1.2f);
    EXPECT_FALSE (userPreset (0, { { "width", 1.5f } }).matchesParameters (*tree));
}

TEST_F (PresetApplyTest, ChoiceValuesSnapWhenMatching)
{
    setPlain ("style", 4.0f);
    // With style at index 4, a target of 4.3 rounds to 4 and matches, while 4.6 rounds to 5 and
    // does not.
    EXPECT_TRUE (userPreset (0, { { "style", 4.3f } }).matchesParameters (*tree));
    EXPECT_FALSE (userPreset (0, { { "style", 4.6f } }).matchesParameters (*tree));
}

TEST_F (PresetApplyTest, PresetFromParametersHoldsEveryKindIdAtItsValue)
{
    setPlain ("swing", 61.2f);
    setPlain ("verbMix", 0.33f);
    setPlain ("pitch", -3.5f);

    for (int kind : { 0, 1, 2 })
    {
        // For each kind the snapshot lists every id of that kind, in order, at its current plain
        // value. It carries the given name, no file or group, and is not marked factory.
        const auto preset = tw::presets::makePresetFromParameters (*tree, kind, "snap");
        EXPECT_EQ (preset.name, "snap");
        EXPECT_EQ (preset.kind, kind);
        EXPECT_FALSE (preset.factory);
        EXPECT_TRUE (preset.file.isEmpty());
        EXPECT_TRUE (preset.group.isEmpty());
        const auto ids = tw::presets::getParameterIds (kind);
        ASSERT_EQ ((int)preset.values.size(), ids.size());
        for (size_t i = 0; i < preset.values.size(); ++i)
        {
            EXPECT_EQ (preset.values[i].id, ids[(int)i]);
            EXPECT_EQ (preset.values[i].value, plain (ids[(int)i].toRawUTF8()));
        }
        EXPECT_TRUE (preset.matchesParameters (*tree));
    }
}

TEST_F (PresetApplyTest, CopiesCarryEveryField)
{
    auto original = factoryNamed (tw::presets::getFactoryPresets (1), "Crisp");
    // A non-empty path is set so the file comparison below checks a real value. copyFrom and the
    // copy constructor must both carry it.
    original.file = "/x/y.twpreset";
    tw::presets::Preset copy;
    copy.copyFrom (original);
    const tw::presets::Preset constructed (original);
    for (const tw::presets::Preset* p : { static_cast<const tw::presets::Preset*> (&copy), &constructed })
    {
        EXPECT_EQ (p->name, original.name);
        EXPECT_EQ (p->kind, original.kind);
        EXPECT_EQ (p->factory, original.factory);
        EXPECT_EQ (p->file, original.file);
        EXPECT_EQ (p->group, original.group);
        EXPECT_EQ (p->values.size(), original.values.size());
    }
}

// Matching tolerance on continuous parameters: max(|target|, 1) x 1e-4.
class PresetToleranceTest : public ParameterTreeFixture
{
protected:
    // A tree with only two float parameters, so tolerance is checked on known ranges.
    void SetUp() override
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID{ "lowCut", 1 }, "Low Cut", juce::NormalisableRange<float> (20.0f, 20000.0f), 80.0f));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ "verbMix", 1 }, "Mix",
                                                                 juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
        makeTree (std::move (layout));
    }
};

TEST_F (PresetToleranceTest, TargetsMatchWithinTheirRelativeTolerance)
{
    struct Case
    {
        const char* id;
        float target;
        float current;
        bool matches;
    };
    // lowCut 2000 allows 2000 × 1e-4 = 0.2, so 0.15 matches and 0.3 does not. verbMix 0.5 allows
    // max(0.5, 1) × 1e-4 = 1e-4, so 0.00011 fails and 0.00008 passes. lowCut 20 allows 0.002.
    for (const auto& c : { Case{ "lowCut", 2000.0f, 2000.15f, true }, Case{ "lowCut", 2000.0f, 2000.3f, false },
                           Case{ "verbMix", 0.5f, 0.50011f, false }, Case{ "verbMix", 0.5f, 0.50008f, true },
                           Case{ "lowCut", 20.0f, 20.00008f, true } })
    {
        auto& p = parameter (c.id);
        // setValueNotifyingHost takes a normalised value, so the plain current value is converted
        // first.
        p.setValueNotifyingHost (p.convertTo0to1 (c.current));
        tw::presets::Preset preset;
        // Kind 1 without the factory flag, so only the one listed id is compared.
        preset.kind = 1;
        preset.values = { { c.id, c.target } };
        EXPECT_EQ (preset.matchesParameters (*tree), c.matches) << c.id << " " << c.target << " vs " << c.current;
    }
}
