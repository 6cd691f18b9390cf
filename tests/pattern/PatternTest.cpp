// The pattern record: its empty state, field-by-field equality and clearing
// the drawing.

#include "pattern/Pattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// A default-built pattern must have gene 7 at 1.0 on every step, every other gene at 0, and every
// per-step field and every pattern-wide field at zero or false.
TEST (Pattern, NewPatternIsEmptyAndNeverGlitchesByChance)
{
    const Pattern p;
    for (int s = 0; s < Pattern::numSteps; ++s)
    {
        for (int g = 0; g < StepGenes::numGenes; ++g)
            EXPECT_EQ (p.steps[s][g], g == 7 ? 1.0f : 0.0f) << "step " << s << " gene " << g;
        EXPECT_EQ (p.drawnLevel[s], 0.0f);
        EXPECT_FALSE (p.drawnOpen[s]);
        EXPECT_EQ (p.glitchPick[s], 0);
        EXPECT_EQ (p.ratchets[s], 0);
        EXPECT_EQ (p.snarePick[s], 0);
    }
    for (float g : p.globalGenes)
        EXPECT_EQ (g, 0.0f);
    EXPECT_EQ (p.rolledStyle, 0);
    EXPECT_FALSE (p.lockSamples);
}

TEST (Pattern, EqualityNoticesEveryField)
{
    // Each change alters exactly one field of an otherwise default pattern, so a failure names the
    // field that equals ignores; the two gene entries cover both ends of the step array.
    struct Change { std::string name; std::function<void (Pattern&)> apply; };
    const std::vector<Change> changes = {
        { "gene", [] (Pattern& p) { p.steps[31][9] = 0.25f; } },
        { "first gene", [] (Pattern& p) { p.steps[0][0] = 0.5f; } },
        { "drawn level", [] (Pattern& p) { p.drawnLevel[3] = -0.2f; } },
        { "drawn open", [] (Pattern& p) { p.drawnOpen[4] = true; } },
        { "glitch pick", [] (Pattern& p) { p.glitchPick[5] = 0x81; } },
        { "ratchets", [] (Pattern& p) { p.ratchets[6] = 1; } },
        { "snare pick", [] (Pattern& p) { p.snarePick[7] = 3; } },
        { "global gene", [] (Pattern& p) { p.globalGenes[3] = 0.1f; } },
        { "rolled style", [] (Pattern& p) { p.rolledStyle = 4; } },
        { "lock samples", [] (Pattern& p) { p.lockSamples = true; } },
    };

    const Pattern base;
    EXPECT_TRUE (Pattern::equals (base, base));

    for (const auto& change : changes)
    {
        Pattern other;
        change.apply (other);
        // Both argument orders are checked so that equals must also be symmetric.
        EXPECT_FALSE (Pattern::equals (base, other)) << change.name;
        EXPECT_FALSE (Pattern::equals (other, base)) << change.name;
        EXPECT_TRUE (Pattern::equals (other, other)) << change.name;
    }
}

// Genes are compared with float ==, where NaN is unequal to everything, so even an exact copy of
// the pattern compares unequal.
TEST (Pattern, NanGeneNeverEqualsItself)
{
    Pattern p;
    p.steps[10][2] = std::numeric_limits<float>::quiet_NaN();
    const Pattern copy = p;
    EXPECT_FALSE (Pattern::equals (p, copy));
}

TEST (Pattern, ClearDrawingKeepsGenesPicksAndRatchets)
{
    Pattern p;
    p.steps[2][0] = 0.3f;
    p.drawnLevel[2] = 0.8f;
    p.drawnOpen[2] = true;
    // A negative level on a second step shows that clearing reaches every step and not only the
    // one set up with the other fields.
    p.drawnLevel[9] = -1.0f;
    p.glitchPick[2] = 3;
    p.ratchets[2] = 4;
    p.snarePick[2] = 1;

    // Only drawnLevel and drawnOpen are reset; the genes, glitch pick, ratchets and snare pick of
    // step 2 must survive.
    p.clearDrawing();

    for (int s = 0; s < Pattern::numSteps; ++s)
    {
        EXPECT_EQ (p.drawnLevel[s], 0.0f);
        EXPECT_FALSE (p.drawnOpen[s]);
    }
    EXPECT_EQ (p.steps[2][0], 0.3f);
    EXPECT_EQ (p.glitchPick[2], 3);
    EXPECT_EQ (p.ratchets[2], 4);
    EXPECT_EQ (p.snarePick[2], 1);
}
