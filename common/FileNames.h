#pragma once

// Turning a name the user typed (a preset, a chain) into the name of a file in
// one of the program's folders. The file must stay visible in a file browser
// and fit every usual file system: the file name, extension included, takes at
// most 255 bytes of UTF-8, the limit of the Linux and macOS file systems (on
// Windows the limit is 255 UTF-16 units, which 255 bytes never exceed).

#include <juce_core/juce_core.h>

namespace tw::core
{
inline constexpr int maxFileNameBytes = 255;

/** The characters that some file system refuses in a file name; the same set
    as juce::File::createLegalFileName drops, so names that earlier versions
    saved still lead to the same files. */
inline constexpr const char* fileNameUnsafeCharacters = "\"#@,;:<>*^|?\\/";

/** How many bytes `text` takes as UTF-8. */
inline int utf8Bytes (const juce::String& text)
{
    return (int) text.getNumBytesAsUTF8();
}

/** `text` cut to at most `maxBytes` bytes of UTF-8, never inside a character. */
inline juce::String cutToUtf8Bytes (const juce::String& text, int maxBytes)
{
    int used = 0, characters = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        used += (int) juce::CharPointer_UTF8::getBytesRequiredFor (*p);
        if (used > maxBytes)
            break;
        ++characters;
    }
    return text.substring (0, characters);
}

/** The file name, without extension, for `name`: trimmed, without the unsafe
    characters and without leading dots and blanks (a leading dot hides a file,
    and "." and ".." name folders), cut so that it fits maxFileNameBytes
    together with `extension` and `reservedBytes` more (room for a number).
    Empty when nothing is left: such a name is refused, not saved. */
inline juce::String fileNameStemFor (const juce::String& name, const juce::String& extension, int reservedBytes = 0)
{
    const auto kept = name.trim().removeCharacters (fileNameUnsafeCharacters).trimCharactersAtStart (". \t\r\n");
    return cutToUtf8Bytes (kept, maxFileNameBytes - utf8Bytes (extension) - reservedBytes);
}

/** What the user is told when `name` leaves no file name. */
inline juce::String noFileNameMessage (const juce::String& name)
{
    return "\"" + name.trim() + "\" leaves no file name: file names drop leading dots and the characters "
           + juce::String (fileNameUnsafeCharacters) + ". Use a letter or a digit.";
}
} // namespace tw::core
