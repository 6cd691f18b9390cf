#pragma once

// Waiting in tests for what the test checks, never for a length of time: on a
// busy machine (CI on two cores running tests in parallel) a timer may fire
// seconds late and the message loop may not run at all for a while, so a
// test that pumps for a fixed time and then looks fails at random. These wait
// on the condition itself, with a bound generous enough that only a real fault
// reaches it.

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <thread>

namespace tw::test
{
/** The bound every wait uses unless told otherwise. */
constexpr int waitBoundMs = 20000;

/** Checks `condition` until it holds or `boundMs` have passed, doing
    `between` between two checks; returns whether it held. */
template <typename Condition, typename Between>
bool holdsWithin (Condition&& condition, int boundMs, Between&& between)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + boundMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return condition();
        between();
    }
    return true;
}

/** Runs the message loop (this must be the message thread) until `condition`
    holds or `boundMs` have passed; returns whether it held. */
template <typename Condition>
bool pumpUntil (Condition&& condition, int boundMs = waitBoundMs)
{
    return holdsWithin (condition, boundMs, [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (1); });
}

/** Runs the message loop until every message posted before this call has been
    delivered, and what those posted in turn, `hops` deep (a click posts its
    handling, which posts a page's close, ...). */
inline bool pumpPosted (int hops = 3, int boundMs = waitBoundMs)
{
    struct Relay
    {
        static void post (std::shared_ptr<std::atomic<int>> left)
        {
            juce::MessageManager::callAsync ([left] {
                if (left->fetch_sub (1) > 1)
                    post (left);
            });
        }
    };
    auto left = std::make_shared<std::atomic<int>> (juce::jmax (1, hops));
    Relay::post (left);
    return pumpUntil ([&] { return left->load() <= 0; }, boundMs);
}

/** Off the message thread: polls `condition` until it holds or `boundMs` have
    passed; returns whether it held. */
template <typename Condition>
bool waitUntil (Condition&& condition, int boundMs = waitBoundMs)
{
    return holdsWithin (condition, boundMs, [] { std::this_thread::sleep_for (std::chrono::milliseconds (1)); });
}
} // namespace tw::test
