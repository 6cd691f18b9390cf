#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/UiSettings.h"
#include "fx/FxOrder.h"

#include <atomic>
#include <memory>

/** The one object per plug-in instance. The host's wrapper drives it from the
    audio thread (processBlock) and calls everything else on the message thread.
    Every engine, store and request cell is a member; they are created in the
    constructor, prepared in prepareToPlay and freed in the destructor after
    the audio callback, the timer and the worker pool have stopped. */
class TickwrenAudioProcessor : public juce::AudioProcessor,
                               private juce::Timer
{
public:
    TickwrenAudioProcessor();
    ~TickwrenAudioProcessor() override;

    // ---- juce::AudioProcessor ----------------------------------------------------
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // ---- effect order --------------------------------------------------------------
    /** Sets the block order of the effect chain; an invalid order changes nothing. */
    void setFxOrder (const FxOrder& order);
    FxOrder getFxOrder() const noexcept;

    // ---- settings of the user interface -------------------------------------------
    void setTooltipsShown (bool on);
    void setVerticalDrag (bool on);
    void setEditorScale (float scale);
    float getEditorScale() const noexcept { return editorScale; }

    /** Reports the latency again when the limiter or the smoother's resonance
        stage was switched. Message thread. */
    void updateLatency();

    /** Waits (1 ms rounds, at most 500) until no audio callback runs. */
    bool waitForAudioCallbacks();

    double getProcessingSampleRate() const noexcept { return sampleRate; }

    juce::AudioProcessorValueTreeState& getParameters() noexcept { return parameters; }

    /** Set by the plug-in entry: the engine knows the editor only through it.
        Without a factory (engine tests) the processor offers a generic editor. */
    using EditorFactory = juce::AudioProcessorEditor* (*) (TickwrenAudioProcessor&);
    static EditorFactory editorFactory;

    /** Serialises the message-side entry points. The Linux wrapper may run the
        message loop (and so this timer) on its own thread while the host calls
        state, prepare and release from another; the audio thread never takes it. */
    juce::CriticalSection& getMessageLock() noexcept { return messageLock; }

private:
    void timerCallback() override;

    static BusesProperties makeBusesProperties();

    juce::AudioProcessorValueTreeState parameters;

    std::atomic<int> fxOrderWord;

    std::atomic<bool> shuttingDown { false };
    std::atomic<bool> preparing { false };
    std::atomic<int> callbacksInFlight { 0 };

    juce::ThreadPool workerPool;

    int latencyKey = -1;
    int lookaheadSamples = 66;
    double sampleRate = 44100.0;

    std::shared_ptr<juce::PropertiesFile> uiSettings;
    float editorScale = 1.0f;
    int timerTicks = 0;

    juce::CriticalSection messageLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TickwrenAudioProcessor)
};
