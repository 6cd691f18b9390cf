/*
 * Maps sound presets to ".twpreset" files in "Sound Presets/<kind label>", reads them back as
 * Preset values, chooses where a save goes and guards deletion. loadUserPresetsIn scans a kind's
 * folder through readUserPresetFile. findPresetSaveTargetIn uses that listing to choose between
 * replacing a file, writing a new one or writing a numbered sibling. savePreset writes presetToXml
 * through replaceFileWithText. Paths from outside, whether host state or Preset::file, must pass
 * liesDirectlyIn before they are kept or deleted.
 */
#include "core/presets/PresetFiles.h"
#include "common/FileNames.h"
#include "common/UntrustedXml.h"

#include "core/DataFolder.h"
#include "core/presets/FolderMembership.h"
#include "core/presets/PresetKinds.h"
#include "core/presets/PresetXml.h"
#include "core/presets/ReplaceFileSafely.h"

#include <algorithm>
#include <optional>

namespace tw::presets
{
namespace
{
// A user preset file, or nothing when any part of it is unusable: one bad
// value drops the whole file rather than load half a sound.
std::optional<Preset> readUserPresetFile (const juce::File& file, int kind)
{
    // Parsed from text without an input source, so the document cannot
    // pull in other files through external entities.
    const auto root = tw::core::parseUntrustedXml (file);
    // The kind attribute must match, so a preset of another kind copied into this folder is
    // dropped.
    if (root == nullptr || !isPresetRoot (*root) || root->getStringAttribute ("kind") != getKindKey (kind))
        return std::nullopt;

    Preset preset;
    preset.kind = kind;
    // Prefers the stored name, so the menu can show characters that the file name had to drop.
    preset.name = root->hasAttribute ("name") ? root->getStringAttribute ("name") : file.getFileNameWithoutExtension();
    preset.file = file.getFullPathName();

    for (const auto* param : root->getChildIterator())
    {
        if (!isParamElement (*param))
            continue;

        float value = 0.0f;
        // Other child elements are skipped, but one unreadable value rejects the whole file. Ids
        // are not checked, so unknown ids stay in values.
        if (!readPresetValue (param->getStringAttribute ("value").trim(), value))
            return std::nullopt;
        preset.values.push_back ({ param->getStringAttribute ("id"), value });
    }
    return preset;
}

// Listing, membership and deletion all build their wildcard here, so they match the same files.
juce::String presetWildcard()
{
    return juce::String ("*") + presetFileExtension;
}
} // namespace

juce::File getSoundPresetsFolderIn (const juce::File& dataFolder)
{
    return dataFolder.getChildFile ("Sound Presets");
}

juce::File getSoundPresetsFolder()
{
    return getSoundPresetsFolderIn (tw::core::getDataFolder());
}

juce::File getPresetFolderIn (const juce::File& dataFolder, int kind)
{
    const auto folder = getSoundPresetsFolderIn (dataFolder).getChildFile (getKindLabel (kind));
    folder.createDirectory();
    return folder;
}

juce::File getPresetFolder (int kind)
{
    return getPresetFolderIn (tw::core::getDataFolder(), kind);
}

juce::File getPresetFileIn (const juce::File& dataFolder, int kind, const juce::String& name)
{
    // An empty stem yields juce::File(), which findPresetSaveTargetIn treats as "nothing to save".
    const auto stem = tw::core::fileNameStemFor (name, presetFileExtension);
    if (stem.isEmpty())
        return {};
    return getPresetFolderIn (dataFolder, kind).getChildFile (stem + presetFileExtension);
}

juce::File getPresetFile (int kind, const juce::String& name)
{
    return getPresetFileIn (tw::core::getDataFolder(), kind, name);
}

PresetSaveTarget findPresetSaveTargetIn (const juce::File& dataFolder, int kind, const juce::String& name)
{
    // Trimming first makes " Funk " and "Funk" the same preset and the same file.
    const auto trimmed = name.trim();
    const auto named = getPresetFileIn (dataFolder, kind, trimmed);
    if (named == juce::File())
        return {};

    // The user's preset of this very name, wherever an earlier version put it
    // (a cut of 128 characters, say); its own file first when there are two.
    std::optional<juce::File> same;
    // Takes the first preset with this name, but a later one whose file is exactly `named`
    // replaces it. So with "Funk" in both "Funk.twpreset" and a shortened old file,
    // "Funk.twpreset" wins in any listing order.
    for (const auto& preset : loadUserPresetsIn (dataFolder, kind))
        if (preset.name == trimmed && (! same.has_value() || juce::File (preset.file) == named))
            same = juce::File (preset.file);
    if (same.has_value())
        return { *same, true };

    // A free file name means a brand-new preset.
    if (! named.exists())
        return { named, false };

    // Another preset, or a file that reads as none, holds the file name: it
    // stays, and the new preset takes the first free numbered name.
    for (int number = 2;; ++number)
    {
        const auto suffix = " (" + juce::String (number) + ")";
        // The suffix's byte length is passed so the stem is shortened enough for stem, suffix and
        // extension to fit together.
        const auto stem = tw::core::fileNameStemFor (trimmed, presetFileExtension, tw::core::utf8Bytes (suffix));
        const auto numbered = named.getSiblingFile (stem + suffix + presetFileExtension);
        if (! numbered.exists())
            return { numbered, false };
    }
}

PresetSaveTarget findPresetSaveTarget (int kind, const juce::String& name)
{
    return findPresetSaveTargetIn (tw::core::getDataFolder(), kind, name);
}

std::vector<Preset> loadUserPresetsIn (const juce::File& dataFolder, int kind)
{
    std::vector<Preset> presets;
    const auto folder = getPresetFolderIn (dataFolder, kind);

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, presetWildcard(), juce::File::findFiles))
        if (auto preset = readUserPresetFile (entry.getFile(), kind))
            presets.push_back (std::move (*preset));

    // The natural order puts "Pad 2" before "Pad 10". The sort is stable, so equal names keep the
    // directory's order, which decides the first match in findPresetSaveTargetIn.
    std::stable_sort (presets.begin(), presets.end(),
                      [] (const Preset& a, const Preset& b) { return a.name.compareNatural (b.name) < 0; });
    return presets;
}

std::vector<Preset> loadUserPresets (int kind)
{
    return loadUserPresetsIn (tw::core::getDataFolder(), kind);
}

bool savePreset (const Preset& preset, const juce::File& target, juce::String& errorText)
{
    if (replaceFileWithText (target, presetToXml (preset)))
        return true;

    // errorText is set only on failure, and the old file is left in place.
    errorText = "can't write " + target.getFullPathName();
    return false;
}

bool isInPresetFolderIn (const juce::File& dataFolder, int kind, const juce::File& file)
{
    return liesDirectlyIn (getPresetFolderIn (dataFolder, kind), file, presetWildcard());
}

bool isInPresetFolder (int kind, const juce::File& file)
{
    return isInPresetFolderIn (tw::core::getDataFolder(), kind, file);
}

juce::String trustedPresetFilePathIn (const juce::File& dataFolder, int kind, const juce::String& path)
{
    if (path.isEmpty())
        return {};

    // A relative path is resolved against the working directory before the check, so only a result
    // that lands directly in the kind's folder survives.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    return isInPresetFolderIn (dataFolder, kind, file) ? file.getFullPathName() : juce::String();
}

juce::String trustedPresetFilePath (int kind, const juce::String& path)
{
    return trustedPresetFilePathIn (tw::core::getDataFolder(), kind, path);
}

bool deleteUserPresetIn (const juce::File& dataFolder, const Preset& preset)
{
    // Factory presets are refused before any path check; a user preset with an empty file then
    // fails inside deleteFileDirectlyIn.
    if (preset.factory)
        return false;
    return deleteFileDirectlyIn (getPresetFolderIn (dataFolder, preset.kind), preset.file, presetWildcard());
}

bool deleteUserPreset (const Preset& preset)
{
    return deleteUserPresetIn (tw::core::getDataFolder(), preset);
}
} // namespace tw::presets
