/*
 * Exercises FX chain presets: the factory chains, applying a chain ValueTree to the parameter
 * tree, and saving, listing and deleting user chain files under a data folder. applyFxChain sets
 * every chain parameter, listed ones to their values and the rest to defaults, and returns the
 * unit order read from the "order" property. currentFxChain and saveFxChainIn go the other way.
 * Tests usually call disturbChain first so that a reset to defaults can be seen. The file tests
 * cover name cleaning, a byte limit, rejected roots, and deletion confined to the chain folder.
 */
#include "core/presets/FxChainPresets.h"
#include "core/presets/PresetKinds.h"

#include "PresetTestSupport.h"

#include <map>
#include <string>

namespace
{
// Copies slot numbers into an FxOrder. The orders tested imply the numbering grit 0, smear 1,
// reverb 2, eq 3, dynamics 4, width 5, clipper 6 and delay 7.
FxOrder orderOf (std::initializer_list<int> units)
{
    FxOrder order;
    std::copy (units.begin(), units.end(), order.units.begin());
    return order;
}

class FxChainPresetsTest : public PresetFixture
{
protected:
    juce::File chainFolder() { return tw::presets::getFxChainFolderIn (dataFolder); }

    // Refills the chains member and returns a reference into it, which is valid only until the
    // next call. An unknown name throws, and gtest reports that as a failure.
    const tw::presets::FxChainPreset& factory (const char* name)
    {
        chains = tw::presets::getFactoryFxChains();
        for (const auto& chain : chains)
            if (chain.name == name)
                return chain;
        throw std::runtime_error (std::string ("no chain ") + name);
    }

    // Moves every chain parameter away from its default.
    void disturbChain()
    {
        for (const auto& id : tw::presets::getFxChainParameterIds())
        {
            auto& p = parameter (id.toRawUTF8());
            // A default above 0.5 goes to 0.1 and any other goes to 0.9, so each normalised value
            // ends at least 0.4 from its default.
            p.setValueNotifyingHost (p.getDefaultValue() > 0.5f ? 0.1f : 0.9f);
        }
    }

    std::vector<tw::presets::FxChainPreset> chains;
};
} // namespace

TEST (FxChainPresets, FactoryChainsInMenuOrderWithOrdersAndAddedSwitches)
{
    const auto chains = tw::presets::getFactoryFxChains();
    ASSERT_EQ (chains.size(), 4u);

    struct Expected
    {
        const char* name;
        const char* order;
        // For "Dub echoes", 1 + 12 + 2 means "order", twelve listed values and two appended
        // switches.
        int propertyCount; // "order" included
    };
    const Expected expected[] = {
        { "Clean (the first chain)", "grit,smear,delay,reverb,eq,dynamics,width,clipper", 1 },
        { "Dub echoes", "grit,smear,delay,reverb,eq,dynamics,width,clipper", 1 + 12 + 2 },
        { "Crushed room", "smear,reverb,grit,eq,dynamics,width,delay,clipper", 1 + 8 + 1 },
        { "Wide plate", "grit,smear,delay,reverb,eq,dynamics,width,clipper", 1 + 8 + 1 },
    };
    for (size_t i = 0; i < chains.size(); ++i)
    {
        SCOPED_TRACE (expected[i].name);
        EXPECT_EQ (chains[i].name, expected[i].name);
        EXPECT_TRUE (chains[i].file.isEmpty());
        EXPECT_EQ (chains[i].chain.getType().toString(), "FxChain");
        EXPECT_EQ (chains[i].chain["order"].toString(), expected[i].order);
        EXPECT_EQ (chains[i].chain.getNumProperties(), expected[i].propertyCount);
    }

    const auto& dub = chains[1].chain;
    // The switches follow all listed values, with verbOn at 13 before delayOn at 14.
    EXPECT_EQ (dub.getPropertyName (0).toString(), "order");
    EXPECT_EQ (dub.getPropertyName (1).toString(), "delayMix");
    EXPECT_EQ (dub.getPropertyName (13).toString(), "verbOn");
    EXPECT_EQ (dub.getPropertyName (14).toString(), "delayOn");
    EXPECT_FLOAT_EQ ((float)(double)dub["delayFeedback"], 0.72f);
    // "Crushed room" gains only one switch, so delayOn is absent.
    EXPECT_FALSE (chains[2].chain.hasProperty ("delayOn"));
    EXPECT_EQ ((double)chains[3].chain["verbOn"], 1.0);
}

TEST_F (FxChainPresetsTest, DubEchoesSwitchesBlocksOnSetsItsValuesAndDefaultsTheOther78)
{
    // Disturbing first means each parameter that matches its default has been actively reset.
    disturbChain();
    const auto order = tw::presets::applyFxChain (*tree, factory ("Dub echoes").chain);
    EXPECT_EQ (order, FxOrder::getDefault());

    // These are the twelve listed values plus the two switches.
    const std::map<std::string, float> listed = {
        { "delayMix", 0.32f }, { "delayFeedback", 0.72f }, { "delayNote", 9 },     { "delayPingPong", 1 },
        { "delaySat", 0.35f }, { "delayWow", 0.25f },      { "delayTone", 0.45f }, { "delayDuck", 1 },
        { "verbType", 2 },     { "verbMix", 0.18f },       { "verbDecay", 2.4f },  { "verbLowCut", 250 },
        { "verbOn", 1 },       { "delayOn", 1 },
    };
    int defaulted = 0;
    for (const auto& id : tw::presets::getFxChainParameterIds())
    {
        const auto key = id.toStdString();
        if (const auto it = listed.find (key); it != listed.end())
            EXPECT_NEAR (plain (key.c_str()), it->second, 1e-3f) << key;
        else
        {
            EXPECT_FLOAT_EQ (plain (key.c_str()), defaultOf (key.c_str())) << key;
            ++defaulted;
        }
    }
    // 78 defaulted plus 14 listed gives 92 chain parameters; with "order" added, that is the 93
    // properties checked later.
    EXPECT_EQ (defaulted, 78);
}

TEST_F (FxChainPresetsTest, CrushedRoomPutsTheDelayJustBeforeTheClipper)
{
    const auto order = tw::presets::applyFxChain (*tree, factory ("Crushed room").chain);
    // By the numbering above, "smear,reverb,grit,eq,dynamics,width,delay,clipper" becomes {1, 2,
    // 0, 3, 4, 5, 7, 6}.
    EXPECT_EQ (order, orderOf ({ 1, 2, 0, 3, 4, 5, 7, 6 }));
    EXPECT_NEAR (plain ("grit"), 0.45f, 1e-6f);
    EXPECT_NEAR (plain ("clipDrive"), 6.0f, 1e-4f);
}

TEST_F (FxChainPresetsTest, ChainsNeverTouchPanAnalyserOrLimiter)
{
    // These ids lie outside the chain set. They are moved off their defaults and recorded so that
    // any change by any factory chain would show.
    const char* outside[] = { "mixPan", "analyser", "limiterOn", "limiterCeiling", "limiterMakeup" };
    for (const char* id : outside)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.getDefaultValue() > 0.5f ? 0.2f : 0.8f);
    }
    std::map<std::string, float> before;
    for (const char* id : outside)
        before[id] = plain (id);

    for (const auto& chain : tw::presets::getFactoryFxChains())
    {
        tw::presets::applyFxChain (*tree, chain.chain);
        for (const char* id : outside)
            EXPECT_EQ (plain (id), before[id]) << chain.name << " " << id;
    }
}

TEST_F (FxChainPresetsTest, EmptyOrBrokenChainsResetEverythingToDefaults)
{
    struct Case
    {
        const char* label;
        juce::ValueTree chain;
    };
    // The junk chain has a repeated unit in its order, a number too large for a double,
    // non-numeric text and a NaN.
    juce::ValueTree junk ("FxChain");
    junk.setProperty ("order", "grit,grit,grit", nullptr);
    junk.setProperty ("width", "1e999", nullptr);
    junk.setProperty ("verbMix", "not a number", nullptr);
    junk.setProperty ("compUp", std::numeric_limits<double>::quiet_NaN(), nullptr);

    for (const auto& c : { Case{ "no attributes", juce::ValueTree ("FxChain") }, Case{ "invalid", juce::ValueTree() },
                           Case{ "junk", junk } })
    {
        disturbChain();
        // All three cases, including the order of three grits, fall back to the default order.
        EXPECT_EQ (tw::presets::applyFxChain (*tree, c.chain), FxOrder::getDefault()) << c.label;
        for (const auto& id : tw::presets::getFxChainParameterIds())
        {
            const auto key = id.toStdString();
            // Lenient number reading: a text that is no number reads 0, then
            // goes into the range; infinities and NaN count as missing.
            const float expected =
                (c.label == std::string ("junk") && key == "verbMix") ? 0.0f : defaultOf (key.c_str());
            EXPECT_FLOAT_EQ (plain (key.c_str()), expected) << c.label << " " << key;
        }
    }
}

TEST_F (FxChainPresetsTest, SevenNameOrdersGetTheDelayBeforeTheReverb)
{
    // The seven names have no delay. Delay (7) is inserted just before reverb (2), giving {6, 7,
    // 2, 0, 1, 3, 4, 5}.
    juce::ValueTree old ("FxChain");
    old.setProperty ("order", "clipper,reverb,grit,smear,eq,dynamics,width", nullptr);
    EXPECT_EQ (tw::presets::applyFxChain (*tree, old), orderOf ({ 6, 7, 2, 0, 1, 3, 4, 5 }));
}

TEST_F (FxChainPresetsTest, SavedChainReloadsWithEveryValueAndTheOrder)
{
    disturbChain();
    // verbDecay is set explicitly so one value is known exactly.
    setPlain ("verbDecay", 3.3f);
    // A fully reversed order checks that a non-default order survives the save and reload.
    const auto order = orderOf ({ 7, 6, 5, 4, 3, 2, 1, 0 });
    const auto present = tw::presets::currentFxChain (*tree, order);
    // That is the "order" property plus all 92 chain parameters.
    EXPECT_EQ (present.getNumProperties(), 93);

    juce::String error;
    // The name "  My: chain/ " is saved as "My chain.xml": the colon and slash are dropped and the
    // outer spaces trimmed.
    ASSERT_TRUE (tw::presets::saveFxChainIn (dataFolder, *tree, order, "  My: chain/ ", error)) << error;
    const auto file = chainFolder().getChildFile ("My chain.xml");
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<FxChain order="));
    // Once CRLF pairs are removed no newline remains, so every line ends in CRLF.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    std::map<std::string, float> saved;
    for (const auto& id : tw::presets::getFxChainParameterIds())
        saved[id.toStdString()] = plain (id.toRawUTF8());

    // An empty chain resets everything between save and reload, so the reload must restore each
    // value itself.
    tw::presets::applyFxChain (*tree, juce::ValueTree ("FxChain"));
    const auto users = tw::presets::loadUserFxChainsIn (dataFolder);
    ASSERT_EQ (users.size(), 1u);
    EXPECT_EQ (users[0].name, "My chain");
    EXPECT_EQ (users[0].file, file.getFullPathName());

    EXPECT_EQ (tw::presets::applyFxChain (*tree, users[0].chain), order);
    for (const auto& [id, value] : saved)
        EXPECT_NEAR (plain (id.c_str()), value, std::max (std::abs (value), 1.0f) * 1e-6f) << id;

    EXPECT_TRUE (tw::presets::deleteUserFxChainIn (dataFolder, users[0]));
    EXPECT_FALSE (file.exists());
}

TEST_F (FxChainPresetsTest, NamesThatCleanToNothingWriteNothing)
{
    // Each name is empty or cleans to nothing or only dots; each must fail and map to the default
    // juce::File.
    for (const char* name : { "", "   ", "///", "\\:*?", ".", "..", ". /." })
    {
        juce::String error;
        EXPECT_FALSE (tw::presets::saveFxChainIn (dataFolder, *tree, FxOrder::getDefault(), name, error)) << name;
        EXPECT_EQ (tw::presets::getFxChainFileIn (dataFolder, name), juce::File()) << name;
    }
    // The pattern and flag count directories too, so nothing at all may be created.
    EXPECT_EQ (chainFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
}

// Chains follow the same file-name rules as sound presets: visible files
// directly in the chain folder, at most 255 bytes cut on a character boundary.
TEST_F (FxChainPresetsTest, ChainFileNamesAreVisibleAndFitByBytes)
{
    struct Case
    {
        juce::String name;
        juce::String listedAs;
    };
    // "../../escape" loses its path parts and ".hidden" its leading dot. For the long name, the 4
    // bytes subtracted are ".xml".
    const Case cases[] = { { "../../escape", "escape" },
                           { ".hidden", "hidden" },
                           { cjkName (100), cjkName (83) } }; // (255 - 4) / 3 = 83 characters
    for (const auto& c : cases)
    {
        // Emptying the folder per case leaves exactly one entry to inspect.
        chainFolder().deleteRecursively();
        juce::String error;
        ASSERT_TRUE (tw::presets::saveFxChainIn (dataFolder, *tree, FxOrder::getDefault(), c.name, error)) << error;

        const auto names = rawEntryNames (chainFolder());
        ASSERT_EQ (names.size(), 1u) << c.name;
        // rawEntryNames gives the on-disk bytes, so the 255 limit is checked in bytes, not
        // characters.
        EXPECT_LE (names.front().size(), 255u);
        EXPECT_TRUE (isWellFormedUtf8 (names.front()));
        EXPECT_NE (names.front().front(), '.') << "visible";

        const auto users = tw::presets::loadUserFxChainsIn (dataFolder);
        ASSERT_EQ (users.size(), 1u);
        EXPECT_EQ (users[0].name, c.listedAs);
    }
}

TEST_F (FxChainPresetsTest, FailedWriteReportsTheTarget)
{
    // A plain file serves as the data folder, so the chain folder cannot be made under it. The
    // error must name the full intended file path.
    const auto blocker = appDataRoot.getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    juce::String error;
    EXPECT_FALSE (tw::presets::saveFxChainIn (blocker, *tree, FxOrder::getDefault(), "Lost", error));
    EXPECT_EQ (error, "can't write " + blocker.getChildFile ("FX Chains").getChildFile ("Lost.xml").getFullPathName());
}

TEST_F (FxChainPresetsTest, UserListingKeepsOnlyFxChainRootsSortedByPath)
{
    const auto write = [&] (const char* name, const char* text)
    { ASSERT_TRUE (chainFolder().getChildFile (name).replaceWithText (text)); };
    // Only A.xml and b.xml are listed: c has another root, d differs in case, e is not XML, f is
    // not .xml, and g is over a million bytes.
    write ("b.xml", "<FxChain order=\"grit,smear,delay,reverb,eq,dynamics,width,clipper\" width=\"1.5\"/>");
    write ("A.xml", "<FxChain/>");
    write ("c.xml", "<TickwrenPreset kind=\"fx\"/>");
    write ("d.xml", "<fxchain/>");
    write ("e.xml", "not xml at all");
    write ("f.txt", "<FxChain/>");
    // A well-formed chain too big to be one.
    const auto big = "<FxChain>" + juce::String::repeatedString ("<!-- padding -->", 70000) + "</FxChain>";
    write ("g.xml", big.toRawUTF8());

    const auto users = tw::presets::loadUserFxChainsIn (dataFolder);
    // Sorting by path puts "A" before "b".
    ASSERT_EQ (users.size(), 2u);
    EXPECT_EQ (users[0].name, "A");
    EXPECT_EQ (users[1].name, "b");

    // width starts at 0.5 so that 1.5 can only come from the listed file.
    setPlain ("width", 0.5f);
    tw::presets::applyFxChain (*tree, users[1].chain);
    EXPECT_NEAR (plain ("width"), 1.5f, 1e-6f);
}

TEST_F (FxChainPresetsTest, DeletingActsOnlyOnChainFilesInTheChainFolder)
{
    const auto victim = appDataRoot.getChildFile ("victim.xml");
    ASSERT_TRUE (victim.replaceWithText ("<FxChain/>"));
    const auto link = chainFolder().getChildFile ("link.xml");
    // The link inside the chain folder points at a file outside it.
    ASSERT_TRUE (victim.createSymbolicLink (link, true));
    const auto notes = chainFolder().getChildFile ("notes.txt");
    ASSERT_TRUE (notes.replaceWithText ("keep"));

    // The paths are an absolute path outside, a dot-dot escape, the link, a non-xml file, a bare
    // relative name and an empty path; each delete must return false.
    for (const auto& path :
         { victim.getFullPathName(), chainFolder().getFullPathName() + "/../../victim.xml", link.getFullPathName(),
           notes.getFullPathName(), juce::String ("victim.xml"), juce::String() })
    {
        tw::presets::FxChainPreset chain{ "x", juce::ValueTree ("FxChain"), path };
        EXPECT_FALSE (tw::presets::deleteUserFxChainIn (dataFolder, chain)) << path;
    }
    EXPECT_TRUE (victim.existsAsFile());
    EXPECT_TRUE (notes.existsAsFile());
    // Even the link entry itself must survive.
    EXPECT_TRUE (link.isSymbolicLink());
}
