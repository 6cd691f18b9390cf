// The samples page's "max taming" well held with the real mouse while the page
// or the whole editor goes away: the host sees every gesture it was sent a
// begin for end again, as it would after a release.

#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "core/UiSettings.h"
#include "ui/editor/TickwrenAudioProcessorEditor.h"
#include "ui/pages/samples/SamplesControls.h"

namespace
{
const auto held = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

juce::KeyPress letter (char upper)
{
    return juce::KeyPress ((int)upper, {}, (juce::juce_wchar)(upper + ('a' - 'A')));
}

/** The editor inside a host-side frame, as a plug-in window holds it: closing
    the editor deletes it out of a window that stays. */
class MaxTamingHeldX : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        processor = tw::test::makeProcessor();
        processor->setEditorScale (1.0f);
        editor = std::make_unique<TickwrenAudioProcessorEditor> (*processor);
        // after the processor, which loads the stored setting
        verticalBefore = tw::ui::verticalDragOn.load();
        tw::ui::verticalDragOn = GetParam();
        frame.setSize (editor->getWidth(), editor->getHeight());
        frame.addAndMakeVisible (*editor);
        bench = std::make_unique<tw::test::WindowBench> (frame);
        editor->getMainView().grabKeyboardFocus();
        tw::test::pump (30);
        ASSERT_TRUE (bench->key (letter ('S')));
        ASSERT_NE (page(), nullptr);
    }

    void TearDown() override
    {
        bench.reset();
        editor.reset();
        tw::test::pump (30);
        processor.reset();
        tw::ui::verticalDragOn = verticalBefore;
    }

    SamplesOverlay* page() { return editor != nullptr ? editor->getMainView().samplesPage.get() : nullptr; }

    /** Presses on the well's middle and drags it (up, or right with vertical
        drag off) through the window, leaving the button down. */
    void holdWellAndDrag()
    {
        auto& well = page()->getControls().maxTamingWell;
        const auto start = frame.getLocalPoint (&well, well.getLocalBounds().getCentre().toFloat());
        const auto away = GetParam() ? juce::Point<float> (0.0f, -12.0f) : juce::Point<float> (12.0f, 0.0f);
        bench->mouseMove (start);
        bench->mouseDown (start, held);
        for (int step = 1; step <= 4; ++step)
            bench->mouseDrag (start + away * (float)step, held);
        releasePoint = start + away * 4.0f;
    }

    /** What the host saw of "maxTaming": a begin, sets, and the end last. */
    void expectOneWholeGesture (const tw::test::GestureRecorder& recorder)
    {
        const auto events = recorder.eventsFor ("maxTaming");
        ASSERT_GE (events.size(), 3) << events.joinIntoString (", ").toStdString();
        EXPECT_EQ (events[0], "begin maxTaming");
        EXPECT_TRUE (events.contains ("set maxTaming"));
        EXPECT_EQ (events[events.size() - 1], "end maxTaming");
        EXPECT_EQ (events.indexOf ("end maxTaming"), events.size() - 1) << "one gesture, ended once";
        EXPECT_TRUE (recorder.gesturesPaired()) << recorder.events.joinIntoString (", ").toStdString();
    }

    bool verticalBefore = false;
    juce::Component frame;
    std::unique_ptr<TickwrenAudioProcessor> processor;
    std::unique_ptr<TickwrenAudioProcessorEditor> editor;
    std::unique_ptr<tw::test::WindowBench> bench;
    juce::Point<float> releasePoint;
};

TEST_P (MaxTamingHeldX, EscapeClosesThePageAndEndsTheGesture)
{
    tw::test::GestureRecorder recorder (*processor);
    holdWellAndDrag();
    ASSERT_EQ (recorder.eventsFor ("maxTaming")[0], "begin maxTaming");

    EXPECT_TRUE (bench->key (juce::KeyPress (juce::KeyPress::escapeKey)));
    // the page closes in a later message
    for (int i = 0; i < 400 && page() != nullptr; ++i)
        tw::test::pump (25);
    ASSERT_EQ (page(), nullptr);
    bench->mouseUp (releasePoint);
    expectOneWholeGesture (recorder);
}

TEST_P (MaxTamingHeldX, AnotherPageReplacingItEndsTheGesture)
{
    tw::test::GestureRecorder recorder (*processor);
    holdWellAndDrag();
    EXPECT_TRUE (bench->key (letter ('P'))); // the patterns page closes the samples page
    ASSERT_EQ (page(), nullptr);
    bench->mouseUp (releasePoint);
    expectOneWholeGesture (recorder);
}

TEST_P (MaxTamingHeldX, ClosingTheEditorEndsTheGesture)
{
    tw::test::GestureRecorder recorder (*processor);
    holdWellAndDrag();
    editor.reset(); // the host closes the plug-in's window content mid-drag
    tw::test::pump (30);
    bench->mouseUp (releasePoint);
    expectOneWholeGesture (recorder);
}

INSTANTIATE_TEST_SUITE_P (VerticalDragOnAndOff, MaxTamingHeldX, ::testing::Bool(),
                          [] (const ::testing::TestParamInfo<bool>& param) { return param.param ? "vertical" : "sideways"; });
} // namespace
