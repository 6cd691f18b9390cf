// Typed text back to a value, through the parameters themselves (what a host's
// text field and the knobs' text entry both call): every kind of value text read
// back, every parameter's own text read back to where it was shown, and text
// that is none of a parameter's texts leaving its value alone.

#include "core/ParameterLayout.h"

#include "ParameterTreeFixture.h"

#include <cmath>

namespace
{
class TypedParameterTextTest : public ParameterTreeFixture
{
protected:
    void SetUp() override { makeTree (tw::core::createParameterLayout()); }

    /** The plain value the parameter takes for a typed text. */
    float typed (const char* id, const juce::String& text)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValueForText (text));
    }
};

struct Typed
{
    const char* id;
    const char* text;
    double value; // in the parameter's own units, worked out by hand
};

// The tone knob of the echo sweeps 1500 Hz x (40 / 3) to the power of its value.
double toneFor (double hz)
{
    return std::log (hz / 1500.0) / std::log (40.0 / 3.0);
}
} // namespace

TEST_F (TypedParameterTextTest, EveryKindOfValueTextReadsBack)
{
    const Typed cases[] = {
        // Percentages: with or without the sign, blanks or not; a bare number is a percentage too.
        { "density", "37 %", 0.37 },
        { "density", "37", 0.37 },
        { "density", "37%", 0.37 },
        { "density", " 50 ", 0.5 },
        { "groove", "37 %", 0.37 },
        { "mutate", "37 %", 0.37 },
        { "glitch", "37 %", 0.37 },
        { "width", "37 %", 0.37 },
        { "width", "150 %", 1.5 },
        { "delayFeedback", "110 %", 1.1 },
        { "verbSize", "12,5 %", 0.125 },
        { "density", "250 %", 1.0 },
        { "offbeatOpen", "off", 0.0 },
        { "offbeatOpen", "OFF", 0.0 },
        { "offbeatOpen", "25 %", 0.25 },
        { "verbMix", "dry", 0.0 },
        { "verbMix", "80 %", 0.8 },
        { "grit", "clean", 0.0 },
        { "grit", "40", 0.4 },
        { "pedal", "off", 0.0 },
        { "pedal", "50 %", 0.5 },
        { "capture", "style", 0.0 },
        { "capture", "40 % loop", 0.4 },
        { "capture", "40", 0.4 },
        // Words at the ends, percentages between.
        { "choke", "cut", 1.0 },
        { "choke", "ring", 0.0 },
        { "choke", "60 %", 0.6 },
        { "closedDecayCurve", "exponential", 0.0 },
        { "openDecayCurve", "straight", 0.5 },
        { "snareDecayCurve", "held", 1.0 },
        { "closedDecayCurve", "30 %", 0.3 },
        { "opens", "closed only", 0.0 },
        { "opens", "the style's", 0.5 },
        { "opens", "150 %", 0.75 },
        { "opens", "100", 0.5 },
        { "snare", "off", 0.0 },
        { "snare", "40 %", 0.2 },
        { "snare", "100 %", 0.5 },
        { "snare", "ghosts 40 %", 0.7 },
        { "snare", "ghosts 100 %", 1.0 },
        { "clipCurve", "soft", 0.0 },
        { "clipCurve", "hard", 1.0 },
        { "clipCurve", "40 % hard", 0.4 },
        { "clipCurve", "40", 0.4 },
        { "bite", "as is", 0.0 },
        { "bite", "30 % soft", -0.3 },
        { "bite", "30 % hard", 0.3 },
        { "bite", "-30", -0.3 },
        // Times, in the text's unit or a related one.
        { "decay", "45 ms", 45.0 },
        { "decay", "0.1 s", 100.0 },
        { "openDecay", "250 ms", 250.0 },
        { "snareDecay", "300", 300.0 },
        { "verbPredelay", "12 ms", 12.0 },
        { "verbDuckRelease", "0.5 s", 500.0 },
        { "delayMs", "250 ms", 250.0 },
        { "delayMs", "2.5 ms", 2.5 },
        { "delayMs", "1.2 s", 1200.0 },
        { "verbDecay", "1.2 s", 1.2 },
        { "verbDecay", "0.35 s", 0.35 },
        { "verbDecay", "350 ms", 0.35 },
        { "verbDecay", "2", 2.0 },
        { "swing", "straight", 50.0 },
        { "swing", "57.5 %", 57.5 },
        { "swing", "62.34", 62.3 }, // the step snaps
        // Levels.
        { "output", "-inf", -60.0 },
        { "output", "-6 dB", -6.0 },
        { "output", "-6", -6.0 },
        { "output", "+3 dB", 3.0 },
        { "closedLevel", "off", -60.0 },
        { "openLevel", "+1.5 dB", 1.5 },
        { "snareLevel", "-6.0 dB", -6.0 },
        { "midGain", "-6 dB", -6.0 },
        { "bell4Gain", "+3.5 dB", 3.5 },
        { "clipDrive", "+6.0 dB", 6.0 },
        { "clipOut", "-12", -12.0 },
        { "maxTaming", "6.5 dB", 6.5 },
        { "limiterCeiling", "-0.1 dBFS", -0.1 },
        { "limiterCeiling", "-3 dB", -3.0 },
        { "limiterCeiling", "-6", -6.0 },
        // Frequencies and Q.
        { "lowCut", "640 Hz", 640.0 },
        { "highCut", "12 kHz", 12000.0 },
        { "midFreq", "1.25 kHz", 1250.0 },
        { "bell2Freq", "12k", 12000.0 },
        { "lowShelfFreq", "80", 80.0 },
        { "highShelfFreq", "20.0 kHz", 20000.0 },
        { "verbLowCut", "off", 20.0 },
        { "verbLowCut", "150 Hz", 150.0 },
        { "closedLowCut", "200", 200.0 },
        { "verbHighCut", "off", 20000.0 },
        { "delayHighCut", "6.0 kHz", 6000.0 },
        { "snareHighCut", "8 kHz", 8000.0 },
        { "delayTone", "1.5 kHz", 0.0 },
        { "delayTone", "20.0 kHz", 1.0 },
        { "delayTone", "5.5 kHz", toneFor (5500.0) },
        { "delayTone", "5500 Hz", toneFor (5500.0) },
        { "midQ", "Q 0.71", 0.71 },
        { "lowCutQ", "2", 2.0 },
        { "bell7Q", "q1.5", 1.5 },
        // Semitones.
        { "closedPitch", "+1.5 st", 1.5 },
        { "openPitch", "-12", -12.0 },
        { "snarePitch", "0 st", 0.0 },
        { "pitch", "+0.25 st", 0.25 },
        { "pitch", "-7 st", -7.0 },
        // Step positions and notes (integers).
        { "loopStart", "1.2.2", 5.0 },
        { "loopStart", "2.4.4", 31.0 },
        { "loopStart", "7", 7.0 },
        { "loopEnd", "end", 32.0 },
        { "loopEnd", "1.1.2", 1.0 },
        { "loopEnd", "2.1.1", 16.0 },
        { "rateNote", "A1  110 Hz", 45.0 },
        { "rateNote", "a1", 45.0 },
        { "rateNote", " A2 ", 57.0 },
        { "rateNote", "110 Hz", 45.0 },
        { "rateNote", "261.6 Hz", 60.0 },
        { "rateNote", "60", 60.0 },
        { "rateNote", "10", 24.0 },
        { "rateNote", "200", 96.0 }, // clamped to the range
        // The framework's own texts.
        { "style", "Disco", 7.0 },
        { "style", "disco", 7.0 },
        { "delayNote", "1/8D", 9.0 },
        { "rateTempo", "1/32", 1.0 },
        { "autoMutate", "On", 1.0 },
        { "sequence", "On", 1.0 },
        { "glitchStutter", "Off", 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (typed (c.id, c.text), c.value, 1.0e-4 * juce::jmax (1.0, std::abs (c.value)))
            << c.id << " typed \"" << c.text << "\"";

    // "ghosts 0 %" lies just above the middle, where the ghosts begin.
    auto& snare = parameter ("snare");
    EXPECT_EQ (snare.getText (snare.getValueForText ("ghosts 0 %"), 0), "ghosts 0 %");
}

TEST_F (TypedParameterTextTest, EveryParametersOwnTextReadsBackToWhereItWasShown)
{
    int checked = 0;
    for (auto* hostParameter : processor->getParameters())
    {
        auto& p = *dynamic_cast<juce::RangedAudioParameter*> (hostParameter);
        const auto& range = p.getNormalisableRange();
        const double span = range.end - range.start;

        std::vector<float> positions{ 0.0f, 1.0f, p.getDefaultValue() };
        for (int i = 0; i < 41; ++i)
            positions.push_back (((float)i + 0.37f) / 41.0f);

        for (float position : positions)
        {
            const auto shown = p.getText (position, 0);
            const float readBack = p.getValueForText (shown);
            const auto shownAgain = p.getText (readBack, 0);
            const double before = p.convertFrom0to1 (position), after = p.convertFrom0to1 (readBack);
            // The value read lands where the text was shown; at a border between two
            // texts ("0 %" beside "off") it may show its neighbour's text, a hair away.
            EXPECT_TRUE (shownAgain == shown || std::abs (after - before) <= 0.005 * span)
                << p.getParameterID() << ": " << before << " shows \"" << shown << "\", read back " << after
                << " shows \"" << shownAgain << "\"";
            EXPECT_NEAR (after, before, 0.05 * span) << p.getParameterID() << " \"" << shown << "\"";
            ++checked;
        }
    }
    EXPECT_EQ (checked, 182 * 44);
}

TEST_F (TypedParameterTextTest, TextThatIsNoneOfTheParametersTextsLeavesItsValue)
{
    const Typed cases[] = {
        { "density", "abc", 0.42 },      { "density", "37 apples", 0.42 },
        { "density", "", 0.42 },         { "density", "%", 0.42 },
        { "density", "off", 0.42 },      { "width", "wide", 1.3 },
        { "offbeatOpen", "dry", 0.3 },   { "choke", "ringing", 0.3 },
        { "snare", "ghosts", 0.7 },      { "bite", "30 % crunchy", 0.2 },
        { "decay", "45 min", 80.0 },     { "verbDecay", "long", 2.0 },
        { "swing", "crooked", 60.0 },    { "output", "off", -6.0 },
        { "closedLevel", "loud", -3.0 }, { "limiterCeiling", "-3 dBu", -1.0 },
        { "lowCut", "bass", 300.0 },     { "verbLowCut", "on", 200.0 },
        { "delayTone", "bright", 0.5 },  { "midQ", "Q", 2.0 },
        { "pitch", "up", 3.0 },          { "loopStart", "1.5.1", 9.0 },
        { "loopStart", "a.b.c", 9.0 },   { "loopEnd", "start", 20.0 },
        { "rateNote", "H2", 60.0 },      { "rateNote", "note", 60.0 },
        { "rateNote", "5 dB", 60.0 },    { "style", "Funky Disco", 4.0 },
        { "delayNote", "1/7", 3.0 },     { "autoMutate", "maybe", 1.0 },
    };
    for (const auto& c : cases)
    {
        auto& p = parameter (c.id);
        p.setValueNotifyingHost (p.convertTo0to1 ((float)c.value));
        const float before = p.getValue();
        EXPECT_EQ (p.getValueForText (c.text), before) << c.id << " typed \"" << c.text << "\"";
    }
}
