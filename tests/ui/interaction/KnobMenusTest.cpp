// The knobs' and faders' context menus walked without showing them, their
// resets, and the decay knobs' gate text and typed values.

#include "ui/bench/MainViewFixture.h"
#include "ui/interaction/MenuWalk.h"

using namespace viewtest;

namespace
{
using KnobMenus = MainViewFixture;

// Each entry holds the parameter ids of one voice, and its index is the voice number passed to the
// view's menu builders: 0 closed hats, 1 open hats, 2 snare. The closed hats have no follows-pitch
// toggle, so their follows id is null and every use checks for that.
struct Voice
{
    const char *pitch, *lowCut, *highCut, *follows, *curve, *gate, *gateNext;
};
const Voice voices[] = {
    { "closedPitch", "closedLowCut", "closedHighCut", nullptr, "closedDecayCurve", "closedGate", "closedGateNext" },
    { "openPitch", "openLowCut", "openHighCut", "openFollowsPitch", "openDecayCurve", "openGate", "openGateNext" },
    { "snarePitch", "snareLowCut", "snareHighCut", "snareFollowsPitch", "snareDecayCurve", "snareGate",
      "snareGateNext" },
};
} // namespace

TEST_F (KnobMenus, ToneMenusPerVoice)
{
    // The closed voice has no follows toggle, so its reset row comes right after the separator.
    // The snare adds a glitch toggle, so its list is one row longer than the open voice's.
    const juce::StringArray expected[] = {
        { "[the closed hats' tone (and the pedal's)]", "pitch", "low cut", "high cut", "-",
          "Back to as they are (0 st, no cuts)" },
        { "[the open hats' tone (offbeat and the rest)]", "pitch", "low cut", "high cut",
          "Moved by the pitch knob too (all open hats)", "-", "Back to as they are (0 st, no cuts)" },
        { "[the snare's tone]", "pitch", "low cut", "high cut", "Moved by the pitch knob too",
          "Glitches on the snare too", "-", "Back to as they are (0 st, no cuts)" },
    };
    for (int v = 0; v < 3; ++v)
    {
        const auto menu = view->makeToneMenu (v);
        EXPECT_EQ (menutest::textsOf (menu), expected[v]) << "voice " << v;
        // Slider items 1, 2 and 3 stand for pitch, low cut and high cut in that order, so item n
        // is checked against ids[n - 1].
        const char* ids[] = { voices[v].pitch, voices[v].lowCut, voices[v].highCut };
        for (int item = 1; item <= 3; ++item)
        {
            auto* slider = menutest::itemWithId<tw::ui::SliderItem> (menu, item);
            ASSERT_NE (slider, nullptr);
            EXPECT_NEAR (slider->slider.getValue(), value (ids[item - 1]), 1e-4) << ids[item - 1];
        }
        // Id 9 is the reset row, a plain item that reaches the view through handleToneMenuResult
        // and not through a custom component.
        EXPECT_EQ (menutest::rowWithId (menu, 9).custom, false);
        // Only voices 1 and 2 have the follows toggle, at id 4; running it should invert whatever
        // the parameter held before.
        if (v > 0)
        {
            const bool before = value (voices[v].follows) > 0.5f;
            ASSERT_TRUE (menutest::runItem (menu, 4));
            EXPECT_EQ (value (voices[v].follows) > 0.5f, !before);
        }
        // Only the snare menu has item 5, which turns the shared snareGlitches parameter on.
        if (v == 2)
        {
            ASSERT_TRUE (menutest::runItem (menu, 5));
            EXPECT_GT (value ("snareGlitches"), 0.5f);
        }
    }
}

TEST_F (KnobMenus, ToneResetPutsPitchAndCutsBackAndKeepsTheTicks)
{
    for (int v = 0; v < 3; ++v)
    {
        const auto& ids = voices[v];
        set (ids.pitch, 7.0f);
        set (ids.lowCut, 400.0f);
        set (ids.highCut, 5000.0f);
        // The follows tick is moved off its default, so a reset that also reset the tick would
        // show up in the check at 263.
        if (ids.follows != nullptr)
            set (ids.follows, 1.0f - (defaultOf (ids.follows) > 0.5f ? 1.0f : 0.0f));
        const float follows = ids.follows != nullptr ? value (ids.follows) : 0.0f;
        // The next voice's pitch, for example voice 0 when v is 2, must stay as it is, because a
        // reset touches only its own voice.
        const float otherPitch = value (voices[(v + 1) % 3].pitch);

        tw::test::GestureRecorder recorder (*processor);
        // Result 0 (dismissed) and result 4 (the toggle, which acts through its item) must not
        // start any gesture.
        view->handleToneMenuResult (v, 0); // dismissed
        view->handleToneMenuResult (v, 4);
        EXPECT_TRUE (recorder.events.isEmpty());
        view->handleToneMenuResult (v, 9);
        EXPECT_FLOAT_EQ (value (ids.pitch), defaultOf (ids.pitch));
        EXPECT_FLOAT_EQ (value (ids.lowCut), defaultOf (ids.lowCut));
        EXPECT_FLOAT_EQ (value (ids.highCut), defaultOf (ids.highCut));
        // Each of the three parameters is reset as its own begin, set, end gesture, in the order
        // pitch, low cut, high cut: nine events in all.
        juce::StringArray expected;
        for (const char* id : { ids.pitch, ids.lowCut, ids.highCut })
            for (const char* event : { "begin ", "set ", "end " })
                expected.add (juce::String (event) + id);
        EXPECT_EQ (recorder.events, expected);
        if (ids.follows != nullptr)
        {
            EXPECT_EQ (value (ids.follows), follows);
        }
        EXPECT_EQ (value (voices[(v + 1) % 3].pitch), otherPitch);
    }
}

TEST_F (KnobMenus, DecayMenusAndTheirReset)
{
    const char* headers[] = { "[the closed hats' decay]", "[the open hats' decay]", "[the snare's decay]" };
    for (int v = 0; v < 3; ++v)
    {
        const auto& ids = voices[v];
        const auto menu = view->makeDecayMenu (v);
        EXPECT_EQ (menutest::textsOf (menu),
                   juce::StringArray ({ headers[v], "curve", "[exponential (a pluck) - straight - held, then dropped]",
                                        "-", "Gate: full level, then cut; the knob sets how much of the step",
                                        v == 2 ? "The gate at full reaches the next snare (else one step)"
                                               : "The gate at full reaches the next hat (else one step)",
                                        "-", "Back to as it was (exponential, no gate)" }));
        // Items 2 and 3 are the gate and gate-to-next toggles; one run each moves both off their
        // defaults.
        ASSERT_TRUE (menutest::runItem (menu, 2));
        ASSERT_TRUE (menutest::runItem (menu, 3));
        EXPECT_NE (value (ids.gate) > 0.5f, defaultOf (ids.gate) > 0.5f);
        EXPECT_NE (value (ids.gateNext) > 0.5f, defaultOf (ids.gateNext) > 0.5f);
        auto* curve = menutest::itemWithId<tw::ui::SliderItem> (menu, 1);
        ASSERT_NE (curve, nullptr);
        // A synchronous notification makes the slider item write the curve parameter before the
        // next line reads it.
        curve->slider.setValue (curve->slider.getMaximum(), juce::sendNotificationSync);
        EXPECT_NE (value (ids.curve), defaultOf (ids.curve));

        const auto otherGate = value (voices[(v + 1) % 3].gate);
        // A dismissed menu returns 0 and must leave the changed curve as it is; result 9 then
        // resets curve, gate and gateNext together.
        view->handleDecayMenuResult (v, 0);
        EXPECT_NE (value (ids.curve), defaultOf (ids.curve)) << "dismissed: nothing";
        view->handleDecayMenuResult (v, 9);
        for (const char* id : { ids.curve, ids.gate, ids.gateNext })
            EXPECT_FLOAT_EQ (value (id), defaultOf (id)) << id;
        EXPECT_EQ (value (voices[(v + 1) % 3].gate), otherGate);
    }
}

TEST_F (KnobMenus, FillGlitchSmootherAndPitchMenus)
{
    EXPECT_EQ (menutest::textsOf (view->makeFillMenu()),
               juce::StringArray ({ "[the fill's hats]", "ratchets", "[the snare in fills]", "Snares in fills",
                                    "how many", "Fill snares ratchet too (as the fill's hats)" }));
    const auto glitch = view->makeGlitchMenu();
    EXPECT_EQ (menutest::textsOf (glitch), juce::StringArray ({ "[glitches]", "On the snare too" }));
    ASSERT_TRUE (menutest::runItem (glitch, 1));
    EXPECT_GT (value ("snareGlitches"), 0.5f);

    const auto smoother = view->makeSmootherMenu();
    EXPECT_EQ (menutest::rowsOf (smoother)[0].text, "the smoother's parts");
    for (int id = 70; id <= 73; ++id)
        EXPECT_TRUE (menutest::rowWithId (smoother, id).custom) << id;

    const auto pitch = view->makePitchMenu();
    const auto texts = menutest::textsOf (pitch);
    EXPECT_EQ (texts[0], "[pitch algorithm]");
    // Row 0 is the algorithm header and rows 1 to 7 are the seven algorithms, so the following
    // header lands at index 8.
    EXPECT_EQ (texts[8], "[what the pitch knob moves (closed hats always)]");
    EXPECT_EQ (texts[9], "Open hats (offbeat too)");
    EXPECT_EQ (texts[10], "Snare");
    // The algorithm items start at id 60, so id 63 is the fourth one and sets pitchMode to 3.
    ASSERT_TRUE (menutest::runItem (pitch, 63));
    EXPECT_EQ (juce::roundToInt (value ("pitchMode")), 3);
    const bool snareFollows = value ("snareFollowsPitch") > 0.5f;
    // Id 81 is the snare's follows toggle in this menu; it inverts snareFollowsPitch.
    ASSERT_TRUE (menutest::runItem (pitch, 81));
    EXPECT_EQ (value ("snareFollowsPitch") > 0.5f, !snareFollows);
}

TEST_F (KnobMenus, DecayTextReadsTheGateShareOfTheTravelWhileTheGateIsOn)
{
    auto& slider = sliderOf (view->openDecayKnob);
    // The text at a quarter of the travel while the gate is off, compared again at 356 once the
    // gate is turned back off.
    const auto plainAtQuarter = slider.getTextFromValue (slider.proportionOfLengthToValue (0.25));
    set ("openGate", 1.0f);
    // With openGate on, the open decay knob reads as the gate's share of its travel, so 0.25 of
    // the length shows as 25 %.
    EXPECT_EQ (slider.getTextFromValue (slider.proportionOfLengthToValue (0.25)), "gate 25 %");
    EXPECT_EQ (slider.getTextFromValue (slider.proportionOfLengthToValue (0.4)), "gate 40 %");

    struct Case
    {
        const char* typed;
        double proportion;
    };
    // Bare numbers are read as a percentage of the travel. A comma decimal counts as a point, so
    // "40,0" is 0.4, and 250 is clamped to the full travel.
    const Case cases[] = { { "gate 40 %", 0.4 }, { "40", 0.4 }, { "40,0", 0.4 }, { "60", 0.6 }, { "250", 1.0 } };
    for (const auto& c : cases)
        EXPECT_NEAR (slider.getValueFromText (c.typed), slider.proportionOfLengthToValue (c.proportion), 1e-6)
            << c.typed;
    // A time reads as the time; text that is neither leaves the knob where it is.
    EXPECT_NEAR (slider.getValueFromText ("250 ms"), 250.0, 1e-3);
    // Text without digits returns the slider's current value, so the knob stays where it is.
    EXPECT_NEAR (slider.getValueFromText ("no digits"), slider.getValue(), 1e-6);

    // Only the open voice's gate is on: the snare knob parses milliseconds.
    auto& snare = sliderOf (view->snareDecayKnob);
    // The snare gate is still off, so a typed 60 means 60 ms and not 60 % of the travel.
    EXPECT_NEAR (snare.getValueFromText ("60"), 60.0, 1e-3);
    EXPECT_FALSE (snare.getTextFromValue (100.0).startsWith ("gate"));

    // Turning the gate off brings back the plain text, and a typed number is read as milliseconds
    // again.
    set ("openGate", 0.0f);
    EXPECT_EQ (slider.getTextFromValue (slider.proportionOfLengthToValue (0.25)), plainAtQuarter);
    EXPECT_NEAR (slider.getValueFromText ("60"), 60.0, 1e-3);
}
