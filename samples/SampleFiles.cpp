#include "samples/SampleFiles.h"

#include "samples/SampleMeasurement.h"

#include <algorithm>
#include <cmath>

namespace tw::core
{
bool isAudioFile (const juce::File& file, juce::AudioFormatManager& formatManager)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return false;

    // juce::File takes the extension from the last dot after the last separator.
    const auto extension = file.getFileExtension();

    if (extension.isEmpty())
        return false;

    return formatManager.findFormatForFileExtension (extension) != nullptr;
}

void scanDroppedFolder::operator() (const juce::File& folder, int depth) const
{
    auto entries = folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*");

    // A merge sort stays in bounds even should the natural comparison not be a
    // strict order for some odd names; exact text decides between equal ones.
    std::stable_sort (entries.begin(), entries.end(), [] (const juce::File& a, const juce::File& b)
    {
        const auto natural = a.getFullPathName().compareNatural (b.getFullPathName(), false);
        return natural != 0 ? natural < 0 : a.getFullPathName().compare (b.getFullPathName()) < 0;
    });

    for (const auto& entry : entries)
    {
        if (entry.isDirectory())
        {
            // Two levels only: a dropped folder and its direct, visible sub-folders.
            if (depth > 1 || entry.isHidden())
                continue;

            (*this) (entry, depth + 1);
        }
        else if (isAudioFile (entry, formatManager))
        {
            result.add (entry.getFullPathName());
        }
    }
}

juce::StringArray expandDroppedPaths (const juce::StringArray& droppedPaths,
                                      juce::AudioFormatManager& formatManager)
{
    juce::StringArray result;
    const scanDroppedFolder scan { formatManager, result };

    for (const auto& path : droppedPaths)
    {
        const juce::File dropped (juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File());

        if (dropped != juce::File() && dropped.isDirectory())
            scan (dropped, 1);
        else
            result.add (path);
    }

    return result;
}

std::unique_ptr<juce::AudioFormatReader> openSampleReader (const juce::File& file,
                                                           juce::AudioFormatManager& formatManager)
{
    if (file == juce::File() || ! file.existsAsFile() || ! hasPlausibleChunkSizes (file))
        return nullptr;

    std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (file));

    if (reader == nullptr || ! isReadableHeader (*reader))
        return nullptr;

    return reader;
}

bool isReadableHeader (const juce::AudioFormatReader& reader) noexcept
{
    const double rate = reader.sampleRate;

    return reader.lengthInSamples > 0
        && std::isfinite (rate) && rate >= minReadableRate && rate <= maxReadableRate
        && reader.numChannels <= (unsigned int) maxReadableChannels;
}

juce::AudioBuffer<float> readMono (juce::AudioFormatReader& reader)
{
    if (! isReadableHeader (reader))
        return {};

    const int channels = juce::jlimit (1, maxMixedChannels, (int) reader.numChannels);

    // The header's rate is bounded above, so this stays a few million frames.
    const auto maxFrames = (juce::int64) (maxReadSeconds * reader.sampleRate);
    const int frames = (int) std::min (maxFrames, reader.lengthInSamples);

    juce::AudioBuffer<float> mono (1, frames);
    mono.clear();

    // Read in chunks, so a many-channel file needs no second full-length buffer.
    constexpr int chunkFrames = 16384;
    juce::AudioBuffer<float> chunk (channels, std::min (chunkFrames, frames));
    const float scale = 1.0f / (float) channels;
    float* out = mono.getWritePointer (0);

    for (int done = 0; done < frames;)
    {
        const int count = std::min (chunk.getNumSamples(), frames - done);
        chunk.clear();

        if (! reader.read (chunk.getArrayOfWritePointers(), channels, done, count))
            break; // a broken stream: keep what was read, the rest stays silent

        for (int i = 0; i < count; ++i)
        {
            float sum = 0.0f;

            for (int c = 0; c < channels; ++c)
            {
                const float v = chunk.getSample (c, i);

                if (std::isfinite (v))
                    sum += v;
            }

            out[done + i] = sum * scale;
        }

        done += count;
    }

    return mono;
}

bool isSilentPeak (float peak) noexcept
{
    // NaN counts as silent: nothing in such a buffer can be normalised.
    return ! (peak > silentPeak);
}

juce::AudioBuffer<float> prepareSample (const juce::AudioBuffer<float>& buffer, double rate)
{
    if (buffer.getNumChannels() < 1 || buffer.getNumSamples() < 1 || ! (rate > 0.0) || ! std::isfinite (rate))
        return {};

    const int length = buffer.getNumSamples();
    const float* data = buffer.getReadPointer (0);

    float peak = 0.0f;
    for (int i = 0; i < length; ++i)
        peak = std::max (peak, std::abs (data[i]));

    if (isSilentPeak (peak))
        return {};

    const int onset = findOnset (data, length);

    // Keep up to half a second before the onset and one second after it.
    int first = onset - (int) (0.5 * rate);
    if (first < 1)
        first = 0;

    const juce::int64 wantedEnd = (juce::int64) onset + (juce::int64) rate;
    const int end = wantedEnd < length ? (int) wantedEnd : length;
    const int n = end - first;

    if (n <= 15)
        return {};

    juce::AudioBuffer<float> hit (1, n);
    hit.copyFrom (0, 0, buffer, 0, first, n);
    hit.applyGain (0.891f / peak);

    // A short fade so a hit cut off mid-ring does not click at its end.
    const int fade = std::min ((int) (0.005 * rate), n / 4);
    if (fade > 0)
        hit.applyGainRamp (n - fade, fade, 1.0f, 0.0f);

    return hit;
}

SampleSection guessSection (const juce::String& name, float lengthMs)
{
    // Words are runs of letters: digits, blanks, "_", "-" and dots all end a word.
    juce::StringArray words;
    {
        const auto lower = name.toLowerCase();
        juce::String word;

        for (auto p = lower.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;

            if (juce::CharacterFunctions::isLetter (c))
            {
                word += juce::String::charToString (c);
            }
            else if (word.isNotEmpty())
            {
                words.add (word);
                word.clear();
            }
        }

        if (word.isNotEmpty())
            words.add (word);
    }

    const auto byLength = [lengthMs]
    {
        return lengthMs >= 300.0f ? sectionOpenHats : sectionClosedHats;
    };

    const auto anyWord = [&words] (auto&& test)
    {
        for (const auto& w : words)
            if (test (w))
                return true;
        return false;
    };

    // Snare words beat open-hat words, which beat closed-hat words.
    if (anyWord ([] (const juce::String& w)
                 { return w.startsWith ("snare") || w.startsWith ("rim") || w.startsWith ("clap") || w == "sd" || w == "sn"; }))
        return sectionSnares;

    if (words.isEmpty())
        return byLength();

    if (anyWord ([] (const juce::String& w)
                 { return w == "open" || w == "oh" || w == "ohh" || w.startsWith ("openhat"); }))
        return sectionOpenHats;

    if (anyWord ([] (const juce::String& w)
                 { return w == "closed" || w == "ch" || w == "chh" || w == "pedal" || w.startsWith ("closedhat"); }))
        return sectionClosedHats;

    return byLength();
}

float measureFileLengthMs (const juce::File& file, juce::AudioFormatManager& formatManager)
{
    const auto reader = openSampleReader (file, formatManager);

    if (reader == nullptr)
        return -1.0f;

    const double rate = reader->sampleRate;
    const auto hit = prepareSample (readMono (*reader), rate);

    if (hit.getNumSamples() <= 15)
        return -1.0f;

    const float* data = hit.getReadPointer (0);
    const int frames = hit.getNumSamples();
    return measureSample (data, frames, rate, findOnset (data, frames)).lengthMs;
}
} // namespace tw::core
