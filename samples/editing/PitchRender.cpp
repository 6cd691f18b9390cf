/*
 * Splits a pitch render between the calling thread and helper threads that share one atomic
 * counter. Each thread takes the next sample index, clears its pitched buffer, and fills it with a
 * shift of the first processed channel when the sample follows. The pool's semis, mode and flags
 * are written before any thread starts, so every worker reads the same values.
 */
#include "samples/editing/PitchRender.h"

#include "samples/PitchShift.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

namespace tw::core
{
int pitchRenderExtraThreads (int logicalProcessors, int sampleCount) noexcept
{
    const int spare = std::clamp (logicalProcessors - pitchRenderSparedProcessors, 0, maxPitchRenderExtraThreads);
    // Example: 16 processors and 4 samples give 14, clamped to 7, then min(7, 3) = 3 extra
    // threads; a single sample gives 0.
    return std::max (0, std::min (spare, sampleCount - 1));
}

void renderPitchedWorker (SamplePool& pool, std::atomic<int>& next, const RenderCancelled& cancelled)
{
    std::vector<float> scratch;

    for (;;)
    {
        if (cancelled != nullptr && cancelled())
            return;

        // fetch_add hands each index to exactly one thread, so no two workers write the same
        // sample.
        const int index = next.fetch_add (1);
        if (index >= pool.size())
            return;

        auto& sample = *pool.samples[(size_t)index];
        // Cleared first, so a skipped or mis-sized sample keeps no pitched audio from an earlier
        // render.
        sample.pitched.setSize (0, 0);

        const auto& processed = sample.processed;
        if (pool.semis == 0.0f || !pool.followsPitch (index) || processed.getNumChannels() < 1 ||
            processed.getNumSamples() < 1)
            continue;

        const int frames = processed.getNumSamples();
        pitchShift (processed.getReadPointer (0), frames, pool.semis, (int)pool.pitchMode, scratch, sample.rate);

        if ((int)scratch.size() != frames)
            continue; // the shifter always keeps the length; anything else would not play

        sample.pitched.setSize (1, frames);
        sample.pitched.copyFrom (0, 0, scratch.data(), frames);
    }
}

void renderPitched (SamplePool& pool, float semis, int mode, const std::vector<bool>& follows,
                    const RenderCancelled& cancelled, int extraThreads)
{
    pool.semis = (mode != 0 && std::isfinite (semis)) ? semis : 0.0f;
    pool.pitchMode = mode;
    pool.follows = follows;

    std::atomic<int> next{ 0 };
    const int wanted = std::clamp (std::min (extraThreads, pool.size() - 1), 0, maxPitchRenderExtraThreads);

    std::vector<std::thread> helpers;
    helpers.reserve ((size_t)wanted);

    for (int i = 0; i < wanted; ++i)
    {
        try
        {
            helpers.emplace_back ([&pool, &next, &cancelled] { renderPitchedWorker (pool, next, cancelled); });
        }
        catch (const std::system_error&)
        {
            break; // no more threads to be had: the ones running (and this one) take every sample
        }
    }

    renderPitchedWorker (pool, next, cancelled);

    for (auto& helper : helpers)
        helper.join();
}
} // namespace tw::core
