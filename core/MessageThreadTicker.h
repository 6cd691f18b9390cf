#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <mutex>

namespace tw::core
{
/** A periodic callback on JUCE's message thread that its owner can stop and
    destroy from any thread.

    A juce::Timer must not be destroyed off the message thread: JUCE's timer
    thread may already have picked it and be about to call it. On Linux the
    VST3 wrapper runs the message loop on its own thread while the host
    creates and destroys the plug-in from another, so the processor ticks
    through this instead: stop() waits for a running callback and disables any
    later one, and the underlying timer object is deleted on the message
    thread, after any callback that is already on its way. */
class MessageThreadTicker
{
public:
    MessageThreadTicker() = default;
    ~MessageThreadTicker() { stop(); }

    MessageThreadTicker (const MessageThreadTicker&) = delete;
    MessageThreadTicker& operator= (const MessageThreadTicker&) = delete;

    void start (int intervalMs, std::function<void()> callback);

    /** After this returns no callback runs, now or later. */
    void stop();

private:
    struct Shared
    {
        std::mutex lock;
        std::function<void()> callback;
    };

    struct Ticker : juce::Timer
    {
        explicit Ticker (std::shared_ptr<Shared> s) : shared (std::move (s)) {}
        ~Ticker() override { stopTimer(); }

        void timerCallback() override
        {
            const std::lock_guard<std::mutex> guard (shared->lock);
            if (shared->callback)
                shared->callback();
        }

        std::shared_ptr<Shared> shared;
    };

    std::shared_ptr<Shared> shared;
    Ticker* ticker = nullptr;
};
} // namespace tw::core
