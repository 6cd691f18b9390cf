// Values typed into the main view's knobs as a user types them: a double-click
// on the value text, the keys one by one, Return. The text a knob shows reads
// back where it was shown, units are taken, and text the parameter cannot read
// leaves it (and the host) alone.

#include "ui/bench/MainViewFixture.h"

using namespace viewtest;

namespace
{
class TypedKnobValues : public MainViewFixture
{
protected:
    /** Double-clicks the knob's value text, types `text` and presses Return. */
    void typeInto (Knob& knob, const juce::String& text)
    {
        auto& label = knob.getValueLabel();
        tw::test::MouseDriver (label).doubleClick (label.getLocalBounds().getCentre().toFloat());
        auto* editor = label.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr) << "a double-click opens the text entry";
        editor->selectAll();
        for (auto character : text)
            editor->keyPressed (juce::KeyPress ((int)character, {}, character));
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

        // Return reaches the label in a posted message.
        for (int waited = 0; label.isBeingEdited() && waited < 20000; waited += 10)
            tw::test::pump (10);
        ASSERT_FALSE (label.isBeingEdited());
    }

    juce::String shownBy (const char* id) const
    {
        return processor->getParameterTree().getParameter (id)->getCurrentValueAsText();
    }
};

struct TypedCase
{
    Knob TickwrenMainView::*knob;
    const char* id;
    const char* text;
    float value; // in the parameter's own units, worked out by hand
};
} // namespace

TEST_F (TypedKnobValues, EveryKindOfKnobTakesWhatItShows)
{
    const TypedCase cases[] = {
        { &TickwrenMainView::densityKnob, "density", "37 %", 0.37f },
        { &TickwrenMainView::grooveKnob, "groove", "37", 0.37f },
        { &TickwrenMainView::mutateKnob, "mutate", "37 %", 0.37f },
        { &TickwrenMainView::glitchKnob, "glitch", "37 %", 0.37f },
        { &TickwrenMainView::widthKnob, "width", "150 %", 1.5f },
        { &TickwrenMainView::panKnob, "mixPan", "50", 0.5f },
        { &TickwrenMainView::captureKnob, "capture", "40 % loop", 0.4f },
        { &TickwrenMainView::offbeatKnob, "offbeatOpen", "25 %", 0.25f },
        { &TickwrenMainView::chokeKnob, "choke", "ring", 0.0f },
        { &TickwrenMainView::opensKnob, "opens", "150 %", 0.75f },
        { &TickwrenMainView::snareKnob, "snare", "ghosts 40 %", 0.7f },
        { &TickwrenMainView::biteKnob, "bite", "30 % soft", -0.3f },
        { &TickwrenMainView::swingKnob, "swing", "57.5 %", 57.5f },
        { &TickwrenMainView::closedDecayKnob, "decay", "0.1 s", 100.0f },
        { &TickwrenMainView::openDecayKnob, "openDecay", "250 ms", 250.0f },
        { &TickwrenMainView::verbDecayKnob, "verbDecay", "2500 ms", 2.5f },
        { &TickwrenMainView::verbMixKnob, "verbMix", "dry", 0.0f },
        { &TickwrenMainView::volumeKnob, "output", "-6 dB", -6.0f },
        { &TickwrenMainView::ceilingKnob, "limiterCeiling", "-3 dBFS", -3.0f },
        { &TickwrenMainView::lowCutKnob, "lowCut", "12 kHz", 12000.0f },
        { &TickwrenMainView::highCutKnob, "highCut", "640 Hz", 640.0f },
        { &TickwrenMainView::pitchKnob, "pitch", "+1.5 st", 1.5f },
        { &TickwrenMainView::rateTempoKnob, "rateTempo", "1/32", 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " typed \"" + c.text + "\"");
        tw::test::GestureRecorder recorder (*processor);
        typeInto (view.get()->*c.knob, c.text);
        EXPECT_NEAR (value (c.id), c.value, 1.0e-4f * juce::jmax (1.0f, std::abs (c.value)));
        EXPECT_EQ (recorder.eventsFor (c.id).joinIntoString (","),
                   "begin " + juce::String (c.id) + ",set " + c.id + ",end " + c.id);
        EXPECT_EQ ((view.get()->*c.knob).getValueLabel().getText(), shownBy (c.id));
    }

    // What a knob shows, typed back, leaves it where it was.
    set ("density", 0.63f);
    view->densityKnob.sliderValueChanged();
    typeInto (view->densityKnob, view->densityKnob.getValueLabel().getText() + " ");
    EXPECT_NEAR (value ("density"), 0.63f, 1.0e-4f);
}

TEST_F (TypedKnobValues, TextTheParameterCannotReadLeavesTheKnobAndTheHostAlone)
{
    const TypedCase cases[] = {
        { &TickwrenMainView::densityKnob, "density", "abc", 0.42f },
        { &TickwrenMainView::widthKnob, "width", "wide", 1.3f },
        { &TickwrenMainView::swingKnob, "swing", "crooked", 60.0f },
        { &TickwrenMainView::volumeKnob, "output", "off", -6.0f },
        { &TickwrenMainView::closedDecayKnob, "decay", "45 min", 80.0f },
        { &TickwrenMainView::lowCutKnob, "lowCut", "bass", 300.0f },
        { &TickwrenMainView::rateTempoKnob, "rateTempo", "fast", 4.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " typed \"" + c.text + "\"");
        set (c.id, c.value);
        const float before = value (c.id);
        tw::test::GestureRecorder recorder (*processor);
        typeInto (view.get()->*c.knob, c.text);
        EXPECT_EQ (value (c.id), before);
        EXPECT_TRUE (recorder.events.isEmpty()) << recorder.events.joinIntoString (",");
        EXPECT_EQ ((view.get()->*c.knob).getValueLabel().getText(), shownBy (c.id))
            << "no bad entry stays in the label";
    }

    // While a decay knob shows its gate share, text that is neither a share nor a time leaves it too.
    set ("closedGate", 1.0f);
    set ("decay", 80.0f);
    view->closedDecayKnob.sliderValueChanged();
    tw::test::GestureRecorder recorder (*processor);
    typeInto (view->closedDecayKnob, "gate of doom");
    EXPECT_NEAR (value ("decay"), 80.0f, 1.0e-3f);
    EXPECT_TRUE (recorder.events.isEmpty()) << recorder.events.joinIntoString (",");
}
