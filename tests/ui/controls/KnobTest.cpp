/*
 * Checks the Knob control from the outside: how its dial square fits under the name and value
 * rows, the rotary range and drag settings of its slider, how its value label follows a bound
 * parameter, and where the painted pointer lands. Each test builds a fresh Knob. The parameter and
 * painting tests first take the shared PanelLookAndFeelInstall instance. The parameter test binds
 * the knob's slider to the processor's "pump" parameter through SliderBinding, so the label text
 * comes from that parameter.
 */
#include "ui/bench/PaintBox.h"
#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/controls/Knob.h"
#include "ui/controls/SliderBinding.h"
#include "ui/look/PanelLookAndFeel.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace palette = tw::ui::palette;

TEST (Knob, SquareFollowsTheRowsLeftForIt)
{
    // Name row min(h, 18), value row min(h - n, 15), 12 for the end labels;
    // the square is 0.74 w at most what is left, centred.
    const struct
    {
        int w, h;
        juce::Rectangle<int> square;
    } cases[] = {
        { 80, 100, { 12, 18, 55, 55 } }, // height-limited: 100 - 18 - 15 - 12
        { 40, 100, { 5, 31, 29, 29 } }, // narrow: 0.74 x 40 = 29.6 -> 29, (40 - 29) / 2 = 5
        { 80, 50, { 37, 18, 5, 5 } }, // short: 50 - 45 = 5
        { 80, 40, { 40, 18, 0, 0 } }, // nothing left after the rows
        { 80, 10, { 40, 10, 0, 0 } }, // the name takes all
    };
    // Each case uses a fresh knob so no earlier size leaks into the layout. The slider's bounds
    // must equal the square, so the dial component sits exactly where getKnobSquare says.
    for (auto& c : cases)
    {
        Knob knob ("n", juce::Colours::red, "a", "b");
        knob.setSize (c.w, c.h);
        EXPECT_EQ (knob.getKnobSquare(), c.square) << c.w << " x " << c.h;
        EXPECT_EQ (knob.getSlider().getBounds(), c.square);
    }
}

TEST (Knob, DialRangeAndDragSensitivity)
{
    Knob knob ("n", juce::Colours::red, "a", "b");
    const auto rotary = knob.getSlider().getRotaryParameters();
    // These are 1.25 pi and 2.75 pi radians, the same start and end angles the pointer test below
    // uses for its ticks, a sweep of 1.5 pi (three quarters of a turn).
    EXPECT_NEAR (rotary.startAngleRadians, 3.92699f, 1e-4f);
    EXPECT_NEAR (rotary.endAngleRadians, 8.63938f, 1e-4f);
    EXPECT_TRUE (rotary.stopAtEnd);
    EXPECT_EQ (knob.getSlider().getMouseDragSensitivity(), 220);
    EXPECT_EQ (knob.getValueLabel().getTooltip(), "Double-click to type a value.");
}

TEST (Knob, ValueTextFollowsTheParameterButNotWhileTyping)
{
    auto look = PanelLookAndFeelInstall::getInstance();
    auto processor = tw::test::makeProcessor();
    auto& params = processor->getParameterTree();
    Knob knob ("pump", palette::navy, "off", "deep");
    knob.setSize (80, 100);
    tw::ui::SliderBinding binding (params, "pump", knob.getSlider());
    // Called directly so the label shows the bound value at once, before any change message
    // arrives.
    knob.sliderValueChanged();
    EXPECT_EQ (knob.getValueLabel().getText(), params.getParameter ("pump")->getCurrentValueAsText());

    auto* pump = params.getParameter ("pump");
    pump->setValueNotifyingHost (0.5f);
    // Pumping the message loop lets the parameter change travel through the binding to the slider
    // and from there to the label.
    tw::test::pump (20);
    EXPECT_EQ (knob.getValueLabel().getText(), pump->getCurrentValueAsText());

    // With the editor open, a parameter change must not overwrite what is being typed: the editor
    // still holds "30 %" after the update to 0.9.
    knob.getValueLabel().showEditor();
    ASSERT_TRUE (knob.getValueLabel().isBeingEdited());
    knob.getValueLabel().getCurrentTextEditor()->setText ("30 %", false);
    pump->setValueNotifyingHost (0.9f);
    tw::test::pump (20);
    EXPECT_EQ (knob.getValueLabel().getCurrentTextEditor()->getText(), "30 %");
    // hideEditor (false) commits the typed text, so "30 %" is parsed into the parameter, which
    // then reads back as 0.3. The label then shows the parameter's own text again.
    knob.getValueLabel().hideEditor (false);
    EXPECT_NEAR (params.getRawParameterValue ("pump")->load(), 0.3f, 1e-4f);
    EXPECT_EQ (knob.getValueLabel().getText(), pump->getCurrentValueAsText());
}

TEST (Knob, PointerSitsAtTheStartTickAtZeroAndTheEndTickAtOne)
{
    auto look = PanelLookAndFeelInstall::getInstance();
    // A 200 x 260 knob: 215 px left under the name, so the square is
    // 0.74 x 200 = 148 wide at (26, 18 + (215 - 148) / 2 = 51); r = 0.4 x 148, body b = 0.84 r.
    const float d = 148.0f, r = 0.4f * d, b = 0.84f * r;
    const juce::Point<float> centre (26.0f + d / 2.0f, 51.0f + d / 2.0f);
    // Gives the point at 0.6 of the body radius along a dial angle, with 0 straight up and angles
    // growing clockwise. Screen y grows downward, hence minus cos. At 1.25 pi the point lies down
    // and to the left of the centre.
    auto along = [&] (float angle) { return centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * (0.6f * b); };
    const float start = 1.25f * juce::MathConstants<float>::pi, end = 2.75f * juce::MathConstants<float>::pi;

    for (double value : { 0.0, 1.0 })
    {
        juce::Component parent;
        parent.setSize (200, 260);
        Knob knob ("n", palette::navy, "a", "b");
        knob.setBounds (0, 0, 200, 260);
        parent.addAndMakeVisible (knob);
        knob.getSlider().setRange (0.0, 1.0);
        knob.getSlider().setValue (value);
        // Guards the geometry the probe points rely on, so a layout change fails here rather than
        // in the colour checks.
        ASSERT_EQ (knob.getKnobSquare(), juce::Rectangle<int> (26, 51, 148, 148));

        const auto image = tw::test::snapshot (parent);
        const auto onPointer = value == 0.0 ? along (start) : along (end);
        const auto offPointer = value == 0.0 ? along (end) : along (start);
        // The lit end must be within 6 of palette::shine and the opposite tick more than 40 away
        // from it, so a pointer drawn at the wrong end is caught.
        EXPECT_TRUE (tw::test::colourNear (tw::test::pixelAt (image, onPointer.x, onPointer.y), palette::shine, 6)) << value;
        EXPECT_FALSE (tw::test::coloursNear (tw::test::pixelAt (image, offPointer.x, offPointer.y), palette::shine, 40)) << value;
    }
}
