#pragma once

#include "core/presets/Preset.h"

#include <vector>

// The user's sound preset files: one ".twpreset" file per preset, directly in
// "Sound Presets/<kind label>" inside the data folder. Every operation comes
// in two forms: one on the data folder of this user, and one ("...In") on an
// explicit data folder, which the tests use.

namespace tw::presets
{
inline constexpr const char* presetFileExtension = ".twpreset";

/** "Sound Presets" in the data folder (not created). */
juce::File getSoundPresetsFolderIn (const juce::File& dataFolder);
juce::File getSoundPresetsFolder();

/** The kind's folder ("Groove", "FX", "Everything"), created when missing; a
    failure to create it is ignored. */
juce::File getPresetFolderIn (const juce::File& dataFolder, int kind);
juce::File getPresetFolder (int kind);

/** The file named after a preset of `name`: tw::core::fileNameStemFor the
    name plus ".twpreset" (at most 255 bytes, visible); juce::File() when the
    name leaves no file name. Not created. */
juce::File getPresetFileIn (const juce::File& dataFolder, int kind, const juce::String& name);
juce::File getPresetFile (int kind, const juce::String& name);

/** Where saving a preset of `name` writes. File names drop characters, so two
    different names can lead to one file name ("Drums:Funk", "DrumsFunk"):
    saving replaces only the user preset of this very name, and a new name
    whose file name another file already holds gets a numbered file name
    ("DrumsFunk (2)") beside it. The listing shows the names stored inside. */
struct PresetSaveTarget
{
    /** juce::File() when the name leaves no file name: nothing is saved. */
    juce::File file;
    /** True when the file holds the user preset of this very name. */
    bool replacesPreset = false;
};
PresetSaveTarget findPresetSaveTargetIn (const juce::File& dataFolder, int kind, const juce::String& name);
PresetSaveTarget findPresetSaveTarget (int kind, const juce::String& name);

/** Every readable user preset of the kind, sorted by name in natural order.
    Files that do not parse, have another root or kind, or hold a value that is
    not a number are left out silently. */
std::vector<Preset> loadUserPresetsIn (const juce::File& dataFolder, int kind);
std::vector<Preset> loadUserPresets (int kind);

/** Writes the preset XML through a temporary file that then replaces `target`.
    False, with `errorText` "can't write " and the full path, when any byte
    could not be written; the old file is then left as it was. */
bool savePreset (const Preset& preset, const juce::File& target, juce::String& errorText);

/** True when `file` names a ".twpreset" file directly inside the kind's preset
    folder and is not a symbolic link: the only files that deleting a preset
    may touch. */
bool isInPresetFolderIn (const juce::File& dataFolder, int kind, const juce::File& file);
bool isInPresetFolder (int kind, const juce::File& file);

/** The host state's "file" of a restored preset: the path made absolute, kept
    only when it lies in the kind's preset folder as above, else empty. A
    project from another machine thus cannot aim a delete at another file. */
juce::String trustedPresetFilePathIn (const juce::File& dataFolder, int kind, const juce::String& path);
juce::String trustedPresetFilePath (int kind, const juce::String& path);

/** Deletes the user preset's file; false (and nothing deleted) when the
    preset has no file, the file is gone, or it lies outside its kind's
    preset folder. */
bool deleteUserPresetIn (const juce::File& dataFolder, const Preset& preset);
bool deleteUserPreset (const Preset& preset);
} // namespace tw::presets
