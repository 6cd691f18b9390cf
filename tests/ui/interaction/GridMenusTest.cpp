// The step grid's four menus: their rows for a given step (headers, ids,
// texts, ticks, greyed items) and what each item leaves in the pattern.

#include "ui/interaction/GridFixture.h"
#include "ui/interaction/MenuWalk.h"

using namespace gridtest;

namespace
{
using GridMenus = GridFixture;
} // namespace

TEST_F (GridMenus, StepMenuGreysOpenHatUnlessDrawnAsAHit)
{
    struct Case
    {
        float level;
        bool open;
        bool openEnabled, openTicked, backEnabled;
    };
    // Level 0 is the pattern's own step, so Open hat and Back are greyed. -1 is a rest, for which
    // only Back is enabled. 0.6 is a drawn hit, which enables Open hat, ticked only when the step
    // is drawn open.
    const Case cases[] = { { 0.0f, false, false, false, false },
                           { -1.0f, false, false, false, true },
                           { 0.6f, false, true, false, true },
                           { 0.6f, true, true, true, true } };
    for (const auto& c : cases)
    {
        processor->setDrawnStep (17, c.level, c.open);
        // The step header label is one-based: 17 / 16 = 1 gives bar 2, (17 % 16) / 4 = 0 gives
        // beat 1, and 17 % 4 = 1 gives sixteenth 2.
        const auto menu = grid->makeStepMenu (17);
        // Step 17 is bar 2, beat 1, sixteenth 2.
        EXPECT_EQ (menutest::textsOf (menu),
                   juce::StringArray ({ "[step 2.1.2]", "Open hat", "Rest", "Back to the pattern's own", "-",
                                        "Clear the whole drawing" }));
        EXPECT_EQ (menutest::rowWithId (menu, 1).enabled, c.openEnabled) << c.level;
        EXPECT_EQ (menutest::rowWithId (menu, 1).ticked, c.openTicked) << c.level;
        EXPECT_TRUE (menutest::rowWithId (menu, 2).enabled);
        EXPECT_EQ (menutest::rowWithId (menu, 3).enabled, c.backEnabled) << c.level;
        EXPECT_TRUE (menutest::rowWithId (menu, 4).enabled);
    }
}

TEST_F (GridMenus, StepMenuItemsEditTheStepAndPushHistory)
{
    processor->setDrawnStep (4, 0.6f, false);
    processor->setDrawnStep (9, 0.3f, false);
    // Id 1 toggles open on and off, keeping the 0.6 level. Id 2 makes a rest and id 3 returns the
    // step to 0. Each one pushes a history entry.
    grid->handleStepMenuResult (4, 1);
    EXPECT_TRUE (pattern().drawnOpen[4]);
    EXPECT_NEAR (pattern().drawnLevel[4], 0.6f, 1e-6f);
    grid->handleStepMenuResult (4, 1);
    EXPECT_FALSE (pattern().drawnOpen[4]);
    grid->handleStepMenuResult (4, 2);
    EXPECT_EQ (pattern().drawnLevel[4], -1.0f);
    grid->handleStepMenuResult (4, 3);
    EXPECT_EQ (pattern().drawnLevel[4], 0.0f);
    EXPECT_EQ (historyAdded(), 4);
    // Id 4 clears the whole drawing whatever step is passed, so step 9 goes back to 0 as well.
    grid->handleStepMenuResult (0, 4);
    EXPECT_EQ (pattern().drawnLevel[9], 0.0f);
    EXPECT_EQ (historyAdded(), 5);
}

TEST_F (GridMenus, SnareMenuTicksThePickAndSetsOrClears)
{
    for (int pick = 0; pick < 4; ++pick)
    {
        int step = 6;
        // Step 6 is shown as "step 7" in the header. Pick p ticks row p + 1, and the clear-all
        // row, id 10, is never ticked.
        processor->setSnarePicks (&step, 1, pick, false);
        const auto menu = grid->makeSnareMenu (6);
        EXPECT_EQ (menutest::textsOf (menu),
                   juce::StringArray ({ "[snare, step 7]", "As the snare knob says", "A snare", "A ghost snare",
                                        "No snare", "-", "Clear every snare set by hand" }));
        for (int id = 1; id <= 4; ++id)
            EXPECT_EQ (menutest::rowWithId (menu, id).ticked, id == pick + 1) << pick;
        EXPECT_FALSE (menutest::rowWithId (menu, 10).ticked);
    }
    // Id 3 stores pick 2 (id minus one) on step 2 with one history entry. Id 10 then zeroes the
    // picks of all 32 steps.
    grid->handleSnareMenuResult (2, 3);
    EXPECT_EQ (pattern().snarePick[2], 2);
    EXPECT_EQ (historyAdded(), 1);
    grid->handleSnareMenuResult (2, 10);
    for (int s = 0; s < 32; ++s)
        EXPECT_EQ (pattern().snarePick[s], 0);
}

TEST_F (GridMenus, RatchetMenuListsOneToEightTickingTheCount)
{
    processor->setRatchets (31, 3, false);
    // Step 31 is labelled 2.4.4: 31 / 16 = 1, 15 / 4 = 3 and 31 % 4 = 3, each plus one. Ids 1 to 8
    // are the hit counts themselves, so a count of 3 ticks id 3.
    const auto menu = grid->makeRatchetMenu (31);
    EXPECT_EQ (menutest::textsOf (menu),
               juce::StringArray ({ "[hits in step 2.4.4]", "1 (no ratchet)", "2", "3", "4", "5", "6", "7", "8", "-",
                                    "Randomize the ratchets", "Clear the ratchets" }));
    for (int id = 1; id <= 8; ++id)
        EXPECT_EQ (menutest::rowWithId (menu, id).ticked, id == 3);
    // Ids 20 and 21 must exist in the menu, for randomizing and clearing; neither carries a tick.
    EXPECT_EQ (menutest::rowWithId (menu, 20).id, 20);
    EXPECT_EQ (menutest::rowWithId (menu, 21).id, 21);

    // Id 7 sets seven hits. Id 21 then leaves every step at one hit or none, and each of the two
    // changes adds a history entry.
    grid->handleRatchetMenuResult (31, 7);
    EXPECT_EQ (pattern().ratchets[31], 7);
    grid->handleRatchetMenuResult (31, 21);
    for (int s = 0; s < 32; ++s)
        EXPECT_LE (pattern().ratchets[s], 1);
    EXPECT_EQ (historyAdded(), 2);
}

TEST_F (GridMenus, GlitchMenuTicksTheHandPickAndNoneOnALockedStep)
{
    auto p = pattern();
    // Step 0 gets pick 3 plainly, and step 1 gets 3 with the 0x80 bit also set.
    p.glitchPick[0] = 3;
    p.glitchPick[1] = 0x80 | 3;
    processor->setPattern (p);

    const auto menu = grid->makeGlitchMenu (0);
    EXPECT_EQ (menutest::textsOf (menu),
               juce::StringArray ({ "[glitch on step 1.1.1]", "Free (the glitch amount decides)", "Stutter (S)",
                                    "Pitch (P)", "Reverse (R)", "Crush (C)", "None, never a glitch (X)", "-",
                                    "Lock all: keep the sequence as it played (the hand-picked stay)",
                                    "Unlock all: free what lock all locked (the hand-picked stay)",
                                    "Clear the hand-picked glitches (every step set by hand freed)" }));
    const int ids[] = { 1, 2, 3, 4, 5, 6, 10, 11, 12 };
    // Pick 3 on step 0 ticks id 4 (Reverse), one above the pick, as with snares. The lock rows 10
    // to 12 stay unticked.
    for (int id : ids)
        EXPECT_EQ (menutest::rowWithId (menu, id).ticked, id == 4) << id;
    const auto lockedMenu = grid->makeGlitchMenu (1);
    // The step whose pick carries 0x80 ticks none of the six picks.
    for (int id = 1; id <= 6; ++id)
        EXPECT_FALSE (menutest::rowWithId (lockedMenu, id).ticked) << id;

    // Id 6 stores pick 5 (id minus one).
    grid->handleGlitchMenuResult (5, 6);
    EXPECT_EQ (pattern().glitchPick[5], 5);
    // Id 11 zeroes only the step carrying 0x80 and keeps the plain pick 3. Id 12 then zeroes every
    // hand pick, including the one just set on step 5.
    grid->handleGlitchMenuResult (5, 11);
    EXPECT_EQ (pattern().glitchPick[1], 0) << "unlock all frees the locked step";
    EXPECT_EQ (pattern().glitchPick[0], 3) << "the hand-picked stay";
    grid->handleGlitchMenuResult (5, 12);
    EXPECT_EQ (pattern().glitchPick[0], 0);
    EXPECT_EQ (pattern().glitchPick[5], 0);
}
