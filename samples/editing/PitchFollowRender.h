#pragma once

// The background render of the global pitch into the pool's samples. The 50 ms
// timer drives it: it starts one render on the worker pool once the wanted
// pitch has rested, cancels a render that is no longer wanted, and hands back a
// finished render only when the pool it was made from is still the current one.
// Message thread only, except the job itself.

#include "samples/editing/PitchFollowWanted.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace tw::core
{
class PitchFollowRender
{
public:
    /** Milliseconds the wanted pitch and algorithm must rest before a render
        starts, so a knob being turned starts one render at its end. */
    static constexpr uint32_t restMs = 60;

    /** `logicalProcessors` decides how many extra render threads a job starts. */
    explicit PitchFollowRender (juce::ThreadPool& workers, int logicalProcessors = juce::SystemStats::getNumCpus());

    /** Cancels a running render. The job keeps what it works on alive itself, so
        it may finish after this object is gone; the owner empties the worker
        pool before it frees anything the pool's other jobs use. */
    ~PitchFollowRender();

    /** First step of each tick: when a render has finished, takes it. It comes
        back only when it was not cancelled and the pool generation is still the
        one it was started at; otherwise it is freed here. Install what comes back. */
    std::unique_ptr<SamplePool> collect (int poolGeneration);

    /** Second step of each tick, after collect and any install: notes when the
        wanted pitch or algorithm last moved; while a render runs, cancels it when
        it no longer renders what is wanted; otherwise starts a render of a clone
        of `current` when one is due and the wanted state has rested `restMs`. */
    void poll (const SamplePool* current, int poolGeneration, const PitchFollowWanted& wanted, uint32_t nowMs);

    /** Stops a running render early; its result will be discarded. */
    void cancel() noexcept;

    /** A render was started and not yet collected. */
    bool isRunning() const noexcept { return running; }

    /** The running render has finished (cancelled or not) and waits to be collected. */
    bool isFinished() const noexcept;

    /** What the shared flags and result of one render live in; shared with the
        job so that neither outlives what it touches. */
    struct Shared
    {
        std::atomic<bool> cancel{ false };
        std::atomic<bool> done{ false };
        std::unique_ptr<SamplePool> result; // written by the job before `done`, read after it
    };

private:
    juce::ThreadPool& workers;
    const int logicalProcessors;
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

    bool running = false;
    int jobGeneration = 0;
    float jobSemis = 0.0f;
    int jobMode = 0;
    std::vector<bool> jobFollows;

    float seenPitch = 0.0f;
    int seenMode = 0;
    uint32_t seenTime = 0;

    JUCE_DECLARE_NON_COPYABLE (PitchFollowRender)
};
} // namespace tw::core
