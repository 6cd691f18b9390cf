#pragma once

#include <atomic>
#include <thread>

namespace tw::core
{
/** The lock that guards a record handed from the message thread to the audio
    thread. The message side may wait (briefly, then yielding); the audio side
    only ever makes one attempt and carries on without the record when it fails,
    so the audio thread can never be blocked by the message thread. */
class HandoverLock
{
public:
    /** Message thread: one attempt, 20 more, then yield between attempts. */
    void enter() noexcept
    {
        for (int attempt = 0; attempt < 21; ++attempt)
            if (tryEnter())
                return;

        while (!tryEnter())
            std::this_thread::yield();
    }

    /** Either thread: exactly one compare-and-swap. */
    bool tryEnter() noexcept
    {
        int expected = 0;
        return held.compare_exchange_strong (expected, 1);
    }

    void exit() noexcept { held.exchange (0); }

private:
    std::atomic<int> held{ 0 };
};

/** Scoped message-side holder of a HandoverLock. */
class ScopedHandoverLock
{
public:
    explicit ScopedHandoverLock (HandoverLock& l) noexcept : lock (l) { lock.enter(); }
    ~ScopedHandoverLock() { lock.exit(); }
    ScopedHandoverLock (const ScopedHandoverLock&) = delete;
    ScopedHandoverLock& operator= (const ScopedHandoverLock&) = delete;

private:
    HandoverLock& lock;
};
} // namespace tw::core
