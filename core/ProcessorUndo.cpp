// The undo history's view of the processor: snapshots of the tracked
// parameters, the pattern, the pool and the effect order.

#include "core/TickwrenAudioProcessor.h"

// Each call is forwarded to the processor. The undo history can then snapshot and restore
// parameters, pattern, pool, sample settings and effect order without knowing the processor type.
class TickwrenAudioProcessor::UndoAdapter : public tw::core::UndoTarget
{
public:
    explicit UndoAdapter (TickwrenAudioProcessor& p) : processor (p) {}

    void readTrackedValues (std::vector<float>& values) override
    {
        // The tracked set is built again before every read, so the values always follow the
        // processor's current parameters.
        processor.undoParameters.build (processor);
        processor.undoParameters.read (values);
    }

    void writeTrackedValues (const std::vector<float>& values) override { processor.undoParameters.write (values); }
    Pattern getPattern() const override { return processor.getPattern(); }
    void setPattern (const Pattern& pattern) override
    {
        processor.setPattern (pattern);
        // Undo puts a pattern back without pushing it: the roll history's
        // cursor follows, so the patterns page shows where the playing
        // pattern stands and steps from there.
        processor.history.moveCursorTo (pattern);
    }
    std::int32_t getFxOrderWord() const override { return processor.fxOrderWord.load(); }
    void setFxOrder (const FxOrder& order) override { processor.setFxOrder (order); }
    const SamplePool* getPool() const override { return processor.getPool(); }
    int getPoolGeneration() const override { return processor.getPoolGeneration(); }
    const std::vector<SampleSettings>& getSampleSettings() const override { return processor.sampleSettings; }
    void setSampleSettings (const std::vector<SampleSettings>& s) override { processor.sampleSettings = s; }
    // Clearing the pending flag stops a processing request made for settings that undo is about to
    // replace.
    void cancelProcessedAudioRefresh() override { processor.processingPending = false; }
    void installPool (std::unique_ptr<SamplePool> pool) override { processor.installPool (std::move (pool)); }
    std::unique_ptr<SamplePool> createBuiltInKit() override { return SamplePool::createBuiltInKit(); }
    void rebuildSampleMap() override { processor.rebuildSampleMap(); }
    // This reports the global mouse state, not just a button held over this plug-in's editor.
    bool isMouseButtonHeld() const override { return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); }
    std::uint32_t getLastUserEditTime() const override { return processor.requests.lastUserEditTime.load(); }
    void stampUserEdit() override { processor.stampUserEdit(); }
    std::uint32_t getMillisecondCounter() const override { return juce::Time::getMillisecondCounter(); }

private:
    TickwrenAudioProcessor& processor;
};

// Called from the constructor's initialiser list. undoAdapter is declared before undoHistoryOwner,
// so it is already default-initialised when this assigns it. The history then holds a reference to
// an adapter that lives as long as the processor.
std::unique_ptr<tw::core::UndoHistory> TickwrenAudioProcessor::makeUndoHistory()
{
    undoAdapter = std::make_unique<UndoAdapter> (*this);
    return std::make_unique<tw::core::UndoHistory> (*undoAdapter);
}

bool TickwrenAudioProcessor::undo()
{
    // Undo and redo change parameters, the pattern and the pool, so they are serialised with the
    // timer and with host state calls.
    const juce::ScopedLock sl (messageLock);
    return undoHistory.undo();
}

bool TickwrenAudioProcessor::redo()
{
    const juce::ScopedLock sl (messageLock);
    return undoHistory.redo();
}
