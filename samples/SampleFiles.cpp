#include "samples/SampleFiles.h"

#include "samples/SampleMeasurement.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

namespace
{
/** What a walk over the chunks of a RIFF/RF64 WAVE or AIFF/AIFC file finds. */
struct ChunkWalk
{
    bool plausible = true;
    juce::int64 audioBytes = -1; // bytes of audio the file really holds; -1 when unknown
};

bool sameId (const char* a, const char* b)
{
    return std::memcmp (a, b, 4) == 0;
}

ChunkWalk walkChunks (const juce::File& file)
{
    ChunkWalk walk;
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return walk; // the reader reports it

    const juce::int64 fileSize = in.getTotalLength();
    char id[4] = {};
    char kind[4] = {};
    if (in.read (id, 4) != 4)
        return walk;
    in.readInt(); // the container's own size: not trusted, the file size is
    if (in.read (kind, 4) != 4)
        return walk;

    const bool riff = (sameId (id, "RIFF") || sameId (id, "RF64")) && sameId (kind, "WAVE");
    const bool aiff = sameId (id, "FORM") && (sameId (kind, "AIFF") || sameId (kind, "AIFC"));

    if (! riff && ! aiff)
        return walk;

    const char* audioChunk = riff ? "data" : "SSND";
    // AIFF's sound data starts after an offset and a block size.
    const juce::int64 audioPreamble = riff ? 0 : 8;

    struct Header
    {
        char id[4];
        juce::int64 length;
    };
    const auto readHeader = [&] (juce::int64 at)
    {
        Header h {};
        in.setPosition (at);
        in.read (h.id, 4);
        h.length = (juce::int64) (uint32_t) (riff ? in.readInt() : in.readIntBigEndian());
        return h;
    };
    // A chunk header that could stand here: a printable id, and a size the
    // file can hold (only the audio may run past the end).
    const auto standsAt = [&] (juce::int64 at)
    {
        if (at + 8 > fileSize)
            return false;
        const auto h = readHeader (at);
        for (const char c : h.id)
            if (c < 0x20 || c > 0x7e)
                return false;
        return h.length <= fileSize - (at + 8) || sameId (h.id, audioChunk);
    };

    // Every chunk header moves on by at least 8 bytes, so this ends at the file's end.
    for (juce::int64 headerAt = in.getPosition();;)
    {
        if (headerAt + 8 > fileSize)
            return walk;

        const auto h = readHeader (headerAt);
        const juce::int64 left = fileSize - (headerAt + 8);

        if (sameId (h.id, audioChunk))
            walk.audioBytes = std::max ((juce::int64) 0, std::min (h.length, left) - audioPreamble);

        if (h.length > left)
        {
            // Only the audio may run past the end (a cut-off file, or RF64's
            // placeholder size): the reader fills the missing part with silence.
            walk.plausible = sameId (h.id, audioChunk);
            return walk;
        }

        // An odd chunk is followed by a pad byte, but many writers leave it
        // out: where only the unpadded position holds a chunk, go there.
        const juce::int64 next = headerAt + 8 + h.length;
        headerAt = (h.length & 1) != 0 && ! standsAt (next + 1) && standsAt (next) ? next : next + (h.length & 1);
    }
}
} // namespace

bool hasPlausibleChunkSizes (const juce::File& file)
{
    return walkChunks (file).plausible;
}

juce::int64 getAudioBytesInFile (const juce::File& file)
{
    return walkChunks (file).audioBytes;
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
