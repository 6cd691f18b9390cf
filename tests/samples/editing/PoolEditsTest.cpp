// Edits that replace the pool: the three add modes, removing, clearing, the
// full-pool message, and drops that load nothing. Every edit must leave the
// pool it started from untouched, since that pool may be the one playing.

#include "EditingFixtures.h"

#include "samples/BuiltInKit.h"
#include "samples/editing/PoolEdits.h"
#include "samples/editing/PoolSubset.h"

#include <gtest/gtest.h>

using namespace editing_test;
using tw::core::AddMode;

namespace
{
using Names = std::vector<juce::String>;

// Each test gets its own temp folder for the files it writes. `formats` registers the basic
// formats in the constructor, so `addSampleFiles` can open the WAV files those tests write.
struct PoolEditsTest : ::testing::Test
{
    TempFolder folder;
    juce::AudioFormatManager formats;

    PoolEditsTest() { formats.registerBasicFormats(); }

    /** A user pool of closed, open, snare, closed, each with a trim that marks it. */
    std::unique_ptr<SamplePool> mixedPool() const { return poolOf ({ "ch1", "oh1", "sn1", "ch2" }); }

    // Settings aligned index by index with `mixedPool()`. Trims 1, 2, 3 and 4 mark the entries, so
    // a test can tell from `trimDb` alone which old settings an edit kept and in what order.
    std::vector<SampleSettings> mixedSettings() const
    {
        std::vector<SampleSettings> s{ settingsIn (0), settingsIn (1, tw::core::roleMainOpen), settingsIn (2),
                                       settingsIn (0, tw::core::rolePedal) };
        // Index 0 gets trim 1.0, index 3 gets 4.0. Every entry gets a trim above zero, so none can
        // be confused with the default 0.0 that new files receive.
        for (size_t i = 0; i < s.size(); ++i)
            s[i].trimDb = (float)i + 1.0f;
        return s;
    }

    // Writes the files again on each call, so every edit in a loop reads a fresh pair. The test on
    // replacing sections shows that their names make a -1 section guess land on closed hats.
    juce::StringArray twoClosedHats() const
    {
        return { writeHit (folder, "closed_a.wav"), writeHit (folder, "closed_b.wav") };
    }
};
} // namespace

// Append wins over replaceAll on a user pool. Neither flag gives replaceSections. On the built-in
// kit, neither flag gives replaceAll, so the kit is never split into sections.
TEST_F (PoolEditsTest, ModeFollowsAppendReplaceAllAndTheKit)
{
    const auto kit = SamplePool::createBuiltInKit();
    const auto user = mixedPool();

    struct Case
    {
        const SamplePool* pool;
        bool append, replaceAll;
        AddMode expected;
    };
    const Case cases[] = {
        { user.get(), true, false, AddMode::append },     { user.get(), true, true, AddMode::append },
        { user.get(), false, true, AddMode::replaceAll }, { user.get(), false, false, AddMode::replaceSections },
        { kit.get(), false, false, AddMode::replaceAll }, // a drop on the kit replaces it
        { kit.get(), true, false, AddMode::append },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tw::core::chooseAddMode (c.pool, c.append, c.replaceAll), c.expected)
            << "append " << c.append << " replaceAll " << c.replaceAll;
}

// Traces: with section -1 the new names guess closed hats, so ch1 and ch2 (trims 1 and 4) go and
// oh1 and sn1 (trims 2 and 3) stay. Forcing section 2 drops only sn1 (trim 3). Section 7 behaves
// like 2. In every case the kept samples come first in their old order and the two new files
// follow.
TEST_F (PoolEditsTest, ReplacingSectionsDropsOnlyTheSectionsTheNewFilesLandIn)
{
    const auto current = mixedPool();
    const auto settings = mixedSettings();

    struct Case
    {
        int section;
        Names names;
        std::vector<float> keptTrims; // identifies the kept old settings
        SampleSection newSection;
    };
    const Case cases[] = {
        // guessed from the names: closed hats, so both old closed hats go
        { -1, { "oh1", "sn1", "closed_a", "closed_b" }, { 2.0f, 3.0f }, tw::core::sectionUnassigned },
        // forced into the snares whatever the names say
        { 2, { "ch1", "oh1", "ch2", "closed_a", "closed_b" }, { 1.0f, 2.0f, 4.0f }, tw::core::sectionSnares },
        // larger sections count as the snares
        { 7, { "ch1", "oh1", "ch2", "closed_a", "closed_b" }, { 1.0f, 2.0f, 4.0f }, tw::core::sectionSnares },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.section);
        auto edit = tw::core::addSampleFiles (current.get(), settings, twoClosedHats(), formats,
                                              AddMode::replaceSections, c.section);
        ASSERT_NE (edit.pool, nullptr);
        EXPECT_EQ (namesOf (*edit.pool), c.names);
        EXPECT_TRUE (edit.messages.isEmpty());
        // The edit must rebuild `views` so that there is one per sample. A stale view list would
        // misalign with `samples`.
        EXPECT_EQ ((int)edit.pool->views.size(), edit.pool->size());
        ASSERT_EQ (edit.settings.size(), c.names.size());

        // Kept settings come first and carry their old trims. Every entry after them belongs to a
        // new file and must have the default 0.0 trim and the section the case expects.
        const size_t kept = c.keptTrims.size();
        for (size_t i = 0; i < kept; ++i)
            EXPECT_EQ (edit.settings[i].trimDb, c.keptTrims[i]);
        for (size_t i = kept; i < edit.settings.size(); ++i)
        {
            EXPECT_EQ (edit.settings[i].trimDb, 0.0f);
            EXPECT_EQ (edit.settings[i].section, c.newSection);
        }
    }

    // The edits above all started from `current`, so this checks that none of them changed it in
    // place.
    EXPECT_EQ (namesOf (*current), (Names{ "ch1", "oh1", "sn1", "ch2" })) << "the starting pool is never changed";
}

// `x` has section -1 and `y` has section 1. Adding into section 0 removes `x`, because unassigned
// counts as closed hats. Adding into section 1 removes `y` and keeps `x`. The new files then take
// section 1 even though their names say closed.
TEST_F (PoolEditsTest, UnassignedOldSamplesCountAsClosedHatsAndKeepTheirSection)
{
    const auto current = poolOf ({ "x", "y" });
    const std::vector<SampleSettings> settings{ settingsIn (-1), settingsIn (1) };

    auto closed =
        tw::core::addSampleFiles (current.get(), settings, twoClosedHats(), formats, AddMode::replaceSections, 0);
    ASSERT_NE (closed.pool, nullptr);
    EXPECT_EQ (namesOf (*closed.pool), (Names{ "y", "closed_a", "closed_b" }));

    // New open hats leave an unassigned old sample where it is, section untouched.
    auto open =
        tw::core::addSampleFiles (current.get(), settings, twoClosedHats(), formats, AddMode::replaceSections, 1);
    ASSERT_NE (open.pool, nullptr);
    EXPECT_EQ (namesOf (*open.pool), (Names{ "x", "closed_a", "closed_b" }));
    // The kept unassigned sample keeps -1 and is not moved into the section being replaced.
    EXPECT_EQ (open.settings[0].section, tw::core::sectionUnassigned);
    EXPECT_EQ (open.settings[1].section, tw::core::sectionOpenHats);
}

// Settings for only three of the kit's samples are passed. The edit pads them to the new pool size
// with defaults and keeps index 1's mute. The appended files take the group of the folder they
// came from.
TEST_F (PoolEditsTest, AppendingKeepsEverySampleAndTheKitStopsBeingTheKit)
{
    const auto kit = SamplePool::createBuiltInKit();
    std::vector<SampleSettings> kitSettings (3); // shorter than the pool: the rest default
    kitSettings[1].mute = true;

    auto edit = tw::core::addSampleFiles (kit.get(), kitSettings, twoClosedHats(), formats, AddMode::append, 1);
    ASSERT_NE (edit.pool, nullptr);
    ASSERT_EQ (edit.pool->size(), tw::core::builtInKitSize + 2);
    EXPECT_FALSE (edit.pool->builtIn);
    EXPECT_EQ (edit.pool->samples.back()->name, "closed_b");
    EXPECT_EQ (edit.pool->samples.back()->group, folder.root.getFileName());
    ASSERT_EQ ((int)edit.settings.size(), edit.pool->size());
    EXPECT_TRUE (edit.settings[1].mute);

    // Kit samples without given settings, and the kit's first three, all report section -1. Only
    // the two appended files take section 1.
    for (int i = 0; i < edit.pool->size(); ++i)
        EXPECT_EQ (edit.settings[(size_t)i].section, i < tw::core::builtInKitSize ? -1 : 1) << i;

    // The kit passed in is still built in and unchanged, which shows the edit worked on a copy.
    EXPECT_TRUE (kit->builtIn);
    EXPECT_EQ (kit->size(), tw::core::builtInKitSize);
}

// Both a real section and -1 are tried. Each new file takes exactly the section passed, and every
// old sample and its settings are gone.
TEST_F (PoolEditsTest, ReplacingAllKeepsOnlyTheNewFiles)
{
    const auto current = mixedPool();

    for (const int section : { -1, 2 })
    {
        auto edit = tw::core::addSampleFiles (current.get(), mixedSettings(), twoClosedHats(), formats,
                                              AddMode::replaceAll, section);
        ASSERT_NE (edit.pool, nullptr);
        EXPECT_EQ (namesOf (*edit.pool), (Names{ "closed_a", "closed_b" }));
        ASSERT_EQ (edit.settings.size(), 2u);
        for (const auto& s : edit.settings)
        {
            EXPECT_EQ (s.section, section);
            EXPECT_EQ (s.trimDb, 0.0f);
        }
    }
}

// 99 samples plus three files against a capacity of 100. Only `one` fits. `two` and `three` each
// get a message naming the full pool. Passing no settings at all is allowed.
TEST_F (PoolEditsTest, AFullPoolReportsEveryFileThatDoesNotFit)
{
    std::vector<juce::String> names;
    for (int i = 0; i < 99; ++i)
        names.push_back ("s" + juce::String (i));
    const auto current = poolOf (names);

    juce::StringArray paths{ writeHit (folder, "one.wav"), writeHit (folder, "two.wav"),
                             writeHit (folder, "three.wav") };

    auto edit = tw::core::addSampleFiles (current.get(), {}, paths, formats, AddMode::append, -1);
    ASSERT_NE (edit.pool, nullptr);
    EXPECT_EQ (edit.pool->size(), SamplePool::poolCapacity);
    EXPECT_EQ (edit.pool->samples.back()->name, "one");
    EXPECT_EQ (edit.messages, (juce::StringArray{ "two.wav (the pool is full: 100 samples)",
                                                  "three.wav (the pool is full: 100 samples)" }));

    // Once full, an append takes nothing: the pool stays, only the messages come.
    auto again = tw::core::addSampleFiles (edit.pool.get(), edit.settings, paths, formats, AddMode::append, -1);
    EXPECT_EQ (again.pool, nullptr);
    EXPECT_EQ (again.messages.size(), 3);
    EXPECT_EQ (again.messages[0], "one.wav (the pool is full: 100 samples)");
}

// One file is not audio, one does not exist, and one is all zeros. In each mode the edit loads
// nothing, returns a null pool and empty settings, and names each file once. Only the silent one
// is marked ` (silent)`.
TEST_F (PoolEditsTest, ADropThatLoadsNothingLeavesThePoolInEveryMode)
{
    const auto current = mixedPool();
    const auto text = folder / "notes.txt";
    text.replaceWithText ("not audio");
    // 4410 zero-valued frames, so the file decodes but holds no sound.
    const auto silent = writeWav (folder / "quiet.wav", std::vector<float> (4410, 0.0f));
    const juce::StringArray paths{ text.getFullPathName(), (folder / "missing.wav").getFullPathName(), silent };

    for (const auto mode : { AddMode::append, AddMode::replaceAll, AddMode::replaceSections })
    {
        auto edit = tw::core::addSampleFiles (current.get(), mixedSettings(), paths, formats, mode, -1);
        EXPECT_EQ (edit.pool, nullptr) << (int)mode;
        EXPECT_TRUE (edit.settings.empty());
        EXPECT_EQ (edit.messages, (juce::StringArray{ "notes.txt", "missing.wav", "quiet.wav (silent)" }));
    }

    EXPECT_EQ (current->size(), 4);
}

// Only three settings are given for four samples, so `ch2` reads back with the default trim 0.
// Trace `{ 1, 1, 3, 7, -1 }`: 1 and 3 are removed once each, 7 and -1 are out of range and
// ignored. That leaves `ch1` and `sn1` with trims 1 and 3.
TEST_F (PoolEditsTest, RemovingKeepsTheRestWithTheirSettings)
{
    const auto current = mixedPool();
    auto settings = mixedSettings();
    settings.resize (3); // the last sample has no settings yet: it gets defaults

    struct Case
    {
        std::vector<int> indices;
        Names names;
        std::vector<float> trims;
    };
    const Case cases[] = {
        { { 1, 1, 3, 7, -1 }, { "ch1", "sn1" }, { 1.0f, 3.0f } }, // duplicates and strays ignored
        { { 0 }, { "oh1", "sn1", "ch2" }, { 2.0f, 3.0f, 0.0f } },
        { { 2, 0 }, { "oh1", "ch2" }, { 2.0f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        auto edit = tw::core::removeSamples (*current, settings, c.indices, false);
        ASSERT_NE (edit.pool, nullptr);
        EXPECT_EQ (namesOf (*edit.pool), c.names);
        ASSERT_EQ (edit.settings.size(), c.trims.size());
        for (size_t i = 0; i < c.trims.size(); ++i)
            EXPECT_EQ (edit.settings[i].trimDb, c.trims[i]);
    }

    // Only out-of-range indices remove nothing, and the edit returns a null pool instead of a
    // copy.
    EXPECT_EQ (tw::core::removeSamples (*current, settings, { 4, -2 }, false).pool, nullptr)
        << "nothing in range changes nothing";
    EXPECT_EQ (current->size(), 4);
}

// Removing every sample and clearing behave the same way. With `emptyAllowed` false the result
// falls back to the built-in kit. With it true the result is an empty non-kit pool. Both return no
// settings and one view per sample.
TEST_F (PoolEditsTest, RemovingOrClearingEverythingFollowsTheEmptyPoolSwitch)
{
    const auto current = mixedPool();

    for (const bool emptyAllowed : { false, true })
    {
        SCOPED_TRACE (emptyAllowed);
        std::vector<tw::core::PoolEdit> edits;
        edits.push_back (tw::core::removeSamples (*current, mixedSettings(), { 3, 2, 1, 0 }, emptyAllowed));
        edits.push_back (tw::core::clearedPool (emptyAllowed));

        for (const auto& edit : edits)
        {
            ASSERT_NE (edit.pool, nullptr);
            EXPECT_TRUE (edit.settings.empty());
            EXPECT_EQ (edit.pool->builtIn, !emptyAllowed);
            EXPECT_EQ (edit.pool->size(), emptyAllowed ? 0 : tw::core::builtInKitSize);
            EXPECT_EQ ((int)edit.pool->views.size(), edit.pool->size());
        }
    }
}

// `subsetPool` keeps the built-in flag only for indices exactly 0 to n-1 in order. A reversed
// order or a missing index clears it. A stray 40 is ignored, so the size stays 9 but the flag is
// still cleared. Unlike removal, duplicates are kept.
TEST_F (PoolEditsTest, ASubsetStaysTheKitOnlyAsTheWholeKitInOrder)
{
    const auto kit = SamplePool::createBuiltInKit();
    std::vector<int> all;
    for (int i = 0; i < kit->size(); ++i)
        all.push_back (i);

    auto reversed = all;
    std::reverse (reversed.begin(), reversed.end());
    auto withStray = all;
    withStray.push_back (40);
    auto lessOne = all;
    lessOne.pop_back();

    struct Case
    {
        std::vector<int> indices;
        bool builtIn;
        int size;
    };
    const Case cases[] = {
        { all, true, 9 },      { reversed, false, 9 }, { withStray, false, 9 },
        { lessOne, false, 8 }, { { 2, 2 }, false, 2 },
    };

    for (const auto& c : cases)
    {
        const auto subset = tw::core::subsetPool (*kit, c.indices);
        ASSERT_NE (subset, nullptr);
        EXPECT_EQ (subset->builtIn, c.builtIn);
        EXPECT_EQ (subset->size(), c.size);
    }

    // `{ 2, 2 }` yields two entries of the same kit sample. They are distinct objects, so editing
    // one cannot affect the other.
    const auto twice = tw::core::subsetPool (*kit, { 2, 2 });
    EXPECT_EQ (twice->samples[0]->name, kit->samples[2]->name);
    EXPECT_EQ (twice->samples[1]->name, kit->samples[2]->name);
    EXPECT_NE (twice->samples[0].get(), twice->samples[1].get()) << "each entry is its own copy";
    // When every index is out of range, there is no pool at all.
    EXPECT_EQ (tw::core::subsetPool (*kit, { -1, 9 }), nullptr);
}
