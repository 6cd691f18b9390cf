#include "core/undo/UndoEntry.h"

#include <cmath>

namespace tw::core
{
bool UndoEntry::equals (const UndoEntry& a, const UndoEntry& b) noexcept
{
    if (a.values.size() != b.values.size())
        return false;

    // Compared in double so the tolerance is not blurred by float rounding of
    // the difference. A NaN difference does not count as "more than" the
    // tolerance: a parameter stuck at NaN must not keep a step open forever.
    for (size_t i = 0; i < a.values.size(); ++i)
        if (std::abs ((double)a.values[i] - (double)b.values[i]) > valueTolerance)
            return false;

    return a.poolBackup == b.poolBackup && a.fxOrder == b.fxOrder && Pattern::equals (a.pattern, b.pattern);
}
} // namespace tw::core
