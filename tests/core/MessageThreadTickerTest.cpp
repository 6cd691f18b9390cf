#include "core/MessageThreadTicker.h"

#include "PumpUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST (MessageThreadTicker, StoppingFromAnotherThreadNeverLetsACallbackReachItsOwner)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::atomic<bool> done{ false };
    std::atomic<int> lateCallbacks{ 0 };
    std::atomic<int> stopsAsPlanned{ 0 };

    // Every owner's flags outlive the run, so a callback that comes late reads
    // its own owner's "gone", never a newer owner's memory.
    struct Owner
    {
        std::atomic<bool> alive{ true };
        std::atomic<bool> inCallback{ false };
        std::atomic<int> callbacks{ 0 };
        tw::core::MessageThreadTicker ticker;
    };
    std::vector<std::unique_ptr<Owner>> owners;

    // Owners start and stop their tickers on a thread of their own, as a host
    // creates and destroys plug-ins while the message loop runs elsewhere. Every other
    // owner is stopped while its callback runs; the rest once it has run, at
    // a moment that varies against the 1 ms period, so stops also meet
    // callbacks about to start and just finished. Each waits for its ticker
    // however long a busy machine takes to run it.
    std::thread host (
        [&]
        {
            for (int i = 0; i < 100; ++i)
            {
                auto& owner = owners.emplace_back (std::make_unique<Owner>());
                auto* raw = owner.get();
                owner->ticker.start (1,
                                     [raw, &lateCallbacks]
                                     {
                                         raw->inCallback.store (true);
                                         raw->callbacks.fetch_add (1);
                                         std::this_thread::sleep_for (std::chrono::milliseconds (2));
                                         if (!raw->alive.load())
                                             lateCallbacks.fetch_add (1);
                                         raw->inCallback.store (false);
                                     });
                const bool whileRunning = i % 2 == 0;
                const bool ready = whileRunning ? tw::test::waitUntil ([raw] { return raw->inCallback.load(); })
                                                : tw::test::waitUntil ([raw] { return raw->callbacks.load() > 0; });
                if (!whileRunning)
                    std::this_thread::sleep_for (std::chrono::microseconds (250 * (i % 8)));
                owner->ticker.stop();
                owner->alive.store (false);
                if (!ready)
                    break; // timers do not run at all: no use waiting for the rest
                stopsAsPlanned.fetch_add (1);
            }
            done.store (true);
        });

    while (!done.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    host.join();
    tw::test::pumpPosted(); // the stopped tickers' timers are deleted here

    EXPECT_EQ (stopsAsPlanned.load(), 100) << "every ticker ran before it was stopped";
    EXPECT_EQ (lateCallbacks.load(), 0);
}
