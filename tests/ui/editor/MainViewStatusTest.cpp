// The 100 ms poll: status lines from the processor's published status, the
// gain-reduction meter, greying, and repainting only what changed.

#include "ui/bench/UiBench.h"
#include "ui/bench/MainViewFixture.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/ParameterWrites.h"
#include "ui/editor/TickwrenMainView.h"

namespace
{
class MainViewStatusTest : public viewtest::MainViewFixture
{
protected:
    // Runs the view's poll directly, so tick counts are exact and do not depend on the real timer.
    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
            view->timerCallback();
    }
    // Puts the parameters, the hold flag, the sequence and the published status back to none, with
    // -1 meaning no entry, bar, slot or pending slot, so one case cannot carry into the next.
    void resetStatus()
    {
        auto& s = processor->status;
        set ("sequence", 0.0f);
        set ("gateMode", 0.0f);
        processor->requests.sequenceHold.store (false);
        processor->setSequence (Sequence {});
        s.sequenceEntry.store (-1);
        s.sequenceBarInEntry.store (-1);
        s.currentSlot.store (-1);
        s.pendingSlot.store (-1);
        s.gateOpenStatus.store (false);
    }

};

// An entry's first number is the slot index and its second its bar count: {4, 4} shows as slot 5
// for 4 bars, and {1, 0} as slot 2 for 2 bars.
Sequence twoEntries()
{
    Sequence sequence;
    sequence.count = 2;
    sequence.entries[0] = { 4, 4 };
    sequence.entries[1] = { 1, 0 }; // no length: plays 2 bars
    return sequence;
}
} // namespace

TEST_F (MainViewStatusTest, TransportLine)
{
    struct Case
    {
        bool preview, hostPlays;
        double bpm;
        const char* text;
    };
    // A playing host empties the line; the tempo shows with one decimal, so 87.26 reads 87.3.
    const Case cases[] = { { false, false, 120.0, "stopped, 120.0 BPM" }, { false, false, 98.5, "stopped, 98.5 BPM" },
                           { true, false, 120.0, "playing, 120.0 BPM" },  { false, true, 120.0, "" },
                           { true, true, 87.26, "playing, 87.3 BPM" } };
    for (const auto& c : cases)
    {
        processor->previewTransport.store (c.preview);
        processor->status.transportPlaying.store (c.hostPlays);
        processor->status.hostBpm.store (c.bpm);
        tick();
        EXPECT_EQ (view->transportText, juce::String (c.text));
        EXPECT_EQ (view->previewLamp.getToggleState(), c.preview);
    }
}

TEST_F (MainViewStatusTest, ChainLine)
{
    struct Case
    {
        bool sequenceOn, held, entries;
        int entry, bar, slot, pending, gateMode;
        bool gateOpen;
        const char* text;
    };
    // Slots and entries show 1-based. A bar past the entry's length, 9 of 4, shows as 4 of 4, and
    // an entry past the count, 2 of 2, reads like -1. The hold message replaces everything else. A
    // pending slot follows the playing one after three spaces. Gate mode 2 with the gate shut asks
    // for a note, and an open gate in mode 1 comes before the slot.
    const Case cases[] = {
        { false, false, false, -1, -1, -1, -1, 0, false, "" },
        { false, false, false, -1, -1, 2, -1, 0, false, "playing slot 3" },
        { true, true, true, 0, 1, -1, -1, 0, false, "chain paused: you edited. Press chain to go on." },
        { true, false, true, 0, 1, -1, -1, 0, false, "chain 1 of 2: slot 5, bar 2 of 4" },
        { true, false, true, 0, 9, -1, -1, 0, false, "chain 1 of 2: slot 5, bar 4 of 4" },
        { true, false, true, 1, -1, -1, -1, 0, false, "chain 2 of 2: slot 2, bar 1 of 2" },
        { true, false, true, -1, -1, -1, -1, 0, false, "chain: starts with the host" },
        { true, false, true, 2, 0, -1, -1, 0, false, "chain: starts with the host" },
        { true, false, false, -1, -1, -1, -1, 0, false, "chain: no sequence yet (set one in patterns)" },
        { false, false, false, -1, -1, 2, 6, 0, false, "playing slot 3   slot 7 at the bar line" },
        { false, false, false, -1, -1, -1, 6, 0, false, "slot 7 at the bar line" },
        { false, false, false, -1, -1, -1, -1, 2, false, "gate: play a note (sync)" },
        { false, false, false, -1, -1, 0, -1, 1, true, "gate open (retrigger)   playing slot 1" },
    };
    for (const auto& c : cases)
    {
        // Each case starts from the neutral state and then sets only its own fields.
        resetStatus();
        set ("sequence", c.sequenceOn ? 1.0f : 0.0f);
        set ("gateMode", (float)c.gateMode);
        processor->requests.sequenceHold.store (c.held);
        processor->setSequence (c.entries ? twoEntries() : Sequence {});
        processor->status.sequenceEntry.store (c.entry);
        processor->status.sequenceBarInEntry.store (c.bar);
        processor->status.currentSlot.store (c.slot);
        processor->status.pendingSlot.store (c.pending);
        processor->status.gateOpenStatus.store (c.gateOpen);
        tick();
        EXPECT_EQ (view->chainText, juce::String (c.text)) << c.text;
        // The lamp follows the sequence parameter, even with no entries.
        EXPECT_EQ (view->chainLamp.getToggleState(), c.sequenceOn) << c.text;
    }
}

TEST_F (MainViewStatusTest, SaveResultsShowForThreeSecondsAfterTheLine)
{
    // The test's time comes from this clock, advanced by hand.
    tw::test::ManualEditorClock clock;
    resetStatus();
    processor->status.currentSlot.store (0);
    // -1 is the "no empty slot" result; raising saveResultCount is what marks a result as new.
    processor->requests.saveResult.store (-1);
    processor->requests.saveResultCount.fetch_add (1);
    tick();
    EXPECT_EQ (view->chainText, "playing slot 1   no empty slot to save to");

    processor->requests.saveResult.store (4);
    processor->requests.saveResultCount.fetch_add (1);
    tick();
    EXPECT_EQ (view->chainText, "playing slot 1   saved to slot 5");

    // Still shown 2999 ms after the save, and gone at 3000 ms.
    clock.advance (2999);
    tick();
    EXPECT_EQ (view->chainText, "playing slot 1   saved to slot 5");
    clock.advance (1); // three seconds later
    tick();
    EXPECT_EQ (view->chainText, "playing slot 1");
}

TEST_F (MainViewStatusTest, ASaveMadeBeforeTheViewOpenedIsNotAnnounced)
{
    processor->requests.saveResult.store (2);
    processor->requests.saveResultCount.fetch_add (1);
    // The count was raised before this view existed, so the view counts that result as already
    // seen. Its timer is stopped so that the only poll is the call made here.
    TickwrenMainView fresh (*processor);
    fresh.stopTimer();
    fresh.timerCallback();
    EXPECT_FALSE (fresh.chainText.contains ("saved"));
}

TEST_F (MainViewStatusTest, MessagesStandSixtyTicksAndASecondRestartsTheCount)
{
    tick();
    const auto poolText = view->statusLabel.getText();
    EXPECT_TRUE (poolText.isNotEmpty());
    EXPECT_FALSE (view->clearButton.isEnabled()); // the built-in kit has nothing of the user's

    view->showStatusMessage ("first");
    EXPECT_EQ (view->statusLabel.getText(), "first");
    // Thirty ticks of the first message do not count: the second restarts the count at zero,
    // stands through 59 ticks and gives way on the 60th.
    tick (30);
    view->showStatusMessage ("second");
    tick (59);
    EXPECT_EQ (view->statusLabel.getText(), "second");
    tick();
    EXPECT_EQ (view->statusLabel.getText(), poolText);
}

TEST_F (MainViewStatusTest, MeterShowsAtOnceAndReleases1Point2DecibelsATick)
{
    set ("limiterOn", 1.0f);
    // One tick with the limiter on before any reduction, so -6 is the first reading.
    tick();
    processor->status.noteLimiterReduction (-6.0f);
    // Shown at once, then 1.2 dB back each tick until 0, where it stays.
    const float expected[] = { -6.0f, -4.8f, -3.6f, -2.4f, -1.2f, 0.0f, 0.0f };
    for (float value : expected)
    {
        tick();
        EXPECT_NEAR (view->grMeter, value, 1e-4f);
    }

    processor->status.noteLimiterReduction (-3.0f);
    tick();
    // The -3 reading shows first; -9, deeper again, replaces it on the next tick.
    processor->status.noteLimiterReduction (-9.0f); // deeper shows at once
    tick();
    EXPECT_NEAR (view->grMeter, -9.0f, 1e-4f);

    set ("limiterOn", 0.0f);
    processor->status.noteLimiterReduction (-6.0f);
    tick();
    // With the limiter off the meter reads 0 whatever reduction is noted.
    EXPECT_EQ (view->grMeter, 0.0f);
}

TEST_F (MainViewStatusTest, GreyingFollowsTheChainDrawingAndSwitches)
{
    // Components keep their alpha in bytes.
    auto alphaOf = [] (juce::Component& c) { return (float)juce::roundToInt (c.getAlpha() * 255.0f) / 255.0f; };
    // Rounds an expected alpha the way the component stores it: 0.6 becomes 153 / 255.
    auto byte = [] (float a) { return (float)juce::roundToInt (a * 255.0f) / 255.0f; };
    tick();
    EXPECT_FLOAT_EQ (alphaOf (view->densityKnob), 1.0f);

    set ("sequence", 1.0f);
    processor->setSequence (twoEntries());
    tick();
    // A running chain with entries dims the edit controls to 0.6 but leaves volume bright.
    for (auto* control : view->editControls)
        EXPECT_FLOAT_EQ (alphaOf (*control), byte (0.6f));
    EXPECT_FLOAT_EQ (alphaOf (view->volumeKnob), 1.0f);

    processor->requests.sequenceHold.store (true); // paused by an edit: bright again
    tick();
    EXPECT_FLOAT_EQ (alphaOf (view->swingKnob), 1.0f);

    processor->setDrawnStep (3, 0.5f, false);
    tick();
    // A drawing dims the bypass controls to 89 / 255, about 0.35, while the edit controls stay
    // bright under the held chain.
    for (auto* control : view->bypassControls)
        EXPECT_NEAR (alphaOf (*control), 89.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ (alphaOf (view->swingKnob), 1.0f);
    EXPECT_TRUE (view->clearDrawingButton.isEnabled());

    set ("voiceMode", 1.0f);
    set ("limiterOn", 0.0f);
    set ("eqOn", 1.0f);
    set ("lowCutOn", 1.0f);
    set ("highCutOn", 0.0f);
    tick();
    // voiceMode 1 dims choke, and the limiter off dims ceiling, both to 0.5; with the EQ on, a cut
    // that is off dims to 0.45 and one that is on stays bright.
    EXPECT_FLOAT_EQ (alphaOf (view->chokeKnob), byte (0.5f));
    EXPECT_FLOAT_EQ (alphaOf (view->ceilingKnob), byte (0.5f));
    EXPECT_FLOAT_EQ (alphaOf (view->lowCutKnob), 1.0f);
    EXPECT_FLOAT_EQ (alphaOf (view->highCutKnob), byte (0.45f));
    set ("eqOn", 0.0f);
    tick();
    // Turning the EQ off dims both cuts, even with lowCutOn still set.
    EXPECT_FLOAT_EQ (alphaOf (view->lowCutKnob), byte (0.45f));
}

TEST_F (MainViewStatusTest, ARecalledSlotPlayingUnchangedDimsTheEditControls)
{
    processor->saveSlot (0);
    processor->recallSlot (0);
    ASSERT_EQ (processor->status.currentSlot.load(), 0);
    tick();
    // A recalled slot that still matches dims the edit controls; the tolerance is half a byte
    // step.
    EXPECT_NEAR (view->densityKnob.getAlpha(), 0.6f, 0.5f / 255.0f);
    set ("density", 0.9f);
    tick();
    // Editing density ends the match, so the controls brighten on the next tick.
    EXPECT_FLOAT_EQ (view->densityKnob.getAlpha(), 1.0f);
}

TEST_F (MainViewStatusTest, AutomatedRateModeAndSyncSwapTheKnobsWithinATick)
{
    set ("rateMode", 1.0f);
    tick();
    EXPECT_TRUE (view->noteLamp.getToggleState());
    EXPECT_TRUE (view->rateNoteKnob.isVisible());
    EXPECT_FALSE (view->rateTempoKnob.isVisible());

    // The delay section is shown first, since the delay knobs sit in it.
    view->showSendSection (1);
    set ("delaySync", 1.0f);
    tick();
    EXPECT_TRUE (view->delayNoteKnob.isVisible());
    EXPECT_FALSE (view->delayMsKnob.isVisible());
    set ("delaySync", 0.0f);
    tick();
    EXPECT_FALSE (view->delayNoteKnob.isVisible());
    EXPECT_TRUE (view->delayMsKnob.isVisible());
}

TEST_F (MainViewStatusTest, LockLampsAndFillHintFollowTheProcessor)
{
    processor->setLockSamples (true);
    tick();
    EXPECT_TRUE (view->lockSamplesLamp.getToggleState());
    processor->requestFill();
    tick();
    EXPECT_TRUE (view->fillShown);
}

TEST_F (MainViewStatusTest, IdleTicksRepaintNothing)
{
    // Dimmed states too: their alphas must compare equal from tick to tick.
    set ("voiceMode", 1.0f);
    set ("limiterOn", 0.0f);
    set ("eqOn", 0.0f);
    set ("sequence", 1.0f);
    processor->setSequence (twoEntries());
    processor->setDrawnStep (2, 0.4f, false);
    // Three ticks let the view settle after the changes before the baseline is taken.
    tick (3);
    std::vector<float> alphas;
    // Alphas are compared for exact equality, so a dimmed value worked out again on each tick must
    // come out identical.
    for (auto* child : view->getChildren())
        alphas.push_back (child->getAlpha());
    const int gridRepaints = view->patternView.getRefreshRepaints();
    const int before = view->timerRepaints;
    tick (10);
    EXPECT_EQ (view->timerRepaints, before);
    size_t i = 0;
    for (auto* child : view->getChildren())
        EXPECT_EQ (child->getAlpha(), alphas[i++]);
    EXPECT_EQ (view->patternView.getRefreshRepaints(), gridRepaints);
    // One changed status value, the host tempo, costs exactly one repaint.
    processor->status.hostBpm.store (100.0);
    tick();
    EXPECT_EQ (view->timerRepaints, before + 1);
}

TEST_F (MainViewStatusTest, TheChainLampResumesAPausedChainThenSwitchesItOff)
{
    set ("sequence", 1.0f);
    set ("editPauses", 1.0f);
    // With editPauses on, an edit holds the chain; the first lamp click lifts the hold and leaves
    // the chain on, and the second switches it off.
    view->pauseChainOnEdit();
    EXPECT_TRUE (processor->requests.sequenceHold.load());
    tw::test::MouseDriver (view->chainLamp).click ({ 5.0f, 5.0f });
    EXPECT_FALSE (processor->requests.sequenceHold.load());
    EXPECT_GT (tw::ui::parameterValue (*processor, "sequence"), 0.5f);
    tw::test::MouseDriver (view->chainLamp).click ({ 5.0f, 5.0f });
    EXPECT_LT (tw::ui::parameterValue (*processor, "sequence"), 0.5f);

    set ("editPauses", 0.0f);
    set ("sequence", 1.0f);
    // With editPauses off, an edit leaves the chain running.
    view->pauseChainOnEdit();
    EXPECT_FALSE (processor->requests.sequenceHold.load());
}

TEST_F (MainViewStatusTest, TouchingABypassControlClearsADrawingOnce)
{
    processor->setDrawnStep (5, 0.7f, false);
    tick();
    // The first touch clears step 5's drawing.
    view->clearDrawingOnTouch();
    EXPECT_EQ (processor->getDrawnLevel (5), 0.0f);
    const int historyBefore = processor->getHistory().size();
    tick();
    view->clearDrawingOnTouch(); // nothing drawn now: nothing happens
    // With nothing drawn, a second touch adds no history entry.
    EXPECT_EQ (processor->getHistory().size(), historyBefore);
}
