#include "ui/bench/UiBench.h"

// A real window under the virtual X server: a press reaches the component and
// the mouse listeners of its parents through the window's peer.
namespace
{
struct Pad : juce::Component
{
    int presses = 0;
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
};

struct Watcher : juce::MouseListener
{
    int presses = 0;
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
};
} // namespace

TEST (WindowBench, PressTakesJucesWholePath)
{
    juce::Component parent;
    parent.setSize (200, 100);
    Pad pad;
    pad.setBounds (50, 20, 100, 60);
    parent.addAndMakeVisible (pad);
    Watcher watcher;
    parent.addMouseListener (&watcher, true);

    tw::test::WindowBench bench (parent);
    bench.mouseDown ({ 60.0f, 30.0f });
    bench.mouseUp ({ 60.0f, 30.0f });
    bench.mouseDown ({ 10.0f, 10.0f });
    bench.mouseUp ({ 10.0f, 10.0f });

    EXPECT_EQ (pad.presses, 1);
    EXPECT_EQ (watcher.presses, 2);
    parent.removeMouseListener (&watcher);
}
