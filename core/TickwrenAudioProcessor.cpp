#include "core/TickwrenAudioProcessor.h"

#include "core/ParameterLayout.h"

#include <cmath>
#include <thread>

TickwrenAudioProcessor::EditorFactory TickwrenAudioProcessor::editorFactory = nullptr;

namespace
{
/** Flushes denormals for the block and restores the caller's mode afterwards. */
struct ScopedDenormalsOff
{
    juce::ScopedNoDenormals noDenormals;
};

float parameterValue (juce::AudioProcessorValueTreeState& parameters, const char* id, float fallback)
{
    if (auto* value = parameters.getRawParameterValue (id))
        return value->load();
    return fallback;
}
} // namespace

TickwrenAudioProcessor::BusesProperties TickwrenAudioProcessor::makeBusesProperties()
{
    return BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

TickwrenAudioProcessor::TickwrenAudioProcessor()
    : juce::AudioProcessor (makeBusesProperties()),
      parameters (*this, nullptr, "Tickwren", tw::core::createParameterLayout()),
      fxOrderWord (FxOrder::pack (FxOrder::getDefault())),
      workerPool (juce::SystemStats::getNumCpus())
{
    const juce::ScopedLock sl (messageLock);

    uiSettings = tw::core::acquireUiSettings();
    editorScale = tw::core::readEditorScale (*uiSettings);
    tw::core::verticalDragFlag.store (uiSettings->getBoolValue ("verticalDrag", false));
    tw::core::tooltipsFlag.store (uiSettings->getBoolValue ("tooltips", true));

    startTimer (50);
}

TickwrenAudioProcessor::~TickwrenAudioProcessor()
{
    shuttingDown.store (true);
    waitForAudioCallbacks();
    stopTimer();

    // A timer tick that started before stopTimer may still be running on the
    // wrapper's message thread: wait for it before anything is freed.
    const juce::ScopedLock sl (messageLock);
    workerPool.removeAllJobs (true, 10000);

    if (uiSettings != nullptr)
        uiSettings->saveIfNeeded();
    uiSettings.reset();
}

//==============================================================================
const juce::String TickwrenAudioProcessor::getName() const { return "Skitterly"; }
double TickwrenAudioProcessor::getTailLengthSeconds() const { return 1.0; }
bool TickwrenAudioProcessor::acceptsMidi() const { return true; }
bool TickwrenAudioProcessor::producesMidi() const { return true; }
bool TickwrenAudioProcessor::hasEditor() const { return true; }
int TickwrenAudioProcessor::getNumPrograms() { return 1; }
int TickwrenAudioProcessor::getCurrentProgram() { return 0; }
void TickwrenAudioProcessor::setCurrentProgram (int) {}
const juce::String TickwrenAudioProcessor::getProgramName (int) { return {}; }
void TickwrenAudioProcessor::changeProgramName (int, const juce::String&) {}

juce::AudioProcessorEditor* TickwrenAudioProcessor::createEditor()
{
    if (editorFactory != nullptr)
        return editorFactory (*this);
    return new juce::GenericAudioProcessorEditor (*this);
}

bool TickwrenAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    if (layouts.inputBuses.size() > 0 && ! layouts.getMainInputChannelSet().isDisabled())
        return false;

    return true;
}

//==============================================================================
bool TickwrenAudioProcessor::waitForAudioCallbacks()
{
    for (int round = 0; round < 500 && callbacksInFlight.load() > 0; ++round)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    return callbacksInFlight.load() == 0;
}

void TickwrenAudioProcessor::prepareToPlay (double hostSampleRate, int maximumBlockSize)
{
    const juce::ScopedLock sl (messageLock);
    juce::ignoreUnused (maximumBlockSize);

    preparing.store (true);
    waitForAudioCallbacks();

    sampleRate = hostSampleRate > 0.0 ? hostSampleRate : 44100.0;
    lookaheadSamples = std::max (1, (int) std::lround (sampleRate * 0.0015));

    latencyKey = -1;
    updateLatency();

    preparing.store (shuttingDown.load());
}

void TickwrenAudioProcessor::releaseResources()
{
    const juce::ScopedLock sl (messageLock);
    preparing.store (true);
    waitForAudioCallbacks();
}

void TickwrenAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    callbacksInFlight.fetch_add (1);

    if (shuttingDown.load() || preparing.load())
    {
        if (! buffer.hasBeenCleared())
            buffer.clear();
        midi.clear();
        callbacksInFlight.fetch_sub (1);
        return;
    }

    {
        const ScopedDenormalsOff denormalsOff;

        midi.clear();

        if (! buffer.hasBeenCleared())
            buffer.clear();
    }

    callbacksInFlight.fetch_sub (1);
}

//==============================================================================
void TickwrenAudioProcessor::updateLatency()
{
    if (shuttingDown.load())
        return;

    const bool limiterOn = parameterValue (parameters, "limiterOn", 1.0f) > 0.5f;
    const bool resonance = parameterValue (parameters, "hfSmooth", 0.0f) > 0.0f
                           && parameterValue (parameters, "smoothResonance", 0.0f) > 0.5f;
    const int key = (limiterOn ? 1 : 0) + (resonance ? 2 : 0);
    if (key == latencyKey)
        return;

    latencyKey = key;
    const int latency = (resonance ? 256 : 0) + (limiterOn ? lookaheadSamples : 0);
    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

void TickwrenAudioProcessor::timerCallback()
{
    const juce::ScopedLock sl (messageLock);
    if (shuttingDown.load())
        return;

    updateLatency();
    ++timerTicks;
}

//==============================================================================
void TickwrenAudioProcessor::setFxOrder (const FxOrder& order)
{
    if (! FxOrder::isValid (order))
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
    tw::core::tooltipsFlag.store (on);
    if (uiSettings != nullptr)
    {
        uiSettings->setValue ("tooltips", on);
        uiSettings->saveIfNeeded();
    }
}

void TickwrenAudioProcessor::setVerticalDrag (bool on)
{
    tw::core::verticalDragFlag.store (on);
    if (uiSettings != nullptr)
    {
        uiSettings->setValue ("verticalDrag", on);
        uiSettings->saveIfNeeded();
    }
}

void TickwrenAudioProcessor::setEditorScale (float scale)
{
    editorScale = tw::core::clampEditorScale (scale);
    if (uiSettings != nullptr)
        uiSettings->setValue ("scale", (double) editorScale);
}

//==============================================================================
void TickwrenAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock sl (messageLock);
    auto state = parameters.copyState();
    state.setProperty ("editorScale", editorScale, nullptr);
    state.setProperty ("fxOrder", FxOrder::toText (getFxOrder()), nullptr);
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void TickwrenAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::ScopedLock sl (messageLock);
    auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    const auto order = FxOrder::fromText (tree.getProperty ("fxOrder").toString());
    parameters.replaceState (tree);
    fxOrderWord.exchange (FxOrder::pack (order));
}
