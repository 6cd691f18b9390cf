/*
 * Drives UndoHistory with UndoRig and FakeUndoTarget, where each tick adds 50 ms to the target's
 * clock and calls track. A change opens a step only if it is the user's: seen less than 1500 ms
 * after the last stamped edit, or while a mouse button is held. Other changes are absorbed into
 * the baseline. An open step closes after more than 350 ms with no change and no button held. The
 * undo stack keeps the newest 64 steps. Undo and redo restore values, pattern and effect order,
 * and the state an undo makes is taken as the baseline rather than recorded.
 */
#include "FakeUndoTarget.h"

#include <gtest/gtest.h>

namespace
{
// ---- when a step closes ---------------------------------------------------------------

struct SettleCase
{
    std::uint32_t restMs; // time since the last change when the tick comes
    bool buttonHeld;
    bool closed;
};

class StepClosing : public ::testing::TestWithParam<SettleCase>
{
};

// The change is seen at time T. A track at T + 350 leaves the step open and one at T + 351 closes
// it, so the rest must be strictly longer than 350 ms. A held button keeps the step open however
// long the rest.
TEST_P (StepClosing, ClosesOnlyAfterMoreThan350msAtRestWithNoButtonHeld)
{
    const auto c = GetParam();
    UndoRig rig;

    rig.target.userSets (0, 0.7f);
    rig.tick(); // the change is seen here
    ASSERT_TRUE (rig.history.isStepOpen());
    const auto changeSeenAt = rig.target.clock;

    rig.target.buttonHeld = c.buttonHeld;
    rig.target.clock = changeSeenAt + c.restMs;
    rig.history.track();

    EXPECT_EQ (rig.history.getNumUndoSteps(), c.closed ? 1u : 0u);
    EXPECT_EQ (rig.history.isStepOpen(), !c.closed);
    // canUndo is true whether or not the step closed, since undo also acts on an open step.
    EXPECT_TRUE (rig.history.canUndo()); // an open step can be undone as well
}

INSTANTIATE_TEST_SUITE_P (UndoHistory, StepClosing,
                          ::testing::Values (SettleCase{ 50, false, false }, SettleCase{ 349, false, false },
                                             SettleCase{ 350, false, false }, SettleCase{ 351, false, true },
                                             SettleCase{ 2000, false, true }, SettleCase{ 351, true, false },
                                             SettleCase{ 60000, true, false }));

// ---- whose change it is ------------------------------------------------------------------

struct WindowCase
{
    const char* what;
    std::uint32_t clock;    // when the change is seen
    std::uint32_t lastEdit; // the stamped user edit (0 = never)
    bool buttonHeld;
    bool usersStep;
};

class UserWindow : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P (UserWindow, AChangeIsTheUsersWithinTheWindowOrWhileAButtonIsHeld)
{
    const auto c = GetParam();
    FakeUndoTarget target;
    tw::core::UndoHistory history (target);
    // The baseline is taken 100 ms before the change, so the first track sees no difference.
    target.clock = c.clock - 100;
    history.track(); // baseline

    target.clock = c.clock;
    target.lastUserEdit = c.lastEdit;
    target.buttonHeld = c.buttonHeld;
    // Written directly rather than through userSets, so only the lastUserEdit chosen by the case
    // decides.
    target.values[2] = 0.9f; // changed without the fake's stamp
    history.track();

    EXPECT_EQ (history.isStepOpen(), c.usersStep) << c.what;
    EXPECT_EQ (history.canUndo(), c.usersStep) << c.what;
}

// 1499 ms after the stamp counts and 1500 does not. Elapsed time is an unsigned difference: with
// the stamp at 0xFFFFFF00 and the clock at 200, 200 - 0xFFFFFF00 wraps to 456 ms, inside the
// window. A stamp 100 ms ahead wraps to about 4.29e9 ms, far outside. A stamp of 0 with the clock
// at 1000 does not count, so 0 reads as never stamped.
INSTANTIATE_TEST_SUITE_P (UndoHistory, UserWindow,
                          ::testing::Values (WindowCase{ "at the stamp", 50000, 50000, false, true },
                                             WindowCase{ "1499 ms after", 51499, 50000, false, true },
                                             WindowCase{ "1500 ms after", 51500, 50000, false, false },
                                             WindowCase{ "long after", 90000, 50000, false, false },
                                             WindowCase{ "never stamped, clock still low", 1000, 0, false, false },
                                             WindowCase{ "never stamped, button held", 1000, 0, true, true },
                                             WindowCase{ "long after, button held", 90000, 50000, true, true },
                                             WindowCase{ "stamp just before the counter wrapped", 200, 0xFFFFFF00u,
                                                         false, true },
                                             WindowCase{ "stamp ahead of the clock", 50000, 50100, false, false }));

// ---- one gesture, one step ------------------------------------------------------------------

TEST (UndoHistory, AKnobTurnWithTheMouseIsOneStepAndUndoRightAfterReleaseUndoesAllOfIt)
{
    UndoRig rig;
    // With the button held, every tick's change is the user's, so no stamp is needed for the drag.
    rig.target.buttonHeld = true; // dragging: no stamp needed
    for (int i = 1; i <= 8; ++i)
    {
        // Eight ticks move the value from 0.55 to 0.9, all joining one open step.
        rig.target.values[1] = 0.5f + 0.05f * (float)i;
        rig.tick();
    }
    // Twenty ticks is 1000 ms without change, but the held button keeps the step open.
    rig.tick (20); // held still for a second: still one open step
    EXPECT_TRUE (rig.history.isStepOpen());
    EXPECT_EQ (rig.history.getNumUndoSteps(), 0u);

    rig.target.buttonHeld = false; // released; undo before the step closes
    // Undo on the open step goes back to its start, 0.5, not to an intermediate value of the drag.
    ASSERT_TRUE (rig.history.undo());
    EXPECT_FLOAT_EQ (rig.target.values[1], 0.5f);
    EXPECT_FALSE (rig.history.canUndo());
    EXPECT_TRUE (rig.history.canRedo());

    ASSERT_TRUE (rig.history.redo());
    EXPECT_FLOAT_EQ (rig.target.values[1], 0.9f);
}

TEST (UndoHistory, NothingToUndoOrRedoReturnsFalseAndChangesNothing)
{
    UndoRig rig;
    EXPECT_FALSE (rig.history.canUndo());
    EXPECT_FALSE (rig.history.canRedo());
    EXPECT_FALSE (rig.history.undo());
    EXPECT_FALSE (rig.history.redo());
    // An empty history must not write values to the target at all.
    EXPECT_EQ (rig.target.valueWrites, 0);
}

TEST (UndoHistory, UndoAndRedoRestoreValuesPatternAndEffectOrder)
{
    UndoRig rig;
    const auto valuesBefore = rig.target.values;
    const auto patternBefore = rig.target.pattern;
    const auto orderBefore = rig.target.fxWord;

    FxOrder reversed;
    for (int i = 0; i < FxOrder::numUnits; ++i)
        reversed[i] = FxOrder::numUnits - 1 - i;

    rig.target.userSets (3, 0.1f);
    rig.target.pattern.steps[5][tw::core::gene::hit] = 0.25f;
    rig.target.pattern.drawnLevel[7] = 0.8f;
    // All four changes land before one tick, so they form a single step and one undo reverts them
    // together.
    rig.target.fxWord = FxOrder::pack (reversed);
    rig.tick();
    rig.settle();
    const auto valuesAfter = rig.target.values;
    const auto patternAfter = rig.target.pattern;

    ASSERT_TRUE (rig.history.undo());
    EXPECT_EQ (rig.target.values, valuesBefore);
    EXPECT_TRUE (Pattern::equals (rig.target.pattern, patternBefore));
    EXPECT_EQ (rig.target.fxWord, orderBefore);

    ASSERT_TRUE (rig.history.redo());
    EXPECT_EQ (rig.target.values, valuesAfter);
    EXPECT_TRUE (Pattern::equals (rig.target.pattern, patternAfter));
    EXPECT_EQ (rig.target.fxWord, FxOrder::pack (reversed));
}

TEST (UndoHistory, TheStateAnUndoMadeBecomesTheBaselineWithoutAStep)
{
    UndoRig rig;
    rig.userStep (0, 0.2f);
    rig.userStep (0, 0.3f);

    // The fresh stamp would make the 0.2 written by undo look like the user's change. Only
    // treating undo's result as the new baseline keeps it from becoming a third step.
    ASSERT_TRUE (rig.history.undo()); // the stamp is still fresh: only the baseline rule keeps this out
    rig.tick();
    rig.settle();
    EXPECT_EQ (rig.history.getNumUndoSteps(), 1u);
    EXPECT_EQ (rig.history.getNumRedoSteps(), 1u);
    EXPECT_FLOAT_EQ (rig.target.values[0], 0.2f);
}

// A word of 0 is seen at clock 10050 with no stamp, so it is absorbed and stored in the baseline.
// When undo restores that snapshot, the order is left as it is, so the reversed order set
// afterwards survives.
TEST (UndoHistory, AnOrderWordOfZeroInASnapshotLeavesTheOrderAlone)
{
    UndoRig rig;
    rig.target.fxWord = 0; // a target that reports no order
    rig.tick();            // absorbed: not the user's
    rig.userStep (0, 0.1f);

    FxOrder reversed;
    for (int i = 0; i < FxOrder::numUnits; ++i)
        reversed[i] = FxOrder::numUnits - 1 - i;
    rig.target.fxWord = FxOrder::pack (reversed);

    ASSERT_TRUE (rig.history.undo());
    EXPECT_EQ (rig.target.fxWord, FxOrder::pack (reversed));
    EXPECT_FLOAT_EQ (rig.target.values[0], 0.5f);
}

// ---- the stacks -----------------------------------------------------------------------------------

TEST (UndoHistory, SixtyFiveStepsKeepTheNewest64)
{
    // After 65 steps the value is 0.65. The 64 kept undos lead back through 0.64 down to 0.01, and
    // the step back to state 0 was dropped as the oldest.
    UndoRig rig;
    // State k has value k / 100; state 0 is the start.
    for (int k = 1; k <= 65; ++k)
        rig.userStep (0, (float)k / 100.0f);
    EXPECT_EQ (rig.history.getNumUndoSteps(), 64u);

    for (int k = 64; k >= 1; --k)
    {
        ASSERT_TRUE (rig.history.undo()) << k;
        EXPECT_FLOAT_EQ (rig.target.values[0], (float)k / 100.0f);
        // A tick after each undo lets the history take the restored state as its baseline before
        // the next undo.
        rig.tick();
    }
    EXPECT_FALSE (rig.history.undo()); // state 0 is gone
    EXPECT_FLOAT_EQ (rig.target.values[0], 0.01f);
}

TEST (UndoHistory, ANewStepAfterAnUndoEmptiesTheRedoStack)
{
    UndoRig rig;
    rig.userStep (0, 0.2f);
    rig.userStep (0, 0.3f);
    ASSERT_TRUE (rig.history.undo());
    rig.tick();
    ASSERT_TRUE (rig.history.canRedo());

    rig.target.userSets (1, 0.8f);
    rig.tick();
    // The redo stack is cleared when the new step closes, not when it opens.
    EXPECT_TRUE (rig.history.canRedo()); // still open: redo survives until the step closes
    rig.settle();

    EXPECT_FALSE (rig.history.canRedo());
    EXPECT_FALSE (rig.history.redo());
    EXPECT_FLOAT_EQ (rig.target.values[0], 0.2f);
    EXPECT_FLOAT_EQ (rig.target.values[1], 0.8f);
}

// Undo while a step is open reverts that step and replaces the redo stack with it. So redo brings
// back the 0.8, and the 0.3 undone earlier is gone.
TEST (UndoHistory, UndoWithAnOpenStepClosesItAndClearsRedo)
{
    UndoRig rig;
    rig.userStep (0, 0.2f);
    rig.userStep (0, 0.3f);
    ASSERT_TRUE (rig.history.undo()); // back to 0.2, redo holds 0.3
    rig.tick();

    rig.target.userSets (1, 0.8f);
    rig.tick(); // open
    ASSERT_TRUE (rig.history.undo());
    EXPECT_FLOAT_EQ (rig.target.values[1], 0.5f);
    EXPECT_FLOAT_EQ (rig.target.values[0], 0.2f);
    ASSERT_TRUE (rig.history.redo()); // the open step's change comes back, not the 0.3
    EXPECT_FLOAT_EQ (rig.target.values[1], 0.8f);
    EXPECT_FLOAT_EQ (rig.target.values[0], 0.2f);
    EXPECT_FALSE (rig.history.canRedo());
}

// ---- changes that are not the user's -----------------------------------------------------------

TEST (UndoHistory, ARollFromAMidiNoteAloneLeavesNoStep)
{
    UndoRig rig;
    // Forty ticks is 2000 ms, and the rig has no stamp, so the roll that follows is not the
    // user's.
    rig.tick (40);                                            // two seconds with nobody touching the window
    rig.target.pattern.steps[0][tw::core::gene::hit] = 0.75f; // the timer's roll
    rig.target.pattern.rolledStyle = 3;
    rig.tick();
    rig.settle();

    EXPECT_FALSE (rig.history.canUndo());
    EXPECT_FALSE (rig.history.undo());
    EXPECT_EQ (rig.target.pattern.rolledStyle, 3);
}

// The roll and the automation are absorbed into the baseline. The user step's snapshot starts from
// them, so undoing it leaves both in place.
TEST (UndoHistory, AnAbsorbedChangeIsTheBaselineOfTheNextUserStep)
{
    UndoRig rig;
    rig.tick (40);
    rig.target.pattern.rolledStyle = 3; // MIDI roll
    rig.target.values[2] = 0.1f;        // host automation
    rig.tick();

    rig.userStep (0, 0.9f);
    ASSERT_EQ (rig.history.getNumUndoSteps(), 1u);
    ASSERT_TRUE (rig.history.undo());
    EXPECT_FLOAT_EQ (rig.target.values[0], 0.5f);
    EXPECT_EQ (rig.target.pattern.rolledStyle, 3); // not rolled back: it was never the user's
    EXPECT_FLOAT_EQ (rig.target.values[2], 0.1f);
    EXPECT_FALSE (rig.history.undo());
}

// The change from elsewhere comes 2000 ms after the stamp, so on its own it would be absorbed. It
// joins the open step instead and restarts the rest time. 300 ms later the step is still open, and
// at 400 ms, past 350, it closes. Undo then reverts both values.
TEST (UndoHistory, AChangeFromElsewhereDuringAnOpenStepJoinsItAndKeepsItOpen)
{
    UndoRig rig;
    rig.target.userSets (0, 0.9f);
    rig.tick();
    rig.target.clock += 2000; // the user window has passed
    rig.target.values[2] = 0.1f;
    rig.history.track(); // joins the open step and restarts its settle time
    EXPECT_TRUE (rig.history.isStepOpen());
    rig.target.clock += 300;
    rig.history.track();
    EXPECT_TRUE (rig.history.isStepOpen());
    rig.target.clock += 100;
    rig.history.track();
    EXPECT_FALSE (rig.history.isStepOpen());

    ASSERT_TRUE (rig.history.undo());
    EXPECT_FLOAT_EQ (rig.target.values[0], 0.5f);
    EXPECT_FLOAT_EQ (rig.target.values[2], 0.5f);
}

// Twenty automation changes come more than 2000 ms after the last stamp with no button held. None
// is the user's, so only the earlier user step is on the stack.
TEST (UndoHistory, HostAutomationLongAfterTheLastEditLeavesNoStep)
{
    UndoRig rig;
    rig.userStep (0, 0.2f);
    rig.tick (40);
    for (int i = 0; i < 20; ++i)
    {
        rig.target.values[3] = 0.05f * (float)i;
        rig.tick();
    }
    rig.settle();
    EXPECT_EQ (rig.history.getNumUndoSteps(), 1u);
    ASSERT_TRUE (rig.history.undo());
    EXPECT_FLOAT_EQ (rig.target.values[0], 0.5f);
    EXPECT_FALSE (rig.history.undo());
}

// Even a held button and a stamp at the current time cannot make a step on the first track: it
// only records the baseline.
TEST (UndoHistory, TheFirstTickOnlyTakesTheBaseline)
{
    FakeUndoTarget target;
    target.buttonHeld = true;
    target.lastUserEdit = target.clock;
    tw::core::UndoHistory history (target);
    history.track();
    EXPECT_FALSE (history.canUndo());
}
} // namespace
