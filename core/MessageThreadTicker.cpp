#include "core/MessageThreadTicker.h"

namespace tw::core
{
void MessageThreadTicker::start (int intervalMs, std::function<void()> callback)
{
    stop();
    shared = std::make_shared<Shared>();
    shared->callback = std::move (callback);
    ticker = new Ticker (shared);
    ticker->startTimer (intervalMs);
}

void MessageThreadTicker::stop()
{
    if (ticker == nullptr)
        return;

    {
        // Waits for a callback that is running right now.
        const std::lock_guard<std::mutex> guard (shared->lock);
        shared->callback = nullptr;
    }

    auto* toDelete = ticker;
    ticker = nullptr;
    toDelete->stopTimer();

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
    {
        delete toDelete;
        return;
    }

    // A callback JUCE has already picked still finds a live (and disabled)
    // timer: the object goes away on the message thread, after it.
    if (!juce::MessageManager::callAsync ([toDelete] { delete toDelete; }))
        delete toDelete;
}
} // namespace tw::core
