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

/** Runs the message loop (this must be the message thread) until `condition`
    holds or `boundMs` have passed; returns whether it held. */
template <typename Condition>
bool pumpUntil (Condition&& condition, int boundMs = waitBoundMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + boundMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return condition();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

/** Runs the message loop until every message posted before this call (and so
    every result handed on with callAsync) has been delivered. */
inline bool pumpPosted (int boundMs = waitBoundMs)
{
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { delivered->store (true); });
    return pumpUntil ([&] { return delivered->load(); }, boundMs);
}

/** Off the message thread: polls `condition` until it holds or `boundMs` have
    passed; returns whether it held. */
template <typename Condition>
bool waitUntil (Condition&& condition, int boundMs = waitBoundMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + boundMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return condition();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}
} // namespace tw::test
