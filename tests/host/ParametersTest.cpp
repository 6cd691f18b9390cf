/*
 * Checks the parameter list as the host sees it. This covers its size with the wrapper's Bypass
 * last, the position, name and default text of selected IDs, the value texts at the ends of
 * ranges, and how typed texts parse back to normalised values. Lookups by ID go through the test
 * host's findParameter, and all texts are compared exactly.
 */
#include "HostedPlugin.h"

#include <cmath>

namespace
{
juce::String nameOf (juce::AudioProcessorParameter* p)
{
    // 1024 is the maximum length, large enough that no name is shortened.
    return p->getName (1024);
}
} // namespace

TEST_F (HostedPlugin, ShowsAllParametersAndTheWrappersBypassLast)
{
    const auto& params = host.plugin().getParameters();
    // 182 plug-in parameters plus the wrapper's Bypass at index 182.
    ASSERT_EQ (params.size(), 183);
    EXPECT_EQ (nameOf (params[182]), "Bypass");
}

TEST_F (HostedPlugin, ParametersKeepTheirPositionsNamesAndDefaultTexts)
{
    struct Case
    {
        int index;
        const char* id;
        const char* name;
        const char* defaultText;
    };
    // The expected texts follow the value-text rules, worked out by hand:
    // note 57 is A2 (57 / 12 - 2) at 440 * 2^((57 - 69) / 12) = 220 Hz.
    const Case cases[] = {
        { 0, "style", "Style", "Break" },
        { 1, "density", "Density", "60 %" },
        { 3, "swing", "Swing", "straight" },
        { 4, "decay", "Decay", "45 ms" },
        { 5, "spread", "Decay Vari", "35 %" },
        { 6, "output", "Output", "0.0 dB" },
        { 7, "autoMutate", "Auto Mutate", "Off" },
        { 9, "mutateEvery", "Mutate Every", "2 bars" },
        { 11, "fillEvery", "Phrase Fill", "Off" },
        { 13, "glitchStutter", "Glitch Stutter", "On" },
        { 20, "rateNote", "Glitch Rate (Note)", "A2  220 Hz" },
        { 21, "recallQuantize", "Recall Timing", "Next bar" },
        { 26, "maxTaming", "Max Taming", "6.0 dB" },
        { 27, "key", "Key", "A" },
    };

    const auto& params = host.plugin().getParameters();
    for (const auto& c : cases)
    {
        auto* byId = host.findParameter (c.id);
        ASSERT_NE (byId, nullptr) << c.id;
        // The ID must resolve to the very parameter object at that index, which pins the parameter
        // order.
        EXPECT_EQ (byId, params[c.index]) << c.id;
        EXPECT_EQ (nameOf (byId), c.name) << c.id;
        // On a fresh instance, the default's text and the current text must agree.
        EXPECT_EQ (byId->getText (byId->getDefaultValue(), 1024), c.defaultText) << c.id;
        EXPECT_EQ (byId->getCurrentValueAsText(), c.defaultText) << c.id;
    }
}

TEST_F (HostedPlugin, ValueTextsAtTheEndsOfTheirRanges)
{
    struct Case
    {
        const char* id;
        float normalised;
        const char* text;
    };
    const Case cases[] = {
        { "choke", 1.0f, "cut" },          { "choke", 0.0f, "ring" },           { "loopEnd", 1.0f, "end" },
        { "loopStart", 0.0f, "1.1.1" },    { "output", 0.0f, "-inf" },          { "output", 1.0f, "6.0 dB" },
        { "swing", 0.0f, "straight" },     { "swing", 1.0f, "75.0 %" },         { "snare", 0.0f, "off" },
        { "snare", 1.0f, "ghosts 100 %" }, { "verbLowCut", 0.0f, "off" },       { "verbHighCut", 1.0f, "off" },
        { "opens", 0.0f, "closed only" },  { "opens", 1.0f, "200 %" },          { "bite", 0.0f, "100 % soft" },
        { "bite", 1.0f, "100 % hard" },    { "rateNote", 0.0f, "C0  32.7 Hz" }, { "rateNote", 1.0f, "C6  2093 Hz" },
        { "pedal", 0.0f, "off" },          { "capture", 0.0f, "style" },
    };
    for (const auto& c : cases)
    {
        auto* p = host.findParameter (c.id);
        ASSERT_NE (p, nullptr) << c.id;
        EXPECT_EQ (p->getText (c.normalised, 1024), c.text) << c.id << " at " << c.normalised;
    }
}

TEST_F (HostedPlugin, TypedNoteNamesSelectTheirNotes)
{
    auto* p = host.findParameter ("rateNote");
    ASSERT_NE (p, nullptr);
    // Undoes the rateNote mapping of notes 24 to 96 over 72 steps, so normalised 0 is note 24 (C0)
    // and 1 is note 96 (C6).
    const auto noteAt = [] (float normalised) { return 24 + (int)std::lround (normalised * 72.0f); };
    // Lower-case "a1" still gives note 45. A bare number is read as a note number, and 10, below
    // the range, lands on 24.
    EXPECT_EQ (noteAt (p->getValueForText ("a1")), 45);
    EXPECT_EQ (noteAt (p->getValueForText ("60")), 60);
    EXPECT_EQ (noteAt (p->getValueForText ("10")), 24);
}

TEST_F (HostedPlugin, TypedValueTextsReadBackAndTextOfNoneLeavesTheValue)
{
    struct Case
    {
        const char* id;
        const char* typed;
        float normalised; // worked out by hand from the range
    };
    // For rateNote, A1 is note 45, so its value is (45 - 24) / 72 = 21 / 72.
    const Case cases[] = {
        { "density", "37 %", 0.37f },     { "density", "37", 0.37f },   { "width", "150 %", 0.75f },
        { "clipOut", "-6 dB", 0.5f },     { "rateNote", "A1  110 Hz", 21.0f / 72.0f },
    };
    for (const auto& c : cases)
    {
        auto* p = host.findParameter (c.id);
        ASSERT_NE (p, nullptr) << c.id;
        EXPECT_NEAR (p->getValueForText (c.typed), c.normalised, 1.0e-4f) << c.id << " typed \"" << c.typed << "\"";
    }

    auto* mutate = host.findParameter ("mutate");
    ASSERT_NE (mutate, nullptr);
    ASSERT_TRUE (host.setParameter ("mutate", 0.42f));
    // Unparseable text returns the current value, 0.42, rather than a default or zero, so typing
    // garbage changes nothing.
    for (const char* garbage : { "abc", "", "42 apples" })
        EXPECT_NEAR (mutate->getValueForText (garbage), 0.42f, 1.0e-4f) << "typed \"" << garbage << "\"";
}
