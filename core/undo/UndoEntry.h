#pragma once

#include "core/undo/PoolBackup.h"
#include "pattern/Pattern.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tw::core
{
/** One snapshot of everything the user can undo. A plain copyable record:
    the pool is held only by reference to its shared backup. */
struct UndoEntry
{
    /** Two normalised values closer than this count as the same setting, so
        float noise in a host round trip does not open a step. */
    static constexpr double valueTolerance = 1.0e-5;

    std::vector<float> values;                    // normalised value of each tracked parameter, in tracked order
    Pattern pattern;                              // the current pattern
    std::shared_ptr<const PoolBackup> poolBackup; // null while no backup was made for this pool state
    std::int32_t fxOrder = 0;                     // packed effect order word; 0 means none

    /** Same length and no value differing by more than valueTolerance, the
        same backup object, the same order word and equal patterns. */
    static bool equals (const UndoEntry& a, const UndoEntry& b) noexcept;
};
} // namespace tw::core
