#include "samples/slicer/LoopFile.h"

#include "samples/SampleFiles.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace tw::core
{
LoopAudio readLoopFile (const juce::File& file, juce::AudioFormatManager& formatManager, int maxChannels,
                        bool keepChannels)
{
    LoopAudio loop;

    // A chunk that claims more bytes than the file holds would make the
    // reader allocate it whole while parsing the header: refuse it first.
    if (file == juce::File() || !file.existsAsFile() || !hasPlausibleChunkSizes (file))
        return loop;

    const std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (file));

    if (reader == nullptr)
        return loop;

    const double rate = reader->sampleRate;
    const juce::int64 length = reader->lengthInSamples;

    if (!(rate > 0.0) || length <= 0)
    {
        loop.status = LoopReadStatus::empty;
        return loop;
    }

    if ((double)length / rate > maxLoopSeconds)
    {
        loop.status = LoopReadStatus::tooLong;
        return loop;
    }

    // The length only bounds the buffer through the rate: a header claiming
    // an absurd rate (or channel count) is not audio we will read.
    if (!isReadableHeader (*reader))
        return loop;

    // A data chunk may claim to run past the file's end (the reader would then
    // hand out silence): allocate no more than the file's bytes can fill.
    juce::int64 held = length;
    const juce::int64 audioBytes = getAudioBytesInFile (file);
    const juce::int64 bytesPerFrame = (juce::int64)reader->numChannels * (juce::int64)reader->bitsPerSample / 8;
    if (audioBytes >= 0 && bytesPerFrame > 0)
        held = std::min (held, audioBytes / bytesPerFrame);

    if (held <= 0)
    {
        loop.status = LoopReadStatus::empty;
        return loop;
    }

    const int frames = (int)held; // at most 60 s at 768 kHz
    const int channels = juce::jlimit (1, std::max (1, maxChannels), (int)reader->numChannels);

    loop.sampleRate = rate;
    loop.mono.setSize (1, frames);
    loop.mono.clear();

    if (keepChannels)
    {
        loop.channels.setSize (channels, frames);
        loop.channels.clear();
    }

    // Read in chunks, so a mix of many channels needs no second full-length buffer.
    constexpr int chunkFrames = 16384;
    juce::AudioBuffer<float> chunk (channels, std::min (chunkFrames, frames));
    const float scale = 1.0f / (float)channels;
    float* mono = loop.mono.getWritePointer (0);

    for (int done = 0; done < frames;)
    {
        const int count = std::min (chunk.getNumSamples(), frames - done);
        chunk.clear();

        // A stream that breaks off mid-way leaves the rest silent.
        if (!reader->read (chunk.getArrayOfWritePointers(), channels, done, count))
            break;

        for (int c = 0; c < channels; ++c)
        {
            float* data = chunk.getWritePointer (c);

            for (int i = 0; i < count; ++i)
                if (!std::isfinite (data[i]))
                    data[i] = 0.0f;

            if (keepChannels)
                loop.channels.copyFrom (c, done, data, count);
        }

        for (int i = 0; i < count; ++i)
        {
            float sum = 0.0f;

            for (int c = 0; c < channels; ++c)
                sum += chunk.getSample (c, i);

            mono[done + i] = sum * scale;
        }

        done += count;
    }

    loop.status = LoopReadStatus::ok;
    return loop;
}

juce::String getLoopName (const juce::File& file)
{
    const auto name = file.getFileName();
    const int dot = name.lastIndexOfChar ('.');
    return dot >= 0 ? name.substring (0, dot) : name;
}
} // namespace tw::core
