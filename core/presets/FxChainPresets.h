#pragma once

#include "fx/FxOrder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// Fx-chain presets: the order of the eight effect blocks and the settings of
// the blocks (not the mix pan, the analyser or the limiter), as an "FxChain"
// tree with "order" and one property per chain parameter. The processor's
// order word stays the processor's: these functions take the order in and
// hand the new order back, and the processor stores it with setFxOrder.

namespace tw::presets
{
/** One entry of the chain menus. */
struct FxChainPreset
{
    juce::String name;
    juce::ValueTree chain;
    /** Absolute path of a user chain file; empty for factory chains. */
    juce::String file;
};

/** "FX Chains" in the data folder, created when missing (failure ignored). */
juce::File getFxChainFolderIn (const juce::File& dataFolder);
juce::File getFxChainFolder();

/** A new "FxChain" tree of `order` and the present plain value of every chain
    parameter that exists. */
juce::ValueTree currentFxChain (juce::AudioProcessorValueTreeState& parameters, const FxOrder& order);

/** A factory chain: "order", the listed values in list order, then "verbOn"
    and "delayOn" set to 1 where the chain raises the mix but lists no switch. */
FxChainPreset makeFxChain (const juce::String& name, const FxOrder& order,
                           const std::vector<std::pair<juce::String, float>>& values);

/** "Clean (the first chain)", "Dub echoes", "Crushed room", "Wide plate". */
std::vector<FxChainPreset> getFactoryFxChains();

/** Chain files above this size are not read: a chain is a few kilobytes, and
    the menu reads every file each time it opens. */
inline constexpr juce::int64 maxChainFileBytes = 1 << 20;

/** Every "*.xml" file directly in the chain folder, of at most
    maxChainFileBytes, whose root is exactly "FxChain", sorted by full path
    without regard to case. */
std::vector<FxChainPreset> loadUserFxChainsIn (const juce::File& dataFolder);
std::vector<FxChainPreset> loadUserFxChains();

/** Sets every chain parameter to the chain's value or, where the chain lacks it
    (or holds no finite number), to its default, each inside its own gesture.
    Returns the chain's order (the default order when "order" is missing or
    unreadable) for the processor to pass to setFxOrder. The caller stamps the
    user edit before and holds the sequence for edit after. */
FxOrder applyFxChain (juce::AudioProcessorValueTreeState& parameters, const juce::ValueTree& chain);

/** The chain file for `name`: tw::core::fileNameStemFor the name plus ".xml"
    in the chain folder (at most 255 bytes, visible); juce::File() when the
    name leaves no file name. */
juce::File getFxChainFileIn (const juce::File& dataFolder, const juce::String& name);
juce::File getFxChainFile (const juce::String& name);

/** Writes the present chain to getFxChainFile through a temporary file,
    replacing a file of that name. False and nothing written when the name
    leaves no file name; false with `errorText` "can't write " and the path
    when the file could not be written whole. */
bool saveFxChainIn (const juce::File& dataFolder, juce::AudioProcessorValueTreeState& parameters, const FxOrder& order,
                    const juce::String& name, juce::String& errorText);
bool saveFxChain (juce::AudioProcessorValueTreeState& parameters, const FxOrder& order, const juce::String& name,
                  juce::String& errorText);
bool saveFxChain (juce::AudioProcessorValueTreeState& parameters, const FxOrder& order, const juce::String& name);

/** Deletes a user chain's file; false (nothing deleted) unless it is an
    existing "*.xml" file directly in the chain folder and not a link. */
bool deleteUserFxChainIn (const juce::File& dataFolder, const FxChainPreset& chain);
bool deleteUserFxChain (const FxChainPreset& chain);
} // namespace tw::presets
