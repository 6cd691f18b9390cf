/*
 * Tests how the undo history backs up and restores the sample pool, using an UndoRig whose
 * FakeUndoTarget counts pool installs, map rebuilds, refresh cancels and kits made. Each test
 * first notes an edit on the history (noteSampleEdit, or notePoolChange with a user flag), then
 * changes the target's pool or settings, then calls tick and settle before it calls undo or redo.
 * The backups from getCurrentPoolBackup and the fake's counters tell two kinds of undo apart: one
 * that only writes settings back onto the live pool, and one that installs a fresh pool or a fresh
 * built-in kit. Between undos and redos the tests tick again.
 */
#include "FakeUndoTarget.h"

#include <gtest/gtest.h>

namespace
{
// Builds one default SampleSettings per weight and sets only its weight, so {0.2f, 0.3f} gives two
// entries for a two-sample pool.
std::vector<SampleSettings> settingsWithWeights (std::initializer_list<float> weights)
{
    std::vector<SampleSettings> s;
    for (float w : weights)
    {
        SampleSettings one;
        one.weight = w;
        s.push_back (one);
    }
    return s;
}

std::vector<float> weightsOf (const std::vector<SampleSettings>& settings)
{
    // Flattens settings to their weights so that EXPECT_EQ can compare them against a plain vector
    // literal.
    std::vector<float> w;
    for (const auto& s : settings)
        w.push_back (s.weight);
    return w;
}

/** First sample value of each pool sample: tells pools made by makePool apart. */
std::vector<float> contentOf (const SamplePool& pool)
{
    std::vector<float> c;
    // Reads channel 0, sample 0 of each pool sample's source, so two pools compare equal only if
    // they match sample by sample.
    for (const auto& s : pool.samples)
        c.push_back (s->source.getSample (0, 0));
    return c;
}

/** A rig whose live pool holds `count` user samples with weight 1 each. */
struct PoolRig : UndoRig
{
    explicit PoolRig (int count = 3)
    {
        target.install (FakeUndoTarget::makePool (count));
        // One default entry per pool sample keeps settings indices in step with pool indices; the
        // tests expect a default weight of 1.0f.
        target.settings.assign ((size_t)count, SampleSettings{});
        tick(); // absorbed: the start-up pool is the baseline
    }

    /** What the samples page does: note the edit, then write the settings. */
    void editWeight (size_t sample, float weight)
    {
        // The note comes before the write, so the following tick sees the change as a stamped user
        // edit rather than absorbing it.
        history.noteSampleEdit();
        target.settings[sample].weight = weight;
        tick();
        settle();
    }

    /** Adding samples: back up, then install the bigger pool (as a user edit). */
    void addSamples (int newCount)
    {
        // The true flag marks a user change; with false (see the host-load test) no stamp and no
        // undo step result.
        history.notePoolChange (true);
        target.install (FakeUndoTarget::makePool (newCount));
        // resize keeps the existing entries and gives only the added samples default settings.
        target.settings.resize ((size_t)newCount);
        tick();
        settle();
    }
};

TEST (UndoPool, NoBackupIsMadeBeforeThePoolIsEdited)
{
    PoolRig rig;
    // userStep changes only a parameter, so the history has no pool backup and undoing it must not
    // touch the pool, the map or a pending refresh.
    rig.userStep (0, 0.2f);
    EXPECT_EQ (rig.history.getCurrentPoolBackup(), nullptr);
    ASSERT_TRUE (rig.history.undo());
    EXPECT_EQ (rig.target.refreshCancels, 0) << "a parameter-only undo leaves the pool alone";
    EXPECT_EQ (rig.target.installs, 0);
    EXPECT_EQ (rig.target.mapRebuilds, 0);
}

TEST (UndoPool, ASampleEditLeavesOneStepThatRestoresTheSettings)
{
    PoolRig rig;
    rig.editWeight (1, 0.3f);
    ASSERT_EQ (rig.history.getNumUndoSteps(), 1u);

    ASSERT_TRUE (rig.history.undo());
    EXPECT_EQ (weightsOf (rig.target.settings), (std::vector<float>{ 1.0f, 1.0f, 1.0f }));
    EXPECT_EQ (rig.history.getSettingsRestoreCount(), 1);
    EXPECT_EQ (rig.target.installs, 0) << "same audio: no new pool";
    // A settings-only undo still rebuilds the map and cancels a refresh once each, even though no
    // pool is installed.
    EXPECT_EQ (rig.target.mapRebuilds, 1);
    EXPECT_EQ (rig.target.refreshCancels, 1);
}

TEST (UndoPool, ThreeSettingsEditsShareOneCloneAndUndoOneByOne)
{
    PoolRig rig;
    const float weights[] = { 0.7f, 0.4f, 0.1f };
    for (float w : weights)
        rig.editWeight (0, w);
    ASSERT_EQ (rig.history.getNumUndoSteps(), 3u);

    ASSERT_TRUE (rig.history.undo());
    // After an undo, getCurrentPoolBackup returns the backup that step just restored.
    const auto firstRestored = rig.history.getCurrentPoolBackup();
    ASSERT_NE (firstRestored, nullptr);
    EXPECT_FLOAT_EQ (rig.target.settings[0].weight, 0.4f);
    rig.tick();

    ASSERT_TRUE (rig.history.undo());
    const auto secondRestored = rig.history.getCurrentPoolBackup();
    EXPECT_FLOAT_EQ (rig.target.settings[0].weight, 0.7f);
    rig.tick();

    ASSERT_TRUE (rig.history.undo());
    const auto thirdRestored = rig.history.getCurrentPoolBackup();
    EXPECT_FLOAT_EQ (rig.target.settings[0].weight, 1.0f);
    rig.tick();
    EXPECT_FALSE (rig.history.undo());

    // Three different backups, one shared clone, none of them the live pool.
    EXPECT_NE (firstRestored, secondRestored);
    EXPECT_NE (secondRestored, thirdRestored);
    // Comparing the pool pointers shows that one clone, taken at the first edit, is shared by all
    // three backups.
    EXPECT_EQ (firstRestored->pool, secondRestored->pool);
    EXPECT_EQ (secondRestored->pool, thirdRestored->pool);
    EXPECT_NE (thirdRestored->pool.get(), rig.target.current);
    EXPECT_EQ (rig.target.installs, 0);
    EXPECT_EQ (rig.history.getSettingsRestoreCount(), 3);

    for (float w : weights)
    {
        ASSERT_TRUE (rig.history.redo());
        EXPECT_FLOAT_EQ (rig.target.settings[0].weight, w);
        rig.tick();
    }
    EXPECT_EQ (rig.target.installs, 0);
    // Redoing all three steps installs nothing and leaves the same shared clone as the current
    // backup.
    EXPECT_EQ (rig.history.getCurrentPoolBackup()->pool, thirdRestored->pool);
}

TEST (UndoPool, UndoingAnAdditionBringsBackTheEarlierPoolAndRedoTheAddedSamples)
{
    PoolRig rig (2);
    rig.target.settings = settingsWithWeights ({ 0.2f, 0.3f });
    rig.tick(); // absorbed (no stamp yet)
    // The live pool pointer and generation are kept so the test can later check that undo installs
    // a different object with the same content.
    const auto* before = rig.target.current;
    const int generationBefore = rig.target.generation;

    rig.addSamples (4);
    // This write comes before noteSampleEdit, so 0.9 is recorded with the addition step; undoing
    // the later edit returns to 0.9, not to the default 1.0.
    rig.target.settings[3].weight = 0.9f;
    rig.history.noteSampleEdit(); // ... and an edit of an added sample, its own step
    rig.target.settings[3].weight = 0.8f;
    rig.tick();
    rig.settle();
    // Two steps: the addition and the edit of sample 3.
    ASSERT_EQ (rig.history.getNumUndoSteps(), 2u);

    ASSERT_TRUE (rig.history.undo()); // the edit: settings only
    EXPECT_FLOAT_EQ (rig.target.settings[3].weight, 0.9f);
    rig.tick();

    ASSERT_TRUE (rig.history.undo()); // the addition: a new pool
    ASSERT_EQ (rig.target.current->size(), 2);
    EXPECT_EQ (contentOf (*rig.target.current), contentOf (*before));
    EXPECT_NE (rig.target.current, before) << "a fresh clone is installed, never a stored pool";
    EXPECT_NE (rig.target.current, rig.history.getCurrentPoolBackup()->pool.get());
    EXPECT_EQ (rig.target.current->views.size(), 2u) << "views are built before install";
    EXPECT_EQ (weightsOf (rig.target.settings), (std::vector<float>{ 0.2f, 0.3f }));
    EXPECT_GT (rig.target.generation, generationBefore + 1);
    EXPECT_EQ (rig.target.installs, 1);
    EXPECT_EQ (rig.history.getSettingsRestoreCount(), 1) << "only the first undo restored settings alone";
    rig.tick();

    ASSERT_TRUE (rig.history.redo());
    ASSERT_EQ (rig.target.current->size(), 4);
    EXPECT_EQ (rig.target.settings.size(), 4u);
    EXPECT_FLOAT_EQ (rig.target.settings[3].weight, 0.9f);
    // Redoing the addition installs a pool again, bringing installs to 2, with the 0.9 weight
    // stored in that step.
    EXPECT_EQ (rig.target.installs, 2);
    rig.tick();
    ASSERT_TRUE (rig.history.redo());
    EXPECT_FLOAT_EQ (rig.target.settings[3].weight, 0.8f);
    EXPECT_EQ (rig.target.installs, 2) << "the live pool already holds that audio";
}

TEST (UndoPool, UndoToTheBuiltInKitInstallsAFreshKitWithTheStoredSettings)
{
    // A plain UndoRig is used because the starting pool must be the built-in kit rather than a
    // makePool pool.
    UndoRig rig;
    auto kit = FakeUndoTarget::makePool (2);
    kit->builtIn = true;
    rig.target.install (std::move (kit));
    rig.target.settings = settingsWithWeights ({ 0.6f });
    // As in PoolRig's constructor, this tick takes the kit and its single 0.6 setting as the
    // baseline.
    rig.tick();

    rig.history.notePoolChange (true);
    rig.target.install (FakeUndoTarget::makePool (3));
    rig.target.settings.assign (3, SampleSettings{});
    rig.tick();
    rig.settle();

    ASSERT_TRUE (rig.history.undo());
    // Undoing to the kit makes a new kit (kitsMade 1) and installs the stored settings; it does
    // not count as a settings-only restore.
    EXPECT_EQ (rig.history.getCurrentPoolBackup()->pool, nullptr) << "the kit is never cloned";
    EXPECT_EQ (rig.target.kitsMade, 1);
    EXPECT_TRUE (rig.target.current->builtIn);
    EXPECT_EQ (weightsOf (rig.target.settings), (std::vector<float>{ 0.6f }));
    EXPECT_EQ (rig.history.getSettingsRestoreCount(), 0);
    rig.tick();

    ASSERT_TRUE (rig.history.redo());
    // Redo goes back to the three-sample user pool.
    EXPECT_FALSE (rig.target.current->builtIn);
    EXPECT_EQ (rig.target.current->size(), 3);
}

TEST (UndoPool, SettingsOnlyUndoOnTheKitRebuildsTheMapWithoutANewKit)
{
    UndoRig rig;
    auto kit = FakeUndoTarget::makePool (2);
    kit->builtIn = true;
    rig.target.install (std::move (kit));
    rig.target.settings = settingsWithWeights ({ 1.0f, 1.0f });
    rig.tick();

    rig.history.noteSampleEdit();
    rig.target.settings[0].weight = 0.5f;
    rig.tick();
    rig.settle();
    ASSERT_TRUE (rig.history.undo());

    // The edit did not change the audio, so undo only writes the weight back: no kit is made and
    // nothing is installed.
    EXPECT_EQ (rig.target.kitsMade, 0);
    EXPECT_EQ (rig.target.installs, 0);
    EXPECT_FLOAT_EQ (rig.target.settings[0].weight, 1.0f);
    EXPECT_EQ (rig.history.getSettingsRestoreCount(), 1);
}

TEST (UndoPool, APoolReplacedSinceTheBackupIsReinstalledFromAClone)
{
    PoolRig rig;
    rig.editWeight (0, 0.5f);
    // A processed-audio refresh installs a new pool of the same samples.
    rig.target.install (FakeUndoTarget::makePool (3));
    rig.tick();

    // The clone taken by editWeight predates the refresh install, so the undo cannot just restore
    // settings and must install the clone's content instead.
    ASSERT_TRUE (rig.history.undo());
    EXPECT_EQ (rig.target.installs, 1) << "the generation moved: the clone no longer matches the live pool";
    EXPECT_FLOAT_EQ (rig.target.settings[0].weight, 1.0f);
    EXPECT_EQ (rig.history.getSettingsRestoreCount(), 0);
}

TEST (UndoPool, ANewCloneIsTakenOnlyWhenTheLivePoolChanged)
{
    PoolRig rig;
    rig.editWeight (0, 0.5f);
    rig.editWeight (0, 0.6f);
    rig.target.install (FakeUndoTarget::makePool (3)); // e.g. a pitch-follow render
    rig.tick();
    rig.editWeight (0, 0.7f);

    // Undoing in reverse order: third is the 0.7 edit, made after the install, and first and
    // second are the 0.5 and 0.6 edits, made before it.
    ASSERT_TRUE (rig.history.undo());
    const auto third = rig.history.getCurrentPoolBackup();
    rig.tick();
    ASSERT_TRUE (rig.history.undo());
    const auto second = rig.history.getCurrentPoolBackup();
    rig.tick();
    ASSERT_TRUE (rig.history.undo());
    const auto first = rig.history.getCurrentPoolBackup();

    // No install happened between the first two edits, so they share a clone; the install before
    // the third edit forced a new one.
    EXPECT_EQ (first->pool, second->pool);
    EXPECT_NE (second->pool, third->pool);
}

TEST (UndoPool, AHostLoadOfSamplesWhileNobodyTouchesTheWindowLeavesNoStep)
{
    PoolRig rig;
    // A non-user pool change leaves lastUserEdit at 0, and nothing can be undone.
    rig.history.notePoolChange (false);
    rig.target.install (FakeUndoTarget::makePool (5));
    rig.target.settings.resize (5);
    rig.tick();
    rig.settle();

    EXPECT_EQ (rig.target.lastUserEdit, 0u);
    EXPECT_FALSE (rig.history.canUndo());

    // A later user edit still undoes only itself, on the loaded pool.
    rig.editWeight (4, 0.25f);
    ASSERT_TRUE (rig.history.undo());
    EXPECT_EQ (rig.target.current->size(), 5);
    EXPECT_FLOAT_EQ (rig.target.settings[4].weight, 1.0f);
    EXPECT_EQ (rig.target.installs, 0);
}

TEST (UndoPool, NoteSampleEditStampsTheUserEditAndDropsTheCurrentBackup)
{
    PoolRig rig;
    // A known clock value lets the test check that noteSampleEdit copies it into lastUserEdit.
    rig.target.clock = 77777;
    rig.history.noteSampleEdit();
    EXPECT_EQ (rig.target.lastUserEdit, 77777u);
    EXPECT_EQ (rig.history.getCurrentPoolBackup(), nullptr);
}

TEST (UndoPool, UndoingTheFirstSampleOfAnEmptyPoolGivesTheEmptyPoolBack)
{
    // Starts from an empty pool with empty settings; undoing the first addition must restore both
    // empties.
    PoolRig rig (0);
    rig.addSamples (1);
    ASSERT_TRUE (rig.history.undo());
    EXPECT_EQ (rig.target.current->size(), 0);
    EXPECT_TRUE (rig.target.settings.empty());
}
TEST (UndoPool, RemovingTheLastSampleThenTheKitFillingInIsOneStepThatUndoBringsBack)
{
    PoolRig rig (1);
    rig.target.settings[0].weight = 0.4f;

    // The user removes the last sample ...
    rig.history.notePoolChange (true);
    rig.target.install (FakeUndoTarget::makePool (0));
    rig.target.settings.clear();
    // The removal is ticked but not settled before the kit arrives; after the kit's non-user
    // install and the final settle, the test expects a single step.
    rig.tick();

    // ... and the next timer tick puts the built-in kit in its place.
    rig.history.notePoolChange (false);
    auto kit = FakeUndoTarget::makePool (2);
    kit->builtIn = true;
    rig.target.install (std::move (kit));
    rig.tick();
    rig.settle();
    ASSERT_EQ (rig.history.getNumUndoSteps(), 1u);

    ASSERT_TRUE (rig.history.undo());
    ASSERT_EQ (rig.target.current->size(), 1);
    EXPECT_FALSE (rig.target.current->builtIn);
    EXPECT_EQ (weightsOf (rig.target.settings), (std::vector<float>{ 0.4f }));
    rig.tick();

    ASSERT_TRUE (rig.history.redo());
    EXPECT_TRUE (rig.target.current->builtIn);
    EXPECT_TRUE (rig.target.settings.empty());
    // Redo makes a new kit rather than reusing a stored one, so kitsMade is 1 after the redo.
    EXPECT_EQ (rig.target.kitsMade, 1);
}
} // namespace
