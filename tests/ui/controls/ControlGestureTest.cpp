/*
 * A table-driven check that each control pairs its host gestures. Every Case gets a fresh Bench
 * (look and feel installed, prepared processor), builds one control bound to a parameter, and
 * starts a GestureRecorder only after setup, so construction changes are not recorded. It then
 * acts through MouseDriver or the control's own API. The test checks that all gestures pair, that
 * the case's parameter saw the expected shape, and optionally the final plain value within 0.01.
 * It also checks whether the right-click handler ran.
 */
#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "core/UiSettings.h"
#include "ui/controls/DragWell.h"
#include "ui/controls/Knob.h"
#include "ui/controls/LampButton.h"
#include "ui/controls/MiniFader.h"
#include "ui/controls/NumBox.h"
#include "ui/controls/ParameterItems.h"
#include "ui/controls/SliderBinding.h"
#include "ui/look/PanelLookAndFeel.h"

#include <functional>

// Every control that edits a parameter does it as one host gesture: begin,
// the changes, end; also when nothing changes, and when the control goes away
// in the middle of a drag. A swallowed press sends nothing at all.

namespace
{
using Params = juce::AudioProcessorValueTreeState;
using Ap = juce::AudioProcessorValueTreeState;
const auto left = juce::ModifierKeys::leftButtonModifier;
const auto right = juce::ModifierKeys::rightButtonModifier;

struct Bench
{
    // Held for the whole bench, so every control built in a case finds the panel look installed.
    std::shared_ptr<PanelLookAndFeelInstall> look = PanelLookAndFeelInstall::getInstance();
    std::unique_ptr<TickwrenAudioProcessor> processor = tw::test::makeProcessor();
    Params& params = processor->getParameterTree();
    // Null until startRecording; the test asserts that each case started it.
    std::unique_ptr<tw::test::GestureRecorder> recorder;
    bool handlerCalled = false;

    void startRecording() { recorder = std::make_unique<tw::test::GestureRecorder> (*processor); }
    // The raw value is in plain units, which is what expectedValue is compared with.
    float value (const char* id) { return params.getRawParameterValue (id)->load(); }
    // Cases call this before recording starts, so the write is not counted among a control's
    // events.
    void set (const char* id, float plain)
    {
        auto* p = params.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }
};

enum class Expect
{
    changed, // begin, at least one set, end
    unchanged, // begin, end
    // No event at all for the case's parameter.
    nothing
};

struct Case
{
    const char* name;
    const char* id;
    Expect expect;
    std::function<void (Bench&)> act;
    float expectedValue = -1.0f; // checked when not negative
    // Whether the case's right-click handler must have set handlerCalled.
    bool expectHandler = false;
};

// A knob bound to "pump" (0..1, default 0), 80 x 100: its dial square is
// (12, 18, 55, 55).
struct BoundKnob
{
    explicit BoundKnob (Bench& b) : binding (b.params, "pump", knob.getSlider())
    {
        knob.setSize (80, 100);
        knob.sliderValueChanged();
    }
    // Declared before binding, so the knob exists when the constructor builds the binding from its
    // slider.
    Knob knob { "pump", juce::Colours::blue, "off", "deep" };
    tw::ui::SliderBinding binding;
};

// The dial square's centre is (39.5, 45.5), so (40, 45) falls inside it.
const juce::Point<float> dial { 40.0f, 45.0f };

std::vector<Case> cases()
{
    return {
        { "knob drag 55 px up (a quarter of 220)", "pump", Expect::changed,
          [] (Bench& b) {
              // Per the case name, 220 px spans the whole 0..1 range, so 55 px up gives 0.25.
              BoundKnob k (b);
              b.startRecording();
              tw::test::MouseDriver (k.knob.getSlider()).dragFromTo (dial, dial.translated (0, -55));
          },
          0.25f },
        { "knob press without a move", "pump", Expect::unchanged,
          [] (Bench& b) {
              BoundKnob k (b);
              b.startRecording();
              tw::test::MouseDriver (k.knob.getSlider()).click (dial);
          } },
        { "knob right press taken by its menu", "pump", Expect::nothing,
          [] (Bench& b) {
              BoundKnob k (b);
              // Returning true lets the menu take the press: no gesture, and pump stays at its
              // default 0.
              k.knob.getSlider().onRightClick = [&b] { return b.handlerCalled = true; };
              b.startRecording();
              tw::test::MouseDriver (k.knob.getSlider()).dragFromTo (dial, dial.translated (0, -55), 8, right);
          },
          0.0f, true },
        { "knob right press without a menu drags", "pump", Expect::changed,
          [] (Bench& b) {
              BoundKnob k (b);
              // Returning false leaves the press to the slider: 110 px up, half of 220, gives 0.5,
              // and the handler still counts as called.
              k.knob.getSlider().onRightClick = [&b] { b.handlerCalled = true; return false; };
              b.startRecording();
              tw::test::MouseDriver (k.knob.getSlider()).dragFromTo (dial, dial.translated (0, -110), 8, right);
          },
          0.5f, true },
        { "knob double-click returns to the default", "pump", Expect::changed,
          [] (Bench& b) {
              b.set ("pump", 0.7f);
              BoundKnob k (b);
              b.startRecording();
              tw::test::MouseDriver driver (k.knob.getSlider());
              driver.press (dial);
              driver.release (dial);
              // The single click's events are dropped, so only the double-click's gesture is
              // checked; 0.7, set before recording, must fall back to the default 0.
              b.recorder->events.clear();
              k.knob.getSlider().mouseDoubleClick (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), dial, left,
                                                                     1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &k.knob.getSlider(), &k.knob.getSlider(),
                                                                     juce::Time::getCurrentTime(), dial, juce::Time::getCurrentTime(), 2, false));
          },
          0.0f },
        { "knob typed value", "pump", Expect::changed,
          [] (Bench& b) {
              BoundKnob k (b);
              b.startRecording();
              // Synchronous notification makes the label's text reach the parameter before the
              // case returns: "40 %" becomes 0.4.
              k.knob.getValueLabel().setText ("40 %", juce::sendNotificationSync);
          },
          0.4f },
        { "knob wheel", "pump", Expect::changed,
          [] (Bench& b) {
              BoundKnob k (b);
              b.startRecording();
              tw::test::MouseDriver (k.knob.getSlider()).wheel (dial, 0.2f);
              // Pumped so that work the wheel posted is done before the events are checked.
              tw::test::pump (10);
          } },
        { "knob destroyed in the middle of a drag", "pump", Expect::changed,
          [] (Bench& b) {
              auto k = std::make_unique<BoundKnob> (b);
              b.startRecording();
              tw::test::MouseDriver driver (k->knob.getSlider());
              driver.press (dial);
              driver.drag (dial.translated (0, -30));
              // Destroying the knob mid-drag must still end the gesture the press began.
              k.reset();
          } },
        { "mini fader drag", "pump", Expect::changed,
          [] (Bench& b) {
              MiniFader fader ("pump");
              fader.setSize (160, 24);
              tw::ui::SliderBinding binding (b.params, "pump", fader);
              b.startRecording();
              tw::test::MouseDriver (fader).dragFromTo ({ 60, 12 }, { 100, 12 });
          } },
        { "mini fader right press taken by its menu", "pump", Expect::nothing,
          [] (Bench& b) {
              MiniFader fader ("pump");
              fader.setSize (160, 24);
              tw::ui::SliderBinding binding (b.params, "pump", fader);
              // With a handler set, the right press goes to it: no gesture, and the value stays 0.
              fader.onRightClick = [&b] { b.handlerCalled = true; };
              b.startRecording();
              tw::test::MouseDriver (fader).dragFromTo ({ 60, 12 }, { 100, 12 }, 8, right);
          },
          0.0f, true },
        { "mini fader right press without a menu ends its gesture", "pump", Expect::changed,
          [] (Bench& b) {
              MiniFader fader ("pump");
              fader.setSize (160, 24);
              tw::ui::SliderBinding binding (b.params, "pump", fader);
              b.startRecording();
              // With no handler, the right drag moves the fader and its gesture must still end on
              // release.
              tw::test::MouseDriver (fader).dragFromTo ({ 60, 12 }, { 100, 12 }, 8, right);
          } },
        { "number box drag", "mutateEvery", Expect::changed,
          [] (Bench& b) {
              NumBox box (juce::Colours::orange);
              box.setSize (70, 36);
              tw::ui::SliderBinding binding (b.params, "mutateEvery", box);
              b.startRecording();
              // The drag goes 90 px up, past the top of the 36 px box; the case expects
              // mutateEvery to end at 3.
              tw::test::MouseDriver (box).dragFromTo ({ 30, 18 }, { 30, -72 });
          },
          3.0f },
        { "value well vertical drag: 100 px up is half the range", "pump", Expect::changed,
          [] (Bench& b) {
              // verticalDragOn is a global switch, reset at the end so later cases drag as usual;
              // here 100 px up is half of pump's 0..1 range.
              tw::ui::verticalDragOn = true;
              tw::ui::DragWell well;
              well.setSliderStyle (juce::Slider::LinearBar);
              well.setSize (120, 20);
              tw::ui::SliderBinding binding (b.params, "pump", well);
              b.startRecording();
              tw::test::MouseDriver (well).dragFromTo ({ 10, 10 }, { 10, -90 });
              tw::ui::verticalDragOn = false;
          },
          0.5f },
        { "value well destroyed in the middle of a drag", "pump", Expect::changed,
          [] (Bench& b) {
              tw::ui::verticalDragOn = true;
              auto well = std::make_unique<tw::ui::DragWell>();
              well->setSize (120, 20);
              auto binding = std::make_unique<tw::ui::SliderBinding> (b.params, "pump", *well);
              b.startRecording();
              tw::test::MouseDriver driver (*well);
              driver.press ({ 10, 10 });
              driver.drag ({ 10, -20 });
              binding.reset(); // the owner's order: the binding goes first and ends the gesture
              well.reset();
              tw::ui::verticalDragOn = false;
          } },
        { "lamp click (the button's own click path)", "sequence", Expect::changed,
          [] (Bench& b) {
              LampButton lamp ("sequence", true);
              lamp.setSize (120, 24);
              Ap::ButtonAttachment attachment (b.params, "sequence", lamp);
              b.startRecording();
              // triggerClick goes through the button's own click handling, and the pump lets any
              // posted part of it arrive.
              lamp.triggerClick();
              tw::test::pump (20);
          },
          1.0f },
        { "toggle item click", "sequence", Expect::changed,
          [] (Bench& b) {
              auto item = tw::ui::makeToggleItem (b.params, "sequence", "sequence");
              item->setSize (200, 24);
              b.startRecording();
              tw::test::MouseDriver (*item).click ({ 50, 12 });
          },
          1.0f },
        { "choice item clicked at its own value still sends a gesture", "mutateEvery", Expect::changed,
          [] (Bench& b) {
              // Index 0 is already mutateEvery's value, yet the click must still send begin, at
              // least one set and end.
              auto item = tw::ui::makeChoiceItem (b.params, "mutateEvery", 0, "2 bars");
              item->setSize (200, 24);
              b.startRecording();
              tw::test::MouseDriver (*item).click ({ 50, 12 });
          },
          0.0f },
        { "slider item drag", "pump", Expect::changed,
          [] (Bench& b) {
              tw::ui::SliderItem item (b.params, "pump", "pump");
              item.setSize (330, 30);
              b.startRecording();
              tw::test::MouseDriver (item.slider).dragFromTo ({ 20, 12 }, { 120, 12 });
          } },
        { "slider item detached in the middle of a drag", "pump", Expect::changed,
          [] (Bench& b) {
              tw::ui::SliderItem item (b.params, "pump", "pump");
              item.setSize (330, 30);
              b.startRecording();
              tw::test::MouseDriver driver (item.slider);
              driver.press ({ 20, 12 });
              driver.drag ({ 120, 12 });
              // Detaching mid-drag must end the gesture; the release after it must add no
              // unmatched end, which gesturesPaired would catch.
              item.detach();
              driver.release ({ 120, 12 });
          } },
    };
}
} // namespace

TEST (ControlGestures, EveryControlPairsItsHostGestures)
{
    // A fresh Bench per case means processor state never carries over; only globals such as
    // verticalDragOn are shared, and the cases reset them.
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.name);
        Bench bench;
        c.act (bench);
        ASSERT_NE (bench.recorder, nullptr);
        // The shape is checked only for the case's parameter, while gesturesPaired covers every
        // parameter.
        const auto events = bench.recorder->eventsFor (c.id);
        EXPECT_TRUE (bench.recorder->gesturesPaired()) << bench.recorder->events.joinIntoString (", ").toStdString();

        switch (c.expect)
        {
            case Expect::nothing:
                EXPECT_TRUE (events.isEmpty()) << events.joinIntoString (", ").toStdString();
                break;
            case Expect::unchanged:
                EXPECT_EQ (events.joinIntoString (", "), juce::String ("begin ") + c.id + ", end " + c.id);
                break;
            case Expect::changed:
                // At least three events: begin, one set or more, and end.
                ASSERT_GE (events.size(), 3) << events.joinIntoString (", ").toStdString();
                EXPECT_EQ (events[0], juce::String ("begin ") + c.id);
                EXPECT_EQ (events[events.size() - 1], juce::String ("end ") + c.id);
                for (int i = 1; i < events.size() - 1; ++i)
                    EXPECT_EQ (events[i], juce::String ("set ") + c.id);
                break;
        }
        if (c.expectedValue >= 0.0f)
        {
            EXPECT_NEAR (bench.value (c.id), c.expectedValue, 0.01f);
        }
        EXPECT_EQ (bench.handlerCalled, c.expectHandler);
    }
}
