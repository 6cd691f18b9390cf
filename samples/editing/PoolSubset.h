#pragma once

// A new pool made of chosen samples of another: what removing samples and
// replacing sections keep.

#include "samples/SamplePool.h"

#include <memory>
#include <vector>

namespace tw::core
{
/** A new pool with a full copy of the sample at each index of `indices` that
    lies in range, in the order given (an index given twice is copied twice).
    Null when nothing was copied. The copy stays the built-in kit only when it
    is the whole kit in its own order, so a kit with samples removed is treated
    as the user's pool from then on. The views are built. */
std::unique_ptr<SamplePool> subsetPool (const SamplePool& pool, const std::vector<int>& indices);
} // namespace tw::core
