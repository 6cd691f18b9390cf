#pragma once

#include "samples/SamplePool.h"
#include "samples/SampleSettings.h"

#include <memory>
#include <vector>

namespace tw::core
{
/** The sample pool and its per-sample settings as they stood before an edit
    of the pool. Made once, shared by every undo snapshot that saw that pool
    and never changed afterwards, so snapshots compare pools by pointer and the
    tracker never copies audio. */
struct PoolBackup
{
    /** A private clone of the pool, never handed to the audio thread; null
        when the built-in kit was playing (a fresh kit is synthesized instead). */
    std::shared_ptr<const SamplePool> pool;

    /** The processor's per-sample settings, index for index with `pool`. */
    std::vector<SampleSettings> settings;
};
} // namespace tw::core
