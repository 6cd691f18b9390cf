#pragma once

// The editor test bench: a real processor, components rendered with JUCE's
// software renderer, and mouse and key input delivered through JUCE's own
// event types. Tests under tests/ui/ need no display; tests under
// tests/ui-window/ run under a virtual X server and can use real windows
// (WindowBench), where events take JUCE's whole path through the window's peer.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include "ProcessorTicks.h"
#include "PumpUntil.h"

#include <functional>
#include <initializer_list>
#include <memory>

class TickwrenAudioProcessor;

namespace tw::test
{
/** Runs the message loop for a while and then until everything posted so far
    (callAsync, async menus and dialogs) has arrived. A timer's work is not
    waited for: wait on what it does with pumpUntil (PumpUntil.h). */
void pump (int milliseconds = 50);

/** While alive, the editor's timed displays (flashes, texts shown for a
    while, the analyser's fall) read a clock that moves only when the test
    moves it, so what a test sees does not depend on how fast it runs. */
class ManualEditorClock
{
public:
    ManualEditorClock();
    ~ManualEditorClock();
    ManualEditorClock (const ManualEditorClock&) = delete;
    ManualEditorClock& operator= (const ManualEditorClock&) = delete;

    void advance (int milliseconds);
    juce::uint32 now() const;
};

/** Renders a component (and its children) at the given scale, as the editor's
    scaled view would draw it. */
juce::Image snapshot (juce::Component& component, float scale = 1.0f);

/** The pixel at a design coordinate of a snapshot made at `scale`. */
juce::Colour pixelAt (const juce::Image& image, float designX, float designY, float scale = 1.0f);

/** True when every channel (alpha included) differs by at most `tolerance`. */
bool coloursNear (juce::Colour a, juce::Colour b, int tolerance = 4);

/** gtest-friendly comparison that prints both colours. */
::testing::AssertionResult colourNear (juce::Colour actual, juce::Colour expected, int tolerance = 4);

/** How two pictures of one size differ: how many pixels changed at all, how
    many of those lie outside `allowed` (a repaint's areas, say), and the
    largest difference of one colour channel. */
struct PixelChanges
{
    int changed = 0, outside = 0, largest = 0;
};
PixelChanges compareImages (const juce::Image& before, const juce::Image& after,
                            const juce::RectangleList<int>& allowed = {});

/** Delivers mouse input to one component the way JUCE does: MouseEvents made on
    the desktop's main mouse source, positions in the component's coordinates.
    Handlers are called on the component directly (no window needed), so mouse
    listeners registered on parents are not notified: test those in
    tests/ui-window with WindowBench. */
class MouseDriver
{
public:
    explicit MouseDriver (juce::Component& target) : component (target) {}

    void move (juce::Point<float> p, juce::ModifierKeys mods = {});
    void press (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);
    void drag (juce::Point<float> p);
    void release (juce::Point<float> p);
    void click (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);
    void doubleClick (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);
    void wheel (juce::Point<float> p, float deltaY, juce::ModifierKeys mods = {});
    /** Press, drag in `steps` moves to `to`, release. */
    void dragFromTo (juce::Point<float> from, juce::Point<float> to, int steps = 8,
                     juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);

private:
    juce::MouseEvent makeEvent (juce::Point<float> p, juce::ModifierKeys mods, int clicks, bool dragged) const;

    juce::Component& component;
    juce::Point<float> downPosition;
    juce::Time downTime;
    juce::ModifierKeys buttons;
    int clickCount = 1;
    bool moved = false;
};

/** A component shown in a real top-level window (needs a display: use it only
    in tests/ui-window). Input goes through the window's peer, so JUCE routes it
    exactly as it routes the user's: hit testing, mouse listeners, focus and
    key dispatch. */
class WindowBench
{
public:
    /** Shows `content` (not owned) in a window of its own size. */
    explicit WindowBench (juce::Component& content);
    ~WindowBench();

    juce::ComponentPeer& peer();

    /** Mouse input at a position in the content's coordinates. */
    void mouseMove (juce::Point<float> p, juce::ModifierKeys mods = {});
    void mouseDown (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);
    void mouseDrag (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);
    void mouseUp (juce::Point<float> p, juce::ModifierKeys mods = {});
    void wheel (juce::Point<float> p, float deltaY);
    /** A key press sent to the focused component, as the window receives it. */
    bool key (const juce::KeyPress& key);

private:
    juce::Point<float> toPeer (juce::Point<float> p) const;
    void send (juce::Point<float> p, juce::ModifierKeys mods);

    juce::Component& content;
    std::unique_ptr<juce::Component> window;
    juce::int64 time = 1000;
};

/** The top-level windows on the desktop now. */
juce::Array<juce::Component*> desktopWindows();

/** A window that opened since `before` was taken (a popup menu, say), waiting
    up to `ms` for it; null when none did. */
juce::Component* windowOpenedSince (const juce::Array<juce::Component*>& before, int ms = waitBoundMs);

/** Keys typed into a window (an open menu), as it receives them; stops once
    the window has gone (a menu may close itself between two keys). */
void typeInto (juce::Component& window, std::initializer_list<int> keyCodes);

/** A left click, or a wheel turn, at the centre of a component of any window
    (a row of an open menu), through that window's peer as the X server
    delivers the user's (tests/ui-window only). */
void clickThroughPeer (juce::Component& target);
void wheelThroughPeer (juce::Component& target, float deltaY);

/** A fresh processor with a prepared audio side, for tests that need one. */
std::unique_ptr<TickwrenAudioProcessor> makeProcessor (double sampleRate = 48000.0, int blockSize = 512);

/** Renders `blocks` blocks of silence through the processor (stopped transport). */
void renderBlocks (TickwrenAudioProcessor& processor, int blocks, int blockSize = 512);

/** Records every gesture and value change of the processor's parameters, in order:
    "begin <id>", "set <id>", "end <id>". */
class GestureRecorder : private juce::AudioProcessorListener
{
public:
    explicit GestureRecorder (juce::AudioProcessor& processor);
    ~GestureRecorder() override;

    juce::StringArray events;
    /** The events for one parameter id. */
    juce::StringArray eventsFor (const juce::String& id) const;
    /** True when every begin has its end (in order) for each parameter. */
    bool gesturesPaired() const;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    juce::String idOf (int index) const;

    juce::AudioProcessor& processor;
};
} // namespace tw::test
