#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/AudioStatus.h"
#include "core/EffectChain.h"
#include "core/HandoverCell.h"
#include "core/MessageThreadTicker.h"
#include "core/ParameterTable.h"
#include "core/PoolExchange.h"
#include "core/RecallQueue.h"
#include "core/UiSettings.h"
#include "core/presets/Preset.h"
#include "core/undo/TrackedParameters.h"
#include "core/undo/UndoHistory.h"
#include "fx/FxOrder.h"
#include "pattern/CaptureSteps.h"
#include "pattern/capture/Capture.h"
#include "pattern/memory/PatternHistory.h"
#include "pattern/memory/Slot.h"
#include "pattern/memory/SlotBank.h"
#include "pattern/MidiOutEvent.h"
#include "pattern/Pattern.h"
#include "pattern/PatternPlayer.h"
#include "pattern/PatternValues.h"
#include "pattern/Sequence.h"
#include "pattern/SlotSource.h"
#include "common/StepEvent.h"
#include "samples/FallbackSnare.h"
#include "samples/SampleAnalysis.h"
#include "samples/SampleMap.h"
#include "samples/SampleMapBuilder.h"
#include "samples/SamplePool.h"
#include "samples/SampleSettings.h"
#include "samples/VoiceBank.h"
#include "samples/editing/PitchFollowRender.h"
#include "samples/editing/PoolEdits.h"
#include "samples/editing/SettingsEdits.h"

#include <array>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

/** The one object per plug-in instance. The host's wrapper drives it from the
    audio thread (processBlock) and calls everything else on the message thread.
    Every engine, store and request cell is a member; they are created in the
    constructor, prepared in prepareToPlay and freed in the destructor after
    the audio callback, the timer and the worker pool have stopped. */
class TickwrenAudioProcessor : public juce::AudioProcessor, public tw::core::SlotSource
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

    // ---- tw::core::SlotSource (audio thread) ---------------------------------------
    bool loadSlot (int slot, Pattern& pattern, GeneratorSettings& settings) override;

    // ---- effect order --------------------------------------------------------------
    /** Sets the block order of the effect chain; an invalid order changes nothing. */
    void setFxOrder (const FxOrder& order);
    FxOrder getFxOrder() const noexcept;

    // ---- the current pattern (message thread) ----------------------------------------
    Pattern getPattern() const;
    void setPattern (const Pattern& pattern);
    void rollPattern();
    void mutatePattern();
    /** The 38 pattern parameters' current plain values. */
    PatternValues getCurrentPatternValues() const noexcept { return parameterTable.readPatternValues(); }

    /** The generator's decision for each of the 32 steps under the current
        parameters, without fills (the step grid's view). */
    void getStepEvents (StepEvent (&events)[Pattern::numSteps]) const;
    /** The same with the fill zone applied as the player plays the current
        fill, and which steps lie in the zone. */
    void getStepEventsWithFill (StepEvent (&events)[Pattern::numSteps], bool (&inFill)[Pattern::numSteps]) const;
    /** The snare level of a step as the player would play it (0: none); with
        fills while a fill is active, the fill's snares and their hit count. */
    float getSnareLevelAtStep (int step, bool withFills, int* hits) const;

    // hand edits of the current pattern (message thread)
    void clearDrawing();
    void setDrawnStep (int step, float level, bool open);
    float getDrawnLevel (int step) const;
    bool getDrawnOpen (int step) const;
    void setRatchets (int step, int count, bool pushHistory);
    /** The stroke count of a step (clamped to the pattern), at least 1. */
    int getRatchets (int step) const;
    void clearRatchets();
    void randomizeRatchets();
    void setSnarePicks (const int* steps, int count, int pick, bool pushHistory);
    void clearSnarePicks();
    void setGlitchPicks (const int* steps, int count, int kind, bool pushHistory);
    bool hasLockedGlitches() const;
    void lockAllGlitches();
    void unlockAllGlitches();
    void clearPickedGlitches();
    bool getLockSamples() const;
    void setLockSamples (bool lock);

    // ---- roll history, memory slots, sequence (message thread) -----------------------
    void pushPatternHistory (const Pattern& pattern);
    void pushCurrentPatternToHistory();
    void historyBack();
    void historyForward();
    juce::String getHistoryPositionText() const;
    const tw::core::PatternHistory& getHistory() const noexcept { return history; }
    void saveSlot (int index);
    void recallSlot (int index);
    void clearSlot (int index);
    void setSlot (int index, const Slot& slot);
    const Slot& getSlot (int index) const noexcept { return slots[juce::jlimit (0, Slot::numSlots - 1, index)]; }
    void setSequence (const Sequence& sequence);
    const Sequence& getSequence() const noexcept { return sequence; }
    /** A copy of the sequence taken under the message lock, for readers that
        do not hold it: a host may restore the state from its own thread. */
    Sequence copySequence() const
    {
        const juce::ScopedLock sl (messageLock);
        return sequence;
    }
    void publishSlots();
    int findSlotMatchingCurrent() const;
    void applyPatternValues (const PatternValues& values);
    /** Each pattern parameter's default in plain units (what values missing
        from a file or a state fall back to); not the current values. */
    PatternValues getPatternValues() const;

    /** Writes the current two bars as a MIDI file for dragging into the host;
        an empty file when writing failed. */
    juce::File writeDraggedMidiFile();

    // ---- undo history (message thread) -----------------------------------------------
    using PoolBackup = tw::core::PoolBackup;
    bool undo();
    bool redo();
    bool canUndo() const
    {
        const juce::ScopedLock sl (messageLock);
        return undoHistory.canUndo();
    }
    bool canRedo() const
    {
        const juce::ScopedLock sl (messageLock);
        return undoHistory.canRedo();
    }
    /** True while the newest step still takes changes (it closes once the
        state has rested on the timer). */
    bool isUndoStepOpen() const
    {
        const juce::ScopedLock sl (messageLock);
        return undoHistory.isStepOpen();
    }
    /** Call before every change of the per-sample settings: keeps the pool
        and its settings for undo and stamps the user's edit. */
    void noteSampleEdit()
    {
        const juce::ScopedLock sl (messageLock);
        undoHistory.noteSampleEdit();
    }
    /** Raised whenever undo puts back a set of sample settings. */
    int getPoolRestoreCount() const noexcept
    {
        const juce::ScopedLock sl (messageLock);
        return undoHistory.getSettingsRestoreCount();
    }
    /** The pool generation plus the restore count: moves whenever the pool or
        a restored set of its settings changes. */
    int getPoolStamp() const noexcept { return getPoolGeneration() + getPoolRestoreCount(); }
    const std::vector<SampleSettings>& getSampleSettings() const noexcept { return sampleSettings; }
    /** What rebuildSampleMap derived per pool sample (level, taming, tuning,
        start frame), index for index with the pool; fresh once it returns. */
    const std::vector<SampleAnalysis>& getSampleAnalysis() const noexcept { return sampleAnalysis; }
    /** One sample's analysis; a default record for an index outside the pool. */
    const SampleAnalysis& getSampleAnalysis (int index) const noexcept;
    /** The pool index the pedal plays, or -1; chosen by rebuildSampleMap. */
    int getPedalSample() const noexcept { return pedalSample; }

    // ---- requests from the user interface and MIDI ---------------------------------
    void requestFill();
    bool isFillActive() const noexcept;
    uint32_t getFillSeed() const noexcept;
    void holdSequenceForEdit();
    void releaseSequenceHold();
    void stampUserEdit();
    void previewSample (int poolIndex);

    // ---- sound presets and fx-chain presets (message thread) --------------------------
    /** Applies a sound preset and remembers it as the loaded one; returns the
        apply report (empty when every id was known). */
    juce::String loadPreset (const tw::presets::Preset& preset);
    /** A copy of the loaded preset, taken under the message lock: a host may
        restore the state, and so replace the preset, from a thread of its own. */
    std::optional<tw::presets::Preset> getLoadedPreset() const;
    /** Makes `preset` the loaded one without applying its values: a preset
        just saved from the present parameters already matches them. */
    void setLoadedPreset (const tw::presets::Preset& preset);
    void applyFxChain (const juce::ValueTree& chain);
    bool saveFxChain (const juce::String& name, juce::String& errorText);

    // ---- captured groove (message thread) ----------------------------------------
    const Capture& getCapture() const noexcept { return capture; }
    void publishCapture();
    /** Captures the groove of a drum loop; an error text, empty on success. */
    juce::String loadCaptureLoop (const juce::File& file);
    juce::String getCaptureSummary() const;
    void unloadCapture();

    // ---- the sample pool (message thread) --------------------------------------------
    /** Takes ownership of a new pool and makes it the one the audio thread plays. */
    void installPool (std::unique_ptr<SamplePool> pool);
    const SamplePool* getPool() const noexcept { return pools.getCurrent(); }
    int getPoolGeneration() const noexcept
    {
        const juce::ScopedLock sl (messageLock);
        return pools.getGeneration();
    }
    /** Recomputes the analysis and publishes a new playback map. */
    void rebuildSampleMap();

    /** Loads audio files and folders into the pool (appending, replacing the
        dropped sections, or replacing everything); returns one message per
        file that could not be taken. */
    juce::StringArray addSampleFiles (const juce::StringArray& paths, bool append, int section, bool replaceAll);
    void removeSamples (const std::vector<int>& indices);
    void clearPool();
    void setSampleRole (int index, int role);
    void setSampleSection (const std::vector<int>& indices, int section);
    void storeSampleSettings (const std::vector<std::pair<int, SampleSettings>>& changes);
    /** Cuts a loop into slices in the data folder and adds them; the text to show. */
    juce::String sliceLoopIntoPool (const juce::File& loop, bool clearFirst);
    juce::AudioFormatManager& getFormatManager() noexcept { return formatManager; }

    // ---- settings of the user interface -------------------------------------------
    void setTooltipsShown (bool on);
    void setVerticalDrag (bool on);
    void setEditorScale (float scale);
    float getEditorScale() const noexcept { return editorScale.load(); }
    /** The user interface's settings file (shared by every instance). */
    juce::PropertiesFile* getUiSettings() const noexcept { return uiSettings.get(); }

    /** Reports the latency again when the limiter or the smoother's resonance
        stage was switched. Message thread. */
    void updateLatency();

    /** Waits (1 ms rounds, at most 500) until no audio callback runs. */
    bool waitForAudioCallbacks();

    int readAnalyserSamples (float* destination) noexcept { return effects.readAnalyserSamples (destination); }

    double getProcessingSampleRate() const noexcept { return sampleRate; }
    /** The rate the audio was last prepared with (44100 when the host gave
        none); 0 before the first prepare. Any thread: the editor's views
        follow it on their timers, whichever thread the host prepares from. */
    double getPreparedSampleRate() const noexcept { return preparedSampleRate.load(); }
    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }
    const ParameterTable& getParameterTable() const noexcept { return parameterTable; }

    /** Set by the plug-in entry: the engine knows the editor only through it.
        Without a factory (engine tests) the processor offers a generic editor. */
    using EditorFactory = juce::AudioProcessorEditor* (*)(TickwrenAudioProcessor&);
    static EditorFactory editorFactory;

    /** Serialises the message-side entry points. The Linux wrapper may run the
        message loop (and so this timer) on its own thread while the host calls
        state, prepare and release from another; the audio thread never takes it. */
    juce::CriticalSection& getMessageLock() noexcept { return messageLock; }

    tw::core::AudioStatus status;
    tw::core::ControlRequests requests;
    std::atomic<bool> previewTransport{ false };

private:
    /** The 50 ms tick on the message thread. */
    void timerCallback();
    static BusesProperties makeBusesProperties();
    std::unique_ptr<tw::core::UndoHistory> makeUndoHistory();

    // audio callback steps
    void handleIncomingMidi (juce::MidiBuffer& midi) noexcept;
    void addGateEvent (int note, bool noteOn, int frame, int slot) noexcept;
    bool isSlotUsedOnAudioSide (int slot) const noexcept;
    BlockPosition readHostPosition (int frames) noexcept;
    double beatInBlock (const BlockPosition& position, int frame) const noexcept;
    void renderSegment (const BlockPosition& position, int firstFrame, int numFrames) noexcept;
    void renderPattern (const BlockPosition& position, int frames) noexcept;
    void mixSeparateSnares (float* left, float* right, int frames, bool delayed) noexcept;
    void renderPreviews (float* left, float* right, int frames) noexcept;
    void startRequestedPreview (const SamplePool* pool, bool mapUsable) noexcept;
    void takeSlotBank() noexcept;
    const Sequence* audioSequence() const noexcept;
    void writeMidiOut (juce::MidiBuffer& midi, int frames) noexcept;
    void silenceIfNotFinite (juce::AudioBuffer<float>& buffer, int frames) noexcept;
    static void clearFrames (juce::AudioBuffer<float>& buffer, int frames) noexcept;
    void publishAudioStatus() noexcept;

    std::array<float, 5> readMapParameters() const noexcept;
    bool mapParametersChanged() const noexcept;
    void refreshProcessedAudio();
    SampleInputs messageSideSampleInputs() const noexcept;
    GeneratorSettings messageSideSettings() const;
    GeneratorSettings messageSidePlaybackSettings() const;
    bool editPattern (const std::function<bool (Pattern&)>& edit, bool pushHistory);
    bool emptyPoolAllowed() const noexcept;
    bool applyPoolEdit (tw::core::PoolEdit edit, bool byUser);
    void applySettingsEdit (std::optional<std::vector<SampleSettings>> edited);
    void updatePitchFollow();

    // host state children written and read by the stores
    void appendStoreChildren (juce::ValueTree& state);
    void restoreStoreChildren (const juce::ValueTree& state);
    void restoreCapture (const juce::ValueTree& child);

    // timer steps
    void serveControlRequests();
    void applyStyleRequest (int request);

    juce::AudioProcessorValueTreeState parameters;
    ParameterTable parameterTable;
    juce::AudioFormatManager formatManager;
    // The one parameter without a table slot, looked up once.
    const std::atomic<float>* smoothSnareValue = nullptr;

    tw::core::HandoverCell<Pattern> patternCell;
    uint32_t randomState = 0;
    std::atomic<int> fxOrderWord;

    std::vector<SampleSettings> sampleSettings;
    std::vector<SampleAnalysis> sampleAnalysis;
    tw::core::HandoverCell<SampleMap> sampleMapCell;
    std::unique_ptr<SampleMap> mapScratch;
    std::array<float, 5> mapParametersUsed{};
    tw::core::SampleProcessingRequest pendingProcessing;
    uint32_t processingPendingSince = 0;
    bool processingPending = false;
    int pedalSample = -1;
    VoiceBank previewBank;

    std::atomic<bool> shuttingDown{ false };
    std::atomic<bool> preparing{ false };
    std::atomic<int> callbacksInFlight{ 0 };
    // The longest block the host announced; until it announces one, no limit.
    std::atomic<int> preparedFrames{ std::numeric_limits<int>::max() };

    juce::ThreadPool workerPool;
    tw::core::PitchFollowRender pitchFollow{ workerPool };
    tw::core::PoolExchange<SamplePool> pools;

    // queued slot recall (message thread -> audio thread), and the audio
    // thread's own record of it and of the gate's slot notes (-> player)
    tw::core::RecallQueue recallQueue;
    tw::core::AudioRecall audioRecall;

    // recall echo: a slot switch the player performed, reported to the timer
    PatternValues recallValues{};
    bool recallValuesActive = false;
    int recallActiveCount = 0;
    int recallSeenCount = 0;
    std::atomic<int> recallPostedCount{ 0 };
    std::atomic<int> recallAppliedCount{ 0 };
    std::atomic<int> recalledSlot{ -1 };
    int recallServedCount = 0;

    tw::core::GateState gate;
    bool internalTransportRunning = false;
    bool internalTransportActive = false;
    int latencyKey = -1;

    Slot slots[Slot::numSlots];
    Sequence sequence;
    tw::core::PatternHistory history;
    tw::core::HandoverCell<SlotBank> slotBankCell;

    std::optional<tw::presets::Preset> loadedPreset;
    Capture capture;
    tw::core::HandoverCell<CaptureSteps> captureCell;

    PatternPlayer player;
    tw::core::EffectChain effects;

public:
    /** The analyser feed's switch: the EQ graph stores whether it wants the
        spectrum, the audio thread reads it once per block. */
    std::atomic<bool>& analyserEnabled = effects.analyserWanted;

private:

    std::vector<float> snareBuffers[2];
    std::vector<float> snareDelay[2];
    int snareDelayPos = 0;
    bool snaresSeparate = false;
    bool lastSnaresSeparate = false;
    int lastSmootherFlags = 0;
    tw::core::FallbackSnare fallbackSnare;
    const SampleView* snareSource = nullptr;

    // per-block scratch of the audio callback
    GeneratorSettings blockSettings;
    PlayerControls blockControls;
    bool blockPatternChanged = false;
    float* blockLeft = nullptr;
    float* blockRight = nullptr;
    double beatsPerSample = 0.0;

    std::array<MidiOutEvent, tw::core::maxMidiEventsPerBlock> midiOut{};
    int midiOutCount = 0;

    double lastHostBpm = 120.0;
    double sampleRate = 44100.0;
    std::atomic<double> preparedSampleRate{ 0.0 };

    std::shared_ptr<juce::PropertiesFile> uiSettings;
    // Written by the host's state calls (any thread), read by the editor.
    std::atomic<float> editorScale{ 1.0f };
    int timerTicks = 0;

    juce::CriticalSection messageLock;
    tw::core::MessageThreadTicker ticker;

    /** What the undo history reads and restores of this processor. */
    class UndoAdapter;
    std::unique_ptr<tw::core::UndoTarget> undoAdapter;
    tw::core::TrackedParameters undoParameters;
    std::unique_ptr<tw::core::UndoHistory> undoHistoryOwner;
    tw::core::UndoHistory& undoHistory;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TickwrenAudioProcessor)
};
