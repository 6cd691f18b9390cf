/*
 * Turns the loaded preset into a "Preset" value-tree child and back. Writing stores the preset's
 * XML text from presetToXml beside the three fields the XML lacks. Reading reparses that text
 * through parsePreset, then restores those fields onto the result.
 */
#include "core/presets/PresetState.h"

#include "core/DataFolder.h"
#include "core/presets/PresetFiles.h"
#include "core/presets/PresetXml.h"

namespace tw::presets
{
juce::ValueTree makePresetStateTree (const Preset& preset)
{
    juce::ValueTree child ("Preset");
    child.setProperty ("xml", presetToXml (preset), nullptr);
    child.setProperty ("factory", preset.factory, nullptr);
    child.setProperty ("group", preset.group, nullptr);
    child.setProperty ("file", preset.file, nullptr);
    return child;
}

std::optional<Preset> readPresetStateTreeIn (const juce::File& dataFolder, const juce::ValueTree& child,
                                             juce::AudioProcessorValueTreeState& parameters)
{
    if (!child.isValid())
        return std::nullopt;

    juce::String ignoredError;
    // The parse error has no reader here; a refused XML simply yields no preset.
    auto preset = parsePreset (child["xml"].toString(), parameters, ignoredError);
    if (!preset)
        return std::nullopt;

    preset->factory = static_cast<bool> (child["factory"]);
    preset->group = child["group"].toString();
    // The stored path is checked against the folder of the kind the XML declared, not taken as
    // written.
    preset->file = trustedPresetFilePathIn (dataFolder, preset->kind, child["file"].toString());
    return preset;
}

std::optional<Preset> readPresetStateTree (const juce::ValueTree& child, juce::AudioProcessorValueTreeState& parameters)
{
    return readPresetStateTreeIn (tw::core::getDataFolder(), child, parameters);
}
} // namespace tw::presets
