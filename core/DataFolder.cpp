/*
 * Finds the per-user data folder below the application-data root and, on the way, imports an
 * earlier product's folder that sits beside it, once. getDataFolderIn runs the import before it
 * creates the folder, so importEarlierProductFolder can tell a first run (no folder yet) from a
 * later one (folder present). A marker file in the data folder records that the import happened.
 * copyEarlierSettings copies only what is missing, then renames settings files from the earlier
 * name to the product's name. The options helpers point JUCE's PropertiesFile at the same folder.
 */
#include "core/DataFolder.h"

namespace tw::core
{
namespace
{
// Copies what the data folder does not have yet; stops at the first failure
// and keeps what was copied.
bool copyMissingContent (const juce::File& from, const juce::File& to)
{
    // JUCE also reports success when the folder already exists, so a second run merges into it
    // instead of failing.
    if (!to.createDirectory())
        return false;

    for (const auto& entry : juce::RangedDirectoryIterator (from, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto& source = entry.getFile();
        // Never follow links out of the earlier folder.
        if (source.isSymbolicLink())
            continue;

        const auto target = to.getChildFile (source.getFileName());
        if (source.isDirectory())
        {
            // An existing subfolder is still entered, so files missing inside it are added while
            // its existing files stay as they are.
            if (!copyMissingContent (source, target))
                return false;
        }
        else if (!target.exists())
        {
            if (!source.copyFileTo (target))
                return false;
        }
    }
    return true;
}

juce::File sibling (const juce::File& dataFolder, const char* name)
{
    return dataFolder.getParentDirectory().getChildFile (name);
}
} // namespace

void copyEarlierSettings (const juce::File& earlierFolder, const juce::File& dataFolder,
                          const juce::String& earlierName)
{
    // The copy's result is ignored: the renaming runs over whatever was copied before any failure.
    copyMissingContent (earlierFolder, dataFolder);

    for (const auto& entry : juce::RangedDirectoryIterator (dataFolder, false, "*.settings", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        const auto name = file.getFileName();
        if (!name.startsWith (earlierName))
            continue;

        // Every occurrence of the earlier name in the file name is replaced, e.g. "<earlier>
        // X.settings" becomes "<product> X.settings".
        const auto target = dataFolder.getChildFile (name.replace (earlierName, productFolderName));
        // A settings file of our own name that the user already has is newer
        // than the imported one: keep it.
        if (target.exists())
            continue;

        // The move's result is not checked; a file that cannot move keeps its earlier name.
        file.moveFileTo (target);
    }
}

void importEarlierProductFolder (const juce::File& dataFolder)
{
    const auto marker = dataFolder.getChildFile (importMarkerName);

    // The folder already exists, so only the first earlier folder is tried, and only while no
    // marker exists. The marker is then written either way, so this branch imports at most once.
    if (dataFolder.isDirectory())
    {
        const auto zipZop = sibling (dataFolder, "Zip Zop");
        if (zipZop.isDirectory() && !marker.exists())
            copyEarlierSettings (zipZop, dataFolder, "Zip Zop");

        if (!marker.exists())
            marker.create();
        return;
    }

    // First run: earlier folders are tried in this order and the first one found wins. With none
    // found, no marker is written here; the next call finds the folder present and writes it
    // above.
    for (const char* earlier : { "Zip Zop", "Tickwren" })
    {
        const auto folder = sibling (dataFolder, earlier);
        if (folder.isDirectory())
        {
            copyEarlierSettings (folder, dataFolder, earlier);
            marker.create();
            return;
        }
    }
}

juce::File getDataFolderIn (const juce::File& applicationDataRoot)
{
    const auto folder = applicationDataRoot.getChildFile (makerFolderName).getChildFile (productFolderName);
    importEarlierProductFolder (folder);
    // The import may already have made the folder; this covers the case with nothing to import.
    folder.createDirectory();
    return folder;
}

juce::File getDataFolder()
{
    return getDataFolderIn (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
}

juce::PropertiesFile::Options makeSettingsOptions (const juce::String& folderName, const juce::String& applicationName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.folderName = folderName;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // Changes are written to disk 3 seconds after the last one, not on every set.
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::PropertiesFile::Options makeSettingsFileOptions (const juce::String& applicationName)
{
    // Called only for its side effects: the folder and the one-time import must exist before the
    // options are used.
    getDataFolder();
    // A relative folder name that JUCE resolves below its own per-user location ("Application
    // Support" on macOS).
    return makeSettingsOptions (juce::String (makerFolderName) + "/" + productFolderName, applicationName);
}

juce::File getSettingsFile (const juce::String& applicationName)
{
    return getDataFolder().getChildFile (applicationName + ".settings");
}
} // namespace tw::core
