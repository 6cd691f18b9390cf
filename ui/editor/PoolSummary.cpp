#include "ui/editor/PoolSummary.h"

#include "core/TickwrenAudioProcessor.h"

namespace tw::ui
{
PoolSummary readPoolSummary (TickwrenAudioProcessor& processor)
{
    const juce::ScopedLock sl (processor.getMessageLock());
    const auto* pool = processor.getPool();
    if (pool == nullptr || pool->builtIn)
        return {};
    return { false, pool->size() };
}
} // namespace tw::ui
