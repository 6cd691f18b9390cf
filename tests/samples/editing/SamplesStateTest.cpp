// The pool in the host state: user samples round-trip as 16-bit audio with
// their settings, the kit as a flag with its settings, and damaged or foreign
// trees never crash, hang or misalign settings with samples.

#include "EditingFixtures.h"

#include "samples/BuiltInKit.h"
#include "samples/editing/SampleSettingsState.h"
#include "samples/editing/SamplesState.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace editing_test;
using namespace tw::core;

namespace
{
/** One 16-bit step: the most a float sample may move through the stored stream. */
constexpr float quantum = 1.0f / 32768.0f;

SampleSettings editedSettings (int variant)
{
    SampleSettings s;
    s.start = 120 + variant;
    s.mute = variant % 2 == 1;
    s.weight = 0.25f;
    s.trimDb = -4.5f;
    s.manualTrim = true;
    s.tame = true;
    s.semis = -7;
    s.cents = 33;
    s.note = 61;
    s.role = variant == 0 ? roleMainOpen : roleNone;
    s.section = variant == 0 ? sectionOpenHats : sectionSnares;
    s.clipDb = -6.0f;
    s.lowCut = 180.0f;
    s.highCut = 9000.0f;
    s.decay = false;
    s.envelope.count = 3;
    s.envelope.x[1] = 0.5f;
    s.envelope.x[2] = 1.0f;
    s.envelope.level[1] = 0.25f;
    s.envelope.level[2] = 0.0f;
    s.envelope.bend[0] = 0.5f;
    return s;
}

/** Through XML text and back, as the host stores it. */
juce::ValueTree throughXml (const juce::ValueTree& tree)
{
    const auto xml = tree.toXmlString();
    return juce::ValueTree::fromXml (xml);
}

juce::ValueTree sampleChild (const juce::String& flac)
{
    juce::ValueTree child ("Sample");
    child.setProperty ("name", "n", nullptr);
    child.setProperty ("flac", flac, nullptr);
    return child;
}
} // namespace

TEST (SamplesState, UserSamplesRoundTripWithinSixteenBitsAndKeepTheirSettings)
{
    auto pool = std::make_unique<SamplePool>();
    pool->addSample ("hat one", "Folder A", bufferOf (hitSignal (9000, 44100.0, 900.0)), 44100.0, false);
    pool->addSample ("hat two", "Folder B", bufferOf (hitSignal (7000, 48000.0, 400.0)), 48000.0, false);
    pool->addSample ("third", "", bufferOf (hitSignal (3000, 22050.0, 300.0)), 22050.0, false);
    pool->rebuildViews();

    // Only two settings: the third sample gets none written and restores with defaults.
    const std::vector<SampleSettings> settings{ editedSettings (0), editedSettings (1) };

    const auto tree = throughXml (saveSamplesState (*pool, settings));
    ASSERT_EQ (tree.getNumChildren(), 3);
    EXPECT_FALSE (tree.hasProperty ("builtIn"));
    EXPECT_FALSE (tree.getChild (2).hasProperty ("mute"));

    std::vector<SampleSettings> restoredSettings{ SampleSettings{} }; // cleared first
    const auto restored = restoreSamplesState (tree, restoredSettings);
    ASSERT_NE (restored, nullptr);
    ASSERT_EQ (restored->size(), 3);
    EXPECT_EQ ((int)restored->views.size(), 3);
    EXPECT_FALSE (restored->builtIn);

    for (int i = 0; i < 3; ++i)
    {
        const auto& a = *pool->samples[(size_t)i];
        const auto& b = *restored->samples[(size_t)i];
        SCOPED_TRACE (a.name);
        EXPECT_EQ (b.name, a.name);
        EXPECT_EQ (b.group, a.group);
        EXPECT_EQ (b.rate, a.rate);
        ASSERT_EQ (b.source.getNumSamples(), a.source.getNumSamples());
        float worst = 0.0f;
        for (int f = 0; f < a.source.getNumSamples(); ++f)
            worst = std::max (worst, std::abs (a.source.getSample (0, f) - b.source.getSample (0, f)));
        EXPECT_LE (worst, 1.01f * quantum);
        EXPECT_EQ (b.processed.getNumSamples(), b.source.getNumSamples());
    }

    ASSERT_EQ (restoredSettings.size(), 3u);
    EXPECT_EQ (restoredSettings[0], settings[0]);
    EXPECT_EQ (restoredSettings[1], settings[1]);
    EXPECT_EQ (restoredSettings[2], SampleSettings{});
}

TEST (SamplesState, TheKitTravelsAsAFlagWithItsSettings)
{
    const auto kit = SamplePool::createBuiltInKit();
    std::vector<SampleSettings> settings (2);
    settings[0].mute = true;
    settings[1].trimDb = 5.0f;

    const auto tree = throughXml (saveSamplesState (*kit, settings));
    EXPECT_TRUE ((bool)tree.getProperty ("builtIn"));
    ASSERT_EQ (tree.getNumChildren(), 2);
    EXPECT_FALSE (tree.getChild (0).hasProperty ("flac"));

    std::vector<SampleSettings> restoredSettings;
    const auto restored = restoreSamplesState (tree, restoredSettings);
    ASSERT_NE (restored, nullptr);
    EXPECT_TRUE (restored->builtIn);
    EXPECT_EQ (restored->size(), builtInKitSize);
    ASSERT_EQ ((int)restoredSettings.size(), builtInKitSize);
    EXPECT_TRUE (restoredSettings[0].mute);
    EXPECT_EQ (restoredSettings[1].trimDb, 5.0f);
    EXPECT_EQ (restoredSettings[5], SampleSettings{});
}

TEST (SamplesState, AnEmptyPoolRestoresEmpty)
{
    const auto empty = SamplePool::createEmpty();
    const auto tree = throughXml (saveSamplesState (*empty, {}));
    EXPECT_TRUE ((bool)tree.getProperty ("empty"));

    std::vector<SampleSettings> settings;
    const auto restored = restoreSamplesState (tree, settings);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->size(), 0);
    EXPECT_FALSE (restored->builtIn);
}

TEST (SamplesState, MoreThanAPoolsCapacityRestoresTheFirstHundred)
{
    std::vector<juce::String> names;
    for (int i = 0; i < 103; ++i)
        names.push_back ("s" + juce::String (i));
    const auto big = poolOf (names); // only a hand-made state could hold this many
    std::vector<SampleSettings> settings (103);
    for (size_t i = 0; i < settings.size(); ++i)
        settings[i].cents = (int)i % 100;

    std::vector<SampleSettings> restoredSettings;
    const auto restored = restoreSamplesState (saveSamplesState (*big, settings), restoredSettings);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->size(), SamplePool::poolCapacity);
    EXPECT_EQ (restored->samples.back()->name, "s99");
    ASSERT_EQ ((int)restoredSettings.size(), SamplePool::poolCapacity);
    EXPECT_EQ (restoredSettings.back().cents, 99);
}

TEST (SamplesState, StreamsAreReadAtTheirOwnRateAndCutToOneAndAHalfSeconds)
{
    const auto long44 = hitSignal (441000, 44100.0, 300.0, 2.0); // 10 s
    const auto flac = encodeSampleAudio (bufferOf (long44), 44100.0);
    ASSERT_TRUE (flac.isNotEmpty());

    auto child = sampleChild (flac);
    child.setProperty ("rate", 8000.0, nullptr); // for reference only
    juce::ValueTree tree ("Samples");
    tree.appendChild (child, nullptr);

    std::vector<SampleSettings> settings;
    const auto restored = restoreSamplesState (tree, settings);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->samples[0]->rate, 44100.0);
    EXPECT_EQ (restored->samples[0]->source.getNumSamples(), 66166);
}

TEST (SamplesState, DamagedChildrenAreDroppedWithTheirSettings)
{
    const auto pool = poolOf ({ "a", "b", "c" });
    std::vector<SampleSettings> settings (3);
    for (size_t i = 0; i < 3; ++i)
        settings[i].semis = (int)i + 1;

    auto tree = saveSamplesState (*pool, settings);
    const auto good = tree.getChild (2).getProperty ("flac").toString();

    // Child 0: text damaged in the middle; child 1 stays good.
    tree.getChild (0).setProperty ("flac", good.substring (0, 40) + "!!!!" + good.substring (60), nullptr);

    // Further children that must be dropped without harm.
    const juce::String bad[] = {
        "",
        "no dot here",
        "-5.AAAA",             // a negative count
        "2000000000.AAAA",     // a count the text cannot hold
        "12.AAAAAAAAAAAAAAAA", // valid text, but no FLAC
        "1x2." + good.fromFirstOccurrenceOf (".", false, false),
        "16.fLaC" + juce::String::repeatedString ("A", 40),
    };
    for (const auto& text : bad)
        tree.appendChild (sampleChild (text), nullptr);

    auto noFlac = juce::ValueTree ("Sample");
    noFlac.setProperty ("semis", 9, nullptr);
    tree.appendChild (noFlac, nullptr);

    std::vector<SampleSettings> restoredSettings;
    const auto restored = restoreSamplesState (tree, restoredSettings);
    ASSERT_NE (restored, nullptr);
    const auto names = namesOf (*restored);
    ASSERT_GE (names.size(), 2u);
    EXPECT_EQ (names[names.size() - 2], "b");
    EXPECT_EQ (names.back(), "c");
    ASSERT_EQ (restoredSettings.size(), names.size());
    EXPECT_EQ (restoredSettings[names.size() - 2].semis, 2);
    EXPECT_EQ (restoredSettings.back().semis, 3);
}

TEST (SamplesState, ForeignTreesGiveNoPool)
{
    std::vector<juce::ValueTree> trees{ juce::ValueTree(), juce::ValueTree ("Patterns"), juce::ValueTree ("Samples") };

    juce::ValueTree onlyBad ("Samples");
    onlyBad.appendChild (sampleChild ("3.AAAA"), nullptr);
    onlyBad.appendChild (juce::ValueTree ("Other"), nullptr);
    trees.push_back (onlyBad);

    for (const auto& tree : trees)
    {
        std::vector<SampleSettings> settings (4);
        EXPECT_EQ (restoreSamplesState (tree, settings), nullptr) << tree.getType().toString();
        EXPECT_TRUE (settings.empty());
    }
}

TEST (SamplesState, SettingsAreClampedAndNonFiniteValuesCountAsMissing)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        const char* property;
        juce::var value;
        std::function<bool (const SampleSettings&)> holds;
    };
    const Case cases[] = {
        { "semis", 40, [] (const SampleSettings& s) { return s.semis == 24; } },
        { "semis", "-30", [] (const SampleSettings& s) { return s.semis == -24; } },
        { "lowCut", 5.0, [] (const SampleSettings& s) { return s.lowCut == 20.0f; } },
        { "role", -3, [] (const SampleSettings& s) { return s.role == 0; } },
        { "weight", 1.7, [] (const SampleSettings& s) { return s.weight == 1.0f; } },
        { "trimDb", -50.0, [] (const SampleSettings& s) { return s.trimDb == -36.0f; } },
        { "cents", 150, [] (const SampleSettings& s) { return s.cents == 100; } },
        { "note", 300, [] (const SampleSettings& s) { return s.note == 127; } },
        { "section", 8, [] (const SampleSettings& s) { return s.section == 2; } },
        { "clipDb", 3.0, [] (const SampleSettings& s) { return s.clipDb == 0.0f; } },
        { "highCut", 10.0, [] (const SampleSettings& s) { return s.highCut == 1000.0f; } },
        { "start", 1.0e12, [] (const SampleSettings& s) { return s.start == std::numeric_limits<int32_t>::max(); } },
        { "semis", "abc", [] (const SampleSettings& s) { return s.semis == 0; } },
        // not finite: the default, not a clamp
        { "weight", nan, [] (const SampleSettings& s) { return s.weight == 1.0f; } },
        { "trimDb", inf, [] (const SampleSettings& s) { return s.trimDb == 0.0f; } },
        { "lowCut", -inf, [] (const SampleSettings& s) { return s.lowCut == 20.0f; } },
        { "highCut", nan, [] (const SampleSettings& s) { return s.highCut == 20000.0f; } },
        { "start", nan, [] (const SampleSettings& s) { return s.start == -1; } },
        { "note", inf, [] (const SampleSettings& s) { return s.note == -1; } },
        { "mute", nan, [] (const SampleSettings& s) { return !s.mute; } },
        { "decay", nan, [] (const SampleSettings& s) { return s.decay; } },
        { "weight", "nan", [] (const SampleSettings& s) { return s.weight == 1.0f; } },
        { "decay", "inf", [] (const SampleSettings& s) { return s.decay; } },
        { "envelope", "x;y;z", [] (const SampleSettings& s) { return s.envelope == EnvelopeCurve{}; } },
    };

    for (const auto& c : cases)
    {
        juce::ValueTree child ("Sample");
        child.setProperty (c.property, c.value, nullptr);
        SCOPED_TRACE (juce::String (c.property) + " = " + c.value.toString());
        EXPECT_TRUE (c.holds (readSampleSettings (child)));
        EXPECT_TRUE (c.holds (readSampleSettings (throughXml (child)))) << "after XML";
    }
}

TEST (SamplesState, DecayFallsBackToTheOlderOneShotFlag)
{
    struct Case
    {
        juce::var decay, oneShot;
        bool expected;
    };
    const Case cases[] = {
        { {}, {}, true }, { {}, true, false }, { {}, false, true }, { true, true, true }, { false, {}, false },
    };

    for (const auto& c : cases)
    {
        juce::ValueTree child ("Sample");
        if (!c.decay.isVoid())
            child.setProperty ("decay", c.decay, nullptr);
        if (!c.oneShot.isVoid())
            child.setProperty ("oneShot", c.oneShot, nullptr);
        EXPECT_EQ (readSampleSettings (throughXml (child)).decay, c.expected);
    }
}
