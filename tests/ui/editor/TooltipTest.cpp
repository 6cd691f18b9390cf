// Tooltips: the switchable window and the main screen's texts.

#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "core/UiSettings.h"
#include "ui/editor/MainViewTooltips.h"
#include "ui/editor/TickwrenMainView.h"

namespace
{
// Fixture: a fresh processor and main view per test.
class TooltipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = tw::test::makeProcessor();
        view = std::make_unique<TickwrenMainView> (*processor);
    }
    // The tooltip switch and the current modifier keys are process-wide, so they are put back here
    // or the next test would inherit them; the view, built over the processor, is released first.
    void TearDown() override
    {
        tw::ui::tooltipsShown.store (true);
        juce::ModifierKeys::currentModifiers = {};
        view.reset();
        processor.reset();
    }
    std::unique_ptr<TickwrenAudioProcessor> processor;
    std::unique_ptr<TickwrenMainView> view;
};
} // namespace

// The tooltip window is a child of the view, waits 600 ms, and gives no text at all while tooltips
// are switched off.
TEST_F (TooltipTest, TheWindowBelongsToTheViewAndWaitsSixHundredMilliseconds)
{
    EXPECT_EQ (view->tooltipWindow.getParentComponent(), view.get());
    EXPECT_EQ (tw::ui::SwitchableTooltipWindow::delayMs, 600);
    // With the global switch off, getTipFor returns an empty string even for a button that has a
    // tip.
    tw::ui::tooltipsShown.store (false);
    EXPECT_EQ (view->tooltipWindow.getTipFor (view->fillButton), juce::String());
}

TEST_F (TooltipTest, TextsAsWritten)
{
    // One row per control: the client to ask and the exact text it must give.
    struct Case
    {
        // Buttons, lamps, sliders and faders share SettableTooltipClient, so one table can hold
        // them all.
        juce::SettableTooltipClient* client;
        const char* text;
    };
    const Case cases[] = {
        { &view->undoButton, "Undo the last change (Ctrl+Z)." },
        { &view->redoButton, "Redo (Ctrl+Shift+Z)." },
        { &view->clearButton, "Back to the built-in hats." },
        { &view->patternsButton, "Roll history, the 16 memory slots, presets and the pattern sequence (P)." },
        { &view->stutterLamp, "Retriggers at the rate." },
        { &view->tempoLamp, "Stutter rate follows the tempo (1/16T to 1/128)." },
        { &sliderOf (view->swingKnob), "16th swing: 50 % straight, 54-58 % a funk lilt, 66.7 % a triplet shuffle." },
        { &sliderOf (view->widthKnob), "Stereo width (mid/side): 0 mono, 100 as is, 200 wide." },
        { &view->closedFader, "The closed hats' level (and the pedal's): -60 dB (off) to +6 dB. Double-click: 0 dB. Right-click: "
                              "pitch, low cut, high cut." },
        { &view->moreButton, "Every control of the reverb, on its own page (duck too)." },
        { &view->fillEveryBox, "Cycle: a bigger fill over the last two beats of every 2, 4, 6 or 8 bars, so long sections get an "
                               "ending (with a loop: its last two beats). Off: only when you press fill. Drag up or down." },
    };
    // Texts are compared whole, so any wording change in a tip shows up here.
    for (const auto& c : cases)
        EXPECT_EQ (c.client->getTooltip(), juce::String (c.text));

    // Controls that must have no tip, and one that must mention the offbeat's "and".
    EXPECT_EQ (view->optionsButton.getTooltip(), juce::String());
    EXPECT_TRUE (sliderOf (view->volumeKnob).getTooltip().isEmpty());
    EXPECT_TRUE (sliderOf (view->offbeatKnob).getTooltip().contains ("(the \"and\")"));

    // Switching the send section to 1 changes the more button's tip from the reverb's to the
    // delay's.
    view->showSendSection (1);
    EXPECT_EQ (view->moreButton.getTooltip(), "Every control of the delay, on its own page (duck too).");
}

// The style box tip holds one line per style, in menu order, with "Any" last.
TEST_F (TooltipTest, TheStyleTipHasOneLinePerStyleInItsOrder)
{
    const auto lines = juce::StringArray::fromLines (view->styleBox.getTooltip());
    // Fourteen lines: a style added or removed without its tip line fails here.
    ASSERT_EQ (lines.size(), 14);
    EXPECT_TRUE (lines[0].startsWith ("Break: "));
    EXPECT_TRUE (lines[7].startsWith ("One drop: reggae"));
    EXPECT_EQ (lines[13], "Any: each roll picks one.");
    // Checked on the whole text, since splitting into lines does not show a trailing newline.
    EXPECT_FALSE (view->styleBox.getTooltip().endsWithChar ('\n'));
}
