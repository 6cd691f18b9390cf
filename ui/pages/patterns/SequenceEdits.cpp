/*
 * In-place edits of a Sequence's fixed entries array. Each edit reads the count through countOf,
 * so a stored count outside 0..maxEntries is treated as clamped. Insert and remove shift the later
 * entries so the used ones stay packed at the front. dropEntry is a remove followed by an insert.
 * A false result means the request had no valid target.
 */
#include "ui/pages/patterns/SequenceEdits.h"

#include <algorithm>
#include <utility>

namespace tw::ui::sequenceEdits
{
int countOf (const Sequence& sequence) noexcept
{
    return std::clamp<int> (sequence.count, 0, Sequence::maxEntries);
}

bool insertEntry (Sequence& sequence, int at, int slot, int bars) noexcept
{
    const int count = countOf (sequence);
    if (count >= Sequence::maxEntries)
        return false;
    // An out-of-range position is pulled into range: at 9 with count 3 appends at 3, and -1
    // becomes 0.
    at = std::clamp (at, 0, count);
    for (int k = count; k > at; --k)
        sequence.entries[k] = sequence.entries[k - 1];
    sequence.entries[at] = { slot, bars };
    sequence.count = count + 1;
    return true;
}

bool removeEntry (Sequence& sequence, int index) noexcept
{
    const int count = countOf (sequence);
    if (index < 0 || index >= count)
        return false;
    for (int k = index; k + 1 < count; ++k)
        sequence.entries[k] = sequence.entries[k + 1];
    // The freed last place is reset to a default entry.
    sequence.entries[count - 1] = {};
    sequence.count = count - 1;
    return true;
}

bool dropEntry (Sequence& sequence, int from, int gap) noexcept
{
    if (from < 0 || from >= countOf (sequence))
        return false;
    const auto moved = sequence.entries[from];
    removeEntry (sequence, from);
    if (gap < 0)
        return true;
    const int count = countOf (sequence);
    // Example with count 4, from 1 and gap 3: after the removal count is 3 and at is 2, so the
    // entry lands where gap 3 pointed. The insert cannot fail, because the removal has just made
    // room.
    const int at = gap <= from ? std::min (gap, count) : std::min (std::max (gap - 1, 0), count);
    return insertEntry (sequence, at, moved.slot, moved.bars);
}

int nextBars (int bars) noexcept
{
    // A length of 0 or less plays 2 bars, so it steps on from there.
    const int playing = bars > 0 ? bars : 2;
    return playing < 16 ? playing * 2 : 2;
}

bool swapEntries (Sequence& sequence, int a, int b) noexcept
{
    const int count = countOf (sequence);
    if (a < 0 || b < 0 || a >= count || b >= count)
        return false;
    std::swap (sequence.entries[a], sequence.entries[b]);
    return true;
}
} // namespace tw::ui::sequenceEdits
