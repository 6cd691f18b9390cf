#pragma once

class TickwrenAudioProcessor;

namespace tw::ui
{
/** What the main view tells of the sample pool: whether the built-in kit
    plays, and how many samples of the user's are loaded. */
struct PoolSummary
{
    bool builtIn = true;
    int count = 0;
};

/** Read under the processor's message lock: a host restoring the state from
    a thread of its own installs a new pool meanwhile. */
PoolSummary readPoolSummary (TickwrenAudioProcessor& processor);
} // namespace tw::ui
