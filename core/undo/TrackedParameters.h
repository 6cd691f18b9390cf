#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace tw::core
{
/** The parameters the undo history snapshots: every ranged parameter of the
    processor, in the processor's order, except the excluded ids. Reads and
    writes normalised values, the form the host sees. Message thread. */
class TrackedParameters
{
public:
    /** Restoring skips a parameter closer than this to the stored value, so an
        undo sends the host no gesture for a parameter that did not move. */
    static constexpr double restoreTolerance = 1.0e-6;

    /** Collects the tracked parameters once; later calls keep the list. */
    void build (const juce::AudioProcessor& processor);

    bool isBuilt() const noexcept { return !parameters.empty(); }
    int size() const noexcept { return (int)parameters.size(); }
    juce::RangedAudioParameter* operator[] (int index) const noexcept { return parameters[(size_t)index]; }

    /** The current normalised values in tracked order. */
    void read (std::vector<float>& values) const;

    /** Sets each parameter that differs from its stored value by more than
        restoreTolerance, as a host gesture (begin, set and notify, end) so the
        host records it like the user's own change. A stored list of another
        length restores only the common part. */
    void write (const std::vector<float>& values) const;

private:
    std::vector<juce::RangedAudioParameter*> parameters;
};
} // namespace tw::core
