#pragma once

// A drag on the samples page writes pool samples by their index, event after
// event, while the pool itself can be replaced under it at any moment.

#include "samples/SampleSettings.h"

#include <juce_core/juce_core.h>

#include <vector>

class TickwrenAudioProcessor;

/** Follows one drag that writes pool samples by index (a weight, tune or row
    drag of the list, a well or the waveform of the editor, the selection's
    weight well). Undo, a restored host state or an edit made elsewhere can
    install another pool while the button is down, and the drag's indices may
    then name samples it was never started on: from then on it writes nothing.
    The pools the processor makes by itself from the same samples (taming, clip
    and cuts remade, the pitch-follow render) leave it running. */
class SamplesPoolGesture
{
public:
    explicit SamplesPoolGesture (TickwrenAudioProcessor& p) noexcept : processor (p) {}

    /** Starts following the pool and its settings as they are now. */
    void begin();
    void end() noexcept { state = State::none; }
    /** A drag began and has not ended, whether or not its pool still holds. */
    bool isUnderWay() const noexcept { return state != State::none; }
    /** True while the drag's pool is the one in use; once it is not, false
        until the drag ends. */
    bool holds();
    /** After the drag's own write, so its own change is not taken for one
        made behind its back. */
    void wrote();

private:
    struct SampleIdentity
    {
        juce::String name, group;
        int frames = 0;
        double rate = 0.0;

        bool operator== (const SampleIdentity& other) const noexcept
        {
            return frames == other.frames && rate == other.rate && name == other.name && group == other.group;
        }
    };

    /** The samples in use, one entry per pool index. The caller holds the message lock. */
    std::vector<SampleIdentity> samplesInUse() const;

    enum class State
    {
        none,
        holding,
        broken
    };

    TickwrenAudioProcessor& processor;
    State state = State::none;
    int stamp = 0;
    int restoreCount = 0;
    std::vector<SampleIdentity> samples;
    std::vector<SampleSettings> settings;
};
