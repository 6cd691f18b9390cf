#pragma once

// Slicing a dropped drum loop into pool samples: read the loop (at most a
// minute), cut it at its hits, and write each hit as a 24-bit WAV file
// "<loop> nn.wav" into "Slices/<loop>" of the data folder. The caller adds
// the written files to the pool and shows the text. Message thread only.

#include <juce_audio_formats/juce_audio_formats.h>

namespace tw::core
{
struct LoopSliceResult
{
    juce::Array<juce::File> files; // the slice files written, in time order
    juce::String loopName;         // the loop file's name without its extension
    juce::String message;          // the failure text, or the success text when every file is added
};

/** Room for new slices in a pool: the whole pool when it is replaced (clear
    first, or the built-in kit plays), else what is left of its 100 samples. */
int getSliceRoom (bool poolIsBuiltInKit, bool clearFirst, int poolSampleCount) noexcept;

/** Reads, cuts and writes the loop; at most `room` slices (the loudest when
    there are more hits). On failure `files` is empty and `message` says why:
    "can't read <file> as audio", "<file> is empty", "<file> is longer than a
    minute", "the pool is full (100 samples)", "<loop>: no hits found in it",
    "couldn't write the slices". On success `message` is
    describeSlicesAdded (files.size(), loopName). */
LoopSliceResult sliceLoopToFiles (const juce::File& loopFile, juce::AudioFormatManager& formatManager,
                                  const juce::File& dataFolder, int room);

/** "<k> slice from <loop>" for k = 1, else "<k> slices from <loop>": the
    text after the slices reached the pool (k = files written minus those the
    pool refused). */
juce::String describeSlicesAdded (int added, const juce::String& loopName);
} // namespace tw::core
