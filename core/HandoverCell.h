#pragma once

#include "core/SpinLock.h"

#include <atomic>
#include <type_traits>

namespace tw::core
{
/** Carries a whole record from the message thread to the audio thread.

    The message thread edits `value` under the lock and bumps `version`. Once a
    block, the audio thread compares the version with the one it copied last and,
    when it moved, makes a single attempt on the lock: on success it copies the
    record into its private `audioCopy`, otherwise it keeps playing its previous
    copy and tries again next block (the version stays ahead until it succeeds).

    T must be trivially copyable: the copy is a plain memory move that never
    allocates on the audio thread. */
template <typename T> class HandoverCell
{
    static_assert (std::is_trivially_copyable_v<T>, "hand-over records must copy without allocation");

public:
    HandoverCell() = default;
    explicit HandoverCell (const T& initial) : value (initial), audioCopy (initial) {}

    // ---- message thread ------------------------------------------------------

    /** Replaces the record and publishes it. */
    void write (const T& newValue) noexcept
    {
        ScopedHandoverLock sl (lock);
        value = newValue;
        version.fetch_add (1);
    }

    /** Edits the record in place under the lock and publishes it. */
    template <typename Edit> void edit (Edit&& editFn)
    {
        ScopedHandoverLock sl (lock);
        editFn (value);
        version.fetch_add (1);
    }

    /** A consistent copy of the message side's record. */
    T read() const noexcept
    {
        ScopedHandoverLock sl (lock);
        return value;
    }

    int getVersion() const noexcept { return version.load(); }

    /** Makes the next audio block copy the record again. Only while the audio
        callback is held off (prepare). */
    void resetSeenVersion() noexcept { seenVersion = 0; }

    // ---- audio thread ----------------------------------------------------------

    /** Copies the record into `destination` when it changed and the lock is
        free at the first try. `destination` is the audio thread's own record
        (for the pattern, the player's copy). */
    bool takeIfChanged (T& destination) noexcept
    {
        const int current = version.load();
        if (current == seenVersion || !lock.tryEnter())
            return false;

        destination = value;
        seenVersion = version.load();
        lock.exit();
        return true;
    }

    /** Copies into the cell's own audio-side record. */
    bool takeIfChanged() noexcept { return takeIfChanged (audioCopy); }

    /** Hands the audio thread's own change of its record back to the message
        side, only when the message side has not changed the record since the
        audio thread last copied it (the message side's edits win). */
    bool writeBack (const T& changed) noexcept
    {
        if (!lock.tryEnter())
            return false;

        bool written = false;
        if (version.load() == seenVersion)
        {
            value = changed;
            seenVersion = version.fetch_add (1) + 1;
            written = true;
        }
        lock.exit();
        return written;
    }

    bool writeBack() noexcept { return writeBack (audioCopy); }

    T& getAudioCopy() noexcept { return audioCopy; }
    const T& getAudioCopy() const noexcept { return audioCopy; }

private:
    mutable HandoverLock lock;
    T value{};
    std::atomic<int> version{ 1 };
    T audioCopy{};
    int seenVersion = 0;
};
} // namespace tw::core
