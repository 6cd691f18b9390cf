// The sample pool on the message thread: installing pools and publishing the
// playback map the audio thread plays from.

#include "core/TickwrenAudioProcessor.h"

#include "core/ParameterIds.h"
#include "samples/SampleMapBuilder.h"

namespace
{
constexpr int autoLevelSlot = tw::core::parameterTableSlotOf ("autoLevel");
constexpr int maxTamingSlot = tw::core::parameterTableSlotOf ("maxTaming");
constexpr int keySlot = tw::core::parameterTableSlotOf ("key");
constexpr int scaleSlot = tw::core::parameterTableSlotOf ("scale");
constexpr int autoTuneSlot = tw::core::parameterTableSlotOf ("autoTune");
static_assert (autoLevelSlot >= 0 && maxTamingSlot >= 0 && keySlot >= 0 && scaleSlot >= 0 && autoTuneSlot >= 0);
} // namespace

void TickwrenAudioProcessor::installPool (std::unique_ptr<SamplePool> pool)
{
    pools.install (std::move (pool));
    rebuildSampleMap();
}

std::array<float, 5> TickwrenAudioProcessor::readMapParameters() const noexcept
{
    return { parameterTable.read (autoLevelSlot), parameterTable.read (maxTamingSlot), parameterTable.read (keySlot),
             parameterTable.read (scaleSlot), parameterTable.read (autoTuneSlot) };
}

bool TickwrenAudioProcessor::mapParametersChanged() const noexcept
{
    const auto now = readMapParameters();
    for (size_t i = 0; i < now.size(); ++i)
        if (! (now[i] == mapParametersUsed[i])) // a NaN on either side counts as a change
            return true;
    return false;
}

void TickwrenAudioProcessor::rebuildSampleMap()
{
    mapParametersUsed = readMapParameters();
    const auto& v = mapParametersUsed;
    const auto parametersForMap = tw::core::SampleMapParameters::fromRaw (v[0], v[1], v[2], v[3], v[4]);

    if (mapScratch == nullptr)
        mapScratch = std::make_unique<SampleMap>();
    *mapScratch = SampleMap {};

    tw::core::SampleProcessingRequest request;
    tw::core::buildSampleMap (pools.getCurrent(), sampleSettings, parametersForMap, sampleAnalysis, *mapScratch, request);
    pedalSample = mapScratch->pedal;
    sampleMapCell.write (*mapScratch);

    // Audio that depends on the settings (taming, clip, cuts) is remade as a
    // new pool a little later, once the settings have rested.
    if (request.requested)
    {
        pendingProcessing = std::move (request);
        processingPendingSince = juce::Time::getMillisecondCounter();
        processingPending = true;
    }
}

void TickwrenAudioProcessor::refreshProcessedAudio()
{
    if (! processingPending || juce::Time::getMillisecondCounter() - processingPendingSince <= 300)
        return;

    processingPending = false;
    if (const auto* pool = pools.getCurrent())
        installPool (pool->processedCopy (pendingProcessing.tameDb, pendingProcessing.filters));
}

SampleInputs TickwrenAudioProcessor::messageSideSampleInputs() const noexcept
{
    SampleInputs inputs;
    if (mapScratch == nullptr)
        return inputs;

    // What the step views need: the picks, without the playback table.
    inputs.sampleCount = mapScratch->count;
    inputs.picks = mapScratch->picks;
    inputs.mainOpen = mapScratch->mainOpen;
    inputs.firstSnare = mapScratch->firstSnare;
    inputs.snares = mapScratch->snares;
    inputs.snareCount = mapScratch->snareCount;
    return inputs;
}
