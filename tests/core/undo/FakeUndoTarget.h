#pragma once

#include "core/undo/UndoHistory.h"
#include "core/undo/UndoTarget.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <memory>
#include <vector>

// A processor stand-in with its own clock and mouse: tests drive the time
// and record what the history asked of it.
class FakeUndoTarget : public tw::core::UndoTarget
{
public:
    static constexpr std::uint32_t tickMs = 50;

    std::vector<float> values = std::vector<float> (4, 0.5f);
    Pattern pattern;
    std::int32_t fxWord = FxOrder::pack (FxOrder::getDefault());

    std::vector<std::unique_ptr<SamplePool>> ownedPools;
    const SamplePool* current = nullptr;
    int generation = 0;
    std::vector<SampleSettings> settings;

    bool buttonHeld = false;
    std::uint32_t lastUserEdit = 0;
    std::uint32_t clock = 10000;

    int installs = 0;
    int mapRebuilds = 0;
    int refreshCancels = 0;
    int kitsMade = 0;
    int valueWrites = 0;

    // ---- UndoTarget ------------------------------------------------------------------
    void readTrackedValues (std::vector<float>& v) override { v = values; }
    void writeTrackedValues (const std::vector<float>& v) override
    {
        ++valueWrites;
        std::copy_n (v.begin(), std::min (v.size(), values.size()), values.begin());
    }
    Pattern getPattern() const override { return pattern; }
    void setPattern (const Pattern& p) override { pattern = p; }
    std::int32_t getFxOrderWord() const override { return fxWord; }
    void setFxOrder (const FxOrder& order) override { fxWord = FxOrder::pack (order); }
    const SamplePool* getPool() const override { return current; }
    int getPoolGeneration() const override { return generation; }
    const std::vector<SampleSettings>& getSampleSettings() const override { return settings; }
    void setSampleSettings (const std::vector<SampleSettings>& s) override { settings = s; }
    void cancelProcessedAudioRefresh() override { ++refreshCancels; }
    void installPool (std::unique_ptr<SamplePool> pool) override
    {
        ++installs;
        install (std::move (pool));
    }
    std::unique_ptr<SamplePool> createBuiltInKit() override
    {
        ++kitsMade;
        auto kit = makePool (2);
        kit->builtIn = true;
        return kit;
    }
    void rebuildSampleMap() override { ++mapRebuilds; }
    bool isMouseButtonHeld() const override { return buttonHeld; }
    std::uint32_t getLastUserEditTime() const override { return lastUserEdit; }
    void stampUserEdit() override { lastUserEdit = clock; }
    std::uint32_t getMillisecondCounter() const override { return clock; }

    // ---- helpers ---------------------------------------------------------------------
    /** A user pool of `count` short samples; sample i is filled with i + 1 so
        pools can be told apart by content. */
    static std::unique_ptr<SamplePool> makePool (int count)
    {
        auto pool = SamplePool::createEmpty();
        for (int i = 0; i < count; ++i)
        {
            juce::AudioBuffer<float> audio (1, 64);
            for (int f = 0; f < 64; ++f)
                audio.setSample (0, f, 0.01f * (float)(i + 1));
            pool->addSample ("s" + juce::String (i), "test", std::move (audio), 44100.0, false);
        }
        pool->rebuildViews();
        return pool;
    }

    /** Makes a pool current the way the processor does, without counting it
        as the history's install. */
    const SamplePool* install (std::unique_ptr<SamplePool> pool)
    {
        current = pool.get();
        ownedPools.push_back (std::move (pool));
        ++generation;
        return current;
    }

    /** The user edits one value (stamping the edit time, as the views do). */
    void userSets (size_t index, float value)
    {
        stampUserEdit();
        values[index] = value;
    }
};

/** The history bound to a fake, with a tick that advances the clock. */
struct UndoRig
{
    FakeUndoTarget target;
    tw::core::UndoHistory history{ target };

    UndoRig() { history.track(); } // the baseline tick

    void tick (int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            target.clock += FakeUndoTarget::tickMs;
            history.track();
        }
    }

    /** Ticks until well past the settle time with no button held, so an open step closes. */
    void settle()
    {
        target.buttonHeld = false;
        tick (10);
    }

    /** One closed user step that sets value `index` to `value`. */
    void userStep (size_t index, float value)
    {
        target.userSets (index, value);
        tick();
        settle();
    }
};
