// Reading sample files: which files are audio, folder expansion, the mono
// mixdown, the hit window and its normalisation, name guessing, loading into a
// pool with its messages, and files that must be refused without harm.

#include "TestFolders.h"
#include "samples/CraftedWav.h"
#include "samples/SampleFiles.h"
#include "samples/SampleMeasurement.h"
#include "samples/SamplePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using Channels = std::vector<std::vector<float>>;
using tw::test::burst8;
using tw::test::oddDataWav;
using tw::test::realSamplerChunk;

using TempFolder = tw::test::TemporaryFolder;

bool writeAudio (const juce::File& file, juce::AudioFormat& format, double rate, const Channels& channels, int bits)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;

    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), rate, (unsigned int) channels.size(), bits, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now

    const int frames = (int) channels[0].size();
    std::vector<const float*> pointers;
    for (const auto& c : channels)
        pointers.push_back (c.data());
    return writer->writeFromFloatArrays (pointers.data(), (int) channels.size(), frames);
}

/** A decaying hit: silence, then a jump to `amplitude` that decays over the rest. */
std::vector<float> hit (int frames, int onsetFrame, float amplitude, double rate)
{
    std::vector<float> v ((size_t) frames, 0.0f);
    for (int i = onsetFrame; i < frames; ++i)
    {
        const double t = (i - onsetFrame) / rate;
        v[(size_t) i] = (float) (amplitude * std::exp (-t / 0.05) * std::cos (2.0 * 3.14159265358979 * 700.0 * t));
    }
    return v;
}

bool writeWav (const juce::File& file, double rate, const Channels& channels, int bits = 16)
{
    juce::WavAudioFormat wav;
    return writeAudio (file, wav, rate, channels, bits);
}

void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.getData(), bytes.getSize());
}

/** A hand-made PCM WAV header with the given fields, followed by `dataBytes` bytes of a loud square. */
juce::MemoryBlock craftedWav (uint32_t rate, uint16_t channels, uint16_t bits, uint32_t declaredDataBytes, int dataBytes)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt ((int) (36 + (uint32_t) dataBytes));
    out.write ("WAVE", 4);
    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) channels);
    out.writeInt ((int) rate);
    out.writeInt ((int) (rate * channels * bits / 8));
    out.writeShort ((short) (channels * bits / 8));
    out.writeShort ((short) bits);
    out.write ("data", 4);
    out.writeInt ((int) declaredDataBytes);
    for (int i = 0; i < dataBytes; ++i)
        out.writeByte ((char) ((i / 64) % 2 == 0 ? 0x40 : 0xc0));
    return out.getMemoryBlock();
}

struct Formats
{
    juce::AudioFormatManager manager;
    Formats() { manager.registerBasicFormats(); }
};
} // namespace

// --- Which files are audio --------------------------------------------------------

TEST (SampleFiles, IsAudioFileFollowsTheRegisteredExtensions)
{
    TempFolder dir;
    Formats formats;

    struct Case
    {
        const char* name;
        bool audio;
    };
    const Case cases[] = {
        { "a.wav", true },  { "b.WAV", true },  { "c.bwf", true },   { "d.aiff", true }, { "e.aif", true },
        { "f.flac", true }, { "g.ogg", true },  { "h.mp3", true },   { "i.wma", false }, { "j.wmv", false },
        { "k.asf", false }, { "l.wm", false },  { "m.txt", false },  { "noext", false }, { "dots.in.name.Flac", true },
        { ".wav", true }, // a hidden file whose whole name is the extension
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = dir / c.name;
        file.replaceWithText ("x");
        EXPECT_EQ (tw::core::isAudioFile (file, formats.manager), c.audio);
    }

    auto folder = dir / "folder.wav";
    folder.createDirectory();
    EXPECT_FALSE (tw::core::isAudioFile (folder, formats.manager));
    EXPECT_FALSE (tw::core::isAudioFile (dir / "missing.wav", formats.manager));
    EXPECT_FALSE (tw::core::isAudioFile (juce::File(), formats.manager));
}

// --- Expanding drops ------------------------------------------------------------------

TEST (SampleFiles, DroppedFoldersExpandTwoLevelsInNaturalOrder)
{
    TempFolder dir;
    Formats formats;
    const auto drop = dir / "drop";

    for (const char* name : { "Track10.wav", "Track9.wav", "B.wav", "a.wav", ".hiddenfile.wav", "notes.txt",
                              "sub/inner.wav", "sub/deeper/too-deep.wav", ".hidden/secret.wav" })
        (drop.getChildFile (name)).create();

    const auto dropped = (dir / "loose.txt");
    dropped.replaceWithText ("not audio");

    const auto result = tw::core::expandDroppedPaths ({ drop.getFullPathName(), dropped.getFullPathName() }, formats.manager);

    const juce::StringArray expected {
        drop.getChildFile (".hiddenfile.wav").getFullPathName(),
        drop.getChildFile ("a.wav").getFullPathName(),
        drop.getChildFile ("B.wav").getFullPathName(),
        drop.getChildFile ("sub/inner.wav").getFullPathName(),
        drop.getChildFile ("Track9.wav").getFullPathName(),
        drop.getChildFile ("Track10.wav").getFullPathName(),
        dropped.getFullPathName(), // a dropped file goes through untested
    };
    EXPECT_EQ (result, expected);
}

// --- Reading to mono -------------------------------------------------------------

TEST (SampleFiles, ReadMonoAveragesUpToEightChannels)
{
    TempFolder dir;
    Formats formats;

    for (int channelCount : { 1, 2, 4, 10 })
    {
        SCOPED_TRACE (channelCount);
        Channels channels;
        for (int c = 0; c < channelCount; ++c)
        {
            std::vector<float> v (400);
            for (size_t i = 0; i < v.size(); ++i)
                v[i] = 0.05f * (float) (c + 1) * (float) std::sin (0.01 * (double) (i + 1) * (c + 1));
            channels.push_back (v);
        }

        const auto file = dir / ("multi" + juce::String (channelCount) + ".wav");
        ASSERT_TRUE (writeWav (file, 8000.0, channels, 32));

        std::unique_ptr<juce::AudioFormatReader> reader (formats.manager.createReaderFor (file));
        ASSERT_NE (reader, nullptr);
        const auto mono = tw::core::readMono (*reader);
        ASSERT_EQ (mono.getNumChannels(), 1);
        ASSERT_EQ (mono.getNumSamples(), 400);

        const int used = std::min (channelCount, 8);
        for (int i = 0; i < 400; i += 37)
        {
            double sum = 0;
            for (int c = 0; c < used; ++c)
                sum += channels[(size_t) c][(size_t) i];
            EXPECT_NEAR (mono.getSample (0, i), sum / used, 1e-6);
        }
    }
}

TEST (SampleFiles, ReadMonoReadsNonFiniteValuesAsSilence)
{
    TempFolder dir;
    Formats formats;
    std::vector<float> left (100, 0.25f), right (100, 0.25f);
    left[10] = std::nanf ("");
    right[20] = INFINITY;
    left[30] = -INFINITY;
    right[30] = INFINITY;
    const auto file = dir / "broken-float.wav";
    ASSERT_TRUE (writeWav (file, 8000.0, { left, right }, 32));

    std::unique_ptr<juce::AudioFormatReader> reader (formats.manager.createReaderFor (file));
    ASSERT_NE (reader, nullptr);
    const auto mono = tw::core::readMono (*reader);
    ASSERT_EQ (mono.getNumSamples(), 100);
    EXPECT_FLOAT_EQ (mono.getSample (0, 10), 0.125f); // the NaN side counts as 0
    EXPECT_FLOAT_EQ (mono.getSample (0, 20), 0.125f);
    EXPECT_FLOAT_EQ (mono.getSample (0, 30), 0.0f);
    EXPECT_FLOAT_EQ (mono.getSample (0, 40), 0.25f);
}

TEST (SampleFiles, ReadMonoStopsAfterThreeAndAHalfSeconds)
{
    TempFolder dir;
    Formats formats;
    const auto file = dir / "long.wav";
    ASSERT_TRUE (writeWav (file, 8000.0, { hit (5 * 8000, 100, 0.5f, 8000.0) }));

    std::unique_ptr<juce::AudioFormatReader> reader (formats.manager.createReaderFor (file));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (tw::core::readMono (*reader).getNumSamples(), 28000);
}

// --- Preparing a hit ------------------------------------------------------------

namespace
{
/** Checks the prepared hit against the window, 0.891 peak and the 5 ms fade, computed here. */
void expectPreparedWindow (const std::vector<float>& src, double rate, int onset)
{
    juce::AudioBuffer<float> buffer (1, (int) src.size());
    for (int i = 0; i < (int) src.size(); ++i)
        buffer.setSample (0, i, src[(size_t) i]);

    float peak = 0.0f;
    for (float v : src)
        peak = std::max (peak, std::abs (v));

    int first = onset - (int) (0.5 * rate);
    if (first < 1)
        first = 0;
    const int end = std::min (onset + (int) rate, (int) src.size());
    const int n = end - first;
    const int fade = std::min ((int) (0.005 * rate), n / 4);

    const auto prepared = tw::core::prepareSample (buffer, rate);
    ASSERT_EQ (prepared.getNumChannels(), 1);
    ASSERT_EQ (prepared.getNumSamples(), n);

    float preparedPeak = 0.0f;
    for (int j = 0; j < n; ++j)
    {
        double expected = src[(size_t) (first + j)] * (0.891 / peak);
        if (j >= n - fade)
            expected *= 1.0 - (double) (j - (n - fade)) / fade;
        ASSERT_NEAR (prepared.getSample (0, j), expected, 1e-6) << "frame " << j;
        preparedPeak = std::max (preparedPeak, std::abs (prepared.getSample (0, j)));
    }
    EXPECT_NEAR (preparedPeak, 0.891f, 1e-6f);
    // The last frame keeps 1/f of its level.
    EXPECT_NEAR (prepared.getSample (0, n - 1), src[(size_t) (end - 1)] * 0.891 / peak / fade, 1e-6);
}
} // namespace

TEST (SampleFiles, PrepareSampleKeepsHalfASecondBeforeAndOneSecondAfterTheOnset)
{
    const double rate = 8000.0;
    // An abrupt hit at frame h: the onset is the first frame at -50 dB, less 2.
    struct Case
    {
        int frames, hitAt;
    };
    const Case cases[] = {
        { 3 * 8000, 1600 },  // onset 0.2 s: the whole first 0.2 s stays, the hit ends 1.2 s in
        { 5 * 8000, 16000 }, // onset 2 s: half a second before, a second after
        { 8000 / 2, 100 },   // shorter than a second after the onset: to the end
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hitAt);
        const auto src = hit (c.frames, c.hitAt, 0.3f, rate);
        ASSERT_EQ (tw::core::findOnset (src.data(), c.frames), c.hitAt - 2);
        expectPreparedWindow (src, rate, c.hitAt - 2);
    }
}

TEST (SampleFiles, PrepareSampleRejectsSilenceAndTooShortHits)
{
    struct Case
    {
        const char* what;
        int frames;
        float amplitude;
        bool kept;
    };
    // Silent means a peak at or below -72 dBFS (about 8 steps of a 16-bit file).
    const auto dBFS = [] (double dB) { return (float) std::pow (10.0, dB / 20.0); };
    const Case cases[] = {
        { "all zero", 1000, 0.0f, false },
        { "peak 1e-6", 1000, 1.0e-6f, false },
        { "one 16-bit step", 1000, 1.0f / 32768.0f, false },
        { "eight 16-bit steps", 1000, 8.0f / 32768.0f, false },
        { "-72.1 dBFS", 1000, dBFS (-72.1), false },
        { "-71.9 dBFS", 1000, dBFS (-71.9), true },
        { "a soft hat at -60 dBFS", 1000, dBFS (-60.0), true },
        { "15 frames", 15, 0.5f, false },
        { "16 frames", 16, 0.5f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::AudioBuffer<float> buffer (1, c.frames);
        buffer.clear();
        buffer.setSample (0, 0, c.amplitude);
        const auto prepared = tw::core::prepareSample (buffer, 48000.0);
        EXPECT_EQ (prepared.getNumSamples() > 0, c.kept);
        if (! c.kept)
        {
            EXPECT_EQ (prepared.getNumSamples(), 0);
        }
    }
}

// --- Guessing the section ---------------------------------------------------------

TEST (SampleFiles, GuessSectionReadsTheWordsOfTheName)
{
    struct Case
    {
        const char* name;
        float lengthMs;
        SampleSection expected;
    };
    const Case cases[] = {
        { "hat_ohh_02", 100, 1 },   { "Snare-Rim", 100, 2 },   { "HH Closed", 900, 0 },
        { "clap", 900, 2 },         { "pedal hat", 900, 0 },   { "perc 4", 100, 0 },
        { "perc 4", 300, 1 },       { "perc 4", 299.9f, 0 },   { "OH snare", 900, 2 },
        { "closed open", 100, 1 },  { "sd1", 900, 2 },         { "SN", 900, 2 },
        { "rimshot", 900, 2 },      { "Clapper", 900, 2 },     { "openhat01", 100, 1 },
        { "OpenHatLoose", 100, 1 }, { "ClosedHat", 900, 0 },   { "chh", 900, 0 },
        { "CH-3", 900, 0 },         { "", 300, 1 },            { "1234", 299, 0 },
        { "sdx", 900, 1 },          { "opened", 100, 0 },      { "c h", 900, 1 },
        { "ohhh", 100, 0 },         { "my.snare.wav", 900, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (tw::core::guessSection (c.name, c.lengthMs), c.expected);
    }
}

// --- Loading into a pool ---------------------------------------------------------

TEST (SampleFiles, LoadFilesReadsEveryFormatIntoPreparedMonoSamples)
{
    TempFolder dir;
    Formats formats;
    const double rate = 44100.0;
    const auto left = hit (22050, 2000, 0.5f, rate);
    const auto right = hit (22050, 2000, 0.25f, rate);

    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;

    struct Case
    {
        const char* file;
        juce::AudioFormat* format;
        int bits;
    };
    const Case cases[] = { { "kit/one.wav", &wav, 24 }, { "kit/two.aiff", &aiff, 16 },
                           { "kit/three.flac", &flac, 16 }, { "kit/four.ogg", &ogg, 16 } };

    juce::StringArray paths;
    for (const auto& c : cases)
    {
        ASSERT_TRUE (writeAudio (dir / c.file, *c.format, rate, { left, right }, c.bits)) << c.file;
        paths.add ((dir / c.file).getFullPathName());
    }

    juce::StringArray messages;
    const auto pool = SamplePool::loadFiles (paths, formats.manager, nullptr, messages);
    ASSERT_NE (pool, nullptr);
    EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("|");
    ASSERT_EQ (pool->size(), 4);
    ASSERT_EQ (pool->views.size(), 4u);

    const char* names[] = { "one", "two", "three", "four" };
    for (int i = 0; i < 4; ++i)
    {
        const auto& s = *pool->samples[(size_t) i];
        SCOPED_TRACE (names[i]);
        EXPECT_EQ (s.name, juce::String (names[i]));
        EXPECT_EQ (s.group, juce::String ("kit"));
        EXPECT_EQ (s.rate, rate);
        EXPECT_EQ (s.source.getNumChannels(), 1);
        EXPECT_FALSE (pool->builtIn);

        float peak = 0.0f;
        for (int k = 0; k < s.source.getNumSamples(); ++k)
            peak = std::max (peak, std::abs (s.source.getSample (0, k)));
        EXPECT_NEAR (peak, 0.891f, 1e-4f);

        // Onset 2000 - 2 lies within the first half second: the window starts at 0
        // and runs a second past the onset, cut at the file's end (0.5 s).
        EXPECT_EQ (s.source.getNumSamples(), 22050);
        EXPECT_EQ (pool->views[(size_t) i].data, s.processed.getReadPointer (0));
    }
}

TEST (SampleFiles, BadFilesEachGiveTheirMessageAndTheRestStillLoads)
{
    TempFolder dir;
    Formats formats;

    const auto good = dir / "good.wav";
    ASSERT_TRUE (writeWav (good, 8000.0, { hit (4000, 10, 0.5f, 8000.0) }));

    const auto silent = dir / "quiet.wav";
    ASSERT_TRUE (writeWav (silent, 8000.0, { std::vector<float> (4000, 0.0f) }));

    const auto notes = dir / "notes.txt";
    notes.replaceWithText ("hello");

    const auto mislabelled = dir / "text.wav";
    mislabelled.replaceWithText ("this is not a RIFF file at all, just words");

    const auto empty = dir / "empty.wav";
    empty.create();

    // Header only: the data is cut off, so nothing audible remains.
    const auto truncated = dir / "cut.wav";
    {
        juce::MemoryBlock whole;
        good.loadFileAsData (whole);
        juce::MemoryBlock head (whole.getData(), 44);
        writeBytes (truncated, head);
    }

    const auto tiny = dir / "stub.wav";
    writeBytes (tiny, juce::MemoryBlock ("RIFF\0\0", 6));

    juce::StringArray messages;
    const auto pool = SamplePool::loadFiles ({ notes.getFullPathName(), silent.getFullPathName(), mislabelled.getFullPathName(),
                                               good.getFullPathName(), empty.getFullPathName(), truncated.getFullPathName(),
                                               tiny.getFullPathName(), (dir / "gone.wav").getFullPathName() },
                                             formats.manager, nullptr, messages);

    ASSERT_NE (pool, nullptr);
    EXPECT_EQ (pool->size(), 1);
    EXPECT_EQ (pool->samples[0]->name, juce::String ("good"));

    const juce::StringArray expected { "notes.txt", "quiet.wav (silent)", "text.wav", "empty.wav",
                                       "cut.wav",   "stub.wav",           "gone.wav" };
    EXPECT_EQ (messages, expected);
}

namespace
{
/** What a converter writes for silence: TPDF dither of one step peak (two
    uniform draws of half a step each, summed and rounded), from a fixed seed.
    A step is 2^-(bits - 1), which JUCE's writers store exactly. */
std::vector<float> tpdfDither (int count, int bits, uint32_t seed)
{
    std::vector<float> v ((size_t) count);
    const auto uniform = [&seed]
    {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return (double) (seed >> 8) / 16777216.0 - 0.5;
    };
    const double step = std::ldexp (1.0, 1 - bits);
    for (auto& x : v)
        x = (float) (std::round (uniform() + uniform()) * step);
    return v;
}
} // namespace

TEST (SampleFiles, DitherOnlyFilesAreSilentWhileQuietHitsStillLoad)
{
    // A 16-bit render of silence peaks at one step (-90 dBFS): it used to be
    // normalised to a loud burst of white noise and played as an open hat.
    TempFolder dir;
    Formats formats;
    const int rate = 44100;
    const auto dither16 = tpdfDither (rate, 16, 12345);

    // A soft hat peaking at -60 dBFS (33 steps), with the same dither under it.
    auto softHat = dither16;
    const auto hat = hit (rate, 4410, 1.0f, rate);
    for (size_t i = 0; i < softHat.size(); ++i)
        softHat[i] += (float) std::round (hat[i] * 0.001 * 32768.0) / 32768.0f;

    struct Case
    {
        const char* file;
        int bits;
        std::vector<float> frames;
        float peak; // of the file as written: one step of dither, or the hat's -60 dBFS
        bool loads;
    };
    const Case cases[] = {
        { "dither16.wav", 16, dither16, 1.0f / 32768.0f, false },
        { "dither24.wav", 24, tpdfDither (rate, 24, 54321), 1.0f / 8388608.0f, false },
        { "zero16.wav", 16, std::vector<float> ((size_t) rate, 0.0f), 0.0f, false },
        { "softhat16.wav", 16, softHat, 0.001f, true },
    };

    juce::StringArray paths, expected;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        ASSERT_TRUE (writeWav (dir / c.file, rate, { c.frames }, c.bits));
        paths.add ((dir / c.file).getFullPathName());
        if (! c.loads)
            expected.add (juce::String (c.file) + " (silent)");

        // The file holds what was meant: its peak as read back.
        const auto reader = tw::core::openSampleReader (dir / c.file, formats.manager);
        ASSERT_NE (reader, nullptr);
        const auto mono = tw::core::readMono (*reader);
        EXPECT_NEAR (mono.getMagnitude (0, 0, mono.getNumSamples()), c.peak, c.peak * 0.06f);

        // The drop preview measures through the same reader: no row for silence.
        EXPECT_EQ (tw::core::measureFileLengthMs (dir / c.file, formats.manager) >= 0.0f, c.loads);
    }

    juce::StringArray messages;
    const auto pool = SamplePool::loadFiles (paths, formats.manager, nullptr, messages);
    EXPECT_EQ (messages, expected);
    ASSERT_NE (pool, nullptr);
    ASSERT_EQ (pool->size(), 1);
    EXPECT_EQ (pool->samples[0]->name, juce::String ("softhat16"));
}

TEST (SampleFiles, CraftedHeadersAreRefusedBeforeAnythingIsRead)
{
    TempFolder dir;
    Formats formats;

    struct Case
    {
        const char* file;
        uint32_t rate;
        uint16_t channels;
        uint16_t bits;
        uint32_t declaredBytes;
        int actualBytes;
        const char* message; // empty = the file loads
    };
    const Case cases[] = {
        // Thousands of channels: JUCE's reader would need more bytes per frame than its
        // read buffer holds and never advance.
        { "channels.wav", 48000, 5000, 16, 4000000, 20000, "channels.wav" },
        { "sixtyfive.wav", 48000, 65, 16, 130000, 13000, "sixtyfive.wav" },
        { "fast.wav", 2000000, 1, 16, 4000000, 4000, "fast.wav" },
        { "negative.wav", 0xfffffff0u, 1, 16, 4000, 4000, "negative.wav" },
        { "slow.wav", 500, 1, 16, 4000, 4000, "slow.wav" },
        // A length far beyond the file: read for 3.5 s at most, the missing part as silence.
        { "long.wav", 48000, 2, 16, 0xfffffff0u, 8000, "" },
        { "sixtyfour.wav", 8000, 64, 16, 0x7ffffff0u, 64 * 2 * 200, "" },
    };

    juce::StringArray paths;
    for (const auto& c : cases)
    {
        writeBytes (dir / c.file, craftedWav (c.rate, c.channels, c.bits, c.declaredBytes, c.actualBytes));
        paths.add ((dir / c.file).getFullPathName());
    }

    // The reader itself accepts these headers: only the check keeps them from being read.
    for (const char* name : { "channels.wav", "fast.wav" })
    {
        std::unique_ptr<juce::AudioFormatReader> reader (formats.manager.createReaderFor (dir / name));
        ASSERT_NE (reader, nullptr) << name;
        EXPECT_FALSE (tw::core::isReadableHeader (*reader)) << name;
        EXPECT_EQ (tw::core::readMono (*reader).getNumSamples(), 0) << name;
    }

    juce::StringArray messages;
    const auto pool = SamplePool::loadFiles (paths, formats.manager, nullptr, messages);

    juce::StringArray expected;
    int loads = 0;
    for (const auto& c : cases)
    {
        if (juce::String (c.message).isNotEmpty())
            expected.add (c.message);
        else
            ++loads;
    }
    EXPECT_EQ (messages, expected);
    ASSERT_NE (pool, nullptr);
    EXPECT_EQ (pool->size(), loads);
    for (const auto& s : pool->samples)
        EXPECT_LE (s->source.getNumSamples(), (int) (3.5 * 48000) + 1);
}

namespace
{
/** A valid little WAV with one extra chunk after the audio, declaring `declared` bytes. */
juce::MemoryBlock wavWithChunk (const char* chunkId, uint32_t declared, int actual)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt (0);
    out.write ("WAVE", 4);
    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (1);
    out.writeInt (8000);
    out.writeInt (16000);
    out.writeShort (2);
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt (800);
    for (int i = 0; i < 400; ++i)
        out.writeShort ((short) (i < 200 ? 12000 - 60 * i : 0));
    out.write (chunkId, 4);
    out.writeInt ((int) declared);
    for (int i = 0; i < actual; ++i)
        out.writeByte (0);

    auto block = out.getMemoryBlock();
    const auto riffSize = juce::ByteOrder::swapIfBigEndian ((uint32_t) (block.getSize() - 8));
    block.copyFrom (&riffSize, 4, 4);
    return block;
}
} // namespace

TEST (SampleFiles, ChunksLargerThanTheFileAreRefusedBeforeJuceAllocatesThem)
{
    // JUCE's WAV and AIFF readers allocate bext, smpl, inst and cue chunks whole
    // at their declared size while opening the file.
    TempFolder dir;
    Formats formats;

    struct Case
    {
        const char* file;
        const char* chunk;
        uint32_t declared;
        int actual;
        bool loads;
    };
    const Case cases[] = {
        { "bext.wav", "bext", 0xfffffff0u, 64, false }, { "smpl.wav", "smpl", 0x7fffffffu, 64, false },
        { "inst.wav", "inst", 0x80000000u, 8, false },  { "cue.wav", "cue ", 0xffffffffu, 0, false },
        { "fine.wav", "bext", 64, 64, true },           { "junk.wav", "junk", 10, 10, true },
    };

    juce::StringArray paths, expected;
    for (const auto& c : cases)
    {
        writeBytes (dir / c.file, wavWithChunk (c.chunk, c.declared, c.actual));
        paths.add ((dir / c.file).getFullPathName());
        if (! c.loads)
            expected.add (c.file);
        EXPECT_EQ (tw::core::hasPlausibleChunkSizes (dir / c.file), c.loads) << c.file;
    }

    juce::StringArray messages;
    const auto pool = SamplePool::loadFiles (paths, formats.manager, nullptr, messages);
    EXPECT_EQ (messages, expected);
    ASSERT_NE (pool, nullptr);
    EXPECT_EQ (pool->size(), 2);

    // A file whose audio is cut short still opens: the reader fills in silence.
    const auto cut = dir / "cut-audio.wav";
    auto bytes = wavWithChunk ("junk", 0, 0);
    bytes.setSize (bytes.getSize() - 300);
    writeBytes (cut, bytes);
    EXPECT_TRUE (tw::core::hasPlausibleChunkSizes (cut));
    EXPECT_NE (tw::core::openSampleReader (cut, formats.manager), nullptr);

    // Files written by JUCE itself, metadata included, pass.
    juce::WavAudioFormat wav;
    const auto tagged = dir / "tagged.wav";
    {
        tagged.deleteFile();
        auto stream = tagged.createOutputStream();
        auto meta = juce::WavAudioFormat::createBWAVMetadata ("a hit", "test", "ref", juce::Time(), 0, "history");
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.release(), 8000.0, 1, 16, meta, 0));
        ASSERT_NE (writer, nullptr);
        const auto audio = hit (800, 5, 0.5f, 8000.0);
        const float* chans[] = { audio.data() };
        writer->writeFromFloatArrays (chans, 1, 800);
    }
    EXPECT_TRUE (tw::core::hasPlausibleChunkSizes (tagged));

    juce::AiffAudioFormat aiff;
    const auto aiffFile = dir / "plain.aiff";
    ASSERT_TRUE (writeAudio (aiffFile, aiff, 8000.0, { hit (800, 5, 0.5f, 8000.0) }, 16));
    EXPECT_TRUE (tw::core::hasPlausibleChunkSizes (aiffFile));

    // The same AIFF with an instrument chunk claiming 2 GB.
    juce::MemoryBlock aiffBytes;
    aiffFile.loadFileAsData (aiffBytes);
    juce::MemoryOutputStream extra;
    extra.write (aiffBytes.getData(), aiffBytes.getSize());
    extra.write ("INST", 4);
    extra.writeIntBigEndian (0x7ffffff0);
    extra.writeInt64 (0);
    const auto badAiff = dir / "inst.aiff";
    writeBytes (badAiff, extra.getMemoryBlock());
    EXPECT_FALSE (tw::core::hasPlausibleChunkSizes (badAiff));
    EXPECT_EQ (tw::core::openSampleReader (badAiff, formats.manager), nullptr);
}

namespace
{
/** `count` bytes opening with a maker's code; read one byte on, as if padded,
    a size field ending in it would be 0x47000000 or more. */
std::vector<uint8_t> makerCoded (int count)
{
    std::vector<uint8_t> v ((size_t) count, 0);
    v[0] = 0x47;
    return v;
}
} // namespace

TEST (SampleFiles, AnOddChunkWithoutItsPadByteIsFollowedWhereTheWalkReachesTheFilesEnd)
{
    TempFolder dir;
    Formats formats;

    // Unpadded, the bytes after "Xsmp" (108 = "l") read one byte on as a
    // sampler chunk of 0xf0000000 bytes, which JUCE's reader (always stepping
    // over the pad byte) would allocate whole.
    std::vector<uint8_t> hidden (108, 0);
    hidden[0] = 0xf0;

    struct Case
    {
        const char* file;
        int dataBytes;
        bool padByte;
        const char* nextId;
        uint32_t claim;
        std::vector<uint8_t> body;
        bool loads;
    };
    const Case cases[] = {
        { "kit-snare.wav", 2425, false, "smpl", 36, realSamplerChunk(), true },      // as a real kit writes it
        { "kit-snare-padded.wav", 2425, true, "smpl", 36, realSamplerChunk(), true }, // the same, padded
        { "snare8.wav", 2425, false, "smpl", 60, makerCoded (60), true },            // padded place implausible
        { "even.wav", 2424, false, "smpl", 60, makerCoded (60), true },              // even data: no pad question
        { "long-smpl.wav", 2425, false, "smpl", 600, makerCoded (60), false },       // claims more than is there
        { "huge-smpl.wav", 2425, false, "smpl", 0x7ffffff0u, makerCoded (60), false }, // and here gigabytes
        { "padded-huge-smpl.wav", 2425, true, "smpl", 0x7ffffff0u, realSamplerChunk(), false },
        { "hidden-smpl.wav", 2425, false, "Xsmp", 108, hidden, false }, // the reader's place claims 4 GB
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        writeBytes (dir / c.file, oddDataWav (c.dataBytes, c.padByte, c.nextId, c.claim, c.body));
        EXPECT_EQ (tw::core::hasPlausibleChunkSizes (dir / c.file), c.loads);

        const auto reader = tw::core::openSampleReader (dir / c.file, formats.manager);
        ASSERT_EQ (reader != nullptr, c.loads);
        if (reader == nullptr)
            continue;

        EXPECT_EQ (reader->lengthInSamples, c.dataBytes);
        EXPECT_EQ (reader->sampleRate, 22050.0);
        EXPECT_EQ (tw::core::getAudioBytesInFile (dir / c.file), c.dataBytes);

        // Every frame as written: unsigned 8-bit around 128, a step of 1/128.
        const auto mono = tw::core::readMono (*reader);
        ASSERT_EQ (mono.getNumSamples(), c.dataBytes);
        const auto frames = burst8 (c.dataBytes);
        for (int i = 0; i < c.dataBytes; ++i)
            ASSERT_EQ (mono.getSample (0, i), ((float) frames[(size_t) i] - 128.0f) / 128.0f) << "frame " << i;
    }

    // A pool takes the snare in both forms, with the same audio.
    juce::StringArray messages;
    const auto pool = SamplePool::loadFiles ({ (dir / "kit-snare.wav").getFullPathName(),
                                               (dir / "kit-snare-padded.wav").getFullPathName() },
                                             formats.manager, nullptr, messages);
    EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString (", ");
    ASSERT_NE (pool, nullptr);
    ASSERT_EQ (pool->size(), 2);
    const auto& unpadded = pool->samples[0]->source;
    const auto& padded = pool->samples[1]->source;
    ASSERT_EQ (unpadded.getNumSamples(), padded.getNumSamples());
    EXPECT_EQ (std::memcmp (unpadded.getReadPointer (0), padded.getReadPointer (0),
                            sizeof (float) * (size_t) padded.getNumSamples()),
               0);
}

TEST (SampleFiles, ManyOddChunksWithoutPadBytesAreSearchedOnceEach)
{
    // Each odd chunk offers two places to go on from; trying both at every
    // one without remembering would take 2^n walks. A file needing more
    // headers than any sample file has is refused.
    TempFolder dir;
    Formats formats;

    struct Case
    {
        const char* file;
        int chunks;
        bool loads;
    };
    const Case cases[] = { { "some.wav", 2000, true }, { "too-many.wav", 70000, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        // The first one-byte chunk's body, then the others, none padded.
        juce::MemoryOutputStream junk;
        junk.writeByte ((char) 0x5a);
        for (int i = 1; i < c.chunks; ++i)
        {
            junk.write ("junk", 4);
            junk.writeInt (1);
            junk.writeByte ((char) 0x5a);
        }
        const auto* bytes = static_cast<const uint8_t*> (junk.getData());
        writeBytes (dir / c.file, oddDataWav (2425, false, "junk", 1, { bytes, bytes + junk.getDataSize() }));

        EXPECT_EQ (tw::core::hasPlausibleChunkSizes (dir / c.file), c.loads);
        EXPECT_EQ (tw::core::openSampleReader (dir / c.file, formats.manager) != nullptr, c.loads);
    }
}

TEST (SampleFiles, AFullPoolReportsEveryFurtherFile)
{
    TempFolder dir;
    Formats formats;
    const auto drop = dir / "many";
    const auto audio = hit (400, 5, 0.5f, 8000.0);

    for (int i = 1; i <= 150; ++i)
        ASSERT_TRUE (writeWav (drop.getChildFile ("hit" + juce::String (i) + ".wav"), 8000.0, { audio }));

    juce::StringArray messages;
    const auto pool = SamplePool::loadFiles ({ drop.getFullPathName() }, formats.manager, nullptr, messages);
    ASSERT_NE (pool, nullptr);
    ASSERT_EQ (pool->size(), 100);
    EXPECT_EQ (pool->samples[0]->name, juce::String ("hit1"));
    EXPECT_EQ (pool->samples[99]->name, juce::String ("hit100")); // natural order
    ASSERT_EQ (messages.size(), 50);
    EXPECT_EQ (messages[0], juce::String ("hit101.wav (the pool is full: 100 samples)"));
    EXPECT_EQ (messages[49], juce::String ("hit150.wav (the pool is full: 100 samples)"));

    // Appending ten files to a pool of 95: five load, five are full.
    juce::StringArray firstMessages;
    juce::StringArray first;
    for (int i = 1; i <= 95; ++i)
        first.add (drop.getChildFile ("hit" + juce::String (i) + ".wav").getFullPathName());
    const auto base = SamplePool::loadFiles (first, formats.manager, nullptr, firstMessages);
    ASSERT_EQ (base->size(), 95);

    juce::StringArray more;
    for (int i = 101; i <= 110; ++i)
        more.add (drop.getChildFile ("hit" + juce::String (i) + ".wav").getFullPathName());

    juce::StringArray appendMessages;
    const auto appended = SamplePool::loadFiles (more, formats.manager, base.get(), appendMessages);
    ASSERT_NE (appended, nullptr);
    EXPECT_EQ (appended->size(), 100);
    EXPECT_EQ (appended->samples[95]->name, juce::String ("hit101"));
    EXPECT_EQ (appendMessages.size(), 5);
    EXPECT_EQ (base->size(), 95); // the base pool is left as it was
}

TEST (SampleFiles, ADropWithNoSampleGivesNoPool)
{
    TempFolder dir;
    Formats formats;
    const auto notes = dir / "notes.txt";
    notes.replaceWithText ("x");

    juce::StringArray messages;
    EXPECT_EQ (SamplePool::loadFiles ({ notes.getFullPathName() }, formats.manager, nullptr, messages), nullptr);
    EXPECT_EQ (messages, juce::StringArray { "notes.txt" });
}

TEST (SampleFiles, MeasureFileLengthMsOfAPreparedHit)
{
    TempFolder dir;
    Formats formats;
    const auto file = dir / "len.wav";
    const auto audio = hit (8000, 10, 0.5f, 8000.0);
    ASSERT_TRUE (writeWav (file, 8000.0, { audio }, 32));

    juce::AudioBuffer<float> buffer (1, (int) audio.size());
    for (int i = 0; i < (int) audio.size(); ++i)
        buffer.setSample (0, i, audio[(size_t) i]);
    const auto prepared = tw::core::prepareSample (buffer, 8000.0);
    const auto expected = tw::core::measureFromOnset (prepared.getReadPointer (0), prepared.getNumSamples(), 8000.0).lengthMs;

    EXPECT_NEAR (tw::core::measureFileLengthMs (file, formats.manager), expected, 1e-3f);
    EXPECT_EQ (tw::core::measureFileLengthMs (dir / "none.wav", formats.manager), -1.0f);
}
