// The editor in a real window under the virtual X server: resized through every
// window size while another thread renders blocks; the watchers that stamp
// touches and pause the chain, the tooltip switch, and a real MIDI drag.

#include "ui/bench/UiBench.h"

#include "core/DataFolder.h"
#include "core/TickwrenAudioProcessor.h"
#include "core/UiSettings.h"
#include "ui/editor/ParameterWrites.h"
#include "ui/editor/TickwrenAudioProcessorEditor.h"

#include <atomic>
#include <thread>

namespace
{
/** Renders blocks on a thread of its own, as a host's audio thread does. */
class BlockRenderer
{
public:
    // The thread starts inside the member initialiser. It is declared after blocks and stop, so
    // both are built before the lambda reads them.
    explicit BlockRenderer (TickwrenAudioProcessor& p)
        : thread ([this, &p] {
              while (!stop.load())
              {
                  // Four blocks go out per pass, followed by a 2 ms sleep that leaves time for the
                  // message thread between passes.
                  tw::test::renderBlocks (p, 4);
                  blocks.fetch_add (4);
                  std::this_thread::sleep_for (std::chrono::milliseconds (2));
              }
          })
    {
    }
    // Sets stop and joins, so the render thread has ended before the processor it renders is
    // destroyed. Each test declares the renderer after the processor.
    ~BlockRenderer()
    {
        stop.store (true);
        thread.join();
    }
    std::atomic<int> blocks{ 0 };

private:
    std::atomic<bool> stop{ false };
    std::thread thread;
};

// Converts c's centre into the coordinates of in, the component the bench was built on, which are
// the coordinates the bench's points use.
juce::Point<float> centreOf (juce::Component& c, juce::Component& in)
{
    return in.getLocalPoint (&c, c.getLocalBounds().getCentre().toFloat());
}
} // namespace

TEST (EditorWindowX, OpensResizesThroughEveryWindowSizeAndClosesWhileBlocksRender)
{
    auto processor = tw::test::makeProcessor();
    processor->setEditorScale (1.0f);
    BlockRenderer renderer (*processor);
    {
        auto editor = std::make_unique<TickwrenAudioProcessorEditor> (*processor);
        tw::test::WindowBench bench (*editor);
        // Each scale must set the editor width to round(scale x 1360), for example 0.75 gives 1020
        // and 1.75 gives 2380. The list ends back at 1.0.
        for (float scale : { 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 1.0f })
        {
            editor->getMainView().onScaleChosen (scale);
            tw::test::pumpUntil ([&] { return editor->getWidth() == juce::roundToInt (scale * 1360.0f); });
            EXPECT_EQ (editor->getWidth(), juce::roundToInt (scale * 1360.0f));
            // mat00 is the horizontal scale of the main view's transform, which must follow the
            // chosen scale.
            EXPECT_NEAR (editor->getMainView().getTransform().mat00, scale, 1e-3f);
        }
        // The corner resizer is the editor's own child, at the bottom right.
        bool resizer = false;
        for (auto* child : editor->getChildren())
            resizer = resizer || dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr;
        EXPECT_TRUE (resizer);
    }
    // The renderer has been running through the whole open, resize and close sequence, so at least
    // one block must be counted.
    tw::test::pumpUntil ([&renderer] { return renderer.blocks.load() > 0; });
    EXPECT_GT (renderer.blocks.load(), 0);
}

TEST (EditorWindowX, EveryTouchIsStampedAndEditControlsPauseTheChain)
{
    auto processor = tw::test::makeProcessor();
    processor->setEditorScale (1.0f);
    TickwrenMainView view (*processor);
    tw::test::WindowBench bench (view);
    auto& stamp = processor->requests.lastUserEditTime;

    const auto density = centreOf (view.densityKnob, view);
    const auto panel = juce::Point<float> (700.0f, 400.0f); // bare panel between rows
    for (auto where : { density, panel })
    {
        // The stamp is cleared before each event, so each of press, drag, release and wheel must
        // set it on its own. This holds on a knob and on bare panel alike.
        stamp.store (0);
        bench.mouseDown (where);
        EXPECT_NE (stamp.load(), 0u);
        stamp.store (0);
        bench.mouseDrag (where.translated (0.0f, -3.0f));
        EXPECT_NE (stamp.load(), 0u);
        stamp.store (0);
        bench.mouseUp (where.translated (0.0f, -3.0f));
        EXPECT_NE (stamp.load(), 0u);
        stamp.store (0);
        bench.wheel (where, 0.1f);
        EXPECT_NE (stamp.load(), 0u);
    }

    tw::ui::writeParameter (*processor, "sequence", 1.0f);
    tw::ui::writeParameter (*processor, "editPauses", 1.0f);
    processor->requests.sequenceHold.store (false);
    const auto volume = centreOf (view.volumeKnob, view);
    // With sequence and editPauses on, the volume knob must leave the hold off, while the density
    // knob must turn it on.
    bench.mouseDown (volume); // not a pattern control
    bench.mouseUp (volume);
    EXPECT_FALSE (processor->requests.sequenceHold.load());
    bench.mouseDown (density);
    bench.mouseUp (density);
    EXPECT_TRUE (processor->requests.sequenceHold.load());

    // A bypassed control clears a drawing when touched.
    processor->setDrawnStep (4, 0.6f, false);
    // Called by hand in place of its timer, after a step is drawn and before the groove knob is
    // pressed.
    view.timerCallback();
    const auto groove = centreOf (view.grooveKnob, view);
    bench.mouseDown (groove);
    bench.mouseUp (groove);
    EXPECT_EQ (processor->getDrawnLevel (4), 0.0f);
}

TEST (EditorWindowX, TooltipsFollowTheSetting)
{
    auto processor = tw::test::makeProcessor();
    TickwrenMainView view (*processor);
    tw::test::WindowBench bench (view);
    view.grabKeyboardFocus();
    tw::test::pump (50);
    auto& window = view.tooltipWindow;
    // Calling the base TooltipWindow::getTipFor bypasses the view's own version, so this shows
    // whether JUCE itself would give a tip here; an empty tip skips the test.
    const auto shown = window.juce::TooltipWindow::getTipFor (view.fillButton);
    if (shown.isEmpty())
        GTEST_SKIP() << "this display gives the test process no foreground";
    EXPECT_EQ (window.getTipFor (view.fillButton), view.fillButton.getTooltip());
    // Turning the setting off must hide the tip, and holding a mouse button down must hide it as
    // well.
    tw::ui::tooltipsShown.store (false);
    EXPECT_EQ (window.getTipFor (view.fillButton), juce::String());
    tw::ui::tooltipsShown.store (true);
    EXPECT_EQ (window.getTipFor (view.fillButton), view.fillButton.getTooltip());
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::leftButtonModifier;
    EXPECT_EQ (window.getTipFor (view.fillButton), juce::String());
    // The global modifiers are reset so that later tests start with no button held.
    juce::ModifierKeys::currentModifiers = {};
}

TEST (EditorWindowX, ARealMidiDragHandsTheFileToTheWindowSystem)
{
    auto processor = tw::test::makeProcessor();
    TickwrenMainView view (*processor);
    tw::test::WindowBench bench (view);
    const auto start = centreOf (view.midiDragButton, view);
    bench.mouseDown (start);
    // A 2 px move does not yet start a drag; the 12 px move does.
    bench.mouseDrag (start.translated (2.0f, 0.0f));
    EXPECT_FALSE (view.midiDragButton.isDragging());
    bench.mouseDrag (start.translated (12.0f, 0.0f)); // JUCE's own external file drag starts here
    EXPECT_TRUE (view.midiDragButton.isDragging());
    tw::test::pump (100);
    bench.mouseUp (start.translated (12.0f, 0.0f));
    // Messages are pumped until the drag started by the window system has ended after the release.
    tw::test::pumpUntil ([&view] { return !view.midiDragButton.isDragging(); });
    EXPECT_FALSE (view.midiDragButton.isDragging());
    const auto folder = tw::core::getDataFolder().getChildFile ("Dragged MIDI");
    // The drag must have left at least one file in the Dragged MIDI folder.
    EXPECT_GT (folder.getNumberOfChildFiles (juce::File::findFiles), 0);
}
