/*
 * Checks the preset kinds' keys, labels and stored id lists against lists written out by hand.
 * Kind 0 is groove and 1 is fx. Kind 2, and any other integer including negatives, reads as
 * everything, whose list is the groove ids, then the fx ids, then "pitch". The effect-chain list
 * is checked on its own. The fixture test checks every stored id against the plug-in's real
 * parameter layout, so an id with no parameter of that name fails here.
 */
#include "core/presets/PresetKinds.h"

#include "PresetTestSupport.h"

#include <set>
#include <string>
#include <vector>

namespace
{
// The ids each kind stores, written out in their stored order.
const std::vector<std::string> grooveIds = {
    "style",         "density",     "groove",        "swing",       "decay",        "spread",
    "autoMutate",    "mutate",      "mutateEvery",   "anchor",      "fillEvery",    "glitch",
    "glitchStutter", "glitchPitch", "glitchReverse", "glitchCrush", "glitchStereo", "rateMode",
    "rateTempo",     "rateNote",    "drift",         "pedal",       "capture",      "offbeatOpen",
    "fillAmount",    "bite",        "rush",          "pump",        "smear",        "noise",
    "choke",         "grit",        "opens",         "openDecay",   "snare",        "snareDecay",
};

// The order is not grouped by unit: limiterMakeup and the gritOn to widthOn switches come after
// delayMix. The equality below compares sequences, so the same ids in another order still fail.
const std::vector<std::string> fxIds = {
    "mixPan",        "eqOn",           "lowCutOn",         "lowCut",        "lowCutSlope",   "lowCutQ",
    "lowShelfOn",    "lowShelfFreq",   "lowShelfGain",     "lowShelfQ",     "midOn",         "midFreq",
    "midGain",       "midQ",           "highShelfOn",      "highShelfFreq", "highShelfGain", "highShelfQ",
    "highCutOn",     "highCut",        "highCutSlope",     "highCutQ",      "compUp",        "compDown",
    "width",         "clipOn",         "clipDrive",        "clipCurve",     "clipOut",       "clipAuto",
    "limiterOn",     "limiterCeiling", "bell2On",          "bell2Freq",     "bell2Gain",     "bell2Q",
    "bell3On",       "bell3Freq",      "bell3Gain",        "bell3Q",        "bell4On",       "bell4Freq",
    "bell4Gain",     "bell4Q",         "bell5On",          "bell5Freq",     "bell5Gain",     "bell5Q",
    "bell6On",       "bell6Freq",      "bell6Gain",        "bell6Q",        "bell7On",       "bell7Freq",
    "bell7Gain",     "bell7Q",         "verbType",         "verbSize",      "verbDecay",     "verbTone",
    "verbMix",       "verbDuck",       "delaySync",        "delayNote",     "delayMs",       "delayFeedback",
    "delayTone",     "delaySat",       "delayWow",         "delayPingPong", "delayDuck",     "delayMix",
    "limiterMakeup", "gritOn",         "smearOn",          "verbOn",        "delayOn",       "dynamicsOn",
    "widthOn",       "verbPredelay",   "verbDiffusion",    "verbMod",       "verbLowCut",    "verbHighCut",
    "verbWidth",     "verbDuckDepth",  "verbDuckRelease",  "delayLowCut",   "delayFlutter",  "delayHighCut",
    "delayWidth",    "delayDuckDepth", "delayDuckRelease", "hfSmooth",
};

// This is the fx list without mixPan, limiterOn, limiterCeiling and limiterMakeup, with grit and
// smear appended. Those two ids are otherwise only in the groove list. That gives 94 - 4 + 2 = 92
// ids.
const std::vector<std::string> chainIds = {
    "eqOn",          "lowCutOn",     "lowCut",        "lowCutSlope",    "lowCutQ",          "lowShelfOn",
    "lowShelfFreq",  "lowShelfGain", "lowShelfQ",     "midOn",          "midFreq",          "midGain",
    "midQ",          "highShelfOn",  "highShelfFreq", "highShelfGain",  "highShelfQ",       "highCutOn",
    "highCut",       "highCutSlope", "highCutQ",      "compUp",         "compDown",         "width",
    "clipOn",        "clipDrive",    "clipCurve",     "clipOut",        "clipAuto",         "bell2On",
    "bell2Freq",     "bell2Gain",    "bell2Q",        "bell3On",        "bell3Freq",        "bell3Gain",
    "bell3Q",        "bell4On",      "bell4Freq",     "bell4Gain",      "bell4Q",           "bell5On",
    "bell5Freq",     "bell5Gain",    "bell5Q",        "bell6On",        "bell6Freq",        "bell6Gain",
    "bell6Q",        "bell7On",      "bell7Freq",     "bell7Gain",      "bell7Q",           "verbType",
    "verbSize",      "verbDecay",    "verbTone",      "verbMix",        "verbDuck",         "delaySync",
    "delayNote",     "delayMs",      "delayFeedback", "delayTone",      "delaySat",         "delayWow",
    "delayPingPong", "delayDuck",    "delayMix",      "gritOn",         "smearOn",          "verbOn",
    "delayOn",       "dynamicsOn",   "widthOn",       "verbPredelay",   "verbDiffusion",    "verbMod",
    "verbLowCut",    "verbHighCut",  "verbWidth",     "verbDuckDepth",  "verbDuckRelease",  "delayLowCut",
    "delayFlutter",  "delayHighCut", "delayWidth",    "delayDuckDepth", "delayDuckRelease", "hfSmooth",
    "grit",          "smear",
};

// Keeps the StringArray's order and turns it into std::string. EXPECT_EQ can then compare whole
// lists and print both sides when they differ.
std::vector<std::string> toVector (const juce::StringArray& ids)
{
    std::vector<std::string> list;
    for (const auto& id : ids)
        list.push_back (id.toStdString());
    return list;
}

using PresetKindsTest = PresetFixture;
} // namespace

// Cases 5 and -1 show that the fallback covers both sides of the valid range, not only 2.
TEST (PresetKinds, KeysAndLabelsWithAnyOtherKindReadingAsEverything)
{
    struct Case
    {
        int kind;
        const char* key;
        const char* label;
    };
    // Each case gives a kind number with its expected key and label. The kind is streamed into any
    // failure message.
    for (const auto& c : { Case{ 0, "groove", "Groove" }, Case{ 1, "fx", "FX" }, Case{ 2, "everything", "Everything" },
                           Case{ 5, "everything", "Everything" }, Case{ -1, "everything", "Everything" } })
    {
        EXPECT_EQ (tw::presets::getKindKey (c.kind), c.key) << c.kind;
        EXPECT_EQ (tw::presets::getKindLabel (c.kind), c.label) << c.kind;
    }
}

// Kinds 2 and 7 must give the same list, so out-of-range kinds are not only handled for keys and
// labels.
TEST (PresetKinds, IdListsInStoredOrder)
{
    EXPECT_EQ (toVector (tw::presets::getParameterIds (0)), grooveIds);
    EXPECT_EQ (toVector (tw::presets::getParameterIds (1)), fxIds);

    // Everything is a plain concatenation with no duplicate removal: groove, then fx, then "pitch"
    // last.
    auto everything = grooveIds;
    everything.insert (everything.end(), fxIds.begin(), fxIds.end());
    everything.push_back ("pitch");
    EXPECT_EQ (toVector (tw::presets::getParameterIds (2)), everything);
    EXPECT_EQ (toVector (tw::presets::getParameterIds (7)), everything);

    // 36 groove ids + 94 fx ids + "pitch" = 131. Fixing the counts catches an id added to a list
    // here and in the code together without being noticed.
    EXPECT_EQ (grooveIds.size(), 36u);
    EXPECT_EQ (fxIds.size(), 94u);
    EXPECT_EQ (everything.size(), 131u);
}

// The exact list is checked first. The exclusions are then checked as a set, so the failure
// message names the id that leaked in.
TEST (PresetKinds, ChainIdsLeaveOutPanAnalyserAndLimiter)
{
    EXPECT_EQ (toVector (tw::presets::getFxChainParameterIds()), chainIds);
    EXPECT_EQ (chainIds.size(), 92u);
    const std::set<std::string> chain (chainIds.begin(), chainIds.end());
    for (const char* outside : { "mixPan", "analyser", "limiterOn", "limiterCeiling", "limiterMakeup" })
        EXPECT_EQ (chain.count (outside), 0u) << outside;
}

// The three listed kinds cover every distinct list, since other integers read as kind 2. "pitch"
// is only checked for kinds 0 and 1 because the everything list is meant to hold it.
TEST (PresetKinds, LoopPointsAndAnalyserAreNeverStored)
{
    for (int kind : { 0, 1, 2 })
        for (const char* id : { "loopStart", "loopEnd", "analyser", "output", "midiControl" })
            EXPECT_FALSE (tw::presets::getParameterIds (kind).contains (id)) << kind << " " << id;
    EXPECT_FALSE (tw::presets::getParameterIds (0).contains ("pitch"));
    EXPECT_FALSE (tw::presets::getParameterIds (1).contains ("pitch"));
}

// PresetFixture builds the tree from createParameterLayout. A null result means a stored id has no
// parameter to load into.
TEST_F (PresetKindsTest, EveryStoredIdIsAParameter)
{
    for (const auto& id : tw::presets::getParameterIds (2))
        EXPECT_NE (tree->getParameter (id), nullptr) << id;
    for (const auto& id : tw::presets::getFxChainParameterIds())
        EXPECT_NE (tree->getParameter (id), nullptr) << id;
}
