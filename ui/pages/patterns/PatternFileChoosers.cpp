/*
 * Builds the settings for the load and save choosers and the checks around a pattern file.
 * forLoading and forSaving fill a PatternFileChooser whose create makes the juce::FileChooser. A
 * chosen file then goes through checkBeforeWriting, which applies withPatternExtension itself and
 * so judges the file a save would write, or through checkBeforeReading, with unreadable for a file
 * that passed but failed to parse. listFiles fills the slot menu, and breakIntoLines shapes the
 * messages.
 */
#include "ui/pages/patterns/PatternFileChoosers.h"

#include "pattern/memory/PatternFiles.h"

#include <algorithm>

PatternFileChooser PatternFileChooser::forLoading (const juce::File& folder)
{
    PatternFileChooser c;
    c.kind = load;
    c.title = "Load pattern preset";
    c.start = folder;
    // A wildcard such as "*" followed by the extension, used as the chooser's filter.
    c.patterns = juce::String ("*") + tw::core::patternFileExtension;
    c.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    return c;
}

PatternFileChooser PatternFileChooser::forSaving (const juce::File& folder, const juce::String& slotName)
{
    PatternFileChooser c;
    c.kind = save;
    c.title = "Save pattern preset";
    // createLegalFileName removes characters a file name may not hold, so a slot name with "/"
    // cannot point into a subfolder.
    c.start = folder.getChildFile (juce::File::createLegalFileName (slotName) + tw::core::patternFileExtension);
    c.patterns = juce::String ("*") + tw::core::patternFileExtension;
    c.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles;
    return c;
}

std::unique_ptr<juce::FileChooser> PatternFileChooser::create() const
{
    // Only title, start and patterns are passed here; kind and flags are left for whoever launches
    // the chooser.
    return std::make_unique<juce::FileChooser> (title, start, patterns);
}

namespace tw::ui::patternFiles
{
juce::File withPatternExtension (const juce::File& chosen)
{
    // An empty File, which a cancelled chooser returns, comes back unchanged.
    if (chosen == juce::File() || chosen.hasFileExtension (tw::core::patternFileExtension))
        return chosen;
    // Appends to the whole name instead of replacing an extension: "beat.v2" becomes "beat.v2"
    // followed by the pattern extension.
    return chosen.getSiblingFile (chosen.getFileName() + tw::core::patternFileExtension);
}

juce::Array<juce::File> listFiles (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + tw::core::patternFileExtension);
    // Sorting comes before trimming, so the files kept are the first 200 in path order; the
    // comparison is plain string order.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName() < b.getFullPathName(); });
    // Example: 250 files lose the range starting at 200, 50 long.
    if (files.size() > maxListed)
        files.removeRange (maxListed, files.size() - maxListed);
    return files;
}

juce::String checkBeforeWriting (const juce::File& chosen)
{
    const auto target = withPatternExtension (chosen);
    // The chosen path may itself be a folder, or adding the extension may land on one.
    for (const auto& file : { chosen, target })
        if (file.isDirectory())
            return "\"" + file.getFileName() + "\" is a folder: choose a file name for the pattern.";
    const auto name = target.getFileNameWithoutExtension();
    // "   " trims to empty and ".hidden" starts with a dot; both are refused.
    if (name.trim().isEmpty() || name.startsWithChar ('.'))
        return "\"" + target.getFileName() + "\" has no name of its own: give the pattern file a name.";
    return {};
}

juce::String checkBeforeReading (const juce::File& file)
{
    if (!file.existsAsFile())
        return file.getFileName() + " is no longer there.";
    if (file.getSize() > tw::core::maxPatternFileBytes)
        return file.getFileName() + " is too big to be a pattern file.";
    return {};
}

juce::String unreadable (const juce::File& file)
{
    return file.getFileName() + " is damaged or not a pattern file.";
}

// Each line of the input is packed on its own, greedily, so existing line breaks stay.
juce::String breakIntoLines (const juce::String& text, int lineChars)
{
    juce::StringArray lines;
    for (const auto& paragraph : juce::StringArray::fromLines (text))
    {
        juce::String line;
        int start = 0;
        const int length = paragraph.length();
        while (start < length)
        {
            // The next piece runs to just after the next separator.
            int end = start;
            // Each piece keeps its separator: "/Users/a b" gives "/", "Users/", "a " and "b".
            while (end < length && paragraph[end] != '/' && paragraph[end] != ' ')
                ++end;
            // The last piece may have no separator, so end is held at length.
            end = juce::jmin (end + 1, length);
            const auto piece = paragraph.substring (start, end);
            // A non-empty line is required, so a piece longer than lineChars starts a line of its
            // own and stays whole rather than leaving an empty line.
            if (line.isNotEmpty() && line.length() + piece.length() > lineChars)
            {
                // Drops a trailing space; a trailing "/" stays.
                lines.add (line.trimEnd());
                line.clear();
            }
            line += piece;
            start = end;
        }
        // An empty input line adds an empty output line, keeping blank lines.
        lines.add (line.trimEnd());
    }
    return lines.joinIntoString ("\n");
}
} // namespace tw::ui::patternFiles
