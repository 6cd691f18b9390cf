#pragma once

#include <atomic>

namespace tw::core
{
/** One queued slot recall as the audio thread read it. */
struct QueuedRecall
{
    int slot = -1;
    int bars = 1;
    int count = 0;
    bool settled = true; // false when a recall landed while it was read
};

/** The slot recall that the message thread queues for the player: the slot
    and the bars to wait, published by a counter raised once per recall.

    Only the message thread writes these cells. It writes the slot and the bars
    before it raises the counter; the audio thread reads the counter first, so
    the slot and bars it reads afterwards are never older than the counter
    says, and reads it again after them: when it moved, a recall landed in
    between and the values may belong to two recalls, so that read is left
    for the next block, which sees the new recall whole. */
class RecallQueue
{
public:
    /** Message thread. */
    void post (int slot, int bars) noexcept
    {
        slotCell.store (slot, std::memory_order_relaxed);
        barsCell.store (bars, std::memory_order_relaxed);
        countCell.fetch_add (1, std::memory_order_release);
    }

    /** Audio thread. `betweenReads` runs between the reads (tests use it to
        land a recall exactly there). */
    template <typename BetweenReads> QueuedRecall read (BetweenReads&& betweenReads) const noexcept
    {
        QueuedRecall recall;
        recall.count = countCell.load (std::memory_order_acquire);
        betweenReads();
        recall.slot = slotCell.load (std::memory_order_relaxed);
        betweenReads();
        recall.bars = barsCell.load (std::memory_order_relaxed);
        betweenReads();
        recall.settled = countCell.load (std::memory_order_acquire) == recall.count;
        return recall;
    }

    QueuedRecall read() const noexcept
    {
        return read ([] {});
    }

private:
    std::atomic<int> slotCell{ -1 };
    std::atomic<int> barsCell{ 1 };
    std::atomic<int> countCell{ 0 };
};

/** The audio thread's own recall record, which the player follows: it takes
    the queue's recalls and the gate's slot notes (which switch at once) and
    raises its counter once for each. Only the audio thread writes it, so the
    message thread's cells keep a single writer. */
struct AudioRecall
{
    int slot = -1;
    int bars = 1;
    int count = 0;
    int queueCountSeen = 0;

    /** Takes a recall that the queue published since the last call. */
    template <typename BetweenReads> void take (const RecallQueue& queue, BetweenReads&& betweenReads) noexcept
    {
        const auto queued = queue.read (betweenReads);
        if (!queued.settled || queued.count == queueCountSeen)
            return;
        queueCountSeen = queued.count;
        slot = queued.slot;
        bars = queued.bars;
        ++count;
    }

    void take (const RecallQueue& queue) noexcept
    {
        take (queue, [] {});
    }

    /** A slot note in gate mode: switch at once. */
    void switchNow (int newSlot) noexcept
    {
        slot = newSlot;
        bars = 0;
        ++count;
    }
};
} // namespace tw::core
