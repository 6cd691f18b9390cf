#include "core/MessageThreadTicker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST (MessageThreadTicker, StoppingFromAnotherThreadNeverLetsACallbackReachItsOwner)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::atomic<bool> done{ false };
    std::atomic<int> lateCallbacks{ 0 };
    std::atomic<int> callbacks{ 0 };

    // Owners come and go on a thread of their own, as a host creates and
    // destroys plug-ins while the message loop runs elsewhere.
    std::thread host (
        [&]
        {
            for (int i = 0; i < 100; ++i)
            {
                struct Owner
                {
                    std::atomic<bool> alive{ true };
                    tw::core::MessageThreadTicker ticker;
                };
                auto owner = std::make_unique<Owner>();
                auto* raw = owner.get();
                owner->ticker.start (1,
                                     [raw, &lateCallbacks, &callbacks]
                                     {
                                         callbacks.fetch_add (1);
                                         if (!raw->alive.load())
                                             lateCallbacks.fetch_add (1);
                                     });
                std::this_thread::sleep_for (std::chrono::milliseconds (3));
                owner->ticker.stop();
                owner->alive.store (false);
            }
            done.store (true);
        });

    while (!done.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    host.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_GT (callbacks.load(), 0);
    EXPECT_EQ (lateCallbacks.load(), 0);
}
