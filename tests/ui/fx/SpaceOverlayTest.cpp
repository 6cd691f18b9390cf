/*
 * Tests for the reverb and delay overlay. Each test builds a processor, opens the overlay on one
 * section through the fixture, and then drives it with clicks, key presses, mouse drags or direct
 * parameter writes. It pumps the message loop so parameter listeners and the page's timer can run
 * before anything is checked. The fixture counts onClose and onChange calls so a test can assert
 * how many times the page reported. The checks cover control binding, the sync-dependent delay
 * time knob, tabs, per-section reset, close rules, layout scaling and painted colours.
 */
#include "ui/bench/UiBench.h"
#include "ui/bench/ParameterValues.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/pages/fx/SpaceOverlay.h"

#include <cmath>

namespace
{
using tw::test::setPlain;
using tw::test::plain;
using tw::test::atDefault;
using tw::test::moveAway;

// The processor exists from construction, but the page only after open. A second open replaces the
// first page, and callers reset the counters themselves.
struct SpaceFixture : ::testing::Test
{
    std::unique_ptr<TickwrenAudioProcessor> processor = tw::test::makeProcessor();
    std::unique_ptr<SpaceOverlay> page;
    int closes = 0, changes = 0;

    // The default 1360 x 776 is the size whose panel the layout test expects at (250, 178, 860,
    // 420): the panel is centred, (1360 - 860) / 2 = 250 and (776 - 420) / 2 = 178.
    void open (int section, int width = 1360, int height = 776)
    {
        // The page is built on *processor, so the reset test destroys the page before it replaces
        // the processor.
        page = std::make_unique<SpaceOverlay> (*processor, section);
        page->setBounds (0, 0, width, height);
        // The lambdas capture this, which is safe here because the page is a member and dies with
        // the fixture.
        page->onClose = [this] { ++closes; };
        page->onChange = [this] { ++changes; };
    }
};
} // namespace

TEST_F (SpaceFixture, EveryKnobFollowsItsParameter)
{
    open (SpaceOverlay::reverbSection);
    const std::pair<Knob*, const char*> knobs[] = {
        { &page->verbSizeKnob, "verbSize" },         { &page->verbDecayKnob, "verbDecay" },
        { &page->verbToneKnob, "verbTone" },         { &page->verbMixKnob, "verbMix" },
        { &page->verbPredelayKnob, "verbPredelay" }, { &page->verbDiffusionKnob, "verbDiffusion" },
        { &page->verbModKnob, "verbMod" },           { &page->verbLowCutKnob, "verbLowCut" },
        { &page->verbHighCutKnob, "verbHighCut" },   { &page->verbWidthKnob, "verbWidth" },
        { &page->verbDuckDepthKnob, "verbDuckDepth" }, { &page->verbDuckReleaseKnob, "verbDuckRelease" },
        { &page->delayNoteKnob, "delayNote" },       { &page->delayMsKnob, "delayMs" },
        { &page->delayFeedbackKnob, "delayFeedback" }, { &page->delayToneKnob, "delayTone" },
        { &page->delayMixKnob, "delayMix" },         { &page->delaySatKnob, "delaySat" },
        { &page->delayWowKnob, "delayWow" },         { &page->delayFlutterKnob, "delayFlutter" },
        { &page->delayLowCutKnob, "delayLowCut" },   { &page->delayHighCutKnob, "delayHighCut" },
        { &page->delayWidthKnob, "delayWidth" },     { &page->delayDuckDepthKnob, "delayDuckDepth" },
        { &page->delayDuckReleaseKnob, "delayDuckRelease" },
    };
    for (const auto& [knob, id] : knobs)
    {
        // setValueNotifyingHost takes a normalised 0..1 value, so the knob should show the plain
        // value converted back from it. pump lets the page's listener update the slider and label.
        auto* parameter = processor->getParameterTree().getParameter (id);
        parameter->setValueNotifyingHost (0.8f);
        tw::test::pump (5);
        // The expected value comes from reading the parameter back rather than mapping 0.8
        // directly, so stepped parameters that snap the value still compare equal.
        EXPECT_NEAR (knob->getSlider().getValue(), parameter->convertFrom0to1 (parameter->getValue()), 1.0e-3) << id;
        EXPECT_EQ (knob->getValueLabel().getText(), parameter->getCurrentValueAsText()) << id;
    }

    const std::pair<LampButton*, const char*> lamps[] = {
        { &page->verbOnLamp, "verbOn" },          { &page->verbDuckLamp, "verbDuck" },
        { &page->delayOnLamp, "delayOn" },        { &page->pingPongLamp, "delayPingPong" },
        { &page->delaySyncLamp, "delaySync" },    { &page->delayDuckLamp, "delayDuck" },
    };
    for (const auto& [lamp, id] : lamps)
    {
        // The test only requires the lamp's parameter to flip, whichever state it starts in. A
        // plain value above 0.5 counts as on.
        const bool before = plain (*processor, id) > 0.5f;
        // The counter is cleared per lamp, so each click must produce exactly one onChange.
        changes = 0;
        lamp->triggerClick();
        tw::test::pump (10);
        EXPECT_NE (plain (*processor, id) > 0.5f, before) << id;
        EXPECT_EQ (changes, 1) << id;
    }

    // Combo box ids start at 1 while the parameter's choice index starts at 0, so id 4 must store
    // a plain value of 3.
    page->verbTypeBox.setSelectedId (4); // spring
    tw::test::pump (10);
    EXPECT_EQ (plain (*processor, "verbType"), 3.0f);
}

TEST_F (SpaceFixture, DelayTimeKnobFollowsSync)
{
    // Sync is set before open, so the page's first layout must already pick the note knob.
    setPlain (*processor, "delaySync", 1.0f);
    open (SpaceOverlay::delaySection);
    EXPECT_TRUE (page->delayNoteKnob.isVisible());
    EXPECT_FALSE (page->delayMsKnob.isVisible());
    // Both time knobs share one rectangle, so swapping them never moves the rest of the layout.
    EXPECT_EQ (page->delayMsKnob.getBounds(), page->delayNoteKnob.getBounds());

    page->delaySyncLamp.triggerClick();
    tw::test::pump (10);
    EXPECT_LT (plain (*processor, "delaySync"), 0.5f);
    // The page's 100 ms timer swaps the knobs, however late it runs.
    EXPECT_TRUE (tw::test::pumpUntil ([this] { return page->delayMsKnob.isVisible(); }));
    EXPECT_FALSE (page->delayNoteKnob.isVisible());
    EXPECT_TRUE (page->delayMsKnob.isVisible());

    // Leaving the delay section hides both time knobs whatever sync is, so visibility depends on
    // the section as well as on sync.
    page->showSection (SpaceOverlay::reverbSection);
    EXPECT_FALSE (page->delayNoteKnob.isVisible());
    EXPECT_FALSE (page->delayMsKnob.isVisible());
}

TEST_F (SpaceFixture, TabsSwitchWhatIsShownAndKeepBothEffects)
{
    open (SpaceOverlay::reverbSection);
    // Both effects are switched on after opening. Clicking tabs must change only what is shown,
    // never these parameters.
    setPlain (*processor, "verbOn", 1.0f);
    setPlain (*processor, "delayOn", 1.0f);
    EXPECT_TRUE (page->reverbTab.getToggleState());
    EXPECT_TRUE (page->verbSizeKnob.isVisible());
    EXPECT_FALSE (page->delayFeedbackKnob.isVisible());

    page->delayTab.triggerClick();
    tw::test::pump (10);
    EXPECT_EQ (page->getSection(), SpaceOverlay::delaySection);
    EXPECT_TRUE (page->delayTab.getToggleState());
    EXPECT_FALSE (page->reverbTab.getToggleState());
    EXPECT_FALSE (page->verbSizeKnob.isVisible());
    EXPECT_FALSE (page->verbTypeBox.isVisible());
    EXPECT_TRUE (page->delayFeedbackKnob.isVisible());
    EXPECT_TRUE (page->pingPongLamp.isVisible());

    page->reverbTab.triggerClick();
    tw::test::pump (10);
    EXPECT_EQ (page->getSection(), SpaceOverlay::reverbSection);
    EXPECT_GT (plain (*processor, "verbOn"), 0.5f);
    EXPECT_GT (plain (*processor, "delayOn"), 0.5f);
}

TEST_F (SpaceFixture, ResetPutsBackOnlyTheShownSectionAndAlwaysReports)
{
    // Each pass starts from a fresh processor, so every parameter begins at its default. The old
    // page goes first because it refers to the old processor.
    for (int section : { SpaceOverlay::reverbSection, SpaceOverlay::delaySection })
    {
        page.reset();
        processor = tw::test::makeProcessor();
        open (section);
        changes = 0;
        page->resetButton.triggerClick(); // nothing to change: still reported
        tw::test::pump (10);
        EXPECT_EQ (changes, 1);

        const auto own = SpaceOverlay::resetIdsFor (section);
        // 1 - section picks the other of the two sections.
        const auto other = SpaceOverlay::resetIdsFor (1 - section);
        for (const auto& id : own)
            moveAway (*processor, id);
        // The other section's parameters are moved too, so the reset is proven to leave them alone
        // rather than merely finding them already at default.
        for (const auto& id : other)
            moveAway (*processor, id);
        // The recorder exists only around the second reset, so gesturesPaired judges just the
        // gestures that reset produced.
        tw::test::GestureRecorder recorder (*processor);
        page->resetButton.triggerClick();
        tw::test::pump (10);
        for (const auto& id : own)
            EXPECT_TRUE (atDefault (*processor, id)) << id;
        for (const auto& id : other)
            EXPECT_FALSE (atDefault (*processor, id)) << id;
        EXPECT_TRUE (recorder.gesturesPaired());
    }
    // These counts equal the controls the first test binds per section: 12 knobs, 2 lamps and the
    // type box for reverb, and 13 knobs and 4 lamps for delay.
    EXPECT_EQ (SpaceOverlay::resetIdsFor (SpaceOverlay::reverbSection).size(), 15);
    EXPECT_EQ (SpaceOverlay::resetIdsFor (SpaceOverlay::delaySection).size(), 17);
}

// A whole press, drag and release is one gesture and must report exactly one change, not one per
// mouse movement.
TEST_F (SpaceFixture, KnobDragReportsTheChange)
{
    open (SpaceOverlay::reverbSection);
    auto& slider = page->verbMixKnob.getSlider();
    tw::test::MouseDriver mouse (slider);
    const auto centre = slider.getLocalBounds().getCentre().toFloat();
    mouse.press (centre);
    mouse.drag (centre + juce::Point<float> (0.0f, -30.0f));
    mouse.release (centre + juce::Point<float> (0.0f, -30.0f));
    EXPECT_EQ (changes, 1);
}

TEST_F (SpaceFixture, CloseRules)
{
    open (SpaceOverlay::delaySection);
    struct Case
    {
        const char* name;
        juce::KeyPress key;
        bool consumed;
    };
    // Only an unmodified Escape is consumed and closes the page. Escape with Alt or Ctrl, and
    // ordinary letters, are passed on.
    const Case keys[] = {
        { "escape", juce::KeyPress (juce::KeyPress::escapeKey), true },
        { "alt escape", juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, 0), false },
        { "ctrl escape", juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0), false },
        { "letter", juce::KeyPress ('d'), false },
    };
    for (const auto& c : keys)
    {
        closes = 0;
        EXPECT_EQ (page->keyPressed (c.key), c.consumed) << c.name;
        EXPECT_EQ (closes, c.consumed ? 1 : 0) << c.name;
    }

    closes = 0;
    tw::test::MouseDriver mouse (*page);
    // (10, 10) lies in the dimmed area outside the panel, so the click closes the page.
    mouse.click ({ 10.0f, 10.0f });
    EXPECT_EQ (closes, 1);
    // At the default size the panel centre is (680, 388), and 150 px lower is y 538, still inside
    // the panel, whose bottom is 598. That click must not close the page.
    mouse.click (page->getPanelBounds().getCentre().toFloat() + juce::Point<float> (0.0f, 150.0f));
    EXPECT_EQ (closes, 1);

    page->onClose = nullptr; // Escape is consumed even without a listener
    EXPECT_TRUE (page->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST_F (SpaceFixture, SmallWindowShrinksPanelAndKnobs)
{
    open (SpaceOverlay::reverbSection, 500, 400);
    // In a small window the panel is inset 20 px on each side: 500 - 40 = 460 and 400 - 40 = 360.
    EXPECT_EQ (page->getPanelBounds(), juce::Rectangle<int> (20, 20, 460, 360));
    // Knobs share the inner width six ways with integer division: 424 / 6 = 70.
    const int iw = 460 - 36;
    for (auto* knob : page->allKnobs())
        EXPECT_EQ (knob->getWidth(), iw / 6);

    open (SpaceOverlay::reverbSection);
    // At full size (860 - 36) / 6 would give 137, yet knobs stay at 96, so their width is capped
    // there.
    EXPECT_EQ (page->getPanelBounds(), juce::Rectangle<int> (250, 178, 860, 420));
    for (auto* knob : page->allKnobs())
        EXPECT_EQ (knob->getWidth(), 96);
}

TEST_F (SpaceFixture, SnapshotShowsDimmedWindowAndPanel)
{
    open (SpaceOverlay::reverbSection);
    const auto image = tw::test::snapshot (*page);
    const auto dim = juce::Colour (0xff141517).withAlpha ((juce::uint8)0x99);
    // (100, 100) lies left of the panel, which starts at x 250, so it must show the backdrop
    // colour at alpha 0x99.
    EXPECT_TRUE (tw::test::colourNear (tw::test::pixelAt (image, 100.0f, 100.0f), dim, 4));
    // (255, 560) is just inside the panel's left edge and low enough to miss the controls above
    // it.
    EXPECT_TRUE (tw::test::colourNear (tw::test::pixelAt (image, 255.0f, 560.0f), juce::Colour (0xffc3c5c7), 4));
    // The panel's 2 px outline at its left edge.
    EXPECT_TRUE (tw::test::colourNear (tw::test::pixelAt (image, 250.5f, 400.0f), juce::Colour (0xff141517), 30));
}
