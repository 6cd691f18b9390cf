// Rolls and mutations against a model of the draw stream written here: every
// draw is one xorshift32 round, its float the top 24 bits.

#include "pattern/RollAndMutate.h"
#include "pattern/StyleTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace tw::core;

namespace
{
// Mirrors one engine draw. A zero state is replaced with the fixed nonzero seed before the round,
// and the float is the top 24 bits divided by 2^24, so it lies in [0, 1).
struct DrawModel
{
    std::uint32_t state;

    float next()
    {
        // A xorshift round maps 0 to 0, so without this replacement a zero state would stay at
        // zero forever.
        if (state == 0)
            state = 0x9e3779b9u;
        state ^= static_cast<std::uint32_t> (state << 13);
        state ^= state >> 17;
        state ^= static_cast<std::uint32_t> (state << 5);
        // Shifting right by 8 keeps 24 bits, so 0x80000000 gives 0.5 and 0xffffffff gives just
        // under 1.
        return static_cast<float> (state >> 8) / 16777216.0f;
    }

    std::vector<float> take (int n)
    {
        std::vector<float> draws;
        for (int i = 0; i < n; ++i)
            draws.push_back (next());
        return draws;
    }
};

// Genes are compared with exact float equality across all StepGenes::numGenes entries.
bool sameGenes (const StepGenes& a, const StepGenes& b)
{
    for (int g = 0; g < StepGenes::numGenes; ++g)
        if (a[g] != b[g])
            return false;
    return true;
}

// Counts the steps that differ in at least one gene, which is how the mutation tests check the
// number of steps rewritten.
int countChangedSteps (const Pattern& a, const Pattern& b)
{
    int changed = 0;
    for (int s = 0; s < Pattern::numSteps; ++s)
        changed += sameGenes (a.steps[s], b.steps[s]) ? 0 : 1;
    return changed;
}

// Rolls a default pattern from the given seed; the advanced state is dropped.
Pattern rolledPattern (std::uint32_t seed)
{
    Pattern p;
    std::uint32_t state = seed;
    rollPattern (p, state);
    return p;
}
} // namespace

// The 325 draws are 32 steps times 10 genes (draws 0 to 319), then 4 global genes (320 to 323),
// then one style draw (324). The style is int(13 x draw), so it lies in 0 to 12.
TEST (Roll, GenesComeFromThe325DrawsInOrder)
{
    for (std::uint32_t seed : { 1u, 0u, 0xdeadbeefu, 123456789u })
    {
        Pattern p;
        // The drawing and the picks are set before the roll so the test can tell which of them the
        // roll clears.
        p.drawnLevel[4] = 0.5f;
        p.drawnOpen[4] = true;
        p.glitchPick[2] = 3;
        p.ratchets[9] = 4;
        p.snarePick[1] = 2;

        std::uint32_t state = seed;
        rollPattern (p, state);

        DrawModel model { seed };
        const auto draws = model.take (325);
        // Gene g of step s comes from draw s x 10 + g; for example, step 3 gene 2 is draw 32.
        for (int s = 0; s < 32; ++s)
            for (int g = 0; g < 10; ++g)
                ASSERT_EQ (p.steps[s][g], draws[static_cast<size_t> (s * 10 + g)]) << "seed " << seed;
        for (int g = 0; g < 4; ++g)
            EXPECT_EQ (p.globalGenes[g], draws[static_cast<size_t> (320 + g)]);
        EXPECT_EQ (p.rolledStyle, static_cast<int> (13.0f * draws[324]));
        // The state must end where the model ends after exactly 325 rounds, so the next user of
        // the stream starts at the same point.
        EXPECT_EQ (state, model.state) << "a roll makes exactly 325 draws";
        EXPECT_EQ (drawsPerRoll, 325);

        // The drawing is cleared; picks and ratchets stay.
        EXPECT_EQ (p.drawnLevel[4], 0.0f);
        EXPECT_FALSE (p.drawnOpen[4]);
        EXPECT_EQ (p.glitchPick[2], 3);
        EXPECT_EQ (p.ratchets[9], 4);
        EXPECT_EQ (p.snarePick[1], 2);
    }
}

TEST (Roll, SameStateSamePattern)
{
    const Pattern a = rolledPattern (777);
    const Pattern b = rolledPattern (777);
    EXPECT_TRUE (Pattern::equals (a, b));
    // Seeds that differ by one must already give different patterns.
    EXPECT_FALSE (Pattern::equals (a, rolledPattern (778)));
}

TEST (Roll, LockedSamplesKeepGlobalGenesAndGeneFiveButStillDraw)
{
    Pattern p = rolledPattern (99);
    p.lockSamples = true;
    const Pattern before = p;

    std::uint32_t state = 4242;
    rollPattern (p, state);

    // Locking changes which draws are used, not how many, so the state still advances by exactly
    // 325 rounds.
    DrawModel model { 4242 };
    const auto draws = model.take (325);
    EXPECT_EQ (state, model.state);
    for (int g = 0; g < 4; ++g)
        EXPECT_EQ (p.globalGenes[g], before.globalGenes[g]);
    for (int s = 0; s < 32; ++s)
    {
        EXPECT_EQ (p.steps[s][5], before.steps[s][5]);
        // Unlocked genes keep their usual draw index, s x 10 + 4 for gene 4, even though gene 5's
        // draws are discarded.
        EXPECT_EQ (p.steps[s][4], draws[static_cast<size_t> (s * 10 + 4)]);
    }
    EXPECT_EQ (p.rolledStyle, static_cast<int> (13.0f * draws[324]));
    EXPECT_TRUE (p.lockSamples);
}

TEST (Mutate, StepCountFollowsTheAmount)
{
    struct Case { float amount; int steps; };
    // The step count is round(clamp(amount, 0, 1) x 32), with a minimum of 1. For example,
    // 0.515625 x 32 = 16.5, which rounds to 17, and 3.0 clamps to 1, giving all 32 steps.
    const Case cases[] = {
        { 0.01f, 1 },     // 0.32 rounds to 0, at least one step
        { 1.0f / 32.0f, 1 },
        { 0.25f, 8 },
        { 0.5f, 16 },
        { 0.515625f, 17 }, // 16.5 rounds away from zero
        { 1.0f, 32 },
        { 3.0f, 32 },      // clamped to 1
    };
    for (const auto& c : cases)
    {
        Pattern p = rolledPattern (5);
        const Pattern before = p;
        std::uint32_t state = 31337;
        // The return value is the number of steps rewritten. Style 1 with anchor 0 keeps every
        // step a candidate.
        EXPECT_EQ (mutatePattern (p, state, c.amount, 1, 0.0f), c.steps) << c.amount;
        EXPECT_EQ (countChangedSteps (before, p), c.steps) << c.amount;
    }
}

TEST (Mutate, ZeroAmountChangesAndDrawsNothing)
{
    // A zero, negative or NaN amount returns 0 without drawing, so the state and the pattern stay
    // exactly as they were.
    for (float amount : { 0.0f, -0.5f, std::nanf ("") })
    {
        Pattern p = rolledPattern (5);
        const Pattern before = p;
        std::uint32_t state = 31337;
        EXPECT_EQ (mutatePattern (p, state, amount, 4, 0.0f), 0);
        EXPECT_EQ (state, 31337u);
        EXPECT_TRUE (Pattern::equals (p, before));
    }
}

TEST (Mutate, SingleStepTraceWithoutAnchor)
{
    // Anchor 0: no draw goes to the anchor test. The first draw picks among
    // all 32 steps in order, the next ten are the step's new genes.
    Pattern p = rolledPattern (11);
    const Pattern before = p;
    std::uint32_t state = 1;
    mutatePattern (p, state, 1.0f / 32.0f, 7, 0.0f);

    DrawModel model { 1 };
    const auto draws = model.take (11);
    // The pick draw scales over all 32 steps; for example, a draw of 0.5 picks step 16.
    const int picked = static_cast<int> (draws[0] * 32.0f);
    for (int g = 0; g < 10; ++g)
        EXPECT_EQ (p.steps[picked][g], draws[static_cast<size_t> (1 + g)]);
    EXPECT_EQ (countChangedSteps (before, p), 1);
}

TEST (Mutate, SingleStepTraceWithAnchorDraws)
{
    // Disco's anchors are steps 2, 6, 10 and 14 of each bar: each takes one
    // draw and stays a candidate when it is at least the anchor amount.
    const int anchors[] = { 2, 6, 10, 14, 18, 22, 26, 30 };
    for (int s = 0; s < 32; ++s)
    {
        bool isAnchor = false;
        for (int a : anchors)
            isAnchor = isAnchor || a == s;
        EXPECT_EQ (isAnchorStep (7, s), isAnchor) << s;
    }

    for (std::uint32_t seed : { 1u, 2u, 3u, 99u })
    {
        Pattern p = rolledPattern (11);
        const Pattern before = p;
        std::uint32_t state = seed;
        mutatePattern (p, state, 1.0f / 32.0f, 7, 0.5f);

        DrawModel model { seed };
        // Each of the 8 anchors takes one draw in step order, before the pick draw.
        const auto anchorDraws = model.take (8);
        std::vector<int> candidates;
        int next = 0;
        for (int s = 0; s < 32; ++s)
        {
            const bool isAnchor = s % 4 == 2;
            // The || short-circuits, so next advances only on anchor steps and non-anchor steps
            // use no draw. An anchor whose draw is below the anchor amount of 0.5 drops out of the
            // candidates.
            if (! isAnchor || anchorDraws[static_cast<size_t> (next++)] >= 0.5f)
                candidates.push_back (s);
        }
        const float pickDraw = model.next();
        // The pick draw is scaled by the candidate count; for example, with 30 candidates a draw
        // of 0.5 picks the 16th candidate, index 15.
        const int picked = candidates[static_cast<size_t> (pickDraw * static_cast<float> (candidates.size()))];
        const auto genes = model.take (10);
        for (int g = 0; g < 10; ++g)
            EXPECT_EQ (p.steps[picked][g], genes[static_cast<size_t> (g)]) << "seed " << seed;
        EXPECT_EQ (countChangedSteps (before, p), 1);
    }
}

TEST (Mutate, AnchorStepsOfSeveralStyles)
{
    // An anchor has accent >= 0.5, open >= 0.25 or hit <= 0.4 in its column.
    struct Case { int style; std::vector<int> anchorColumns; };
    const std::vector<Case> cases = {
        { 1, { 0, 2, 4, 6, 7, 8, 10, 12, 13, 14 } },       // Break: accents on the eighths, opens on 7 and 13
        { 10, { 1, 3, 4, 5, 7, 9, 11, 12, 13, 15 } },      // Motown: sparse off-sixteenths, accents on 4 and 12
        { 11, { 2, 3, 6, 7, 10, 11, 14, 15 } },            // Afrobeat
        { 7, { 2, 6, 10, 14 } },                           // Disco
        { 0, { 0, 2, 4, 6, 7, 8, 10, 12, 13, 14 } },       // below the table: Break's row
        { 20, { 0, 1, 4, 5, 7, 8, 9, 12, 13 } },           // above it: Hip-hop's row (hit 0.4 on 7 counts)
    };
    for (const auto& c : cases)
        for (int step = 0; step < 32; ++step)
        {
            bool expected = false;
            // The anchor columns repeat every 16 steps, so both bars share the same anchors.
            for (int column : c.anchorColumns)
                expected = expected || column == step % 16;
            EXPECT_EQ (isAnchorStep (c.style, step), expected) << "style " << c.style << " step " << step;
        }
}

TEST (Mutate, FullAnchorProtectsAnchorsAndStyle)
{
    // With anchor 1.0, every anchor draw is below 1, so no anchor ever stays a candidate and an
    // amount of 1 can reach only the other steps.
    for (std::uint32_t seed = 1; seed < 60; ++seed)
    {
        Pattern p = rolledPattern (seed * 7919u);
        const Pattern before = p;
        std::uint32_t state = seed;
        const int changed = mutatePattern (p, state, 1.0f, 7, 1.0f);
        EXPECT_EQ (changed, 24); // every step but the 8 anchors
        for (int s = 2; s < 32; s += 4)
            EXPECT_TRUE (sameGenes (p.steps[s], before.steps[s])) << "anchor step " << s;
        EXPECT_EQ (p.rolledStyle, before.rolledStyle);
    }
}

TEST (Mutate, LockedSamplesKeepGeneFiveAndGlobalGenes)
{
    Pattern p = rolledPattern (3);
    p.lockSamples = true;
    const Pattern before = p;
    // Thirty-nine full mutations with anchor 0 rewrite every step, yet gene 5 and the global genes
    // must keep the values from before.
    for (std::uint32_t seed = 1; seed < 40; ++seed)
    {
        std::uint32_t state = seed;
        mutatePattern (p, state, 1.0f, 1, 0.0f);
    }
    for (int s = 0; s < 32; ++s)
        EXPECT_EQ (p.steps[s][5], before.steps[s][5]);
    for (int g = 0; g < 4; ++g)
        EXPECT_EQ (p.globalGenes[g], before.globalGenes[g]);
    EXPECT_EQ (countChangedSteps (before, p), 32);
}

TEST (Mutate, GlobalGenesAndStyleMoveNowAndThen)
{
    // With amount 1 each global gene moves with chance 1/8 and the style with
    // chance 1/8 (anchor 0): over many mutations both must happen sometimes
    // and not always.
    int globalMoves = 0, styleDraws = 0;
    // The bounds are wide around the expected counts, so the test checks that moves happen
    // sometimes, not that they follow exact odds.
    for (std::uint32_t seed = 1; seed <= 400; ++seed)
    {
        Pattern p = rolledPattern (seed);
        const Pattern before = p;
        std::uint32_t state = seed * 2654435761u;
        mutatePattern (p, state, 1.0f, 2, 0.0f);
        for (int g = 0; g < 4; ++g)
            globalMoves += p.globalGenes[g] != before.globalGenes[g] ? 1 : 0;
        styleDraws += p.rolledStyle != before.rolledStyle ? 1 : 0;
    }
    EXPECT_GT (globalMoves, 100);  // about 200 of 1600 expected
    EXPECT_LT (globalMoves, 320);
    // A style draw changes rolledStyle only when it lands on a different one of the 13 styles,
    // hence the 12/13 factor in about 50 draws.
    EXPECT_GT (styleDraws, 20);    // about 50 x 12/13 of 400 expected
    EXPECT_LT (styleDraws, 90);
}

TEST (Mutate, UserMutationAlwaysChangesAStep)
{
    GeneratorSettings settings;
    // A mutate setting of 0 still rewrites steps, as the expected count shows.
    settings.mutate = 0.0f;
    settings.style = 0;          // "Any": the pattern's rolled style
    settings.anchor = 1.0f;

    Pattern p = rolledPattern (8);
    p.rolledStyle = 6;           // plays as Disco
    const Pattern before = p;
    std::uint32_t state = 17;
    EXPECT_EQ (mutatePatternAsUser (p, state, settings), 2); // 0.05 x 32 = 1.6 rounds to 2
    EXPECT_EQ (countChangedSteps (before, p), 2);
    // With anchor 1.0 and rolledStyle 6, the steps isAnchorStep treats as anchors, 2, 6, ... 30,
    // must be left untouched.
    for (int s = 2; s < 32; s += 4)
        EXPECT_TRUE (sameGenes (p.steps[s], before.steps[s]));
}

TEST (RollState, SeedsAndClockMixing)
{
    // The initial state is the two inputs combined by XOR and then advanced by two rounds.
    DrawModel model { 0x12345678u ^ 0x0000abcdu };
    model.next();
    model.next();
    EXPECT_EQ (initialRandomState (0x12345678u, 0x0000abcdu), model.state);

    DrawModel zero { 0x9e3779b9u };
    zero.next();
    zero.next();
    EXPECT_EQ (seededRandomState (0), zero.state);
    // Equal inputs XOR to 0, which the model replaces with the fixed seed, so this matches
    // seededRandomState (0).
    EXPECT_EQ (initialRandomState (5, 5), zero.state);

    std::uint32_t state = 1;
    mixClockIntoRollState (state, 1000u);
    // 270369 is state 1 after one round. Mixing advances the state once, XORs in the clock, then
    // advances twice more.
    DrawModel mixed { (270369u ^ 1000u) };
    mixed.next();
    mixed.next();
    EXPECT_EQ (state, mixed.state);

    // A clock that cancels the advanced state must not leave 0 behind.
    std::uint32_t cancelled = 1;
    // The advanced state XOR 270369 is 0, which becomes the fixed seed, so the result equals the
    // zero-seed state.
    mixClockIntoRollState (cancelled, 270369u);
    EXPECT_EQ (cancelled, zero.state);
}
