// Every control of the main screen moves its own parameter, as one host
// gesture per touch.

#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/ParameterWrites.h"
#include "ui/editor/TickwrenMainView.h"

namespace
{
// Pairs a parameter id with a function that finds its slider in a view; vertical chooses the drag
// axis.
struct SliderBinding
{
    const char* id;
    juce::Slider& (*find) (TickwrenMainView&);
    bool vertical;
};

// A knob's slider is reached through sliderOf and is always dragged vertically; a captureless
// lambda converts to the plain function pointer find.
#define KNOB(member, id) \
    SliderBinding { id, [] (TickwrenMainView& v) -> juce::Slider& { return sliderOf (v.member); }, true }
#define SLIDER(member, id, vertical) \
    SliderBinding { id, [] (TickwrenMainView& v) -> juce::Slider& { return v.member; }, vertical }

// The three level faders drag horizontally, while the two Every boxes drag vertically like the
// knobs.
const SliderBinding sliderBindings[] = {
    KNOB (densityKnob, "density"),        KNOB (grooveKnob, "groove"),          KNOB (swingKnob, "swing"),
    KNOB (closedDecayKnob, "decay"),      KNOB (variKnob, "spread"),            KNOB (driftKnob, "drift"),
    KNOB (pedalKnob, "pedal"),            KNOB (pitchKnob, "pitch"),            KNOB (captureKnob, "capture"),
    KNOB (offbeatKnob, "offbeatOpen"),    KNOB (biteKnob, "bite"),              KNOB (lowCutKnob, "lowCut"),
    KNOB (highCutKnob, "highCut"),        KNOB (smoothKnob, "hfSmooth"),        KNOB (rushKnob, "rush"),
    KNOB (pumpKnob, "pump"),              KNOB (smearKnob, "smear"),            KNOB (noiseKnob, "noise"),
    KNOB (chokeKnob, "choke"),            KNOB (gritKnob, "grit"),              KNOB (opensKnob, "opens"),
    KNOB (openDecayKnob, "openDecay"),    KNOB (snareDecayKnob, "snareDecay"),  KNOB (verbSizeKnob, "verbSize"),
    KNOB (verbDecayKnob, "verbDecay"),    KNOB (verbToneKnob, "verbTone"),      KNOB (verbMixKnob, "verbMix"),
    KNOB (delayNoteKnob, "delayNote"),    KNOB (delayMsKnob, "delayMs"),        KNOB (delayFeedbackKnob, "delayFeedback"),
    KNOB (delayToneKnob, "delayTone"),    KNOB (delayMixKnob, "delayMix"),      KNOB (snareKnob, "snare"),
    KNOB (volumeKnob, "output"),          KNOB (ceilingKnob, "limiterCeiling"), KNOB (panKnob, "mixPan"),
    KNOB (widthKnob, "width"),            KNOB (upKnob, "compUp"),              KNOB (downKnob, "compDown"),
    KNOB (mutateKnob, "mutate"),          KNOB (anchorKnob, "anchor"),          KNOB (fillAmountKnob, "fillAmount"),
    KNOB (glitchKnob, "glitch"),          KNOB (rateTempoKnob, "rateTempo"),    KNOB (rateNoteKnob, "rateNote"),
    SLIDER (closedFader, "closedLevel", false), SLIDER (openFader, "openLevel", false),
    SLIDER (snareFader, "snareLevel", false),   SLIDER (mutateEveryBox, "mutateEvery", true),
    SLIDER (fillEveryBox, "fillEvery", true),
};
#undef KNOB
#undef SLIDER

struct ButtonBinding
{
    const char* id;
    juce::Button& (*find) (TickwrenMainView&);
};

#define LAMP(member, id) ButtonBinding { id, [] (TickwrenMainView& v) -> juce::Button& { return v.member; } }
const ButtonBinding buttonBindings[] = {
    LAMP (verbOnLamp, "verbOn"),         LAMP (delayOnLamp, "delayOn"),         LAMP (pingPongLamp, "delayPingPong"),
    LAMP (syncLamp, "delaySync"),        LAMP (makeupLamp, "limiterMakeup"),    LAMP (limitLamp, "limiterOn"),
    LAMP (monoLamp, "voiceMode"),        LAMP (eqLamp, "eqOn"),                 LAMP (clipperLamp, "clipOn"),
    LAMP (autoLamp, "autoMutate"),       LAMP (stutterLamp, "glitchStutter"),   LAMP (glitchPitchLamp, "glitchPitch"),
    LAMP (reverseLamp, "glitchReverse"), LAMP (crushLamp, "glitchCrush"),       LAMP (glitchStereoLamp, "glitchStereo"),
};
#undef LAMP

// Reads the parameter's raw value, in its own range rather than 0..1.
float valueOf (TickwrenAudioProcessor& p, const char* id)
{
    return p.getParameterTree().getRawParameterValue (id)->load();
}

class MainViewBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = tw::test::makeProcessor();
        view = std::make_unique<TickwrenMainView> (*processor);
    }
    // The view is destroyed first, since it was built on the processor.
    void TearDown() override
    {
        view.reset();
        processor.reset();
    }
    std::unique_ptr<TickwrenAudioProcessor> processor;
    std::unique_ptr<TickwrenMainView> view;
};
} // namespace

TEST_F (MainViewBindingTest, DraggingEachSliderMovesItsParameterInOneGesture)
{
    for (const auto& binding : sliderBindings)
    {
        auto& slider = binding.find (*view);
        tw::test::GestureRecorder recorder (*processor);
        const float before = valueOf (*processor, binding.id);
        // Drag away from the nearer end, far enough for stepped parameters.
        const bool upwards = slider.valueToProportionOfLength (slider.getValue()) < 0.5;
        const auto centre = slider.getLocalBounds().getCentre().toFloat();
        const float distance = upwards ? 120.0f : -120.0f;
        // Screen y grows downwards, so a vertical move upwards subtracts distance.
        const auto to = binding.vertical ? centre.translated (0.0f, -distance) : centre.translated (distance, 0.0f);
        tw::test::MouseDriver (slider).dragFromTo (centre, to, 12);

        EXPECT_NE (valueOf (*processor, binding.id), before) << binding.id;
        const auto events = recorder.eventsFor (binding.id);
        // At least a begin, one value change and an end are expected, all for the same parameter.
        ASSERT_GE (events.size(), 3) << binding.id;
        EXPECT_EQ (events[0], juce::String ("begin ") + binding.id);
        EXPECT_EQ (events[events.size() - 1], juce::String ("end ") + binding.id);
        EXPECT_TRUE (recorder.gesturesPaired()) << binding.id;
    }
}

TEST_F (MainViewBindingTest, ClickingEachLampFlipsItsParameterInOneGesture)
{
    for (const auto& binding : buttonBindings)
    {
        auto& button = binding.find (*view);
        button.setVisible (true);
        tw::test::GestureRecorder recorder (*processor);
        // Lamps are compared as booleans around 0.5, so any flip between off and on counts.
        const bool before = valueOf (*processor, binding.id) > 0.5f;
        tw::test::MouseDriver (button).click ({ 5.0f, 5.0f });
        EXPECT_NE (valueOf (*processor, binding.id) > 0.5f, before) << binding.id;
        EXPECT_TRUE (recorder.eventsFor (binding.id).contains (juce::String ("begin ") + binding.id)) << binding.id;
        EXPECT_TRUE (recorder.gesturesPaired()) << binding.id;
    }
}

TEST_F (MainViewBindingTest, ChoiceBoxesSetStyleAndRoomType)
{
    tw::test::GestureRecorder recorder (*processor);
    // Ids count from 1 and the parameter's choice index from 0: id 6 stores 5 and id 3 stores 2,
    // while getItemText takes a zero-based index.
    view->styleBox.setSelectedId (6, juce::sendNotificationSync); // the sixth style
    EXPECT_FLOAT_EQ (valueOf (*processor, "style"), 5.0f);
    EXPECT_EQ (view->styleBox.getItemText (5), "Shuffle");
    view->verbTypeBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (valueOf (*processor, "verbType"), 2.0f);
    EXPECT_TRUE (recorder.gesturesPaired());
    EXPECT_EQ (view->verbTypeBox.getItemText (3), "spring");
}

TEST_F (MainViewBindingTest, RateLampsAreRadioAndRewriteTheSameValue)
{
    tw::test::GestureRecorder recorder (*processor);
    tw::test::MouseDriver (view->noteLamp).click ({ 5.0f, 5.0f });
    EXPECT_FLOAT_EQ (valueOf (*processor, "rateMode"), 1.0f);
    EXPECT_TRUE (view->rateNoteKnob.isVisible());
    EXPECT_FALSE (view->rateTempoKnob.isVisible());
    // A second click on the lit note lamp leaves it on and writes 1 again, instead of switching it
    // off.
    tw::test::MouseDriver (view->noteLamp).click ({ 5.0f, 5.0f });
    EXPECT_TRUE (view->noteLamp.getToggleState());
    EXPECT_FLOAT_EQ (valueOf (*processor, "rateMode"), 1.0f);
    // Two clicks, each a whole gesture of three events.
    EXPECT_EQ (recorder.eventsFor ("rateMode").size(), 6); // two whole gestures
    tw::test::MouseDriver (view->tempoLamp).click ({ 5.0f, 5.0f });
    EXPECT_FLOAT_EQ (valueOf (*processor, "rateMode"), 0.0f);
    EXPECT_TRUE (view->rateTempoKnob.isVisible());
    EXPECT_TRUE (recorder.gesturesPaired());
}

// The first drag switches both eqOn and lowCutOn on; with both already on, a second drag sends no
// gesture for either.
TEST_F (MainViewBindingTest, TurningACutKnobSwitchesItsBandAndTheEqOnOnce)
{
    tw::ui::writeParameter (*processor, "eqOn", 0.0f);
    tw::ui::writeParameter (*processor, "lowCutOn", 0.0f);
    auto& slider = sliderOf (view->lowCutKnob);
    const auto centre = slider.getLocalBounds().getCentre().toFloat();
    tw::test::MouseDriver (slider).dragFromTo (centre, centre.translated (0.0f, -30.0f), 4);
    EXPECT_FLOAT_EQ (valueOf (*processor, "eqOn"), 1.0f);
    EXPECT_FLOAT_EQ (valueOf (*processor, "lowCutOn"), 1.0f);

    tw::test::GestureRecorder recorder (*processor);
    tw::test::MouseDriver (slider).dragFromTo (centre, centre.translated (0.0f, -30.0f), 4);
    EXPECT_TRUE (recorder.eventsFor ("eqOn").isEmpty());
    EXPECT_TRUE (recorder.eventsFor ("lowCutOn").isEmpty());
}

TEST_F (MainViewBindingTest, DoubleClicksReturnToTheirValues)
{
    struct Case
    {
        juce::Slider* slider;
        const char* id;
        bool toDefault;
        float plain;
    };
    const Case cases[] = { { &sliderOf (view->panKnob), "mixPan", true, 0 },   { &sliderOf (view->widthKnob), "width", true, 0 },
                           { &sliderOf (view->upKnob), "compUp", true, 0 },    { &sliderOf (view->downKnob), "compDown", true, 0 },
                           { &sliderOf (view->ceilingKnob), "limiterCeiling", true, 0 },
                           { &view->closedFader, "closedLevel", false, 0.0f }, { &view->snareFader, "snareLevel", false, 0.0f },
                           { &view->fillEveryBox, "fillEvery", false, 0.0f } };
    for (const auto& c : cases)
    {
        auto* parameter = processor->getParameterTree().getParameter (c.id);
        ASSERT_NE (parameter, nullptr);
        // getDefaultValue is normalised, so it is converted into the parameter's range; cases
        // without a default expect the plain value given in the table.
        const float expected = c.toDefault ? parameter->convertFrom0to1 (parameter->getDefaultValue()) : c.plain;
        // Moves the control to 0.83 of its length, away from the expected value, so that the
        // double click has a change to undo.
        c.slider->setValue (c.slider->proportionOfLengthToValue (0.83), juce::sendNotificationSync);
        ASSERT_NE (valueOf (*processor, c.id), expected) << c.id;
        tw::test::MouseDriver (*c.slider).doubleClick (c.slider->getLocalBounds().getCentre().toFloat());
        EXPECT_NEAR (valueOf (*processor, c.id), expected, 1e-4f) << c.id;
    }
}
