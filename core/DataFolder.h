#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

namespace tw::core
{
/** The maker's folder and the product's folder below the user's application-data
    folder; every file kept outside the host project lives in the latter. */
inline const char* const makerFolderName = "Vorn Audio";
inline const char* const productFolderName = "Skitterly";
inline const char* const importMarkerName = ".from Zip Zop";

/** The per-user data folder, created on first use (after the one-time import of
    an earlier product's folder). */
juce::File getDataFolder();

/** The same for an explicit application-data root; getDataFolder passes JUCE's. */
juce::File getDataFolderIn (const juce::File& applicationDataRoot);

/** Imports "Zip Zop" (or "Tickwren") beside the data folder once, leaving a
    marker in the data folder so the import never repeats. */
void importEarlierProductFolder (const juce::File& dataFolder);

/** Copies the earlier folder into the data folder and renames its settings
    files to the product's name. Files the data folder already holds are kept:
    they are the user's newer work. */
void copyEarlierSettings (const juce::File& earlierFolder, const juce::File& dataFolder,
                          const juce::String& earlierName);

juce::PropertiesFile::Options makeSettingsOptions (const juce::String& folderName, const juce::String& applicationName);

/** Options for a settings file in the data folder (which is made to exist first). */
juce::PropertiesFile::Options makeSettingsFileOptions (const juce::String& applicationName);

/** The folder "Presets" in the data folder, where pattern files live. */
juce::File getPatternFilesFolder();

/** The settings file itself: the data folder's "<name>.settings". JUCE's own
    default location on Linux lies elsewhere, so we always open it by file. */
juce::File getSettingsFile (const juce::String& applicationName);
} // namespace tw::core
