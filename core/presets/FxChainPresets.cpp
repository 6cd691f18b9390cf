/*
 * Builds, loads, applies, saves and deletes fx chain presets as "FxChain" value trees.
 * currentFxChain takes a snapshot of the order text and each chain parameter's plain value, and
 * saveFxChainIn writes that tree as XML to the file that getFxChainFileIn names.
 * loadUserFxChainsIn reads such files back. applyFxChain pushes any tree, factory or user, into
 * the parameters and returns the order for the caller to store. Every operation on the data folder
 * has a twin taking an explicit folder.
 */
#include "core/presets/FxChainPresets.h"
#include "common/FileNames.h"
#include "common/UntrustedXml.h"

#include "core/DataFolder.h"
#include "core/presets/FactoryPresets.h"
#include "core/presets/FolderMembership.h"
#include "core/presets/ParameterAccess.h"
#include "core/presets/PresetKinds.h"
#include "core/presets/ReplaceFileSafely.h"

#include <algorithm>

namespace tw::presets
{
namespace
{
const juce::Identifier chainType{ "FxChain" };
const juce::Identifier orderProperty{ "order" };
// Appended to the name's stem when saving; the listing and deleting use the matching literal
// "*.xml".
const char* const chainFileExtension = ".xml";

// Copies the listed block ids into the front of units in list order; the one use passes all eight
// blocks, each once.
FxOrder makeOrder (std::initializer_list<int> units)
{
    FxOrder order;
    std::copy (units.begin(), units.end(), order.units.begin());
    return order;
}
} // namespace

// Called by every lookup, so the folder is recreated if it was removed; the result of
// createDirectory is not checked.
juce::File getFxChainFolderIn (const juce::File& dataFolder)
{
    const auto folder = dataFolder.getChildFile ("FX Chains");
    folder.createDirectory();
    return folder;
}

juce::File getFxChainFolder()
{
    return getFxChainFolderIn (tw::core::getDataFolder());
}

// Parameters the tree state does not have are left out rather than written as zero, and values are
// stored in plain units, not 0..1.
juce::ValueTree currentFxChain (juce::AudioProcessorValueTreeState& parameters, const FxOrder& order)
{
    juce::ValueTree chain (chainType);
    chain.setProperty (orderProperty, FxOrder::toText (order), nullptr);

    for (const auto& id : getFxChainParameterIds())
        if (auto* parameter = parameters.getParameter (id))
            chain.setProperty (id, static_cast<double> (getPlainValue (*parameter)), nullptr);

    return chain;
}

// The pairs are turned into PresetValue so the sound presets' addBlockSwitches can be reused. For
// example, "Crushed room" lists "verbMix" 0.28 but no "verbOn", so ("verbOn", 1) is appended; it
// lists no "delayMix", so no "delayOn" is added.
FxChainPreset makeFxChain (const juce::String& name, const FxOrder& order,
                           const std::vector<std::pair<juce::String, float>>& values)
{
    std::vector<PresetValue> listed;
    for (const auto& [id, value] : values)
        listed.push_back ({ id, value });
    // The same rule as the factory sound presets: a chain that raises a mix
    // means that block to be heard.
    addBlockSwitches (listed);

    // Switches land after the listed values; a repeated id keeps its last value because
    // setProperty overwrites.
    juce::ValueTree chain (chainType);
    chain.setProperty (orderProperty, FxOrder::toText (order), nullptr);
    for (const auto& value : listed)
        chain.setProperty (value.id, static_cast<double> (value.value), nullptr);

    // The empty file marks a factory chain, and deleteFileDirectlyIn refuses an empty path, so a
    // factory chain can never be deleted.
    return { name, chain, {} };
}

std::vector<FxChainPreset> getFactoryFxChains()
{
    using FX = FxOrder;
    const auto standard = FxOrder::getDefault();

    // "Clean" lists nothing, so applying it sets every chain parameter to its default in the
    // default order.
    return {
        makeFxChain ("Clean (the first chain)", standard, {}),
        makeFxChain ("Dub echoes", standard,
                     { { "delayMix", 0.32f },
                       { "delayFeedback", 0.72f },
                       { "delayNote", 9 },
                       { "delayPingPong", 1 },
                       { "delaySat", 0.35f },
                       { "delayWow", 0.25f },
                       { "delayTone", 0.45f },
                       { "delayDuck", 1 },
                       { "verbType", 2 },
                       { "verbMix", 0.18f },
                       { "verbDecay", 2.4f },
                       { "verbLowCut", 250 } }),
        makeFxChain (
            "Crushed room",
            makeOrder ({ FX::smear, FX::reverb, FX::grit, FX::eq, FX::dynamics, FX::width, FX::delay, FX::clipper }),
            { { "verbType", 0 },
              { "verbMix", 0.28f },
              { "verbSize", 0.3f },
              { "verbDecay", 0.6f },
              { "grit", 0.45f },
              { "clipOn", 1 },
              { "clipDrive", 6 },
              { "compUp", 0.3f } }),
        makeFxChain ("Wide plate", standard,
                     { { "verbType", 1 },
                       { "verbMix", 0.25f },
                       { "verbPredelay", 25 },
                       { "verbMod", 0.5f },
                       { "verbWidth", 1.6f },
                       { "verbHighCut", 9000 },
                       { "width", 1.4f },
                       { "smear", 0.2f } }),
    };
}

std::vector<FxChainPreset> loadUserFxChainsIn (const juce::File& dataFolder)
{
    std::vector<juce::File> files;
    // Not recursive, and only files are listed, so sub-folders and their contents never reach the
    // menu.
    for (const auto& entry :
         juce::RangedDirectoryIterator (getFxChainFolderIn (dataFolder), false, "*.xml", juce::File::findFiles))
        files.push_back (entry.getFile());

    // Sorting by full path gives the menu a fixed order, whatever order the directory listing
    // returns.
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });

    std::vector<FxChainPreset> chains;
    for (const auto& file : files)
    {
        // The size is checked before any parsing, so an oversized file costs no read.
        if (file.getSize() > maxChainFileBytes)
            continue;
        // Parsed from text without an input source: no external entities.
        const auto xml = tw::core::parseUntrustedXml (file);
        if (xml == nullptr)
            continue;

        auto chain = juce::ValueTree::fromXml (*xml);
        // Other XML dropped into the folder is skipped rather than offered as a chain.
        if (chain.getType() != chainType)
            continue;

        // The menu name comes from the file name, not the tree, and the full path is kept so the
        // chain can be deleted later.
        chains.push_back ({ file.getFileNameWithoutExtension(), chain, file.getFullPathName() });
    }
    return chains;
}

std::vector<FxChainPreset> loadUserFxChains()
{
    return loadUserFxChainsIn (tw::core::getDataFolder());
}

// Each parameter gets either the chain's value or its default. For example, a stored "verbMix" of
// 1e999 fails narrowToFiniteFloat and falls back to the default. convertTo0to1 snaps and clamps
// any value that is out of range.
FxOrder applyFxChain (juce::AudioProcessorValueTreeState& parameters, const juce::ValueTree& chain)
{
    for (const auto& id : getFxChainParameterIds())
    {
        auto* parameter = parameters.getParameter (id);
        if (parameter == nullptr)
            continue;

        // What the chain lacks goes to its default, so every chain is complete.
        auto target = parameter->getDefaultValue();
        float value = 0.0f;
        if (chain.hasProperty (id) && narrowToFiniteFloat (static_cast<double> (chain[id]), value))
            target = parameter->convertTo0to1 (value);

        // Every chain parameter is written in its own gesture, even when its value does not
        // change.
        setNormalisedAsGesture (*parameter, target);
    }

    // Both branches go through fromText, so a missing "order" yields the same result as the
    // default order's own text.
    const auto orderText =
        chain.hasProperty (orderProperty) ? chain[orderProperty].toString() : FxOrder::toText (FxOrder::getDefault());
    return FxOrder::fromText (orderText);
}

// Unlike sound presets there is no numbering, so two names with the same stem save over one file.
juce::File getFxChainFileIn (const juce::File& dataFolder, const juce::String& name)
{
    const auto stem = tw::core::fileNameStemFor (name, chainFileExtension);
    return stem.isEmpty() ? juce::File() : getFxChainFolderIn (dataFolder).getChildFile (stem + chainFileExtension);
}

juce::File getFxChainFile (const juce::String& name)
{
    return getFxChainFileIn (tw::core::getDataFolder(), name);
}

bool saveFxChainIn (const juce::File& dataFolder, juce::AudioProcessorValueTreeState& parameters, const FxOrder& order,
                    const juce::String& name, juce::String& errorText)
{
    const auto target = getFxChainFileIn (dataFolder, name);
    // No file name means false with errorText untouched.
    if (target == juce::File())
        return false;

    const auto xml = currentFxChain (parameters, order).createXml();
    // A null XML also returns false without setting errorText.
    if (xml == nullptr)
        return false;

    if (replaceFileWithText (target, xml->toString()))
        return true;

    // errorText is set only on a failed write, so callers must clear it themselves if they reuse
    // it.
    errorText = "can't write " + target.getFullPathName();
    return false;
}

bool saveFxChain (juce::AudioProcessorValueTreeState& parameters, const FxOrder& order, const juce::String& name,
                  juce::String& errorText)
{
    return saveFxChainIn (tw::core::getDataFolder(), parameters, order, name, errorText);
}

bool saveFxChain (juce::AudioProcessorValueTreeState& parameters, const FxOrder& order, const juce::String& name)
{
    // The overload for callers that only need success or failure.
    juce::String ignoredError;
    return saveFxChain (parameters, order, name, ignoredError);
}

bool deleteUserFxChainIn (const juce::File& dataFolder, const FxChainPreset& chain)
{
    // The literal wildcard must stay in step with chainFileExtension, or saved chains could never
    // be deleted.
    return deleteFileDirectlyIn (getFxChainFolderIn (dataFolder), chain.file, "*.xml");
}

bool deleteUserFxChain (const FxChainPreset& chain)
{
    return deleteUserFxChainIn (tw::core::getDataFolder(), chain);
}
} // namespace tw::presets
