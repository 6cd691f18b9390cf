/*
 * Copies chosen samples into a new pool and tracks whether the indices run exactly 0, 1, 2 and so
 * on, so the built-in flag survives only an untouched copy of the whole kit.
 */
#include "samples/editing/PoolSubset.h"

namespace tw::core
{
std::unique_ptr<SamplePool> subsetPool (const SamplePool& pool, const std::vector<int>& indices)
{
    auto result = std::make_unique<SamplePool>();
    bool inOriginalOrder = true;

    for (size_t i = 0; i < indices.size(); ++i)
    {
        const int index = indices[i];

        if (index < 0 || index >= pool.size())
        {
            inOriginalOrder = false;
            continue;
        }

        // Example: indices {0, 2} on a kit fail here at i = 1, so the copy is no longer the kit.
        if (index != (int)i)
            inOriginalOrder = false;

        result->addCopy (*pool.samples[(size_t)index]);
    }

    if (result->size() == 0)
        return nullptr;

    result->builtIn = pool.builtIn && inOriginalOrder && result->size() == pool.size();
    result->rebuildViews();
    return result;
}
} // namespace tw::core
