#include "samples/slicer/SliceFolder.h"

namespace tw::core
{
namespace
{
constexpr int maxNameBytes = 100;
constexpr const char* fallbackName = "loop";

bool isWindowsDeviceName (const juce::String& name)
{
    // Windows maps these to devices whatever the extension ("nul.txt" too).
    const auto stem = name.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();

    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
        return true;

    return (stem.startsWith ("COM") || stem.startsWith ("LPT")) && stem.length() == 4 && stem[3] >= '1' &&
           stem[3] <= '9';
}

juce::String cutToBytes (juce::String name, int maxBytes)
{
    // Cut whole characters, so no UTF-8 sequence is split.
    while (name.getNumBytesAsUTF8() > (size_t)maxBytes)
        name = name.dropLastCharacters (1);
    return name;
}

juce::String stripEdges (juce::String name)
{
    // Leading "." would hide the folder or make it "." / ".."; a leading "~"
    // is the home folder to JUCE; Windows drops trailing dots and blanks, so
    // "a." and "a" would be the same folder there, and " " would be "Slices".
    while (name.isNotEmpty() && (name[0] == '.' || name[0] == '~' || juce::CharacterFunctions::isWhitespace (name[0])))
        name = name.substring (1);

    while (name.isNotEmpty() &&
           (name.getLastCharacter() == '.' || juce::CharacterFunctions::isWhitespace (name.getLastCharacter())))
        name = name.dropLastCharacters (1);

    return name;
}
} // namespace

juce::String makeSafeFileNamePart (const juce::String& name)
{
    juce::String safe;

    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        const bool separatorOrControl = c == '/' || c == '\\' || c < 0x20 || c == 0x7f;
        safe += separatorOrControl ? juce::String ("_") : juce::String::charToString (c);
    }

    // Stripping again after the cut: the cut can leave a trailing dot or blank.
    safe = stripEdges (cutToBytes (stripEdges (safe), maxNameBytes));

    if (safe.isEmpty())
        return fallbackName;

    if (isWindowsDeviceName (safe))
        safe = stripEdges (cutToBytes ("_" + safe, maxNameBytes));

    return safe;
}

juce::File getLiteralChild (const juce::File& folder, const juce::String& name)
{
    if (folder == juce::File() || name.isEmpty() || makeSafeFileNamePart (name) != name)
        return {};

    // Joined as text: getChildFile would turn "~" and ".." into other folders.
    const juce::File child (folder.getFullPathName() + juce::File::getSeparatorString() + name);

    return child.getParentDirectory() == folder && child.getFileName() == name ? child : juce::File();
}

juce::File prepareSliceFolder (const juce::File& dataFolder, const juce::String& safeName)
{
    if (dataFolder == juce::File() || !juce::File::isAbsolutePath (dataFolder.getFullPathName()))
        return {};

    const auto slices = getLiteralChild (dataFolder, slicesFolderName);

    if (slices == juce::File() || !slices.createDirectory() || !slices.isDirectory())
        return {};

    const auto folder = getLiteralChild (slices, safeName);

    if (folder == juce::File())
        return {};

    // Remove the earlier cut; a link is removed as a link, never followed.
    if (folder.isSymbolicLink())
        folder.deleteFile();
    else if (folder.exists())
        folder.deleteRecursively (false);

    if (folder.isSymbolicLink() || !folder.createDirectory() || !folder.isDirectory())
        return {};

    return folder;
}
} // namespace tw::core
