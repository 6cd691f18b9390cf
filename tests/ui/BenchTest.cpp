#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/TickwrenAudioProcessorEditor.h"

// The bench itself: an editor over a real processor renders without a display,
// and the gesture recorder sees a host gesture made through the parameter tree.
TEST (UiBench, EditorRendersAtDesignSizeAndScale)
{
    auto processor = tw::test::makeProcessor();
    TickwrenAudioProcessorEditor editor (*processor);
    const auto image = tw::test::snapshot (editor, 2.0f);
    EXPECT_EQ (image.getWidth(), editor.getWidth() * 2);
    EXPECT_EQ (image.getHeight(), editor.getHeight() * 2);
}

TEST (UiBench, GestureRecorderPairsBeginAndEnd)
{
    auto processor = tw::test::makeProcessor();
    tw::test::GestureRecorder recorder (*processor);
    auto* parameter = processor->getParameters()[0];
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (0.25f);
    EXPECT_FALSE (recorder.gesturesPaired());
    parameter->endChangeGesture();
    EXPECT_TRUE (recorder.gesturesPaired());
    EXPECT_EQ (recorder.events.size(), 3);
}
