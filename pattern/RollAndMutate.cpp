/*
 * Draws new genes for a pattern from one xorshift32 state that every draw advances, so the order
 * of draws fixes which pattern a given state produces. rollPattern re-draws every step gene, the
 * global genes and the rolled style. mutatePattern re-draws a random subset of steps, picked by a
 * partial shuffle that may spare the style's anchor steps, and now and then a global gene or the
 * style. mutatePatternAsUser wraps it with the settings' effective style and a floor on the
 * amount, and the seeding helpers build and stir the state.
 */
#include "pattern/RollAndMutate.h"

#include "common/Random.h"
#include "pattern/StyleTables.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tw::core
{
namespace
{
float clamp01 (float x) noexcept
{
    return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; // NaN reads as 0
}

// Spreads a draw over thirteen equal bands: u = 0.5 gives int(6.5) = 6. The clamp holds u = 1 at
// 12.
int styleFromDraw (float u) noexcept
{
    return std::clamp (static_cast<int> (13.0f * u), 0, 12);
}
} // namespace

void rollStepGenes (StepGenes& genes, std::uint32_t& state) noexcept
{
    for (int g = 0; g < StepGenes::numGenes; ++g)
        genes[g] = nextRandomFloat (state);
}

void rollPattern (Pattern& pattern, std::uint32_t& state) noexcept
{
    // Saved first so lockSamples can put them back; rollStepGenes still draws over them, so the
    // number of draws stays the same.
    float keptVariants[Pattern::numSteps];
    for (int s = 0; s < Pattern::numSteps; ++s)
        keptVariants[s] = pattern.steps[s][gene::sampleVariant];

    for (auto& step : pattern.steps)
        rollStepGenes (step, state);

    // The draws are made either way, so locking samples never shifts the
    // stream: the same state rolls the same hits with or without the lock.
    for (auto& globalGene : pattern.globalGenes)
    {
        const float value = nextRandomFloat (state);
        if (! pattern.lockSamples)
            globalGene = value;
    }

    if (pattern.lockSamples)
        for (int s = 0; s < Pattern::numSteps; ++s)
            pattern.steps[s][gene::sampleVariant] = keptVariants[s];

    // The style draw comes last, after the step and global draws.
    pattern.rolledStyle = styleFromDraw (nextRandomFloat (state));
    pattern.clearDrawing();
}

int mutatePattern (Pattern& pattern, std::uint32_t& state, float amount, int style, float anchor) noexcept
{
    const float a = clamp01 (amount);
    const float n = clamp01 (anchor);
    // An amount of 0, or a NaN that clamp01 turns into 0, returns before any draw, so the state is
    // left as it was.
    if (a <= 0.0f)
        return 0;

    // Amount 0.3 gives round(9.6) = 10 steps at most; amount 0.01 rounds to 0 and is raised to 1.
    const int most = std::clamp (static_cast<int> (std::round (32.0f * a)), 1, Pattern::numSteps);

    int candidates[Pattern::numSteps];
    int numCandidates = 0;
    for (int s = 0; s < Pattern::numSteps; ++s)
    {
        bool candidate = true;
        // An anchor step stays a candidate only if a draw reaches n. With n = 1 every anchor step
        // is spared and nothing is drawn; with n = 0.25 about three in four anchor steps stay
        // candidates. Other steps draw nothing here.
        if (n > 0.0f && isAnchorStep (style, s))
            candidate = n < 1.0f && nextRandomFloat (state) >= n;

        if (candidate)
            candidates[numCandidates++] = s;
    }

    // With many steps spared, there may be fewer candidates than the maximum, and count can be 0.
    const int count = std::min (numCandidates, most);

    // A partial Fisher-Yates shuffle: each pick comes from the steps not yet taken.
    for (int j = 0; j < count; ++j)
    {
        const float u = nextRandomFloat (state);
        const int remaining = numCandidates - j;
        // i indexes the untaken tail candidates[j..]; the clamp keeps a product that rounds up to
        // remaining inside the tail.
        const int i = std::clamp (static_cast<int> (u * static_cast<float> (remaining)), 0, remaining - 1);
        std::swap (candidates[j], candidates[j + i]);

        auto& genes = pattern.steps[candidates[j]];
        const float keptVariant = genes[gene::sampleVariant];
        rollStepGenes (genes, state);
        if (pattern.lockSamples)
            genes[gene::sampleVariant] = keptVariant;
    }

    // Each global gene is re-drawn with chance a/8. The second draw happens only when the first
    // passes, so the number of draws depends on the outcome. lockSamples keeps the value but still
    // uses up the draw.
    for (auto& globalGene : pattern.globalGenes)
        if (nextRandomFloat (state) < a / 8.0f)
        {
            const float value = nextRandomFloat (state);
            if (! pattern.lockSamples)
                globalGene = value;
        }

    // Amount 0.8 with anchor 0.5 gives a chance of 0.05. A full anchor never changes the style,
    // but the chance draw is still made.
    if (nextRandomFloat (state) < (1.0f - n) * a / 8.0f)
        pattern.rolledStyle = styleFromDraw (nextRandomFloat (state));

    return count;
}

int mutatePatternAsUser (Pattern& pattern, std::uint32_t& state, const GeneratorSettings& settings) noexcept
{
    const int style = effectiveStyle (settings.style, pattern.rolledStyle);
    // A NaN or infinite knob counts as 0 and is raised to 0.05, which allows round(1.6) = 2 steps.
    const float knob = std::isfinite (settings.mutate) ? settings.mutate : 0.0f;
    return mutatePattern (pattern, state, std::max (knob, 0.05f), style, settings.anchor);
}

std::uint32_t seededRandomState (std::uint32_t seed) noexcept
{
    return xorshift32 (xorshift32 (seed)); // xorshift32 itself replaces a zero seed
}

std::uint32_t initialRandomState (std::uint32_t wallClockMs, std::uint32_t addressLow) noexcept
{
    return seededRandomState (wallClockMs ^ addressLow);
}

void mixClockIntoRollState (std::uint32_t& state, std::uint32_t millisecondCounter) noexcept
{
    nextRandom (state);
    state = seededRandomState (state ^ millisecondCounter);
}
} // namespace tw::core
