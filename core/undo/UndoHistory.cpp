#include "core/undo/UndoHistory.h"

#include <utility>

namespace tw::core
{
UndoHistory::UndoHistory (UndoTarget& t) : target (t) {}

UndoEntry UndoHistory::makeEntry()
{
    UndoEntry entry;
    target.readTrackedValues (entry.values);
    entry.pattern = target.getPattern();
    entry.poolBackup = currentPoolBackup;
    entry.fxOrder = target.getFxOrderWord();
    return entry;
}

bool UndoHistory::isUsersChange (std::uint32_t now, bool buttonHeld)
{
    if (buttonHeld)
        return true;

    const std::uint32_t lastEdit = target.getLastUserEditTime();
    return lastEdit != 0 && now - lastEdit < userWindowMs;
}

void UndoHistory::track()
{
    UndoEntry present = makeEntry();

    // The first tick after start-up, and the first after an undo or redo,
    // only take the baseline; a step left open at that moment is dropped.
    if (!trackingStarted || selfMadeChange)
    {
        lastState = std::move (present);
        trackingStarted = true;
        undoPending = false;
        selfMadeChange = false;
        return;
    }

    const std::uint32_t now = target.getMillisecondCounter();
    const bool buttonHeld = target.isMouseButtonHeld();

    if (UndoEntry::equals (present, lastState))
    {
        // A knob is still held while it rests, so a held button keeps the step open.
        if (undoPending && !buttonHeld && now - lastChangeTime > settleMs)
        {
            pushUndoCapped (std::move (pendingEntry));
            redoStack.clear();
            undoPending = false;
        }
        return;
    }

    if (isUsersChange (now, buttonHeld))
    {
        if (!undoPending)
            pendingEntry = lastState;
        undoPending = true;
        lastChangeTime = now;
    }
    else if (undoPending)
    {
        // Automation running along with the user's edit joins the open step.
        lastChangeTime = now;
    }
    // Otherwise the change is absorbed into the baseline and can never be undone.

    lastState = std::move (present);
}

void UndoHistory::pushUndoCapped (UndoEntry entry)
{
    undoStack.push_back (std::move (entry));
    if (undoStack.size() > maxSteps)
        undoStack.erase (undoStack.begin(), undoStack.end() - (std::ptrdiff_t)maxSteps);
}

bool UndoHistory::undo()
{
    UndoEntry present = makeEntry();

    // An open step is closed at once, so it is the one undone now. No cap
    // here: the entry is taken off again right below.
    if (undoPending)
    {
        undoStack.push_back (std::move (pendingEntry));
        redoStack.clear();
        undoPending = false;
    }

    if (undoStack.empty())
        return false;

    redoStack.push_back (std::move (present));
    const UndoEntry entry = std::move (undoStack.back());
    undoStack.pop_back();
    apply (entry);
    return true;
}

bool UndoHistory::redo()
{
    if (redoStack.empty())
        return false;

    // An open step is not closed here: the next tick drops it as the state
    // the redo made becomes the baseline.
    pushUndoCapped (makeEntry());
    const UndoEntry entry = std::move (redoStack.back());
    redoStack.pop_back();
    apply (entry);
    return true;
}

void UndoHistory::apply (const UndoEntry& entry)
{
    target.writeTrackedValues (entry.values);
    target.setPattern (entry.pattern);

    if (entry.fxOrder != 0 && entry.fxOrder != target.getFxOrderWord())
        target.setFxOrder (FxOrder::unpack (entry.fxOrder));

    if (entry.poolBackup != nullptr && entry.poolBackup != currentPoolBackup)
    {
        // Back up the state being left first: it may have no backup yet, and
        // neither may the snapshot just pushed onto the other stack.
        backUpPool();
        restorePool (*entry.poolBackup);
        currentPoolBackup = entry.poolBackup;
    }

    selfMadeChange = true;
}

void UndoHistory::notePoolChange (bool byUser)
{
    backUpPool();
    currentPoolBackup = nullptr;
    if (byUser)
        target.stampUserEdit();
}

void UndoHistory::backUpPool()
{
    if (currentPoolBackup == nullptr)
    {
        auto backup = std::make_shared<PoolBackup>();
        const SamplePool* live = target.getPool();

        // The built-in kit is resynthesized on restore, so it needs no copy.
        if (live != nullptr && !live->builtIn)
        {
            const int generation = target.getPoolGeneration();
            if (poolCloneForUndo == nullptr || poolCloneGeneration != generation)
            {
                poolCloneForUndo = std::shared_ptr<const SamplePool> (live->clone());
                poolCloneGeneration = generation;
            }
            backup->pool = poolCloneForUndo;
        }

        backup->settings = target.getSampleSettings();
        currentPoolBackup = std::move (backup);
    }

    // Every snapshot without a backup was taken while the pool was in the
    // state this backup records: each change of the pool backs up first.
    const auto fill = [this] (UndoEntry& entry)
    {
        if (entry.poolBackup == nullptr)
            entry.poolBackup = currentPoolBackup;
    };

    fill (lastState);
    fill (pendingEntry);
    for (auto& entry : undoStack)
        fill (entry);
    for (auto& entry : redoStack)
        fill (entry);
}

void UndoHistory::restorePool (const PoolBackup& backup)
{
    target.cancelProcessedAudioRefresh();

    const SamplePool* live = target.getPool();

    if (backup.pool != nullptr)
    {
        if (backup.pool != poolCloneForUndo || poolCloneGeneration != target.getPoolGeneration())
        {
            // The live pool holds other audio: install a fresh clone, so the
            // backup's own pool is never handed to the audio thread.
            auto fresh = backup.pool->clone();
            fresh->rebuildViews();

            auto settings = backup.settings;
            settings.resize ((size_t)fresh->size());
            target.setSampleSettings (settings);
            target.installPool (std::move (fresh));

            poolCloneForUndo = backup.pool;
            poolCloneGeneration = target.getPoolGeneration();
            return;
        }

        target.setSampleSettings (backup.settings);
    }
    else
    {
        target.setSampleSettings (backup.settings);
        if (live == nullptr || !live->builtIn)
        {
            target.installPool (target.createBuiltInKit());
            return;
        }
    }

    // Same audio, other settings: only the map changes.
    target.rebuildSampleMap();
    ++settingsRestoreCount;
}
} // namespace tw::core
