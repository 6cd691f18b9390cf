#pragma once

// Decoding a FLAC stream held in memory without trusting its header. JUCE's
// reader sizes everything from the length the header states and fills what the
// data does not hold with silence, so a few bytes could claim seconds of audio
// at the highest rate. This decoder keeps only the frames the data really
// decodes, and its buffer grows with them.

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <functional>

namespace tw::core
{
struct FlacHeader
{
    double sampleRate = 0.0;
    juce::int64 statedLength = 0; // 0: the stream does not say
    int channels = 0;
    int bitsPerSample = 0;
};

/** Decodes the first channel of the stream in `data`. `frameLimit` is asked once
    the header is known and returns the most frames to keep; decoding stops there.
    Returns false, leaving `audio` empty, when the stream has no readable header
    or decodes no frame. `audio` holds exactly the frames that were decoded. */
bool decodeFlacFirstChannel (const void* data, size_t size,
                             const std::function<juce::int64 (const FlacHeader&)>& frameLimit,
                             juce::AudioBuffer<float>& audio, FlacHeader& header);
} // namespace tw::core
