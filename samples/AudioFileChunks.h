#pragma once

// The chunk list of a dropped WAV or AIFF file, checked before JUCE's reader
// sees the file: JUCE allocates some chunks whole at the size they declare
// while it parses the header, so a 100-byte file could ask for gigabytes.

#include <juce_core/juce_core.h>

namespace tw::core
{
/** False for a RIFF/RF64 WAVE or an AIFF/AIFC file in which a chunk other
    than the audio data declares more bytes than the file holds; files of other
    kinds pass unchecked. An odd-sized chunk is followed by its pad byte, but
    many writers leave it out: of the two places the next chunk may start, the
    walk takes the one from which it reaches the file's end with every chunk
    fitting (the padded one when both do). Since JUCE's reader always steps
    over the pad byte, a file is also refused when what the reader would find
    there is a chunk it allocates whole and that claims more than the file
    holds. */
bool hasPlausibleChunkSizes (const juce::File& file);

/** The bytes of audio a RIFF/RF64 WAVE or AIFF/AIFC file really holds: its
    audio chunk's size, cut at the file's end, on the walk that
    hasPlausibleChunkSizes takes. -1 for other files, or when the audio chunk
    is not found. */
juce::int64 getAudioBytesInFile (const juce::File& file);
} // namespace tw::core
