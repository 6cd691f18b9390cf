// Slicing a loop file into WAV slices: the files, their names, format and
// audio, the replaced folder, every failure text, the room in the pool, and
// loop names that must never reach outside "Slices" (home folder, parent,
// "Slices" itself, links).

#include "samples/slicer/LoopFile.h"
#include "samples/slicer/LoopSlicer.h"
#include "samples/slicer/SliceFolder.h"
#include "samples/slicer/LoopTestFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
using looptest::Hat;

// Every time and length in these tests is written in samples at this rate.
constexpr double rate = 48000.0;
// Samples per millisecond at 48 kHz, so 99 * ms is 4752 samples and 500 * ms is 24000.
constexpr int ms = 48;

// Builds a silent mono loop of the rounded length, so 2.1 s at 48 kHz gives 100800 samples, then
// lets looptest::addHats write the hits into it.
std::vector<float> loopWith (double seconds, const std::vector<Hat>& hats, double loopRate = rate)
{
    std::vector<float> loop ((size_t)std::llround (seconds * loopRate), 0.0f);
    looptest::addHats (loop, loopRate, hats);
    return loop;
}

/** The loop of the slicing examples: four hits, 500 ms apart, from 100 ms. */
std::vector<float> fourHits()
{
    // The last hit is at 1.6 s, which leaves 0.5 s of audio after it before the 2.1 s end.
    return loopWith (2.1, { { 0.1 }, { 0.6, 0.7f }, { 1.1, 0.5f }, { 1.6, 0.9f } });
}

// Lists one level only (the false means not recursive). The names are sorted case-sensitively so
// comparisons with expected lists don't depend on the order the file system returns them in.
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (f.getFileName());
    names.sort (false);
    return names;
}

// Each test gets its own temp folder. Loops are written at its root and slices go under data, so
// any write outside "Slices" can be detected.
struct SlicerFixture : ::testing::Test
{
    looptest::TempFolder temp;
    juce::File data = temp.child ("data");
    juce::AudioFormatManager formats;

    SlicerFixture()
    {
        // Without registered formats no file could be read, and every slice would fail with the
        // read text.
        formats.registerBasicFormats();
        // The data folder exists before slicing; "Slices" inside it does not unless a test makes
        // it.
        data.createDirectory();
    }

    // EXPECT rather than ASSERT because this helper returns a value; a failed write still surfaces
    // later as a read failure.
    juce::File writeLoop (const juce::String& fileName, const std::vector<std::vector<float>>& channels,
                          double loopRate = rate)
    {
        const auto file = temp.child (fileName);
        EXPECT_TRUE (looptest::writeWav (file, loopRate, channels));
        return file;
    }

    // The default room of 100 is large enough that the room limit never cuts a slice unless a test
    // passes a smaller value.
    tw::core::LoopSliceResult slice (const juce::File& loop, int room = 100)
    {
        return tw::core::sliceLoopToFiles (loop, formats, data, room);
    }

    // Builds the path as one string under data/Slices instead of resolving the folder name
    // separately.
    juce::File slicesOf (const juce::String& folderName) const
    {
        return juce::File (data.getFullPathName() + "/Slices/" + folderName);
    }
};

TEST_F (SlicerFixture, WritesOne24BitWavPerHit)
{
    const auto loop = fourHits();
    const auto result = slice (writeLoop ("drums.wav", { loop }));

    EXPECT_EQ (result.message, "4 slices from drums");
    EXPECT_EQ (result.loopName, "drums");
    ASSERT_EQ (result.files.size(), 4);

    const auto folder = slicesOf ("drums");
    EXPECT_EQ (namesIn (folder), (juce::StringArray{ "drums 01.wav", "drums 02.wav", "drums 03.wav", "drums 04.wav" }));

    // Each slice starts 1 ms before its hit, so the hit at 100 ms begins its slice at 4752
    // samples.
    const int starts[] = { 99 * ms, 599 * ms, 1099 * ms, 1599 * ms };
    // A slice runs to the next slice's start; the last one runs to the end: 100800 - 76752 = 24048
    // samples.
    const int lengths[] = { 500 * ms, 500 * ms, 500 * ms, (int)loop.size() - 1599 * ms };

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (result.files[i], folder.getChildFile ("drums 0" + juce::String (i + 1) + ".wav"));
        const auto reader = looptest::openWav (result.files[i]);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->bitsPerSample, 24u);
        EXPECT_EQ (reader->numChannels, 1u);
        EXPECT_EQ (reader->sampleRate, rate);
        EXPECT_EQ (reader->lengthInSamples, lengths[i]);

        juce::AudioBuffer<float> audio (1, lengths[i]);
        // Reads only the left channel into the one-channel buffer, starting at file sample 0.
        reader->read (&audio, 0, lengths[i], 0, true, false);

        // Faded in from 0 and out to 0; in between the loop's own audio.
        EXPECT_EQ (audio.getSample (0, 0), 0.0f);
        // The last sample is checked with a tolerance because 24-bit storage may not give back an
        // exact zero.
        EXPECT_NEAR (audio.getSample (0, lengths[i] - 1), 0.0f, 1.0e-6f);
        // From sample 48 (the hit, 1 ms in) up to sample 1000, the slice must match the loop
        // within 24-bit rounding, so the fades can't reach these samples.
        for (int k : { 48, 60, 200, 1000 })
            EXPECT_NEAR (audio.getSample (0, k), loop[(size_t)(starts[i] + k)], 2.0e-6f) << k;
    }
}

// The three-channel file must give the same stereo slices as the two-channel one, with its third
// (quarter level) channel dropped.
TEST_F (SlicerFixture, StereoLoopsGiveStereoSlicesFromTheFirstTwoChannels)
{
    const auto loop = fourHits();
    std::vector<float> half (loop.size()), quarter (loop.size());
    for (size_t i = 0; i < loop.size(); ++i)
    {
        half[i] = 0.5f * loop[i];
        quarter[i] = 0.25f * loop[i];
    }

    const auto stereo = slice (writeLoop ("two.wav", { loop, half }));
    ASSERT_EQ (stereo.files.size(), 4);
    const auto three = slice (writeLoop ("three.wav", { loop, half, quarter }));
    ASSERT_EQ (three.files.size(), 4);

    for (const auto& file : { stereo.files[1], three.files[1] })
    {
        const auto reader = looptest::openWav (file);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->numChannels, 2u);
        juce::AudioBuffer<float> audio (2, 200);
        reader->read (&audio, 0, 200, 0, true, true);
        // Sample 100 of slice 2 is loop sample 599 * ms + 100. The right channel matches the
        // half-level channel.
        EXPECT_NEAR (audio.getSample (0, 100), loop[(size_t)(599 * ms + 100)], 2.0e-6f);
        EXPECT_NEAR (audio.getSample (1, 100), half[(size_t)(599 * ms + 100)], 2.0e-6f);
    }
}

// Fills the old cut with a stray slice, a text file and a subfolder, none of which the slicer
// made.
TEST_F (SlicerFixture, SlicingAgainReplacesTheEarlierCut)
{
    const auto folder = slicesOf ("drums");
    folder.createDirectory();
    folder.getChildFile ("drums 09.wav").replaceWithText ("old slice");
    folder.getChildFile ("notes.txt").replaceWithText ("old");
    folder.getChildFile ("sub").createDirectory();

    const auto file = writeLoop ("drums.wav", { fourHits() });
    // The first cut must succeed even though the folder already holds unrelated entries.
    ASSERT_EQ (slice (file).files.size(), 4);

    // A second cut of a two-hit loop under the same name leaves only its own two files.
    const auto shorter = writeLoop ("drums.wav", { loopWith (1.0, { { 0.1 }, { 0.5 } }) });
    // The replaced drums.wav has only two hits. Its cut must also remove slices 03 and 04 of the
    // earlier four-hit cut.
    const auto result = slice (shorter);
    EXPECT_EQ (result.message, "2 slices from drums");
    EXPECT_EQ (namesIn (folder), (juce::StringArray{ "drums 01.wav", "drums 02.wav" }));
}

TEST_F (SlicerFixture, TheRoomLimitKeepsTheLoudestHits)
{
    const auto file = writeLoop (
        "five.wav", { loopWith (2.6, { { 0.1, 0.3f }, { 0.6, 0.9f }, { 1.1, 0.5f }, { 1.6, 1.0f }, { 2.1, 0.2f } }) });
    // With room for two, only the two loudest of the five hits (levels 1.0 and 0.9) are kept.
    const auto result = slice (file, 2);
    EXPECT_EQ (result.message, "2 slices from five");
    ASSERT_EQ (result.files.size(), 2);

    // Numbered in time order: the hits at 600 ms (level 0.9) and 1600 ms (1.0),
    // which share their noise, so their peaks stand at 0.9 : 1.
    float peaks[2]{};
    for (int i = 0; i < 2; ++i)
    {
        const auto reader = looptest::openWav (result.files[i]);
        ASSERT_NE (reader, nullptr);
        // The kept hits still get 500 ms each: a slice ends where the next hit's slice would
        // start, even when that hit was dropped.
        EXPECT_EQ (reader->lengthInSamples, 500 * ms);
        juce::AudioBuffer<float> audio (1, (int)reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, false);
        // Peak magnitude over the whole slice, compared below as a ratio so the shared noise
        // cancels.
        peaks[i] = audio.getMagnitude (0, 0, audio.getNumSamples());
    }
    EXPECT_NEAR (peaks[0] / peaks[1], 0.9f, 0.001f);
}

TEST_F (SlicerFixture, FailureTexts)
{
    const auto text = temp.child ("notes.wav");
    text.replaceWithText ("not audio");
    EXPECT_EQ (slice (text).message, "can't read notes.wav as audio");
    // A room of 0 still gives the read error, so reading is checked before the room.
    EXPECT_EQ (slice (text, 0).message, "can't read notes.wav as audio"); // reading fails before the room matters
    EXPECT_EQ (slice (temp.child ("missing.wav")).message, "can't read missing.wav as audio");
    // A single channel with no samples gives a readable but empty file.
    EXPECT_EQ (slice (writeLoop ("empty.wav", { {} })).message, "empty.wav is empty");
    // A file at 900 kHz is rejected with the same text as data that isn't audio.
    EXPECT_EQ (slice (writeLoop ("fast.wav", { std::vector<float> (1000, 0.1f) }, 900000.0)).message,
               "can't read fast.wav as audio");

    // A header chunk that claims far more bytes than the file holds.
    {
        juce::MemoryOutputStream riff;
        riff.write ("RIFF", 4);
        // The RIFF size is not checked against the real length here; the failure must come from
        // the LIST chunk below.
        riff.writeInt (100);
        riff.write ("WAVEfmt ", 8);
        riff.writeInt (16);
        riff.writeShort (1); // PCM
        riff.writeShort (1); // mono
        riff.writeInt (48000);
        // Byte rate 48000 * 2 for 16-bit mono; the next two fields are block align 2 and 16 bits.
        riff.writeInt (96000);
        riff.writeShort (2);
        riff.writeShort (16);
        riff.write ("LIST", 4);
        riff.writeInt (0x7ffffff0); // the lie
        riff.write ("data", 4);
        riff.writeInt (8);
        // Eight zero bytes, matching the data chunk's claimed size: four 16-bit frames.
        riff.writeInt64 (0);
        const auto bogus = temp.child ("bogus.wav");
        bogus.replaceWithData (riff.getData(), riff.getDataSize());
        EXPECT_EQ (slice (bogus).message, "can't read bogus.wav as audio");
    }

    const auto good = writeLoop ("good.wav", { fourHits() });
    // The text names 100 samples whatever the room passed in, and a negative room counts as full.
    EXPECT_EQ (slice (good, 0).message, "the pool is full (100 samples)");
    EXPECT_EQ (slice (good, -3).message, "the pool is full (100 samples)");

    // Only the last extension is stripped, so the name keeps "quiet.loop".
    EXPECT_EQ (slice (writeLoop ("quiet.loop.wav", { std::vector<float> (48000, 0.0f) })).message,
               "quiet.loop: no hits found in it");

    // A data folder that cannot hold folders (it is a file).
    const auto blocked = temp.child ("blocked");
    // The data path is a plain file, so no "Slices" folder can be made under it.
    blocked.replaceWithText ("a file");
    const auto result = tw::core::sliceLoopToFiles (good, formats, blocked, 100);
    EXPECT_EQ (result.message, "couldn't write the slices");
    // A write failure returns no file list at all.
    EXPECT_TRUE (result.files.isEmpty());
    // An empty juce::File as the data folder fails the same way.
    EXPECT_EQ (tw::core::sliceLoopToFiles (good, formats, juce::File(), 100).message, "couldn't write the slices");

    // No failing case may leave a slice folder behind. The folder name is the file name up to its
    // last dot.
    for (const auto* name : { "notes.wav", "empty.wav", "good.wav", "quiet.loop.wav" })
        EXPECT_FALSE (slicesOf (juce::String (name).upToLastOccurrenceOf (".", false, false)).exists()) << name;
}

TEST_F (SlicerFixture, AMinuteIsTheLongestLoop)
{
    constexpr double lowRate = 8000.0;
    // 8 kHz keeps a minute at 480000 samples.
    auto minute = loopWith (60.0, { { 1.0 }, { 30.0 } }, lowRate);
    EXPECT_EQ (slice (writeLoop ("minute.wav", { minute }, lowRate)).message, "2 slices from minute");

    // Eight samples at 8 kHz add 1 ms, just past the limit.
    minute.resize (minute.size() + 8); // 60.001 s
    EXPECT_EQ (slice (writeLoop ("longer.wav", { minute }, lowRate)).message, "longer.wav is longer than a minute");
}

TEST (SliceTexts, RoomAndCountTexts)
{
    // Either flag gives the full room of 100. Without them the room is 100 minus the count: 98
    // leaves 2 and 100 leaves 0.
    EXPECT_EQ (tw::core::getSliceRoom (true, false, 12), 100);
    EXPECT_EQ (tw::core::getSliceRoom (false, true, 98), 100);
    EXPECT_EQ (tw::core::getSliceRoom (false, false, 98), 2);
    EXPECT_EQ (tw::core::getSliceRoom (false, false, 100), 0);

    // Singular only for exactly one; zero takes the plural.
    EXPECT_EQ (tw::core::describeSlicesAdded (1, "Loop"), "1 slice from Loop");
    EXPECT_EQ (tw::core::describeSlicesAdded (0, "Loop"), "0 slices from Loop");
    EXPECT_EQ (tw::core::describeSlicesAdded (12, "Loop"), "12 slices from Loop");
}

TEST (LoopFile, NamesAndChannelMix)
{
    EXPECT_EQ (tw::core::getLoopName (juce::File ("/x/Funky.wav")), "Funky");
    EXPECT_EQ (tw::core::getLoopName (juce::File ("/x/Funky.Loop.aiff")), "Funky.Loop");
    EXPECT_EQ (tw::core::getLoopName (juce::File ("/x/noext")), "noext");
    // Only the last dot starts the extension, so "...wav" keeps "..". A name that is all
    // extension, like ".hidden", gives an empty name.
    EXPECT_EQ (tw::core::getLoopName (juce::File ("/x/...wav")), "..");
    EXPECT_EQ (tw::core::getLoopName (juce::File ("/x/.hidden")), "");

    looptest::TempFolder temp;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto file = temp.child ("three.wav");
    ASSERT_TRUE (looptest::writeWav (
        file, rate,
        { std::vector<float> (100, 0.5f), std::vector<float> (100, 0.25f), std::vector<float> (100, -0.75f) }));

    // With at most 2 channels kept, the mono mix averages the first two: (0.5 + 0.25) / 2 = 0.375.
    const auto two = tw::core::readLoopFile (file, formats, 2, true);
    ASSERT_EQ (two.status, tw::core::LoopReadStatus::ok);
    EXPECT_EQ (two.channels.getNumChannels(), 2);
    EXPECT_NEAR (two.mono.getSample (0, 50), 0.375f, 1.0e-6f);

    // Passing false leaves the channel buffer empty, while the mono mix takes all three channels:
    // (0.5 + 0.25 - 0.75) / 3 = 0.
    const auto all = tw::core::readLoopFile (file, formats, 64, false);
    ASSERT_EQ (all.status, tw::core::LoopReadStatus::ok);
    EXPECT_EQ (all.channels.getNumChannels(), 0);
    EXPECT_NEAR (all.mono.getSample (0, 50), 0.0f, 1.0e-6f);
    EXPECT_EQ (all.sampleRate, rate);
}

TEST (LoopFile, ADataChunkClaimingMoreThanTheFileHoldsIsReadAsFarAsTheFileGoes)
{
    // A 16-bit WAV whose data chunk claims 60 s of 8 channels at 768 kHz
    // (about 737 MB) while the file holds 4800 frames of one channel.
    struct Case
    {
        uint32_t rate;
        uint16_t channels;
        // The first claim is 768000 * 60 * 16 - 16 bytes, about 737 MB, against 600 held frames
        // (9600 bytes).
        uint32_t claimedBytes;
        int heldFrames;
    };
    const Case cases[] = {
        { 768000, 8, 768000u * 60u * 16u - 16u, 600 },   // 600 frames of 8 channels
        { 48000, 1, 48000u * 50u * 2u, 4800 },           // 50 s claimed, 0.1 s held
        { 48000, 2, 1001u * 4u, 1000 },                  // one frame short: no more than is there
    };

    looptest::TempFolder temp;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz x" + juce::String (c.channels));
        // Two bytes per 16-bit sample per channel.
        const int bytes = c.heldFrames * c.channels * 2;
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        // 36 covers "WAVE", the 24-byte fmt chunk and the 8-byte data header, so only the data
        // size lies.
        out.writeInt (36 + bytes);
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort ((short)c.channels);
        out.writeInt ((int)c.rate);
        out.writeInt ((int)(c.rate * c.channels * 2));
        out.writeShort ((short)(c.channels * 2));
        out.writeShort (16);
        out.write ("data", 4);
        // The data size claimed, larger than the bytes that follow in every case.
        out.writeInt ((int)c.claimedBytes);
        for (int i = 0; i < bytes / 2; ++i)
            out.writeShort (8192); // a quarter of full scale on every channel

        const auto file = temp.child ("claims.wav");
        // Removes the previous case's file before this case's file is written.
        file.deleteFile();
        ASSERT_TRUE (file.replaceWithData (out.getData(), out.getDataSize()));

        const auto loop = tw::core::readLoopFile (file, formats, 64, true);
        ASSERT_EQ (loop.status, tw::core::LoopReadStatus::ok);
        // Both buffers hold exactly the frames present, neither the claimed length nor padding.
        EXPECT_EQ (loop.mono.getNumSamples(), c.heldFrames);
        EXPECT_EQ (loop.channels.getNumSamples(), c.heldFrames);
        EXPECT_NEAR (loop.mono.getSample (0, c.heldFrames - 1), 0.25f, 1.0e-3f);
    }
}

// ---------------------------------------------------------------------------
// Names that must stay inside "Slices"

TEST (SliceFolderNames, LoopNamesBecomeOnePlainComponent)
{
    const struct
    {
        const char* name;
        const char* safe;
    } cases[] = {
        { "Funky Loop", "Funky Loop" },
        { "~", "loop" },
        { "~user", "user" },
        { ".", "loop" },
        { "..", "loop" },
        { "...", "loop" },
        { "", "loop" },
        { ".hidden", "hidden" },
        { "a/b", "a_b" },
        { "a\\b", "a_b" },
        { "../../etc", "_.._etc" },
        { "name.", "name" },
        { "name ..", "name" },
        { " ", "loop" },
        { "NUL", "_NUL" },
        { "com1.x", "_com1.x" },
        { "COM10", "COM10" },
        { "tab\there", "tab_here" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tw::core::makeSafeFileNamePart (juce::CharPointer_UTF8 (c.name)), juce::CharPointer_UTF8 (c.safe))
            << c.name;

    // A two-byte UTF-8 character repeated 80 times: 160 bytes.
    const auto longName = juce::String::repeatedString ("\xc3\xa9", 80); // 160 bytes of UTF-8
    const auto cut = tw::core::makeSafeFileNamePart (juce::CharPointer_UTF8 (longName.toRawUTF8()));
    // The part is cut to at most 100 bytes at a character boundary: 50 two-byte characters.
    EXPECT_LE (cut.getNumBytesAsUTF8(), 100u);
    EXPECT_EQ (cut.length(), 50);
}

TEST (SliceFolderNames, LiteralChildrenOnlyForSafeNames)
{
    const juce::File folder ("/tmp/some/Slices");
    EXPECT_EQ (tw::core::getLiteralChild (folder, "drums"), juce::File ("/tmp/some/Slices/drums"));
    EXPECT_EQ (tw::core::getLiteralChild (folder, "drums 01.wav"), juce::File ("/tmp/some/Slices/drums 01.wav"));
    // Empty, dot-only, home-relative, separator-bearing and hidden names all give an empty
    // juce::File instead of a child.
    for (const auto* bad : { "", ".", "..", "~", "~/x", "a/b", "../x", ".hidden" })
        EXPECT_EQ (tw::core::getLiteralChild (folder, bad), juce::File()) << bad;
    // An empty parent folder also gives an empty File.
    EXPECT_EQ (tw::core::getLiteralChild (juce::File(), "drums"), juce::File());
}

/** Points HOME at a folder of the test while it lives: JUCE expands "~" from it. */
struct ScopedHome
{
    // Captured when the member is initialised, before the constructor body replaces HOME.
    juce::String previous = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    explicit ScopedHome (const juce::File& home) { setenv ("HOME", home.getFullPathName().toRawUTF8(), 1); }
    ~ScopedHome() { setenv ("HOME", previous.toRawUTF8(), 1); }
};

TEST_F (SlicerFixture, NoLoopNameReachesOutsideSlices)
{
    const auto home = temp.child ("home");
    home.createDirectory();
    const ScopedHome scopedHome (home);
    // Confirms JUCE now resolves "~" to the test's own folder, so a write through "~" would land
    // there.
    ASSERT_EQ (juce::File ("~"), home);

    // Canaries in home, data, "Slices" and the temp root would vanish if slicing deleted or
    // replaced anything outside the loop's own folder.
    const juce::File canaries[] = { home.getChildFile ("canary.txt"), data.getChildFile ("canary.txt"),
                                    data.getChildFile ("Slices").getChildFile ("canary.txt"),
                                    temp.root.getChildFile ("canary.txt") };
    data.getChildFile ("Slices").createDirectory();
    for (const auto& c : canaries)
        ASSERT_TRUE (c.replaceWithText ("alive"));

    // The message keeps the raw loop name, while the folder and file names use the safe form.
    const struct
    {
        const char* fileName;
        const char* folder;
        const char* loopName;
    } cases[] = {
        { "~.wav", "loop", "~" },      { "...wav", "loop", ".." },
        { "....wav", "loop", "..." },  { "..wav", "loop", "." },
        { ".wav", "loop", "" },        { ".hidden.wav", "hidden", ".hidden" },
        { "a\\b.wav", "a_b", "a\\b" }, { "~.hidden.wav", "hidden", "~.hidden" },
    };

    const auto loop = fourHits();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        const auto result = slice (writeLoop (c.fileName, { loop }));
        EXPECT_EQ (result.message, "4 slices from " + juce::String (c.loopName));
        ASSERT_EQ (result.files.size(), 4);
        for (const auto& f : result.files)
            EXPECT_EQ (f.getParentDirectory(), slicesOf (c.folder));
        // Slice files are named after the safe folder name, not the raw loop name.
        EXPECT_EQ (result.files[0].getFileName(), juce::String (c.folder) + " 01.wav");

        for (const auto& canary : canaries)
            EXPECT_TRUE (canary.existsAsFile()) << canary.getFullPathName();
    }

    // Nothing was written beside "Slices" or into the home folder.
    EXPECT_EQ (namesIn (home), (juce::StringArray{ "canary.txt" }));
    // Only "Slices" and the canary may sit in data afterwards.
    EXPECT_EQ (namesIn (data), (juce::StringArray{ "Slices", "canary.txt" }));
}

TEST_F (SlicerFixture, LinksInTheSliceFolderAreNeverFollowed)
{
    const auto outside = temp.child ("outside");
    outside.createDirectory();
    const auto canary = outside.getChildFile ("canary.txt");
    ASSERT_TRUE (canary.replaceWithText ("alive"));

    // "Slices/drums" is itself a link to a folder elsewhere.
    const auto folder = slicesOf ("drums");
    folder.getParentDirectory().createDirectory();
    // Creates "Slices/drums" as a link pointing at outside.
    ASSERT_TRUE (outside.createSymbolicLink (folder, true));
    ASSERT_TRUE (folder.isSymbolicLink());

    const auto file = writeLoop ("drums.wav", { fourHits() });
    ASSERT_EQ (slice (file).files.size(), 4);
    EXPECT_TRUE (canary.existsAsFile());
    EXPECT_EQ (namesIn (outside), (juce::StringArray{ "canary.txt" }));
    // The link itself was replaced by a real folder, and nothing was written through it.
    EXPECT_FALSE (folder.isSymbolicLink());
    EXPECT_TRUE (folder.isDirectory());

    // A link inside the old cut is removed as a link, its target kept.
    ASSERT_TRUE (outside.createSymbolicLink (folder.getChildFile ("inner"), true));
    ASSERT_EQ (slice (file).files.size(), 4);
    EXPECT_TRUE (canary.existsAsFile());
    // The inner link is gone while the canary it led to survives, so the link was removed without
    // following it.
    EXPECT_FALSE (folder.getChildFile ("inner").exists());
    EXPECT_FALSE (folder.getChildFile ("inner").isSymbolicLink());

    // A dangling link in the folder's place is replaced too.
    folder.deleteRecursively (false);
    // A link to a target that doesn't exist.
    ASSERT_TRUE (temp.child ("gone").createSymbolicLink (folder, true));
    ASSERT_EQ (slice (file).files.size(), 4);
    // Slicing must not create the dangling link's target.
    EXPECT_FALSE (temp.child ("gone").exists());
    EXPECT_TRUE (folder.isDirectory() && !folder.isSymbolicLink());
}
} // namespace
