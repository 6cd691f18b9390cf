#pragma once

#include "core/undo/PoolBackup.h"
#include "core/undo/UndoEntry.h"
#include "core/undo/UndoTarget.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace tw::core
{
/** Undo and redo of everything the user edits by hand, without a list of
    commands: the target's whole state is snapshotted on every timer tick and
    changes are grouped into steps by time. A change is the user's while a
    mouse button is held or shortly after a stamped user edit; a step closes
    once the state has stood still for a while with no button held. Changes
    from elsewhere (automation, MIDI note control, a state load nobody is
    touching) become the new baseline and can never be undone.

    The sample pool is never copied per snapshot. Just before the pool or its
    settings are edited, one shared PoolBackup of the present pool is made and
    handed to every snapshot still lacking one; consecutive backups of an
    unchanged pool share a single clone of its audio.

    Message thread only. */
class UndoHistory
{
public:
    static constexpr size_t maxSteps = 64;
    static constexpr std::uint32_t userWindowMs = 1500; // a change this soon after a user edit is the user's
    static constexpr std::uint32_t settleMs = 350;      // a step closes once the state stood still longer

    explicit UndoHistory (UndoTarget& target);

    /** Once per timer tick, before anything else the tick changes. */
    void track();

    /** Closes an open step, then puts back the state before the newest step.
        False when there is nothing to undo. */
    bool undo();

    /** Puts back the state the last undo left. False when there is none. */
    bool redo();

    bool canUndo() const noexcept { return !undoStack.empty() || undoPending; }
    bool canRedo() const noexcept { return !redoStack.empty(); }

    /** Before every write of per-sample settings (the user's edit): backs up
        the present pool, forgets the backup so the next snapshot sees a
        different pool, and stamps the user edit time. */
    void noteSampleEdit() { notePoolChange (true); }

    /** Before the pool is replaced (samples added, removed or cleared, a state
        load with samples, the built-in kit filling an emptied pool): the same
        as noteSampleEdit, but stamps the user edit time only for a user's edit. */
    void notePoolChange (bool byUser);

    /** Makes sure a backup of the present pool exists and hands it to every
        snapshot that has none yet. */
    void backUpPool();

    /** Raised by one whenever an undo or redo put back only the per-sample
        settings; pages add it to the pool generation to notice such a change. */
    int getSettingsRestoreCount() const noexcept { return settingsRestoreCount.load(); }

    /** The present state as a snapshot. */
    UndoEntry makeEntry();

    // ---- inspection (views and tests) -----------------------------------------------
    size_t getNumUndoSteps() const noexcept { return undoStack.size(); }
    size_t getNumRedoSteps() const noexcept { return redoStack.size(); }
    bool isStepOpen() const noexcept { return undoPending; }
    const std::shared_ptr<const PoolBackup>& getCurrentPoolBackup() const noexcept { return currentPoolBackup; }

private:
    void apply (const UndoEntry& entry);
    void restorePool (const PoolBackup& backup);
    void pushUndoCapped (UndoEntry entry);
    bool isUsersChange (std::uint32_t now, bool buttonHeld);

    UndoTarget& target;

    std::shared_ptr<const SamplePool> poolCloneForUndo; // reused while the live pool is unchanged
    int poolCloneGeneration = 0;                        // pool generation when that clone was taken
    std::atomic<int> settingsRestoreCount{ 0 };
    std::shared_ptr<const PoolBackup> currentPoolBackup; // describes the live pool; null right after an edit begins

    std::vector<UndoEntry> undoStack; // oldest first
    std::vector<UndoEntry> redoStack; // next to redo last
    UndoEntry lastState;              // what the tracker compares with
    UndoEntry pendingEntry;           // the state before the first change of the open step
    bool trackingStarted = false;
    bool undoPending = false;         // a step is open
    bool selfMadeChange = false;      // an undo or redo just changed the state
    std::uint32_t lastChangeTime = 0; // when the open step last changed
};
} // namespace tw::core
