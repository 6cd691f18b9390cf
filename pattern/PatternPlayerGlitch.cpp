/*
 * Makes repeatable glitch dice: glitchKey folds a pattern's glitch genes into one base-31 key
 * shifted left by 17 bits, and redrawGlitchGenes mixes that key with the absolute step through
 * splitmix64 to overwrite three consecutive genes of one step.
 */
#include "pattern/PatternPlayerGlitch.h"

#include "pattern/Pattern.h"
#include "common/Random.h"
#include "pattern/SnareLevel.h"

namespace tw::core
{
uint64_t glitchKey (const Pattern& pattern) noexcept
{
    uint64_t key = 0;
    for (int k = 0; k < Pattern::numSteps; ++k)
        key = key * 31u + geneBits (pattern.steps[k][gene::glitch]);
    return key << 17;
}

void redrawGlitchGenes (Pattern& copy, int step, uint64_t key, int64_t absoluteStep) noexcept
{
    const uint64_t positionMix = key ^ (static_cast<uint64_t> (absoluteStep) * splitmixGolden);
    for (int i = 0; i < 3; ++i)
    {
        // Offsetting by i + 1 golden steps gives each of the three dice its own draw at the same
        // position.
        const uint64_t state = positionMix + static_cast<uint64_t> (i + 1) * splitmixGolden;
        copy.steps[step][gene::glitch + i] = unitFloatFromTop24 (splitmix64Mix (state));
    }
}
} // namespace tw::core
