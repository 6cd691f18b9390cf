#include "samples/editing/SamplesState.h"

#include "samples/ResamplerSinc.h"
#include "samples/SampleFiles.h"
#include "samples/editing/FlacMemoryDecoder.h"
#include "samples/editing/SampleSettingsState.h"

#include <algorithm>
#include <cmath>
#include <limits>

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


/** True when the FLAC writer can be made at this rate. libFLAC takes only
    rates its frame headers can state, and JUCE passes the rate on as whole Hz. */
bool flacWriterTakes (double rate)
{
    if (!(rate >= 1.0) || rate != std::floor (rate))
        return false;

    auto stream = std::make_unique<juce::MemoryOutputStream>();
    juce::FlacAudioFormat flac;
    const std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (stream.get(), rate, 1, 16, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    return true;
}

/** `source` read at another rate through the voices' windowed-sinc table; the
    cut-off follows the lower of the two rates. */
juce::AudioBuffer<float> resampled (const juce::AudioBuffer<float>& source, double fromRate, double toRate)
{
    const int inFrames = source.getNumSamples();
    const double step = fromRate / toRate;
    const int outFrames = std::max (1, (int)std::floor ((double)(inFrames - 1) / step) + 1);
    const auto& rowTaps = sincTable().taps[sincTableForRatio (step)];
    const float* in = source.getReadPointer (0);

    juce::AudioBuffer<float> out (1, outFrames);
    float* data = out.getWritePointer (0);
    for (int i = 0; i < outFrames; ++i)
        data[i] = sincInterpolateRow (in, inFrames, (double)i * step, rowTaps);
    return out;
}
} // namespace

double getStoredSampleRate (double rate)
{
    if (flacWriterTakes (rate))
        return rate;

    const auto rates = juce::FlacAudioFormat().getPossibleSampleRates();
    for (const int candidate : rates)
        if ((double)candidate >= rate)
            return (double)candidate;
    return (double)rates.getLast();
}

juce::String encodeSampleAudio (const juce::AudioBuffer<float>& source, double rate)
{
    if (source.getNumChannels() < 1 || source.getNumSamples() < 1 || !(rate > 0.0))
        return {};

    const double storedRate = getStoredSampleRate (rate);
    if (storedRate != rate)
        return encodeSampleAudio (resampled (source, rate, storedRate), storedRate);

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
    audio.setSize (1, 0);
    if (!isPlausibleBase64Block (text))
        return false;

    juce::MemoryBlock bytes;
    if (!bytes.fromBase64Encoding (text))
        return false;

    // A stored hit is at most half a second before its onset and one second
    // after it; beyond that, only what the data really decodes is kept.
    const auto limit = [] (const FlacHeader& header) -> juce::int64
    {
        const double r = header.sampleRate;
        if (!std::isfinite (r) || r < minReadableRate || r > maxReadableRate || header.channels < 1)
            return 0;
        const auto cap = (juce::int64)(1.5 * r) + 16;
        return header.statedLength > 0 ? std::min (cap, header.statedLength) : cap;
    };

    FlacHeader header;
    if (!decodeFlacFirstChannel (bytes.getData(), bytes.getSize(), limit, audio, header))
        return false;

    rate = header.sampleRate;
    return true;
}

namespace
{
/** A start frame stays on the same moment of a sample stored at another rate. */
SampleSettings withStartAtRate (SampleSettings settings, double rate, double storedRate)
{
    if (settings.start >= 0 && storedRate != rate)
        settings.start = (int32_t)std::min (std::llround ((double)settings.start * storedRate / rate),
                                            (long long)std::numeric_limits<int32_t>::max());
    return settings;
}
} // namespace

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
            writeSampleSettings (withStartAtRate (settings[(size_t)i], sample.rate, getStoredSampleRate (sample.rate)),
                                 child);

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
