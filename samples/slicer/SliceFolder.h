#pragma once

// Where slices are written: "Slices/<loop name>" in the data folder. The
// folder is emptied before every cut, and the loop name comes from a file the
// user dropped, so the name is made one plain path component first: no name
// may reach the home folder ("~"), the parent (".."), "Slices" itself (".")
// or anything outside it, and a link in its place is removed, not followed.

#include <juce_core/juce_core.h>

namespace tw::core
{
/** The name of the folder under "Slices" in the data folder. */
inline constexpr const char* slicesFolderName = "Slices";

/** The loop name as one file-name component: path separators become "_",
    leading dots, tildes and white space and trailing dots and blanks (which
    Windows drops) are removed, a Windows device name gets a "_" in front and
    the name is cut to at most 100 bytes of UTF-8. A name with nothing left
    becomes "loop". Never ".", ".." or empty; never starts with "~" or ".". */
juce::String makeSafeFileNamePart (const juce::String& name);

/** The child `name` of `folder`, built by joining the paths literally (no
    "~" or ".." is resolved). Invalid (juce::File()) unless `name` is
    already one safe component and the result's parent is exactly `folder`. */
juce::File getLiteralChild (const juce::File& folder, const juce::String& name);

/** Empties and recreates "Slices/<safe name>" in the data folder and returns
    it; juce::File() when the data folder is not an absolute path or the folder
    cannot be made. A symbolic link in its place is removed as a link, and
    deleting never follows links, so nothing outside "Slices" is touched. */
juce::File prepareSliceFolder (const juce::File& dataFolder, const juce::String& safeName);
} // namespace tw::core
