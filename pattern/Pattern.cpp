/*
 * Gives every step of a new Pattern a glitch gene of 1, compares two patterns field by field, and
 * clears the drawn level and open flag of each step.
 */
#include "pattern/Pattern.h"

Pattern::Pattern() noexcept
{
    for (auto& step : steps)
        step[tw::core::gene::glitch] = 1.0f;
}

bool Pattern::equals (const Pattern& a, const Pattern& b) noexcept
{
    for (int s = 0; s < numSteps; ++s)
    {
        for (int g = 0; g < StepGenes::numGenes; ++g)
            if (! (a.steps[s][g] == b.steps[s][g]))
                return false;

        // Besides the genes, a step's drawing, glitch pick, ratchets and snare pick must all
        // match.
        if (! (a.drawnLevel[s] == b.drawnLevel[s])
            || a.drawnOpen[s] != b.drawnOpen[s]
            || a.glitchPick[s] != b.glitchPick[s]
            || a.ratchets[s] != b.ratchets[s]
            || a.snarePick[s] != b.snarePick[s])
            return false;
    }

    for (int g = 0; g < numGlobalGenes; ++g)
        if (! (a.globalGenes[g] == b.globalGenes[g]))
            return false;

    return a.rolledStyle == b.rolledStyle && a.lockSamples == b.lockSamples;
}

// Only the drawing is cleared; genes, picks and ratchets keep their values.
void Pattern::clearDrawing() noexcept
{
    for (int s = 0; s < numSteps; ++s)
    {
        drawnLevel[s] = 0.0f;
        drawnOpen[s] = false;
    }
}
