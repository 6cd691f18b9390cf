// The sample pool on the message thread: installing pools and publishing the
// playback map the audio thread plays from.

#include "core/TickwrenAudioProcessor.h"

#include "core/DataFolder.h"
#include "core/ParameterBorders.h"
#include "core/ParameterIds.h"
#include "samples/SampleMapBuilder.h"
#include "samples/slicer/LoopSlicer.h"

namespace
{
// Slots are resolved at compile time. The static_assert stops the build if any of these ids has no
// slot, which shows up as a negative index.
constexpr int autoLevelSlot = tw::core::parameterTableSlotOf ("autoLevel");
constexpr int maxTamingSlot = tw::core::parameterTableSlotOf ("maxTaming");
constexpr int keySlot = tw::core::parameterTableSlotOf ("key");
constexpr int scaleSlot = tw::core::parameterTableSlotOf ("scale");
constexpr int autoTuneSlot = tw::core::parameterTableSlotOf ("autoTune");
static_assert (autoLevelSlot >= 0 && maxTamingSlot >= 0 && keySlot >= 0 && scaleSlot >= 0 && autoTuneSlot >= 0);
} // namespace

void TickwrenAudioProcessor::installPool (std::unique_ptr<SamplePool> pool)
{
    const juce::ScopedLock sl (messageLock);
    if (pool == nullptr)
        return;
    pools.install (std::move (pool));
    rebuildSampleMap();
}

// The order is autoLevel, maxTaming, key, scale, autoTune. It must match the fromRaw arguments in
// rebuildSampleMap and the snapshot in mapParametersUsed.
std::array<float, 5> TickwrenAudioProcessor::readMapParameters() const noexcept
{
    return { parameterTable.read (autoLevelSlot), parameterTable.read (maxTamingSlot), parameterTable.read (keySlot),
             parameterTable.read (scaleSlot), parameterTable.read (autoTuneSlot) };
}

// Compares the current values with the snapshot taken by the last rebuildSampleMap. Any
// difference, including a NaN, means the map is stale.
bool TickwrenAudioProcessor::mapParametersChanged() const noexcept
{
    const auto now = readMapParameters();
    for (size_t i = 0; i < now.size(); ++i)
        if (!(now[i] == mapParametersUsed[i])) // a NaN on either side counts as a change
            return true;
    return false;
}

void TickwrenAudioProcessor::rebuildSampleMap()
{
    const juce::ScopedLock sl (messageLock);
    // The snapshot is taken before building, so mapParametersChanged reports false until one of
    // these five values moves again.
    mapParametersUsed = readMapParameters();
    const auto& v = mapParametersUsed;
    const auto parametersForMap = tw::core::SampleMapParameters::fromRaw (v[0], v[1], v[2], v[3], v[4]);

    // The scratch map is allocated once and then reset to a default SampleMap on every rebuild, so
    // nothing from the previous build survives. messageSideSampleInputs and
    // messageSidePlaybackSettings also read it.
    if (mapScratch == nullptr)
        mapScratch = std::make_unique<SampleMap>();
    *mapScratch = SampleMap{};

    tw::core::SampleProcessingRequest request;
    tw::core::buildSampleMap (pools.getCurrent(), sampleSettings, parametersForMap, sampleAnalysis, *mapScratch,
                              request);
    pedalSample = mapScratch->pedal;
    // The audio thread gets the map through sampleMapCell. mapScratch stays behind as the message
    // side's own copy.
    sampleMapCell.write (*mapScratch);

    // Audio that depends on the settings (taming, clip, cuts) is remade as a
    // new pool a little later, once the settings have rested.
    if (request.requested)
    {
        // Each new request replaces any earlier one and restarts the wait, so rapid setting
        // changes keep pushing the reprocessing back.
        pendingProcessing = std::move (request);
        processingPendingSince = juce::Time::getMillisecondCounter();
        processingPending = true;
    }
}

void TickwrenAudioProcessor::refreshProcessedAudio()
{
    const juce::ScopedLock sl (messageLock);
    // Needs to be called again and again. It acts only when work is pending and more than 300 ms
    // have passed since the last request: with a request at 1000 ms, a call at 1250 returns and a
    // call at 1301 proceeds.
    if (!processingPending || juce::Time::getMillisecondCounter() - processingPendingSince <= 300)
        return;

    // The flag is cleared before installPool. If the rebuild inside installPool raises a new
    // request, it starts a fresh wait instead of being wiped.
    processingPending = false;
    if (const auto* pool = pools.getCurrent())
        installPool (pool->processedCopy (pendingProcessing.tameDb, pendingProcessing.filters));
}

const SampleAnalysis& TickwrenAudioProcessor::getSampleAnalysis (int index) const noexcept
{
    // Any index out of range, negative ones included, gets a reference to this shared
    // default-constructed analysis.
    static const SampleAnalysis none{};
    return index >= 0 && index < (int)sampleAnalysis.size() ? sampleAnalysis[(size_t)index] : none;
}

SampleInputs TickwrenAudioProcessor::messageSideSampleInputs() const noexcept
{
    SampleInputs inputs;
    // Before the first rebuildSampleMap there is no scratch map, so default inputs come back.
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

// ---- editing the pool ------------------------------------------------------------------

namespace
{
constexpr int emptyPoolSlot = tw::core::parameterTableSlotOf ("emptyPool");
constexpr int pitchSlot = tw::core::parameterTableSlotOf ("pitch");
constexpr int pitchModeSlot = tw::core::parameterTableSlotOf ("pitchMode");
constexpr int openFollowsSlot = tw::core::parameterTableSlotOf ("openFollowsPitch");
constexpr int snareFollowsSlot = tw::core::parameterTableSlotOf ("snareFollowsPitch");
static_assert (emptyPoolSlot >= 0 && pitchSlot >= 0 && pitchModeSlot >= 0 && openFollowsSlot >= 0 &&
               snareFollowsSlot >= 0);
} // namespace

bool TickwrenAudioProcessor::emptyPoolAllowed() const noexcept
{
    return tw::core::isSwitchOn (parameterTable.read (emptyPoolSlot));
}

// Takes no lock itself; every caller already holds messageLock.
bool TickwrenAudioProcessor::applyPoolEdit (tw::core::PoolEdit edit, bool byUser)
{
    // A null pool means the edit changed nothing: no new pool, no voice cut,
    // no undo step.
    if (edit.pool == nullptr)
        return false;

    undoHistory.notePoolChange (byUser);
    // The settings are replaced before installPool because its rebuildSampleMap reads
    // sampleSettings. Clearing processingPending drops a request made for the old pool's settings.
    sampleSettings = std::move (edit.settings);
    processingPending = false;
    installPool (std::move (edit.pool));
    if (byUser)
        stampUserEdit();
    return true;
}

juce::StringArray TickwrenAudioProcessor::addSampleFiles (const juce::StringArray& paths, bool append, int section,
                                                          bool replaceAll)
{
    const juce::ScopedLock sl (messageLock);
    // The add mode is chosen from the current pool and the two flags. The messages are copied out
    // before the edit is moved into applyPoolEdit.
    auto edit = tw::core::addSampleFiles (getPool(), sampleSettings, paths, formatManager,
                                          tw::core::chooseAddMode (getPool(), append, replaceAll), section);
    auto messages = edit.messages;
    applyPoolEdit (std::move (edit), true);
    return messages;
}

void TickwrenAudioProcessor::removeSamples (const std::vector<int>& indices)
{
    const juce::ScopedLock sl (messageLock);
    if (const auto* pool = getPool())
        applyPoolEdit (tw::core::removeSamples (*pool, sampleSettings, indices, emptyPoolAllowed()), true);
}

void TickwrenAudioProcessor::clearPool()
{
    const juce::ScopedLock sl (messageLock);
    applyPoolEdit (tw::core::clearedPool (emptyPoolAllowed()), true);
}

void TickwrenAudioProcessor::setSampleRole (int index, int role)
{
    const juce::ScopedLock sl (messageLock);
    // The settings edits below share applySettingsEdit. An empty optional means nothing changed,
    // so nothing happens.
    applySettingsEdit (tw::core::withSampleRole (sampleSettings, index, role));
}

void TickwrenAudioProcessor::setSampleSection (const std::vector<int>& indices, int section)
{
    const juce::ScopedLock sl (messageLock);
    applySettingsEdit (tw::core::withSampleSection (sampleSettings, indices, section));
}

void TickwrenAudioProcessor::storeSampleSettings (const std::vector<std::pair<int, SampleSettings>>& changes)
{
    const juce::ScopedLock sl (messageLock);
    applySettingsEdit (tw::core::withSampleSettings (sampleSettings, changes));
}

void TickwrenAudioProcessor::applySettingsEdit (std::optional<std::vector<SampleSettings>> edited)
{
    // The empty case returns before locking. Otherwise the sample edit is noted and the map
    // rebuilt, with no new pool installed.
    if (!edited.has_value())
        return;
    const juce::ScopedLock sl (messageLock);
    noteSampleEdit();
    sampleSettings = std::move (*edited);
    rebuildSampleMap();
}

juce::String TickwrenAudioProcessor::sliceLoopIntoPool (const juce::File& loop, bool clearFirst)
{
    const juce::ScopedLock sl (messageLock);
    const auto* pool = getPool();
    // A missing pool counts as built-in. With a built-in pool or clearFirst, the slices replace
    // the pool (append false, replaceAll true); otherwise they are appended. Section -1 is passed
    // either way.
    const bool builtIn = pool == nullptr || pool->builtIn;
    const int room = tw::core::getSliceRoom (builtIn, clearFirst, pool != nullptr ? pool->size() : 0);
    const auto result = tw::core::sliceLoopToFiles (loop, formatManager, tw::core::getDataFolder(), room);
    if (result.files.isEmpty())
        return result.message;

    juce::StringArray paths;
    for (const auto& f : result.files)
        paths.add (f.getFullPathName());

    stampUserEdit();
    const auto messages = addSampleFiles (paths, !(clearFirst || builtIn), -1, clearFirst || builtIn);
    // The count reported is the number of sliced files minus the number of messages addSampleFiles
    // returned.
    return tw::core::describeSlicesAdded (result.files.size() - messages.size(), result.loopName);
}

void TickwrenAudioProcessor::updatePitchFollow()
{
    const juce::ScopedLock sl (messageLock);
    // First collects a finished render for the current generation and installs it. The pool and
    // generation are then read again, so poll sees the newly installed pool.
    if (auto rendered = pitchFollow.collect (getPoolGeneration()))
        installPool (std::move (rendered));

    if (const auto* pool = getPool())
    {
        const tw::core::PitchFollowInputs inputs{ parameterTable.read (pitchSlot), parameterTable.read (pitchModeSlot),
                                                  parameterTable.read (openFollowsSlot),
                                                  parameterTable.read (snareFollowsSlot) };
        pitchFollow.poll (pool, getPoolGeneration(), tw::core::wantedPitchFollow (inputs, sampleSettings, pool->size()),
                          juce::Time::getMillisecondCounter());
    }
}
