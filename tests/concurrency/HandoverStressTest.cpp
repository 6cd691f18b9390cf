// Two threads hammer the hand-over cell and the pool exchange the way the
// message thread and the audio thread do. Built with ThreadSanitizer as well.

#include "core/HandoverCell.h"
#include "core/PoolExchange.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

namespace
{
/** A record whose fields must always agree: a torn copy shows as a mismatch. */
struct Record
{
    // Sixty-four values counting up from the seed, with their total kept in sum: make (5) holds
    // 5..68 and a sum of 2336, so a copy that mixes two writes breaks the total.
    std::array<int, 64> values{};
    int sum = 0;

    static Record make (int seed)
    {
        Record r;
        for (size_t i = 0; i < r.values.size(); ++i)
        {
            r.values[i] = seed + (int)i;
            r.sum += r.values[i];
        }
        return r;
    }

    // Adds the values up again and compares the result with the stored sum, which a torn copy does
    // not match.
    bool consistent() const
    {
        int s = 0;
        for (auto v : values)
            s += v;
        return s == sum;
    }
};

// The destructor sets alive to 0, and the concurrent test counts any read of a held pool that does
// not see 1; id shows which install adopt returned.
struct Pool
{
    explicit Pool (int id) : id (id) {}
    ~Pool() { alive = 0; }
    int id;
    std::atomic<int> alive{ 1 };
};

using tw::core::HandoverCell;
using tw::core::PoolExchange;
} // namespace

// Walks the version rule: the first take copies, a take with no write in between returns false,
// each write makes the next take copy, and resetSeenVersion forces one more copy without a write.
TEST (HandoverCell, FirstTakeCopiesAndUnchangedCellCopiesNothing)
{
    HandoverCell<Record> cell (Record::make (5));
    Record mine;
    EXPECT_TRUE (cell.takeIfChanged (mine));
    EXPECT_EQ (mine.values[0], 5);
    EXPECT_FALSE (cell.takeIfChanged (mine));

    cell.write (Record::make (9));
    EXPECT_TRUE (cell.takeIfChanged (mine));
    EXPECT_EQ (mine.values[0], 9);

    cell.resetSeenVersion();
    EXPECT_TRUE (cell.takeIfChanged (mine)) << "after prepare every record is copied again";
}

TEST (HandoverCell, AudioSideGivesUpWhenTheLockIsBusyAndCatchesUpLater)
{
    HandoverCell<Record> cell (Record::make (1));
    Record mine;
    cell.takeIfChanged (mine);

    // A writer that holds the lock: simulate by editing in place and trying
    // to take from inside the edit.
    bool tookDuringEdit = true;
    // edit runs the lambda while the cell's lock is held, so the take inside it meets a busy lock:
    // it must return false and leave the old copy, and the next take outside must bring seed 2.
    cell.edit (
        [&] (Record& r)
        {
            r = Record::make (2);
            tookDuringEdit = cell.takeIfChanged (mine);
        });
    EXPECT_FALSE (tookDuringEdit);
    EXPECT_EQ (mine.values[0], 1) << "the audio side keeps its previous copy";
    EXPECT_TRUE (cell.takeIfChanged (mine));
    EXPECT_EQ (mine.values[0], 2);
}

// writeBack must succeed and count as already seen when nothing was written since the last take,
// but fail and keep the message side's value once write has run in between.
TEST (HandoverCell, WriteBackLosesAgainstAMessageSideEdit)
{
    HandoverCell<Record> cell (Record::make (1));
    Record mine;
    cell.takeIfChanged (mine);

    mine = Record::make (7); // the player changed its own copy
    EXPECT_TRUE (cell.writeBack (mine));
    EXPECT_EQ (cell.read().values[0], 7);
    EXPECT_FALSE (cell.takeIfChanged (mine)) << "the write-back is already the audio side's copy";

    cell.write (Record::make (3)); // the user edits ...
    mine = Record::make (8);       // ... while the player mutates
    EXPECT_FALSE (cell.writeBack (mine));
    EXPECT_EQ (cell.read().values[0], 3) << "the user's edit stays";
    EXPECT_TRUE (cell.takeIfChanged (mine));
    EXPECT_EQ (mine.values[0], 3);
}

TEST (HandoverCell, ConcurrentWritesNeverTearTheAudioCopy)
{
    HandoverCell<Record> cell (Record::make (0));
    std::atomic<bool> stop{ false };
    std::atomic<int> torn{ 0 };
    std::atomic<int> copies{ 0 };

    std::thread audio (
        [&]
        {
            Record mine;
            while (!stop.load())
            {
                if (cell.takeIfChanged (mine))
                {
                    copies.fetch_add (1);
                    if (!mine.consistent())
                        torn.fetch_add (1);
                    // One copy in eight (seeds that are multiples of 8) is written back, so
                    // writeBack races with the writer as well.
                    if ((mine.values[0] & 7) == 0)
                        cell.writeBack (mine);
                }
            }
        });

    // Keep writing until the audio side has really raced with the writer.
    for (int i = 1; i < 20000 || copies.load() < 200; ++i)
        cell.write (Record::make (i));
    stop.store (true);
    audio.join();

    // No copy may be torn, at least one take must have happened, and the cell's final value, from
    // write or writeBack, must be whole too.
    EXPECT_EQ (torn.load(), 0);
    EXPECT_GT (copies.load(), 0);
    EXPECT_TRUE (cell.read().consistent());
}

// Installs replace each other until adopt: with 2 and 3 installed between blocks only 3 comes
// back, changed is set on a pool's first adopt and cleared on the same pool's next, and the
// generation counts all three installs.
TEST (PoolExchange, TwoInstallsBetweenBlocksAdoptOnlyTheSecond)
{
    PoolExchange<Pool> pools;
    pools.install (std::make_unique<Pool> (1));
    bool changed = false;
    EXPECT_EQ (pools.adopt (changed)->id, 1);
    EXPECT_TRUE (changed);

    pools.install (std::make_unique<Pool> (2));
    pools.install (std::make_unique<Pool> (3));
    EXPECT_EQ (pools.adopt (changed)->id, 3);
    EXPECT_TRUE (changed);
    EXPECT_EQ (pools.adopt (changed)->id, 3);
    EXPECT_FALSE (changed);

    pools.retire();
    EXPECT_EQ (pools.getNumLivePools(), 1u);
    EXPECT_EQ (pools.getGeneration(), 3);
}

// A pool still held from adopt must survive retire while a newer one waits; only after the newer
// pool is adopted does the next retire drop it.
TEST (PoolExchange, RetirementKeepsThePoolTheAudioThreadHolds)
{
    PoolExchange<Pool> pools;
    pools.install (std::make_unique<Pool> (1));
    bool changed = false;
    auto* held = pools.adopt (changed);
    pools.install (std::make_unique<Pool> (2));
    pools.retire();
    EXPECT_EQ (pools.getNumLivePools(), 2u) << "pool 1 is still played";
    EXPECT_EQ (held->alive.load(), 1);
    pools.adopt (changed);
    pools.retire();
    EXPECT_EQ (pools.getNumLivePools(), 1u);
}

TEST (PoolExchange, ConcurrentInstallAndRetireNeverFreeThePlayedPool)
{
    PoolExchange<Pool> pools;
    pools.install (std::make_unique<Pool> (0));
    std::atomic<bool> stop{ false };
    std::atomic<int> deadReads{ 0 };

    std::thread audio (
        [&]
        {
            bool changed = false;
            while (!stop.load())
            {
                // Each pass adopts the newest pool and reads its alive flag fifty times, so a held
                // pool freed under it shows up as a read other than 1.
                auto* pool = pools.adopt (changed);
                for (int i = 0; i < 50; ++i)
                    if (pool->alive.load() != 1)
                        deadReads.fetch_add (1);
            }
        });

    for (int i = 1; i < 20000; ++i)
    {
        // Yielding every 64 installs gives the audio thread room to adopt in between, and retiring
        // every third install sets retire against adopt.
        if (i % 64 == 0)
            std::this_thread::yield();
        pools.install (std::make_unique<Pool> (i));
        if (i % 3 == 0)
            pools.retire();
    }
    stop.store (true);
    audio.join();
    // A final retire once the audio thread has stopped; at most the last adopted pool and one
    // newer install may remain, hence the bound of 2.
    pools.retire();

    EXPECT_EQ (deadReads.load(), 0);
    EXPECT_LE (pools.getNumLivePools(), 2u);
}
