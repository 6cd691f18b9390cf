#include "core/RecallQueue.h"

#include <gtest/gtest.h>

using tw::core::AudioRecall;
using tw::core::RecallQueue;

namespace
{
/** What the player does with the audio record: a new count queues its slot. */
struct PlayerModel
{
    int lastCount = 0;
    int queuedSlot = -1;
    int queuedBars = -1;

    void follow (const AudioRecall& recall)
    {
        if (recall.count == lastCount)
            return;
        lastCount = recall.count;
        queuedSlot = recall.slot;
        queuedBars = recall.bars;
    }
};
} // namespace

TEST (RecallQueue, ARecallLandingBetweenTheReadsIsPlayedNotLost)
{
    // The message thread recalls slot 7 (two bars) while the audio thread is
    // in the middle of reading the queue, at each place a recall can land.
    struct Case
    {
        const char* name;
        int landsAfterRead; // after the first (0), second (1) or third (2) read
        bool earlierRecallSeen; // slot 3 was recalled before and already taken
    };
    const Case cases[] = {
        { "after the first read, earlier recall taken", 0, true },
        { "after the second read, earlier recall taken", 1, true },
        { "after the first read, earlier recall still waiting", 0, false },
        { "after the second read, earlier recall still waiting", 1, false },
        { "after the third read, earlier recall taken", 2, true },
        { "after the third read, earlier recall still waiting", 2, false },
    };

    for (const auto& c : cases)
    {
        RecallQueue queue;
        AudioRecall audio;
        PlayerModel player;

        queue.post (3, 1);
        if (c.earlierRecallSeen)
        {
            audio.take (queue);
            player.follow (audio);
            ASSERT_EQ (player.queuedSlot, 3);
        }

        int reads = 0;
        audio.take (queue,
                    [&]
                    {
                        if (reads++ == c.landsAfterRead)
                            queue.post (7, 2);
                    });
        player.follow (audio);
        // Whatever that block saw, it never mixed the two recalls.
        if (player.queuedSlot == 3)
        {
            EXPECT_EQ (player.queuedBars, 1) << c.name;
        }
        else if (player.queuedSlot == 7)
        {
            EXPECT_EQ (player.queuedBars, 2) << c.name;
        }

        audio.take (queue); // the next block
        player.follow (audio);
        EXPECT_EQ (player.queuedSlot, 7) << c.name;
        EXPECT_EQ (player.queuedBars, 2) << c.name;

        audio.take (queue); // nothing new: the player keeps it
        player.follow (audio);
        EXPECT_EQ (player.queuedSlot, 7) << c.name;
    }
}

TEST (RecallQueue, GateSlotNotesAndQueuedRecallsFollowOneAnother)
{
    RecallQueue queue;
    AudioRecall audio;
    PlayerModel player;

    queue.post (2, 1);
    audio.take (queue);
    player.follow (audio);
    EXPECT_EQ (player.queuedSlot, 2);

    audio.switchNow (5); // a slot note in gate mode, later in the same block
    player.follow (audio);
    EXPECT_EQ (player.queuedSlot, 5);
    EXPECT_EQ (player.queuedBars, 0);

    audio.take (queue); // the queue's old recall is not taken again
    player.follow (audio);
    EXPECT_EQ (player.queuedSlot, 5);

    queue.post (2, 2); // the same slot recalled again still counts
    audio.take (queue);
    player.follow (audio);
    EXPECT_EQ (player.queuedSlot, 2);
    EXPECT_EQ (player.queuedBars, 2);
}
