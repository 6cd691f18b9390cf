#include "ui/pages/samples/SamplesPoolGesture.h"

#include "core/TickwrenAudioProcessor.h"
#include "samples/SamplePool.h"

std::vector<SamplesPoolGesture::SampleIdentity> SamplesPoolGesture::samplesInUse() const
{
    std::vector<SampleIdentity> identities;
    if (const auto* pool = processor.getPool())
    {
        identities.reserve (pool->samples.size());
        // What a remade pool keeps of each sample: its name, where it came
        // from and the audio it was made from.
        for (const auto& sample : pool->samples)
            identities.push_back ({ sample->name, sample->group, sample->source.getNumSamples(), sample->rate });
    }
    return identities;
}

void SamplesPoolGesture::begin()
{
    // A host may restore its state from its own thread: one consistent look.
    const juce::ScopedLock sl (processor.getMessageLock());
    stamp = processor.getPoolStamp();
    restoreCount = processor.getPoolRestoreCount();
    samples = samplesInUse();
    settings = processor.getSampleSettings();
    state = State::holding;
}

bool SamplesPoolGesture::holds()
{
    if (state != State::holding)
        return false;

    const juce::ScopedLock sl (processor.getMessageLock());
    const int now = processor.getPoolStamp();
    if (now == stamp)
        return true;

    // The stamp moves for every new pool. The same samples with the same
    // settings, and no settings put back by undo, are the drag's own pool
    // remade by the processor.
    if (processor.getPoolRestoreCount() == restoreCount && processor.getSampleSettings() == settings
        && samplesInUse() == samples)
    {
        stamp = now;
        return true;
    }
    state = State::broken;
    return false;
}

void SamplesPoolGesture::wrote()
{
    if (state != State::holding)
        return;
    const juce::ScopedLock sl (processor.getMessageLock());
    settings = processor.getSampleSettings();
}
