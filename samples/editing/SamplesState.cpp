#include "samples/editing/SamplesState.h"

#include "samples/SampleFiles.h"
#include "samples/editing/SampleSettingsState.h"

#include <algorithm>

namespace tw::core
{
namespace
{
const juce::Identifier samplesType ("Samples");
const juce::Identifier sampleType ("Sample");

/** True when the text has the form "count.data" with a count that the data can
    actually hold. JUCE's decoder sizes its block from the count before reading
    the data, so an unchecked count could ask for gigabytes (or, negative, for
    more than the address space). */
bool isPlausibleBase64Block (const juce::String& text)
{
    const int dot = text.indexOfChar ('.');
    if (dot <= 0 || dot > 10)
        return false;

    const auto count = text.substring (0, dot);
    if (!count.containsOnly ("0123456789"))
        return false;

    const auto bytes = count.getLargeIntValue();
    const auto dataChars = (juce::int64)text.length() - dot - 1;
    return bytes > 0 && bytes <= dataChars * 6 / 8;
}
} // namespace

juce::String encodeSampleAudio (const juce::AudioBuffer<float>& source, double rate)
{
    if (source.getNumChannels() < 1 || source.getNumSamples() < 1)
        return {};

    juce::MemoryBlock bytes;
    {
        auto stream = std::make_unique<juce::MemoryOutputStream> (bytes, false);
        juce::FlacAudioFormat flac;
        std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (stream.get(), rate, 1, 16, {}, 0));

        if (writer == nullptr)
            return {};

        stream.release(); // the writer owns the stream now and finishes it when it goes

        const float* channel = source.getReadPointer (0);
        if (!writer->writeFromFloatArrays (&channel, 1, source.getNumSamples()))
            return {};
    }

    return bytes.toBase64Encoding();
}

bool decodeSampleAudio (const juce::String& text, juce::AudioBuffer<float>& audio, double& rate)
{
    if (!isPlausibleBase64Block (text))
        return false;

    juce::MemoryBlock bytes;
    if (!bytes.fromBase64Encoding (text))
        return false;

    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatReader> reader (
        flac.createReaderFor (new juce::MemoryInputStream (bytes, false), true));

    if (reader == nullptr || !isReadableHeader (*reader))
        return false;

    // A stored hit is at most half a second before its onset and one second after
    // it; the cap comes from the header's own (bounded) rate.
    const auto frames = (int)std::min ((juce::int64) (1.5 * reader->sampleRate) + 16, reader->lengthInSamples);

    audio.setSize (1, frames);
    audio.clear();
    float* channel = audio.getWritePointer (0);

    if (!reader->read (&channel, 1, 0, frames))
        return false;

    rate = reader->sampleRate;
    return true;
}

juce::ValueTree saveSamplesState (const SamplePool& pool, const std::vector<SampleSettings>& settings)
{
    juce::ValueTree tree (samplesType);

    if (pool.size() == 0)
        tree.setProperty ("empty", true, nullptr);

    if (pool.builtIn)
    {
        tree.setProperty ("builtIn", true, nullptr);

        const int count = std::min ((int)settings.size(), pool.size());
        for (int i = 0; i < count; ++i)
        {
            juce::ValueTree child (sampleType);
            writeSampleSettings (settings[(size_t)i], child);
            tree.appendChild (child, nullptr);
        }

        return tree;
    }

    for (int i = 0; i < pool.size(); ++i)
    {
        const auto& sample = *pool.samples[(size_t)i];
        const auto flac = encodeSampleAudio (sample.source, sample.rate);

        if (flac.isEmpty())
            continue;

        juce::ValueTree child (sampleType);
        child.setProperty ("name", sample.name, nullptr);
        child.setProperty ("group", sample.group, nullptr);
        child.setProperty ("rate", sample.rate, nullptr);
        child.setProperty ("flac", flac, nullptr);
        child.setProperty ("v", 2, nullptr);

        if (i < (int)settings.size())
            writeSampleSettings (settings[(size_t)i], child);

        tree.appendChild (child, nullptr);
    }

    return tree;
}

std::unique_ptr<SamplePool> restoreSamplesState (const juce::ValueTree& tree, std::vector<SampleSettings>& settings)
{
    settings.clear();

    if (!tree.isValid() || !tree.hasType (samplesType))
        return nullptr;

    if ((bool)tree.getProperty ("empty", false) && tree.getNumChildren() == 0)
        return SamplePool::createEmpty();

    if ((bool)tree.getProperty ("builtIn", false))
    {
        auto kit = SamplePool::createBuiltInKit();

        for (int i = 0; i < kit->size(); ++i)
            settings.push_back (i < tree.getNumChildren() ? readSampleSettings (tree.getChild (i)) : SampleSettings{});

        return kit;
    }

    auto pool = std::make_unique<SamplePool>();

    for (const auto& child : tree)
    {
        // A pool beyond its capacity could never play (its map holds 100 entries).
        if (pool->size() >= SamplePool::poolCapacity)
            break;

        juce::AudioBuffer<float> audio;
        double rate = 0.0;

        if (!decodeSampleAudio (child.getProperty ("flac").toString(), audio, rate))
            continue;

        const int before = pool->size();
        pool->addSample (child.getProperty ("name").toString(), child.getProperty ("group").toString(),
                         std::move (audio), rate, false);

        // Settings stay aligned with the samples that actually loaded.
        if (pool->size() > before)
            settings.push_back (readSampleSettings (child));
    }

    if (pool->size() == 0)
    {
        settings.clear();
        return nullptr;
    }

    pool->rebuildViews();
    return pool;
}
} // namespace tw::core
