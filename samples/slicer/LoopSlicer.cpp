/*
 * Drives one slicing run. readLoopFile yields up to two kept channels plus a mono mix, and
 * cutSlices finds the hits on the mono mix, capped at the room from getSliceRoom. Each slice is
 * then copied from the kept channels, faded, and written as its own WAV file into the folder from
 * prepareSliceFolder. Every failure becomes message text, and a slice that fails to write is
 * simply absent from the file list.
 */
#include "samples/slicer/LoopSlicer.h"

#include "samples/SamplePool.h"
#include "samples/slicer/LoopFile.h"
#include "samples/slicer/SliceCutting.h"
#include "samples/slicer/SliceFolder.h"

#include <memory>

namespace tw::core
{
namespace
{
constexpr int sliceBits = 24;
constexpr int mostSliceChannels = 2; // mono, or stereo from the first two

juce::String describeReadFailure (LoopReadStatus status, const juce::String& fileName)
{
    switch (status)
    {
        case LoopReadStatus::empty:
            return fileName + " is empty";
        case LoopReadStatus::tooLong:
            return fileName + " is longer than a minute";
        // Unreadable and ok both fall through to the generic text below.
        case LoopReadStatus::unreadable:
        case LoopReadStatus::ok:
            break;
    }
    return "can't read " + fileName + " as audio";
}

/** Writes one slice; false (and no file left behind) when the file cannot be
    opened, the writer not made, or the audio not written whole. */
bool writeSliceFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    std::unique_ptr<juce::FileOutputStream> stream (file.createOutputStream());

    if (stream == nullptr || !stream->openedOk())
        return false;

    // An output stream appends: start the file afresh.
    stream->setPosition (0);
    stream->truncate();

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int)audio.getNumChannels(), sliceBits, {}, 0));

    // With no writer the stream is still owned here, so it is closed before the empty file is
    // removed.
    if (writer == nullptr)
    {
        stream.reset();
        file.deleteFile();
        return false;
    }

    stream.release(); // the writer owns it now

    const bool written = writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()) && writer->flush();
    // Destroying the writer finishes the file and closes its stream before the check below decides
    // whether to delete it.
    writer.reset();

    // A short write (a full disk) would otherwise join the pool as a broken sample.
    if (!written)
        file.deleteFile();

    return written;
}
} // namespace

int getSliceRoom (bool poolIsBuiltInKit, bool clearFirst, int poolSampleCount) noexcept
{
    if (poolIsBuiltInKit || clearFirst)
        return SamplePool::poolCapacity;

    // Example: 93 samples in a pool of 100 leave room for 7. A count above the capacity gives a
    // negative room, which sliceLoopToFiles reports as a full pool.
    return SamplePool::poolCapacity - poolSampleCount;
}

LoopSliceResult sliceLoopToFiles (const juce::File& loopFile, juce::AudioFormatManager& formatManager,
                                  const juce::File& dataFolder, int room)
{
    LoopSliceResult result;
    result.loopName = getLoopName (loopFile);

    // The channels are kept because slices are cut from them, while the hits are found on the mono
    // mix.
    const auto loop = readLoopFile (loopFile, formatManager, mostSliceChannels, true);

    if (loop.status != LoopReadStatus::ok)
    {
        result.message = describeReadFailure (loop.status, loopFile.getFileName());
        return result;
    }

    // Checked after the read, so an unreadable loop is reported as such even when the pool is
    // full.
    if (room <= 0)
    {
        result.message = "the pool is full (" + juce::String (SamplePool::poolCapacity) + " samples)";
        return result;
    }

    const int frames = loop.mono.getNumSamples();
    const double rate = loop.sampleRate;
    // The cap never exceeds the pool's capacity, even when the caller passes a larger room.
    const auto slices =
        cutSlices (loop.mono.getReadPointer (0), frames, rate, juce::jmin (room, (int)SamplePool::poolCapacity));

    if (slices.empty())
    {
        result.message = result.loopName + ": no hits found in it";
        return result;
    }

    const auto safeName = makeSafeFileNamePart (result.loopName);
    const auto folder = prepareSliceFolder (dataFolder, safeName);

    // An empty folder writes nothing and leads to the "couldn't write the slices" text below.
    if (folder != juce::File())
    {
        const int channels = loop.channels.getNumChannels();

        for (size_t i = 0; i < slices.size(); ++i)
        {
            const auto& slice = slices[i];
            // Slice start and length are frames of the mono mix, so they index the kept channels
            // the same way.
            juce::AudioBuffer<float> audio (channels, slice.length);

            for (int c = 0; c < channels; ++c)
            {
                audio.copyFrom (c, 0, loop.channels, c, slice.start, slice.length);
                fadeSlice (audio.getWritePointer (c), slice.length, rate);
            }

            // A failed number is not reused, so the names still tell the hit's place.
            const auto number = juce::String ((int)i + 1).paddedLeft ('0', 2);
            const auto file = getLiteralChild (folder, safeName + " " + number + ".wav");

            if (file != juce::File() && writeSliceFile (file, audio, rate))
                result.files.add (file);
        }
    }

    result.message = result.files.isEmpty() ? juce::String ("couldn't write the slices")
                                            : describeSlicesAdded (result.files.size(), result.loopName);
    return result;
}

juce::String describeSlicesAdded (int added, const juce::String& loopName)
{
    return juce::String (added) + (added == 1 ? " slice" : " slices") + " from " + loopName;
}
} // namespace tw::core
