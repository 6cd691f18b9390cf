#pragma once

#include "core/presets/Preset.h"

#include <optional>

// The loaded preset inside the host state: a "Preset" child holding the
// preset XML ("xml") and the fields the XML does not carry ("factory",
// "group", "file").

namespace tw::presets
{
/** The "Preset" child for the host state. */
juce::ValueTree makePresetStateTree (const Preset& preset);

/** The preset of a "Preset" child, or nothing when its XML is refused. Its
    values are not applied. "file" is kept only when it names a ".twpreset"
    file directly in the kind's preset folder (see trustedPresetFilePath). */
std::optional<Preset> readPresetStateTreeIn (const juce::File& dataFolder, const juce::ValueTree& child,
                                             juce::AudioProcessorValueTreeState& parameters);
std::optional<Preset> readPresetStateTree (const juce::ValueTree& child,
                                           juce::AudioProcessorValueTreeState& parameters);
} // namespace tw::presets
