/*
 * Implements the bench helpers declared in UiBench.h: message-loop pumping, a manual clock for the
 * editor, snapshots and pixel comparison, and mouse input in two forms. MouseDriver calls a
 * component's handlers directly; WindowBench and the free functions further down send input
 * through a window's peer. It also builds and renders processors and records parameter gestures
 * with a listener. MouseDriver keeps press state (buttons, down point and time, moved flag)
 * between calls, so drag and release must follow a press. Peer input carries rising timestamps.
 * main sets up gtest, a private HOME, the window system and JUCE's GUI, in that order, then runs
 * the tests.
 */
#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "TestFolders.h"
#include "ui/look/EditorClock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>

#if SKITTERLY_WINDOW_BENCH
namespace tw::test
{
// Called from main after HOME is redirected and before JUCE's GUI initialiser is created.
void prepareWindowSystem(); // tests/ui-window/WindowSystem.cpp: kept apart from X11's macros
}
#endif

namespace tw::test
{
namespace
{
/** A notched wheel turned by `deltaY`, not sideways. */
juce::MouseWheelDetails verticalWheel (float deltaY)
{
    // Every field is set explicitly, so only deltaY differs between calls; isReversed false means
    // the sign of deltaY is taken as given.
    juce::MouseWheelDetails details;
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    return details;
}
} // namespace

void pump (int milliseconds)
{
    // The loop runs for the whole time first, and only then is pumpPosted called to drain what was
    // posted.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    pumpPosted();
}

namespace
{
// The source handed to the editor is a plain function with no captures, so the time it reports
// lives in this file-level variable that every ManualEditorClock shares.
juce::uint32 manualMilliseconds = 0;
juce::uint32 readManualClock() { return manualMilliseconds; }
} // namespace

ManualEditorClock::ManualEditorClock()
{
    // Each new clock resets the time to this value, so a clock never inherits time advanced by an
    // earlier one.
    manualMilliseconds = 1000000; // far from 0, which some displays read as "never"
    tw::ui::setEditorMillisecondSource (readManualClock);
}

// Unhooks the manual source when the clock goes, so nothing after the test reads this frozen time.
ManualEditorClock::~ManualEditorClock() { tw::ui::setEditorMillisecondSource (nullptr); }

// This is an unsigned add, so it wraps modulo 2^32 like JUCE's millisecond counter; a negative
// argument moves the clock back.
void ManualEditorClock::advance (int milliseconds) { manualMilliseconds += (juce::uint32) milliseconds; }

juce::uint32 ManualEditorClock::now() const { return manualMilliseconds; }

juce::Image snapshot (juce::Component& component, float scale)
{
    // The whole local bounds are rendered with children included (the true argument); at scale 2
    // an 80 x 100 component gives a 160 x 200 image.
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

juce::Colour pixelAt (const juce::Image& image, float designX, float designY, float scale)
{
    // Design coordinates are scaled and then rounded to the nearest pixel: (10.3, 4.6) at scale 2
    // reads pixel (21, 9).
    return image.getPixelAt (juce::roundToInt (designX * scale), juce::roundToInt (designY * scale));
}

bool coloursNear (juce::Colour a, juce::Colour b, int tolerance)
{
    // Alpha is compared too: with the default 4, channels 100 and 104 pass and 100 and 105 fail.
    auto near = [tolerance] (int x, int y) { return std::abs (x - y) <= tolerance; };
    return near (a.getRed(), b.getRed()) && near (a.getGreen(), b.getGreen())
           && near (a.getBlue(), b.getBlue()) && near (a.getAlpha(), b.getAlpha());
}

::testing::AssertionResult colourNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    if (coloursNear (actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (true) << " is not within "
                                         << tolerance << " of " << expected.toDisplayString (true);
}

// --- MouseDriver -------------------------------------------------------------------

juce::MouseEvent MouseDriver::makeEvent (juce::Point<float> p, juce::ModifierKeys mods, int clicks, bool dragged) const
{
    // Event and originator are both the target, and the down position and time come from the last
    // press, so handlers comparing with the mouse-down point see where the press happened.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, juce::Time::getCurrentTime(),
                             downPosition, downTime, clicks, dragged);
}

void MouseDriver::move (juce::Point<float> p, juce::ModifierKeys mods)
{
    // The global modifiers are set as well as the event's, for code that reads
    // ModifierKeys::currentModifiers instead of the event.
    juce::ModifierKeys::currentModifiers = mods;
    component.mouseMove (makeEvent (p, mods, 1, false));
}

void MouseDriver::press (juce::Point<float> p, juce::ModifierKeys mods)
{
    // Remembered so that later drags and the release report the same buttons; drag takes no
    // modifiers of its own.
    buttons = mods;
    downPosition = p;
    downTime = juce::Time::getCurrentTime();
    moved = false;
    juce::ModifierKeys::currentModifiers = mods;
    component.mouseDown (makeEvent (p, mods, clickCount, false));
}

void MouseDriver::drag (juce::Point<float> p)
{
    // Once the pointer has gone more than 2 px from the press point the drag counts as moved, and
    // it stays moved: dragging back to the start still reports dragged.
    moved = moved || p.getDistanceFrom (downPosition) > 2.0f;
    component.mouseDrag (makeEvent (p, buttons, clickCount, moved));
}

void MouseDriver::release (juce::Point<float> p)
{
    // JUCE hands mouseUp the modifiers as they were while the button was held.
    component.mouseUp (makeEvent (p, buttons, clickCount, moved));
    // After the event the global state keeps keyboard modifiers but drops the buttons, and then
    // the press state is cleared.
    juce::ModifierKeys::currentModifiers = buttons.withoutMouseButtons();
    buttons = {};
}

void MouseDriver::click (juce::Point<float> p, juce::ModifierKeys mods)
{
    press (p, mods);
    release (p);
}

void MouseDriver::doubleClick (juce::Point<float> p, juce::ModifierKeys mods)
{
    // The sequence is a click with count 1, then a press and release with count 2, then
    // mouseDoubleClick. clickCount returns to 1 afterwards so later presses are single.
    clickCount = 1;
    click (p, mods);
    clickCount = 2;
    press (p, mods);
    release (p);
    component.mouseDoubleClick (makeEvent (p, mods, 2, false));
    clickCount = 1;
}

void MouseDriver::wheel (juce::Point<float> p, float deltaY, juce::ModifierKeys mods)
{
    juce::ModifierKeys::currentModifiers = mods;
    component.mouseWheelMove (makeEvent (p, mods, 1, false), verticalWheel (deltaY));
}

void MouseDriver::dragFromTo (juce::Point<float> from, juce::Point<float> to, int steps, juce::ModifierKeys mods)
{
    press (from, mods);
    // The steps are evenly spaced and the last lands exactly on `to`: from (0, 0) to (0, -80) in 8
    // steps moves 10 px each. With 0 steps there is only the press and a release at `to`.
    for (int i = 1; i <= steps; ++i)
        drag (from + (to - from) * ((float)i / (float)steps));
    release (to);
}

// --- WindowBench -------------------------------------------------------------------

WindowBench::WindowBench (juce::Component& c) : content (c)
{
    // A bare Component serves as the top-level window, sized to the content, placed at (40, 40) on
    // screen, with the content at its origin.
    window = std::make_unique<juce::Component>();
    window->setOpaque (true);
    window->setBounds (40, 40, content.getWidth(), content.getHeight());
    content.setTopLeftPosition (0, 0);
    window->addAndMakeVisible (content);
    window->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    window->setVisible (true);
    window->toFront (true);
    // Pumping lets the show and bring-to-front requests be handled before any test sends input.
    pump (100);
}

WindowBench::~WindowBench()
{
    juce::ModifierKeys::currentModifiers = {};
    // The content is not owned, so it is detached before the window is destroyed and the test's
    // component survives without a parent.
    window->removeChildComponent (&content);
    window.reset();
    pump (20);
}

juce::ComponentPeer& WindowBench::peer()
{
    // The constructor put the window on the desktop, so a peer exists for the bench's whole life.
    return *window->getPeer();
}

juce::Point<float> WindowBench::toPeer (juce::Point<float> p) const
{
    return window->getLocalPoint (&content, p);
}

namespace
{
/** Mouse input as a window's peer receives it from the X server. */
void sendMouse (juce::ComponentPeer& peer, juce::Point<float> at, juce::ModifierKeys mods, juce::int64 time)
{
    // One call shape serves move, down, drag and up: the peer gets only a position and modifiers,
    // and the kind of event follows from the button state.
    juce::ModifierKeys::currentModifiers = mods;
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
}

void sendWheel (juce::ComponentPeer& peer, juce::Point<float> at, float deltaY, juce::int64 time)
{
    peer.handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at, time, verticalWheel (deltaY));
}

/** Event times for input to other windows, well apart from any WindowBench's. */
juce::int64 otherWindowTime = 50000000;

// Positions sent to a peer are in its top-level component's coordinates, so the target's centre is
// converted into them.
juce::Point<float> centreInItsWindow (juce::Component& target)
{
    return target.getTopLevelComponent()->getLocalPoint (&target, target.getLocalBounds().getCentre().toFloat());
}
} // namespace

void WindowBench::send (juce::Point<float> p, juce::ModifierKeys mods)
{
    // Each event is stamped 20 ms after the previous one, starting from 1000, so the first is at
    // 1020 and times always rise.
    time += 20;
    sendMouse (peer(), toPeer (p), mods, time);
}

// Move and up strip the buttons so no button is seen held; down and drag keep them, which is what
// tells those two apart.
void WindowBench::mouseMove (juce::Point<float> p, juce::ModifierKeys mods) { send (p, mods.withoutMouseButtons()); }
void WindowBench::mouseDown (juce::Point<float> p, juce::ModifierKeys mods) { send (p, mods); }
void WindowBench::mouseDrag (juce::Point<float> p, juce::ModifierKeys mods) { send (p, mods); }
void WindowBench::mouseUp (juce::Point<float> p, juce::ModifierKeys mods) { send (p, mods.withoutMouseButtons()); }

void WindowBench::wheel (juce::Point<float> p, float deltaY)
{
    time += 20;
    sendWheel (peer(), toPeer (p), deltaY, time);
}

bool WindowBench::key (const juce::KeyPress& k)
{
    // Returns whether the peer's key dispatch handled the key.
    return peer().handleKeyPress (k);
}

// --- Other windows -----------------------------------------------------------------

juce::Array<juce::Component*> desktopWindows()
{
    juce::Array<juce::Component*> windows;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        windows.add (desktop.getComponent (i));
    return windows;
}

juce::Component* windowOpenedSince (const juce::Array<juce::Component*>& before, int ms)
{
    // Polls until a showing window appears that was not in `before`. If several appear, the last
    // in desktop order wins; if none appears in time, the result is null.
    juce::Component* found = nullptr;
    pumpUntil (
        [&]
        {
            for (auto* window : desktopWindows())
                if (!before.contains (window) && window->isShowing())
                    found = window;
            return found != nullptr;
        },
        ms);
    return found;
}

void typeInto (juce::Component& window, std::initializer_list<int> keyCodes)
{
    // The SafePointer becomes null if the window is deleted, which a menu may do after any key, so
    // it is checked before each key.
    juce::Component::SafePointer<juce::Component> alive (&window);
    for (int code : keyCodes)
    {
        if (alive == nullptr)
            return;
        // keyPressed is called on the window itself rather than through its peer.
        alive->keyPressed (juce::KeyPress (code));
        pump (20);
    }
}

void clickThroughPeer (juce::Component& target)
{
    auto& peer = *target.getTopLevelComponent()->getPeer();
    const auto at = centreInItsWindow (target);
    // The peer gets no buttons, then the left button, then none again: a hover, a down and an up
    // at one point, 40 ms apart on a time line kept separate from WindowBench's.
    for (auto mods : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
        sendMouse (peer, at, mods, otherWindowTime += 40);
}

void wheelThroughPeer (juce::Component& target, float deltaY)
{
    auto& peer = *target.getTopLevelComponent()->getPeer();
    const auto at = centreInItsWindow (target);
    // The mouse is first moved over the target, then the wheel is sent at the same point.
    sendMouse (peer, at, {}, otherWindowTime += 40);
    sendWheel (peer, at, deltaY, otherWindowTime += 40);
}

// --- Processor ---------------------------------------------------------------------

std::unique_ptr<TickwrenAudioProcessor> makeProcessor (double sampleRate, int blockSize)
{
    auto processor = std::make_unique<TickwrenAudioProcessor>();
    // The processor is given the rate and block size it reports, then prepared with the same
    // values.
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

void renderBlocks (TickwrenAudioProcessor& processor, int blocks, int blockSize)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < blocks; ++i)
    {
        // The buffer and MIDI are cleared each time, so every block starts as silence with no
        // events, whatever the previous block left in them.
        buffer.clear();
        midi.clear();
        processor.processBlock (buffer, midi);
    }
}

PixelChanges compareImages (const juce::Image& before, const juce::Image& after, const juce::RectangleList<int>& allowed)
{
    PixelChanges changes;
    // Only the overlap of the two images is compared. Alpha is left out of `largest`, so a pixel
    // that differs only in alpha counts as changed but adds 0 to it.
    for (int y = 0; y < juce::jmin (before.getHeight(), after.getHeight()); ++y)
        for (int x = 0; x < juce::jmin (before.getWidth(), after.getWidth()); ++x)
        {
            const auto a = before.getPixelAt (x, y), b = after.getPixelAt (x, y);
            if (a == b)
                continue;
            ++changes.changed;
            changes.outside += allowed.containsPoint ({ x, y }) ? 0 : 1;
            changes.largest = juce::jmax (changes.largest, std::abs (a.getRed() - b.getRed()),
                                          std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
        }
    return changes;
}

// --- GestureRecorder ---------------------------------------------------------------

GestureRecorder::GestureRecorder (juce::AudioProcessor& p) : processor (p)
{
    // Removed in the destructor, so the processor must outlive the recorder.
    processor.addListener (this);
}

GestureRecorder::~GestureRecorder()
{
    processor.removeListener (this);
}

juce::String GestureRecorder::idOf (int index) const
{
    // A parameter without an id is named by its index as text, so its events still read "set 3"
    // and the like.
    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]))
        return withId->paramID;
    return juce::String (index);
}

void GestureRecorder::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float)
{
    events.add ("set " + idOf (index));
}

void GestureRecorder::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    events.add ("begin " + idOf (index));
}

void GestureRecorder::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    events.add ("end " + idOf (index));
}

juce::StringArray GestureRecorder::eventsFor (const juce::String& id) const
{
    juce::StringArray out;
    for (auto& e : events)
        if (e.fromFirstOccurrenceOf (" ", false, false) == id)
            out.add (e);
    return out;
}

bool GestureRecorder::gesturesPaired() const
{
    // The map holds 1 while a parameter's gesture is open. A second begin before its end, an end
    // with none open, or a gesture still open at the end all fail. "set" events are ignored, so
    // changes outside a gesture pass. Example: begin pump, set pump, end pump is true; begin pump,
    // begin pump is false.
    std::map<juce::String, int> open;
    for (auto& e : events)
    {
        auto id = e.fromFirstOccurrenceOf (" ", false, false);
        if (e.startsWith ("begin "))
        {
            if (open[id] != 0)
                return false;
            open[id] = 1;
        }
        else if (e.startsWith ("end "))
        {
            if (open[id] != 1)
                return false;
            open[id] = 0;
        }
    }
    for (auto& [id, n] : open)
        if (n != 0)
            return false;
    return true;
}
} // namespace tw::test

// The bench's own main: JUCE's message thread is the test thread, so posted
// results run when a test pumps the message loop.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // Each test process gets a home of its own: ctest runs tests in parallel
    // processes, and the data folder (settings, presets, dragged MIDI) must
    // never be shared between them.
    tw::test::TemporaryHome home;
#if SKITTERLY_WINDOW_BENCH
    // Runs before JUCE's GUI starts and after HOME points at the temporary folder.
    tw::test::prepareWindowSystem();
#endif
    juce::ScopedJuceInitialiser_GUI juce;
    const int result = RUN_ALL_TESTS();
    // DeletedAtShutdown objects made during the tests are deleted while the GUI initialiser is
    // still alive; it is destroyed only at return.
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
