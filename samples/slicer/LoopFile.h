#pragma once

// Reading a whole drum loop (for slicing it or capturing its groove). A loop
// is read into memory at once, so its length is checked against the header
// before anything is allocated, and headers outside sane bounds are refused.
// Message thread only.

#include <juce_audio_formats/juce_audio_formats.h>

namespace tw::core
{
/** The longest loop that is read, in seconds of the file's own rate. */
inline constexpr double maxLoopSeconds = 60.0;

enum class LoopReadStatus
{
    ok,
    unreadable, // no format reads it, or its header is implausible
    empty,      // a rate or a length of 0 or less
    tooLong     // longer than maxLoopSeconds
};

struct LoopAudio
{
    LoopReadStatus status = LoopReadStatus::unreadable;
    double sampleRate = 0.0;
    juce::AudioBuffer<float> channels; // the read channels, only when asked to keep them
    juce::AudioBuffer<float> mono;     // one channel: the mean of the read channels
};

/** Reads the whole file through the format manager: up to `maxChannels`
    channels (at least one, also when the file reports none), mixed to mono
    as their sum times 1 / count; with `keepChannels` the channels themselves
    are kept too. Samples that are not finite read as 0. Anything but `ok`
    leaves both buffers empty. */
LoopAudio readLoopFile (const juce::File& file, juce::AudioFormatManager& formatManager, int maxChannels,
                        bool keepChannels);

/** The loop's name: the file name up to its last "." (all of it when it has
    none). It is a display name; it may be anything a file name holds. */
juce::String getLoopName (const juce::File& file);
} // namespace tw::core
