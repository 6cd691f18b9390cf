#pragma once

// Turning what the user drops or picks into hits for the pool: which files are
// audio, expanding dropped folders, reading a file to one channel, cutting the
// hit out around its onset, and guessing a sample's section from its name.
// Message thread only; files are read through the caller's format manager.

#include "samples/AudioFileChunks.h"
#include "samples/SampleSettings.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

namespace tw::core
{
/** Seconds of a file that are read at most. */
inline constexpr double maxReadSeconds = 3.5;

/** Channels that are mixed down at most; further channels are ignored. */
inline constexpr int maxMixedChannels = 8;

/** File headers outside these bounds are refused before anything is read:
    a crafted header must not make the reader allocate or loop without end. */
inline constexpr double minReadableRate = 1000.0;
inline constexpr double maxReadableRate = 768000.0;
inline constexpr int maxReadableChannels = 64;

/** True for an existing file (not a folder) whose extension one of the
    registered formats claims, compared without regard to case. */
bool isAudioFile (const juce::File& file, juce::AudioFormatManager& formatManager);

/** The paths to load for a drop: dropped files unchanged (not tested, so a
    non-audio file is reported when it fails to read), and the audio files of
    dropped folders and their direct, non-hidden sub-folders in natural order. */
juce::StringArray expandDroppedPaths (const juce::StringArray& droppedPaths,
                                      juce::AudioFormatManager& formatManager);

/** The recursive step of expandDroppedPaths: scans one folder at a depth
    (1 for a dropped folder) and appends its audio files to the result. */
struct scanDroppedFolder
{
    juce::AudioFormatManager& formatManager;
    juce::StringArray& result;

    void operator() (const juce::File& folder, int depth) const;
};

/** Opens a reader for the file through the format manager, or null when no
    format reads it, its chunk sizes are implausible, or its header is not
    readable (see isReadableHeader). Every file read for the pool opens here. */
std::unique_ptr<juce::AudioFormatReader> openSampleReader (const juce::File& file,
                                                           juce::AudioFormatManager& formatManager);

/** True when the reader's header describes audio this program will read:
    a positive length, a rate of 1 to 768 kHz and at most 64 channels. */
bool isReadableHeader (const juce::AudioFormatReader& reader) noexcept;

/** At most 3.5 s from the start of the file as one channel: the mean of up to
    eight channels. Values that are not finite read as 0. An unreadable header
    (see isReadableHeader) gives an empty buffer. */
juce::AudioBuffer<float> readMono (juce::AudioFormatReader& reader);

/** The loudest sample value (|x|) at or below which a read file holds no hit:
    -72 dBFS, about 8 steps of a 16-bit file. A 16-bit render of silence is not
    silent in its bits: its TPDF dither peaks at one or two steps (-90 to
    -84 dBFS), noise-shaped dither a few steps more, and normalising that to
    the hit level would turn it into loud white noise. Real hits stay well
    clear: even a soft hat recorded quietly peaks near -60 dBFS. */
inline constexpr float silentPeak = 2.5118864e-4f;

/** True when a file whose loudest value is `peak` (linear, |x|) counts as
    silent: it adds no sample to the pool and gets no drop preview row.
    prepareSample decides with it, so every reader of dropped files agrees. */
bool isSilentPeak (float peak) noexcept;

/** The hit cut out of a one-channel buffer: up to half a second before its
    onset and one second after it, the peak at 0.891 and the last 5 ms faded
    out. Empty when the buffer is silent (isSilentPeak) or the hit is 15 frames
    or shorter. */
juce::AudioBuffer<float> prepareSample (const juce::AudioBuffer<float>& buffer, double sampleRate);

/** The section a sample's name suggests (2 snares, 1 open hats, 0 closed
    hats); names that say nothing are decided by the length (300 ms or more: 1). */
SampleSection guessSection (const juce::String& name, float lengthMs);

/** The length in ms of a file's prepared hit, or -1 when the file cannot be
    read or yields no hit. */
float measureFileLengthMs (const juce::File& file, juce::AudioFormatManager& formatManager);
} // namespace tw::core
