// The glitch letters through the window's own event path: the pointer moved
// over a step of the grid's glitch lane, then a key pressed on the window.

#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/MainViewPages.h"
#include "ui/editor/TickwrenAudioProcessorEditor.h"

TEST (GlitchKeysX, ALetterOverTheGlitchLaneSetsThatStepAndAwayFromItRolls)
{
    auto processor = tw::test::makeProcessor();
    processor->setEditorScale (1.0f);
    auto editor = std::make_unique<TickwrenAudioProcessorEditor> (*processor);
    auto& view = editor->getMainView();
    {
        tw::test::WindowBench bench (*editor);
        view.grabKeyboardFocus();
        tw::test::pump (30);

        // Positions come from the grid's own layout, so the pointer lands on the centre of step
        // 13's column in the glitch row.
        const auto geo = view.patternView.layout();
        const int step = 13;
        const auto overStep = view.getLocalPoint (&view.patternView, juce::Point<float> (geo.column (step).getCentreX(),
                                                                                         geo.glitchRow.getCentreY()));
        bench.mouseMove (overStep);
        ASSERT_EQ (view.patternView.hoveredGlitchStep, step);

        const auto before = processor->getPattern();
        // With the pointer on the lane, R sets only that step to reverse; comparing with a copy
        // that changes just that step shows nothing else moved.
        EXPECT_TRUE (bench.key (juce::KeyPress ('R', {}, 'r')));
        auto expected = before;
        expected.glitchPick[step] = Pattern::glitchReverse;
        EXPECT_TRUE (Pattern::equals (processor->getPattern(), expected)) << "reverse set, nothing rolled";

        // Shift+Backspace is left unhandled, while plain Backspace clears the step; only the kind
        // bits are checked, so other bits of the pick may remain.
        EXPECT_FALSE (bench.key (juce::KeyPress (juce::KeyPress::backspaceKey, juce::ModifierKeys::shiftModifier, 0)));
        EXPECT_TRUE (bench.key (juce::KeyPress (juce::KeyPress::backspaceKey)));
        EXPECT_EQ (processor->getPattern().glitchPick[step] & Pattern::glitchKindMask, Pattern::glitchFree);

        // Off the lane, R rolls.
        bench.mouseMove (view.getLocalPoint (&view.patternView, geo.stepArea.getCentre()));
        // With no glitch step hovered, R is expected to change the pattern as a roll instead of
        // setting one step.
        ASSERT_EQ (view.patternView.hoveredGlitchStep, -1);
        const auto unrolled = processor->getPattern();
        EXPECT_TRUE (bench.key (juce::KeyPress ('R', {}, 'r')));
        EXPECT_FALSE (Pattern::equals (processor->getPattern(), unrolled));
    }
    // The editor is destroyed after the bench's scope has ended, and the pump lets queued messages
    // run while the processor still exists.
    editor.reset();
    tw::test::pump (20);
}
