#pragma once

// A host that restores the state from a thread of its own while the editor is
// open, as a Linux host may: several saved states (other presets, slots,
// sequences) restored one after the other in a loop. The editor's reads of
// what a restore replaces must hold the processor's message lock.

#include "core/TickwrenAudioProcessor.h"
#include "ui/presets/PresetBar.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace tw::reliability
{
class RestoringHost
{
public:
    RestoringHost (TickwrenAudioProcessor& p, std::vector<juce::MemoryBlock> statesToRestore)
        : processor (p), states (std::move (statesToRestore))
    {
        thread = std::thread ([this] { run(); });
    }

    ~RestoringHost() { stop(); }

    void stop()
    {
        running.store (false);
        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> restores{ 0 };

private:
    void run()
    {
        for (size_t next = 0; running.load(); next = (next + 1) % states.size())
        {
            processor.setStateInformation (states[next].getData(), (int) states[next].getSize());
            restores.fetch_add (1);
            // A breath between restores, or this thread would hold the message
            // lock nearly all the time and starve the message thread it races.
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    TickwrenAudioProcessor& processor;
    const std::vector<juce::MemoryBlock> states;
    std::atomic<bool> running{ true };
    std::thread thread;
};

/** The processor's state as it stands, without the "Samples" child: a restore
    then keeps the pool, where restoring the built-in kit would synthesize it
    anew each time, slowing the rounds while adding nothing the editor's
    other readers race. */
inline juce::MemoryBlock stateWithoutSamples (TickwrenAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    if (xml == nullptr)
        return state;
    if (auto* samples = xml->getChildByName ("Samples"))
        xml->removeChildElement (samples, true);
    juce::MemoryBlock light;
    juce::AudioProcessor::copyXmlToBinary (*xml, light);
    return light;
}

/** The processor's state with `preset` loaded through the processor, without
    the "Samples" child. */
inline juce::MemoryBlock stateWithPreset (TickwrenAudioProcessor& processor, const tw::presets::Preset& preset)
{
    processor.loadPreset (preset);
    return stateWithoutSamples (processor);
}

/** What an open preset bar does on the message thread, once each: its tick,
    its paint, and building its menu. */
inline void exercisePresetBar (PresetBar& bar)
{
    bar.refresh();
    bar.createComponentSnapshot (bar.getLocalBounds());
    auto entries = std::make_shared<std::vector<tw::presets::Preset>>();
    bar.buildPresetsMenu (entries);
}
} // namespace tw::reliability
