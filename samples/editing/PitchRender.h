#pragma once

// Rendering the global pitch into the samples of a pool that is not installed
// yet (the pitch-follow job's working copy), spread over a few short-lived
// threads. Allocates and blocks: never on the audio or the message thread.

#include "samples/SamplePool.h"

#include <atomic>
#include <functional>
#include <vector>

namespace tw::core
{
/** The most extra render threads, and the logical processors left to the
    audio and message threads. */
inline constexpr int maxPitchRenderExtraThreads = 7;
inline constexpr int pitchRenderSparedProcessors = 2;

/** Extra threads a render starts besides the calling one: the logical
    processors minus two (0..7), and never more than one per sample beyond the
    first. */
int pitchRenderExtraThreads (int logicalProcessors, int sampleCount) noexcept;

/** Polled between samples; true stops the render early. */
using RenderCancelled = std::function<bool()>;

/** Renders every following sample of `pool` in place: records `semis` (0 when
    the algorithm is 0), `mode` and `follows` in the pool, then gives each sample
    a `pitched` buffer shifted by the pool's semis, or an empty one when it does
    not follow or there is nothing to shift. `extraThreads` threads help the
    calling thread (fewer when a thread cannot be started). Does not rebuild
    the views. */
void renderPitched (SamplePool& pool, float semis, int mode, const std::vector<bool>& follows,
                    const RenderCancelled& cancelled, int extraThreads);

/** What each render thread runs: takes the next sample from `next` until every
    sample is taken or the render is cancelled, and renders it. */
void renderPitchedWorker (SamplePool& pool, std::atomic<int>& next, const RenderCancelled& cancelled);
} // namespace tw::core
