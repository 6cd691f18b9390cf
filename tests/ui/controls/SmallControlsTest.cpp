/*
 * Tests a set of small controls. It checks LampButton hit areas, the focus rules of the custom
 * buttons, DiceButton's click routing and its shared Alt poll, and the icon-button layout helpers.
 * It also covers NumBox text splitting, DragWell drag arithmetic and vertical mode, how disabled
 * controls fade, MiniFader's fill and zero mark, and HostMenuKeys' weak attachment. Several tests
 * change process-wide state, juce::ModifierKeys::currentModifiers or tw::ui::verticalDragOn, and
 * put it back afterwards so later tests start clean. Painting checks render into an image and
 * sample single pixels against the palette.
 */
#include "ui/bench/PaintBox.h"
#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "core/UiSettings.h"
#include "ui/controls/DiceButton.h"
#include "ui/controls/DragWell.h"
#include "ui/controls/HostMenuKeys.h"
#include "ui/controls/IconButtonDrawing.h"
#include "ui/controls/LampButton.h"
#include "ui/controls/MiniFader.h"
#include "ui/controls/NoKeyTextButton.h"
#include "ui/controls/NumBox.h"
#include "ui/look/PanelLookAndFeel.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace palette = tw::ui::palette;

TEST (LampButton, ClicksLandOnlyOnKeyAndCaption)
{
    auto look = PanelLookAndFeelInstall::getInstance();
    // Width of s in a bold font of height h, rounded up, matching how the expected layouts measure
    // captions.
    auto bold = [] (float h, const juce::String& s) { return (int) std::ceil (juce::Font (h, juce::Font::bold).getStringWidthFloat (s)); };

    const struct
    {
        const char* caption;
        bool row;
        int w;
        int left, right; // expected click columns [left, right)
    } cases[] = {
        { "duck", true, 300, 0, bold (13.0f, "duck") + 46 },
        { "ping\npong-pong", true, 300, 0, bold (11.5f, "pong-pong") + 46 },
        { "a very long caption for a row", true, 60, 0, 60 },
        { "4x", false, 100, 29, 71 }, // short: 42 wide, centred
        { "clipper auto", false, 100, (100 - (bold (13.0f, "clipper auto") + 8)) / 2,
          (100 - (bold (13.0f, "clipper auto") + 8)) / 2 + bold (13.0f, "clipper auto") + 8 },
    };
    // In a row the click area runs from 0 to the caption width plus 46. A two-line caption is
    // measured by its longer line at 11.5, and a long caption is cut at the width. Off a row the
    // area is centred and at least 42 wide: "4x" gives (100 - 42) / 2 = 29 to 71, while "clipper
    // auto" uses its width plus 8.
    for (auto& c : cases)
    {
        LampButton lamp (c.caption, c.row);
        lamp.setSize (c.w, 60);
        EXPECT_EQ (lamp.getClickArea(), juce::Rectangle<int> (c.left, 0, c.right - c.left, 60)) << c.caption;
        // The left column hits only when the area is non-empty, and the right edge and the column
        // left of the area both miss, so the range is half-open.
        EXPECT_EQ (lamp.hitTest (c.left, 30), c.right > c.left) << c.caption;
        EXPECT_FALSE (lamp.hitTest (c.right, 30)) << c.caption;
        EXPECT_EQ (lamp.hitTest (c.left - 1, 30), false) << c.caption;
    }
    // A two-line caption measures by its longer line, "pong-pong", at the smaller 11.5 size.
    EXPECT_EQ (tw::ui::lampCaptionWidth ("ping\npong-pong"), bold (11.5f, "pong-pong"));
}

TEST (OwnButtons, NeverTakeKeyboardFocus)
{
    LampButton lamp ("duck", true);
    DiceButton dice ("roll");
    ShuffleButton shuffle ("mutate");
    NoKeyTextButton text;
    for (juce::Component* c : std::initializer_list<juce::Component*> { &lamp, &dice, &shuffle, &text })
        EXPECT_FALSE (c->getWantsKeyboardFocus());
    // The plain text button is only checked for not wanting focus; the three own buttons must also
    // not grab focus when clicked.
    for (juce::Component* c : std::initializer_list<juce::Component*> { &lamp, &dice, &shuffle })
        EXPECT_FALSE (c->getMouseClickGrabsKeyboardFocus());
}

TEST (DiceButton, ClickGoesToTheHandlerAltAndHandlersAsk)
{
    const struct
    {
        bool alt, altHandler;
        const char* expected;
    } cases[] = {
        { false, false, "roll" }, { false, true, "roll" }, { true, false, "roll" }, { true, true, "alt" },
    };
    // Only Alt held together with an onAltRoll handler routes to that handler; without one, an Alt
    // click falls back to onRoll.
    for (auto& c : cases)
    {
        DiceButton dice ("roll");
        juce::String called;
        dice.onRoll = [&called] { called += "roll"; };
        if (c.altHandler)
            dice.onAltRoll = [&called] { called += "alt"; };
        // currentModifiers is global, so it is cleared right after the click to keep Alt from
        // leaking into later cases.
        juce::ModifierKeys::currentModifiers = c.alt ? juce::ModifierKeys::altModifier : juce::ModifierKeys();
        dice.triggerClick();
        // Button::triggerClick posts its click as a message, so the loop must run before the
        // handler is called.
        tw::test::pump (10);
        juce::ModifierKeys::currentModifiers = {};
        EXPECT_EQ (called, c.expected) << "alt " << c.alt << ", alt handler " << c.altHandler;
    }
}

TEST (DiceButton, OneSharedAltPollRepaintsWhenAltChanges)
{
    DiceButton a ("roll"), b ("roll");
    ShuffleButton s ("mutate");
    // All dice and shuffle buttons share one AltMode. The three buttons plus this pointer make the
    // count of 4.
    juce::SharedResourcePointer<DiceButton::AltMode> mode;
    struct Counter : juce::ChangeListener
    {
        int calls = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    } counter;
    mode->addChangeListener (&counter);
    EXPECT_EQ (mode.getReferenceCount(), 4);

    // Only a gets an Alt handler, so only a may show the Alt look.
    a.onAltRoll = [] {};
    // The shared 66 ms poll sees Alt, however late it runs; further polls
    // add no message.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::altModifier;
    EXPECT_TRUE (tw::test::pumpUntil ([&counter] { return counter.calls > 0; }));
    tw::test::pump (150);
    EXPECT_EQ (counter.calls, 1);
    EXPECT_TRUE (a.showsAltLook());
    EXPECT_FALSE (b.showsAltLook()) << "no Alt action, no Alt look";

    juce::ModifierKeys::currentModifiers = {};
    EXPECT_TRUE (tw::test::pumpUntil ([&counter] { return counter.calls > 1; }));
    tw::test::pump (150);
    EXPECT_EQ (counter.calls, 2);
    EXPECT_FALSE (a.showsAltLook());
    // The counter is a local, so it is unregistered before it goes out of scope.
    mode->removeChangeListener (&counter);
}

TEST (IconButtons, IconSquareAndWidth)
{
    // f = w - 2, h2 = h - 2, t = 2 when down else 1; u = min(26, h2 - 8);
    // square (7, h2 / 2 + t - u / 2, u, u).
    const struct
    {
        int w, h;
        bool down;
        juce::Rectangle<float> square;
    } cases[] = {
        { 100, 28, false, { 7.0f, 5.0f, 18.0f, 18.0f } },
        { 100, 28, true, { 7.0f, 6.0f, 18.0f, 18.0f } },
        { 100, 20, false, { 7.0f, 5.0f, 10.0f, 10.0f } },
        { 100, 44, false, { 7.0f, 9.0f, 26.0f, 26.0f } },
    };
    // Traced: h 28 gives h2 = 26 and u = min (26, 18) = 18, so y = 13 + 1 - 9 = 5, or 6 when down.
    // h 20 gives u = 10 and y = 9 + 1 - 5 = 5. h 44 gives u = 26 and y = 21 + 1 - 13 = 9.
    for (auto& c : cases)
    {
        ShuffleButton button ("mutate");
        button.setSize (c.w, c.h);
        juce::Image image (juce::Image::ARGB, c.w, c.h, true);
        juce::Graphics g (image);
        // paintIconButtonBase both paints and returns the icon square, so a throwaway image
        // supplies the Graphics.
        EXPECT_EQ (tw::ui::paintIconButtonBase (g, button, "mutate", false, c.down), c.square) << c.h << " " << c.down;
    }
    // The width is the bold 13-point caption width plus 42, rounded up after the addition.
    EXPECT_EQ (tw::ui::iconButtonWidth ("roll"), (int) std::ceil (juce::Font (13.0f, juce::Font::bold).getStringWidthFloat ("roll") + 42.0f));
}

TEST (NumBox, HeadAndUnitSplit)
{
    using L = NumBox::TextLayout;
    const struct
    {
        const char* text;
        bool unit;
        L::Kind kind;
        const char* head;
    } cases[] = {
        { "4 bars", true, L::headAndUnit, "4" },
        { "16", true, L::headAndUnit, "16" },
        { "12 bars and more", true, L::headAndUnit, "12" },
        { "4 bars", false, L::largeText, "4" },
        { "Off", true, L::smallText, "Off" },
        { "1/16", true, L::smallText, "1/16" },
        { "12a bars", true, L::smallText, "12a" },
        { "", true, L::smallText, "" },
        { " 4", true, L::smallText, "" },
    };
    // In every case the head is the text before the first space. It counts as a number only if it
    // is all digits, so "12a", "1/16" and the empty head of " 4" fall back to small text. With
    // unit false, a number is drawn large instead of split.
    for (auto& c : cases)
    {
        const auto layout = NumBox::layoutText (c.text, c.unit);
        EXPECT_EQ (layout.kind, c.kind) << c.text;
        EXPECT_EQ (layout.head, c.head) << c.text;
    }
    NumBox box (palette::orange);
    EXPECT_EQ (box.getMouseDragSensitivity(), 90);
    EXPECT_EQ (box.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
}

TEST (DragWell, ProportionsPerPixel)
{
    const struct
    {
        double start;
        float distance; // down positive
        bool shift;
        double expected;
    } cases[] = {
        { 0.0, -200.0f, false, 1.0 }, { 0.5, -100.0f, false, 1.0 }, { 0.5, 100.0f, false, 0.0 },
        { 0.5, 40.0f, false, 0.3 }, { 0.0, -1500.0f, true, 1.0 }, { 0.2, -150.0f, true, 0.3 },
        { 0.9, -400.0f, false, 1.0 }, { 0.1, 900.0f, true, 0.0 }, { 0.5, 0.4f, false, 0.5 },
        { 0.5, -0.6f, false, 0.505 },
    };
    // Up is negative and raises the value: 200 pixels span the range, or 1500 with Shift, and the
    // result is clamped to 0..1. The distance is rounded to whole pixels first, so 0.4 moves
    // nothing and -0.6 counts as one pixel, giving 0.5 + 1/200 = 0.505. Likewise 0.2 dragged 150
    // up with Shift gives 0.2 + 150 / 1500 = 0.3.
    for (auto& c : cases)
        EXPECT_NEAR (tw::ui::DragWell::draggedProportion (c.start, c.distance, c.shift), c.expected, 1e-9)
            << c.start << " " << c.distance << " " << c.shift;
}

TEST (DragWell, VerticalOnlyWhileTheSettingIsOn)
{
    for (bool vertical : { false, true })
    {
        // verticalDragOn is a process-wide setting and is restored after the loop.
        tw::ui::verticalDragOn = vertical;
        tw::ui::DragWell well;
        well.setSliderStyle (juce::Slider::LinearBar);
        well.setRange (0.0, 1.0);
        well.setSize (200, 20);
        tw::test::MouseDriver driver (well);
        // The press lands at x 100 of the 200-wide bar, which sets 0.5 in bar mode. In vertical
        // mode the value starts at 0 and only the upward distance counts.
        driver.dragFromTo ({ 100, 10 }, { 100, -65 }, 5, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
        // Vertical: 75 px up with Shift = 75 / 1500; the bar style ignores a vertical move.
        EXPECT_NEAR (well.getValue(), vertical ? 0.05 : 0.5, 0.011) << vertical;
    }
    tw::ui::verticalDragOn = false;
}

TEST (DragWell, AVerticalDragEndsWhenTheWellGoesMidDrag)
{
    tw::ui::verticalDragOn = true;
    int starts = 0, ends = 0;
    {
        tw::ui::DragWell well;
        well.setRange (0.0, 1.0);
        well.setSize (120, 20);
        well.onDragStart = [&starts] { ++starts; };
        well.onDragEnd = [&ends] { ++ends; };
        tw::test::MouseDriver driver (well);
        driver.dragFromTo ({ 10, 10 }, { 10, -30 });
        EXPECT_EQ (starts, 1);
        EXPECT_EQ (ends, 1);
        // A second drag is started and left open, so destroying the well at the closing brace must
        // still fire onDragEnd once.
        driver.press ({ 10, 10 });
        driver.drag ({ 10, -10 });
    }
    EXPECT_EQ (starts, 2);
    EXPECT_EQ (ends, 2) << "destroyed mid-drag";
    tw::ui::verticalDragOn = false;
}

namespace
{
/** The pixel at (x, y) of `component` drawn in a parent filled with the panel. */
juce::Colour renderedAt (juce::Component& component, int x, int y)
{
    // The panel-coloured parent gives translucent drawing something to blend over. The component
    // is moved to the origin so that (x, y) means the same point in both.
    tw::test::PaintBox parent (component.getWidth(), component.getHeight(), palette::panel, [] (juce::Graphics&) {});
    component.setTopLeftPosition (0, 0);
    parent.addAndMakeVisible (component);
    const auto pixel = tw::test::snapshot (parent).getPixelAt (x, y);
    // Removed again so the same component can be added to a fresh parent on the next call.
    parent.removeChildComponent (&component);
    return pixel;
}
} // namespace

TEST (DisabledControls, KeepTheirLookAtTheirAlpha)
{
    auto look = PanelLookAndFeelInstall::getInstance();
    LampButton lamp ("duck", true);
    lamp.setSize (100, 24);
    lamp.setToggleState (true, juce::dontSendNotification);
    juce::TextButton text ("ok");
    text.setSize (80, 30);
    juce::ComboBox combo;
    combo.setSize (80, 24);

    const struct
    {
        const char* name;
        juce::Component* component;
        juce::Point<int> probe;
        float alpha;
    } cases[] = {
        { "lamp button key", &lamp, { 25, 12 }, 0.45f },
        { "lamp", &lamp, { 5, 12 }, 0.45f },
        { "text button face", &text, { 10, 5 }, 0.5f },
        { "combo box face", &combo, { 10, 4 }, 0.5f },
    };
    // Each probe is rendered enabled, then disabled. The disabled pixel must equal the enabled one
    // blended over the panel at the case's alpha, and the enabled pixel must differ from the panel
    // so the check is not met trivially.
    for (auto& c : cases)
    {
        c.component->setEnabled (true);
        const auto on = renderedAt (*c.component, c.probe.x, c.probe.y);
        c.component->setEnabled (false);
        const auto off = renderedAt (*c.component, c.probe.x, c.probe.y);
        EXPECT_TRUE (tw::test::colourNear (off, tw::test::mix (palette::panel, on, c.alpha), 3)) << c.name;
        EXPECT_FALSE (tw::test::coloursNear (on, palette::panel, 6)) << c.name << " draws something";
    }
}

TEST (MiniFader, FillTurnsAmberAboveTheFloorAndTheZeroMarkLiesWhereZeroWould)
{
    auto look = PanelLookAndFeelInstall::getInstance();
    // 160 x 24: W 159, name 38, track L = 103 from x0 = 45.5, top 8, height 8.
    MiniFader fader ("closed");
    fader.setSize (160, 24);
    fader.setRange (0.0, 1.0);
    fader.setValue (0.8);
    // x 70 lies in the track (45.5 to 148.5) and y 12 in its 8..16 band. At 0.8 the amber fill
    // reaches past it, while at 0 the screen colour shows.
    EXPECT_TRUE (tw::test::colourNear (renderedAt (fader, 70, 12), palette::amber, 3));
    fader.setValue (0.0);
    EXPECT_TRUE (tw::test::colourNear (renderedAt (fader, 70, 12), palette::screen, 3));

    fader.setRange (-1.0, 1.0);
    // Zero maps into the range as (0 - -1) / 2 = 0.5; for 2..6 it is (0 - 2) / 4 = -0.5, left
    // unclamped.
    EXPECT_NEAR (fader.proportionOfZero(), 0.5, 1e-9);
    fader.setRange (2.0, 6.0);
    EXPECT_NEAR (fader.proportionOfZero(), -0.5, 1e-9) << "outside the track, where 0 would be";
}

TEST (HostMenuKeys, TakesNoKeyAndForgetsAWindowThatWentAway)
{
    tw::ui::HostMenuKeys keys;
    auto first = std::make_unique<juce::Component>();
    juce::Component second;
    keys.attachTo (*first);
    EXPECT_EQ (keys.getAttached(), first.get());
    // Both key hooks return false, leaving the keys for other handlers.
    EXPECT_FALSE (keys.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0), first.get()));
    EXPECT_FALSE (keys.keyStateChanged (true, first.get()));

    first.reset();
    // Destroying the attached component clears the reference by itself, with no detach call.
    EXPECT_EQ (keys.getAttached(), nullptr) << "a weak reference";
    keys.attachTo (second);
    EXPECT_EQ (keys.getAttached(), &second);
    keys.detach();
    EXPECT_EQ (keys.getAttached(), nullptr);
}
