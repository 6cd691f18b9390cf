#pragma once

// Patterns and values with a distinct number in every field, so that a
// reader or writer that swaps, drops or shifts a field shows up at once.

#include "pattern/Pattern.h"
#include "pattern/PatternValues.h"

#include <cstdint>

namespace fixtures
{
inline Pattern distinctPattern()
{
    Pattern p;
    for (int s = 0; s < Pattern::numSteps; ++s)
    {
        for (int g = 0; g < StepGenes::numGenes; ++g)
            p.steps[s][g] = static_cast<float> (s * 10 + g) / 400.0f;

        p.drawnLevel[s] = static_cast<float> (s % 5 - 2) * 0.25f;
        p.drawnOpen[s] = s % 3 == 0;
        p.glitchPick[s] = static_cast<std::uint8_t> ((s % 6) | (s == 7 ? 0x80 : 0));
        p.ratchets[s] = static_cast<std::uint8_t> (s % 9);
        p.snarePick[s] = static_cast<std::uint8_t> (s % 4);
    }

    for (int g = 0; g < Pattern::numGlobalGenes; ++g)
        p.globalGenes[g] = 0.1f * static_cast<float> (g + 1);

    p.rolledStyle = 7;
    p.lockSamples = true;
    return p;
}

/** Values 0.5, 1.25, 2.0, ... : each one different and exact in four decimals. */
inline PatternValues distinctValues()
{
    PatternValues v;
    for (int i = 0; i < PatternValues::count; ++i)
        v[i] = 0.5f + 0.75f * static_cast<float> (i);
    return v;
}
} // namespace fixtures
