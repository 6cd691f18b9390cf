#include "samples/editing/PitchFollowRender.h"

#include "samples/editing/PitchRender.h"

namespace tw::core
{
namespace
{
/** Renders a clone of the pool on the worker pool and leaves it in the shared
    result. It owns the clone and shares the flags, so it depends on nothing
    that its starter may free. */
class PitchRenderJob final : public juce::ThreadPoolJob
{
public:
    PitchRenderJob (std::shared_ptr<PitchFollowRender::Shared> sharedState, std::unique_ptr<SamplePool> poolToRender,
                    float semisToRender, int modeToRender, std::vector<bool> followFlags, int extraThreadCount)
        : juce::ThreadPoolJob ("pitch follow"), shared (std::move (sharedState)), clone (std::move (poolToRender)),
          semis (semisToRender), mode (modeToRender), follows (std::move (followFlags)), extraThreads (extraThreadCount)
    {
    }

    JobStatus runJob() override
    {
        // The worker pool asks its jobs to exit when it is emptied: that stops
        // the render just as a cancel does.
        const RenderCancelled cancelled = [this] { return shared->cancel.load() || shouldExit(); };

        renderPitched (*clone, semis, mode, follows, cancelled, extraThreads);

        if (cancelled())
            shared->cancel.store (true);
        else
            clone->rebuildViews();

        shared->result = std::move (clone);
        shared->done.store (true);
        return jobHasFinished;
    }

private:
    std::shared_ptr<PitchFollowRender::Shared> shared;
    std::unique_ptr<SamplePool> clone;
    const float semis;
    const int mode;
    const std::vector<bool> follows;
    const int extraThreads;
};
} // namespace

PitchFollowRender::PitchFollowRender (juce::ThreadPool& workerPool, int processors)
    : workers (workerPool), logicalProcessors (processors)
{
}

PitchFollowRender::~PitchFollowRender()
{
    cancel();
}

void PitchFollowRender::cancel() noexcept
{
    if (running)
        shared->cancel.store (true);
}

bool PitchFollowRender::isFinished() const noexcept
{
    return running && shared->done.load();
}

std::unique_ptr<SamplePool> PitchFollowRender::collect (int poolGeneration)
{
    if (!isFinished())
        return nullptr;

    running = false;
    shared->done.store (false);
    auto result = std::move (shared->result);

    // A render of a pool that has since been replaced, or of a pitch no longer
    // wanted, would undo the newer state: it is dropped.
    const bool stale = shared->cancel.exchange (false) || poolGeneration != jobGeneration;
    return stale ? nullptr : std::move (result);
}

void PitchFollowRender::poll (const SamplePool* current, int poolGeneration, const PitchFollowWanted& wanted,
                              uint32_t nowMs)
{
    if (wanted.pitch != seenPitch || wanted.mode != seenMode)
    {
        seenPitch = wanted.pitch;
        seenMode = wanted.mode;
        seenTime = nowMs;
    }

    if (running)
    {
        if (wanted.semis != jobSemis || wanted.mode != jobMode || wanted.follows != jobFollows)
            shared->cancel.store (true);
        return;
    }

    if (current == nullptr || !pitchRenderDue (*current, wanted) || nowMs - seenTime < restMs)
        return;

    jobGeneration = poolGeneration;
    jobSemis = wanted.semis;
    jobMode = wanted.mode;
    jobFollows = wanted.follows;
    running = true;
    shared->cancel.store (false);
    shared->done.store (false);

    workers.addJob (new PitchRenderJob (shared, current->clone(), jobSemis, jobMode, jobFollows,
                                        pitchRenderExtraThreads (logicalProcessors, current->size())),
                    true);
}
} // namespace tw::core
