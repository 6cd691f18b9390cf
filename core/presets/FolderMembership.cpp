/*
 * Path checks that keep deletes inside one folder. deleteFileDirectlyIn takes only a non-empty
 * absolute path. It then needs liesDirectlyIn to hold and the file to exist before it deletes.
 */
#include "core/presets/FolderMembership.h"

namespace tw::presets
{
bool liesDirectlyIn (const juce::File& folder, const juce::File& file, const juce::String& wildcard)
{
    const auto name = file.getFileName();
    // Case-blind matching follows the platform, so "A.XML" matches "*.xml" only where file names
    // ignore case.
    return name.isNotEmpty() && folder.getChildFile (name) == file &&
           name.matchesWildcard (wildcard, !juce::File::areFileNamesCaseSensitive()) && !file.isSymbolicLink();
}

bool deleteFileDirectlyIn (const juce::File& folder, const juce::String& path, const juce::String& wildcard)
{
    if (path.isEmpty() || !juce::File::isAbsolutePath (path))
        return false;

    const juce::File file (path);
    if (!liesDirectlyIn (folder, file, wildcard) || !file.existsAsFile())
        return false;
    return file.deleteFile();
}
} // namespace tw::presets
