#include "core/presets/ReplaceFileSafely.h"

namespace tw::presets
{
juce::String withCrLfLineEnds (const juce::String& text)
{
    // Undo existing pairs first so that they are not doubled.
    return text.replace ("\r\n", "\n").replace ("\n", "\r\n");
}

bool replaceFileWithText (const juce::File& target, const juce::String& text)
{
    const auto content = withCrLfLineEnds (text).toStdString();

    // The temporary file is deleted by its destructor whatever happens, and the
    // target is only touched by the final rename. JUCE would name it after the
    // target plus "_temp" and eight digits, which no longer fits when the
    // target's name takes nearly the 255 bytes a file name may have; a short
    // hidden name always fits.
    const auto temporaryName = ".temp" + juce::String::toHexString (juce::Random().nextInt());
    juce::TemporaryFile temporary (
        target, target.getParentDirectory().getNonexistentChildFile (temporaryName, target.getFileExtension(), false));
    {
        juce::FileOutputStream stream (temporary.getFile(), 16384);
        if (!stream.openedOk())
            return false;

        // A full disk shows as a failed write, a failed flush or, since a
        // flush ignores a partial write, only as a short file (checked below).
        // Each must stop the replace, or a truncated file would take the old
        // one's place.
        const bool written = stream.write (content.data(), content.size());
        stream.flush();
        if (!written || stream.getStatus().failed())
            return false;
    }

    if (temporary.getFile().getSize() != static_cast<juce::int64> (content.size()))
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace tw::presets
