#pragma once

// The pattern sequence: up to sixteen entries of a memory slot and a length in
// bars, played in a loop. A plain record, copied whole into the audio
// thread's slot bank; the player walks it with the two helpers below.

#include <cstdint>

struct Sequence
{
    static constexpr int maxEntries = 16;

    struct Entry
    {
        int32_t slot = 0; // memory slot 0..15
        int32_t bars = 2; // length in bars; 0 or less plays 2
    };

    bool playing = false; // set per block on the audio thread's copy only
    int32_t count = 0;    // entries in use, 0..16
    Entry entries[maxEntries]{};

    /** An entry's length as it plays: a length of 0 or less counts 2 bars, so
        a half-edited entry never stalls the sequence. */
    static int64_t barsOf (const Entry& entry) noexcept { return entry.bars > 0 ? entry.bars : 2; }

    /** Bars of one pass: the sum over the first min(count, 16) entries. */
    static int64_t totalBars (const Sequence& sequence) noexcept
    {
        const int n = sequence.count < 0 ? 0 : (sequence.count > maxEntries ? maxEntries : sequence.count);
        int64_t total = 0;
        for (int i = 0; i < n; ++i)
            total += barsOf (sequence.entries[i]);
        return total;
    }

    /** The entry that plays at absolute bar `bar` (bars count from the song
        start, so the sequence lines up with the host's bars), with the bar
        where that entry began in `entryStart`; -1 for an empty sequence. */
    static int entryAtBar (const Sequence& sequence, int64_t bar, int64_t& entryStart) noexcept
    {
        const int64_t total = totalBars (sequence);
        if (total <= 0)
            return -1;

        int64_t passes = bar / total;
        if (bar % total != 0 && bar < 0)
            --passes; // floor, so pre-roll bars fall into the previous pass

        int64_t start = passes * total;
        const int n = sequence.count > maxEntries ? maxEntries : sequence.count;
        for (int i = 0; i < n; ++i)
        {
            const int64_t end = start + barsOf (sequence.entries[i]);
            if (end > bar)
            {
                entryStart = start;
                return i;
            }
            start = end;
        }
        entryStart = start; // not reached: the pass always covers the bar
        return -1;
    }
};
