/*
 * Builds, prepares and tears down the processor instance, and answers the host's fixed questions
 * about name, programs, buses and tail. The constructor seeds and publishes a first pattern,
 * installs the built-in kit and loads shared interface settings, and it starts the 50 ms ticker
 * last. prepareToPlay and releaseResources raise preparing and wait for running audio callbacks
 * before touching buffers and engines. The destructor stops audio, then the ticker, then the
 * workers, in that order. The effect-order and interface setters store atomically for other
 * threads and persist under the message lock.
 */
#include "core/TickwrenAudioProcessor.h"

#include "core/ParameterLayout.h"
#include "pattern/RollAndMutate.h"

#include <cmath>
#include <thread>

// This stays null until the plug-in entry sets it. createEditor then falls back to a generic
// editor.
TickwrenAudioProcessor::EditorFactory TickwrenAudioProcessor::editorFactory = nullptr;

namespace
{
uint32_t wallClockMilliseconds()
{
    // The 64-bit millisecond time is truncated to its low 32 bits. The value only seeds
    // randomness, so wrapping does no harm.
    return (uint32_t)juce::Time::currentTimeMillis();
}
} // namespace

TickwrenAudioProcessor::BusesProperties TickwrenAudioProcessor::makeBusesProperties()
{
    return BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

TickwrenAudioProcessor::TickwrenAudioProcessor()
    : juce::AudioProcessor (makeBusesProperties()),
      parameters (*this, nullptr, "Tickwren", tw::core::createParameterLayout()),
      fxOrderWord (FxOrder::pack (FxOrder::getDefault())), workerPool (juce::SystemStats::getNumCpus()),
      undoHistoryOwner (makeUndoHistory()), undoHistory (*undoHistoryOwner)
{
    // The lock is held for the whole construction. A tick or host call arriving early on another
    // thread waits until every member is set up.
    const juce::ScopedLock sl (messageLock);

    parameterTable.bind (parameters);
    smoothSnareValue = parameters.getRawParameterValue ("smoothSnare");
    formatManager.registerBasicFormats();

    // The first pattern: the wall clock mixed with this object's address, so
    // two instances made in the same millisecond still differ.
    randomState = tw::core::initialRandomState (wallClockMilliseconds(),
                                                (uint32_t)(reinterpret_cast<uintptr_t> (this) & 0xffffffffu));
    Pattern first;
    tw::core::rollPattern (first, randomState);
    // The same pattern goes to the audio-side cell and to the roll history, so both start from one
    // pattern.
    patternCell.write (first);
    pushPatternHistory (first);

    sampleSettings.resize (3);
    installPool (SamplePool::createBuiltInKit());
    publishSlots();

    uiSettings = tw::core::acquireUiSettings();
    editorScale.store (tw::core::readEditorScale (*uiSettings));
    tw::core::verticalDragFlag.store (uiSettings->getBoolValue ("verticalDrag", false));
    tw::core::tooltipsFlag.store (uiSettings->getBoolValue ("tooltips", true));

    // The ticker is started last, so the first tick never sees a half-built processor.
    ticker.start (50, [this] { timerCallback(); });
}

TickwrenAudioProcessor::~TickwrenAudioProcessor()
{
    // Raised first: timerCallback and updateLatency return at once from now on, and a later
    // prepare leaves preparing raised.
    shuttingDown.store (true);
    waitForAudioCallbacks();

    // Waits for a tick running on the wrapper's message thread and disables
    // any later one, whichever thread the host destroys us from.
    ticker.stop();

    const juce::ScopedLock sl (messageLock);
    pitchFollow.cancel();
    // Running jobs are asked to stop, and the call waits up to 10000 ms for them. pitchFollow is
    // cancelled first because it renders on this pool.
    workerPool.removeAllJobs (true, 10000);

    if (uiSettings != nullptr)
        uiSettings->saveIfNeeded();
    uiSettings.reset();
}

//==============================================================================
const juce::String TickwrenAudioProcessor::getName() const
{
    return "Skitterly";
}
double TickwrenAudioProcessor::getTailLengthSeconds() const
{
    // The host is told about a fixed one-second tail after input stops.
    return 1.0;
}
bool TickwrenAudioProcessor::acceptsMidi() const
{
    return true;
}
bool TickwrenAudioProcessor::producesMidi() const
{
    return true;
}
bool TickwrenAudioProcessor::hasEditor() const
{
    return true;
}
int TickwrenAudioProcessor::getNumPrograms()
{
    return 1;
}
int TickwrenAudioProcessor::getCurrentProgram()
{
    return 0;
}
void TickwrenAudioProcessor::setCurrentProgram (int) {}
const juce::String TickwrenAudioProcessor::getProgramName (int)
{
    // Hosts and validators expect every listed program to have a name.
    return "Default";
}
void TickwrenAudioProcessor::changeProgramName (int, const juce::String&) {}

juce::AudioProcessorEditor* TickwrenAudioProcessor::createEditor()
{
    if (editorFactory != nullptr)
        return editorFactory (*this);
    return new juce::GenericAudioProcessorEditor (*this);
}

// Mono or stereo output only. An input bus is accepted only while it is disabled.
bool TickwrenAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    if (layouts.inputBuses.size() > 0 && !layouts.getMainInputChannelSet().isDisabled())
        return false;

    return true;
}

//==============================================================================
bool TickwrenAudioProcessor::waitForAudioCallbacks()
{
    // This waits at most about 500 ms. The result is false if callbacks are still running then,
    // and the callers in this file do not check it.
    for (int round = 0; round < 500 && callbacksInFlight.load() > 0; ++round)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    return callbacksInFlight.load() == 0;
}

void TickwrenAudioProcessor::prepareToPlay (double hostSampleRate, int maximumBlockSize)
{
    const juce::ScopedLock sl (messageLock);

    preparing.store (true);
    waitForAudioCallbacks();

    // A negative block size is stored as 0. The snare buffers are at least 512 frames long: a
    // block of 256 gives 512, and one of 2048 gives 2048.
    preparedFrames.store (std::max (0, maximumBlockSize));
    const int frames = std::max (512, maximumBlockSize);
    for (auto& b : snareBuffers)
        b.assign ((size_t)frames, 0.0f);
    for (auto& d : snareDelay)
        d.assign (257, 0.0f);
    snareDelayPos = 0;

    // A rate of 0 or less falls back to 44100 for the player and for the rate reported to the
    // editor.
    sampleRate = hostSampleRate > 0.0 ? hostSampleRate : 44100.0;
    preparedSampleRate.store (sampleRate);

    player.prepare (sampleRate);
    previewBank.prepare (hostSampleRate);

    effects.prepare (hostSampleRate, parameterTable.read (tw::core::parameterTableSlotOf ("output")));

    fallbackSnare.build (hostSampleRate);
    snareSource = nullptr;

    // Each handover cell is marked as not yet seen, so the first block after this prepare takes
    // the current pattern, map, slots and capture again.
    captureCell.resetSeenVersion();
    // The keys are 0 to 3, so -1 forces updateLatency to recompute and report the latency for the
    // new rate.
    latencyKey = -1;
    updateLatency();
    pools.forgetAudioPool();
    sampleMapCell.resetSeenVersion();
    patternCell.resetSeenVersion();
    slotBankCell.resetSeenVersion();
    recallValuesActive = false;
    lastSmootherFlags = 0;
    lastSnaresSeparate = false;
    // The player's auto-mutation sequence is not restarted here: a host that
    // prepares again continues it.

    preparing.store (shuttingDown.load());
}

void TickwrenAudioProcessor::releaseResources()
{
    const juce::ScopedLock sl (messageLock);
    // preparing stays raised until the next prepareToPlay lowers it.
    preparing.store (true);
    waitForAudioCallbacks();
}

//==============================================================================
void TickwrenAudioProcessor::setFxOrder (const FxOrder& order)
{
    const juce::ScopedLock sl (messageLock);
    // An invalid order is ignored. Otherwise the packed word serves the audio thread and the text
    // property goes into the host's saved state.
    if (!FxOrder::isValid (order))
        return;

    fxOrderWord.exchange (FxOrder::pack (order));
    parameters.state.setProperty ("fxOrder", FxOrder::toText (order), nullptr);
}

FxOrder TickwrenAudioProcessor::getFxOrder() const noexcept
{
    return FxOrder::unpack (fxOrderWord.load());
}

void TickwrenAudioProcessor::setTooltipsShown (bool on)
{
    const juce::ScopedLock sl (messageLock);
    tw::core::tooltipsFlag.store (on);
    if (uiSettings != nullptr)
    {
        uiSettings->setValue ("tooltips", on);
        // The file is saved at once, so other instances that share the settings file see the
        // change.
        uiSettings->saveIfNeeded();
    }
}

void TickwrenAudioProcessor::setVerticalDrag (bool on)
{
    const juce::ScopedLock sl (messageLock);
    tw::core::verticalDragFlag.store (on);
    if (uiSettings != nullptr)
    {
        uiSettings->setValue ("verticalDrag", on);
        uiSettings->saveIfNeeded();
    }
}

void TickwrenAudioProcessor::setEditorScale (float scale)
{
    const juce::ScopedLock sl (messageLock);
    const float clamped = tw::core::clampEditorScale (scale);
    editorScale.store (clamped);
    if (uiSettings != nullptr)
        uiSettings->setValue ("scale", (double)clamped);
}
