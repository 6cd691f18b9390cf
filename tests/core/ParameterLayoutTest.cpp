/*
 * Checks the host parameter layout against a table written out by hand: 182 parameters in a fixed
 * host order, each with its id, version hint, name, kind, range, step or centre and default. The
 * fixture builds a parameter tree from createParameterLayout, and each test looks parameters up by
 * host position or by id. Beyond the table, the tests check the snapping of stepped ranges, choice
 * texts, display texts at defaults and at range borders, the reading of typed text back into
 * values, and the shared skewed decay ranges with normalisedIn.
 */
#include "core/ParameterLayout.h"

#include "ParameterTreeFixture.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
// Which parameter class and range shape an entry expects: linear, stepped and centred are float
// parameters (plain, with an interval, or skewed about a centre); the other three are bool, choice
// and int parameters.
enum class Kind
{
    linear,
    stepped,
    centred,
    boolean,
    choice,
    integer
};

// One host parameter as the product defines it, written out independently of
// the layout code.
struct Expected
{
    const char* id;
    // The expected version hint, 1 or 2; the order test expects exactly 17 entries with 2.
    int version;
    const char* name;
    Kind kind;
    float start;  // choice: 0; bool: 0
    float end;    // choice: number of choices - 1; bool: 1
    float step;   // stepped ranges only
    float centre; // centred ranges only
    // The default as a plain value, not normalised: the index for a choice, 0 or 1 for a bool.
    float defaultValue;
};

// One builder per kind, each setting to 0 the fields its kind does not use.
constexpr Expected lin (const char* id, int v, const char* name, float a, float b, float def)
{
    return { id, v, name, Kind::linear, a, b, 0.0f, 0.0f, def };
}
constexpr Expected stp (const char* id, int v, const char* name, float a, float b, float s, float def)
{
    return { id, v, name, Kind::stepped, a, b, s, 0.0f, def };
}
constexpr Expected ctr (const char* id, int v, const char* name, float a, float b, float c, float def)
{
    return { id, v, name, Kind::centred, a, b, 0.0f, c, def };
}
constexpr Expected sw (const char* id, int v, const char* name, bool def)
{
    return { id, v, name, Kind::boolean, 0.0f, 1.0f, 0.0f, 0.0f, def ? 1.0f : 0.0f };
}
// end is count - 1, so style with 14 choices ends at 13, and its default 1 is the index whose text
// is "Break".
constexpr Expected chc (const char* id, int v, const char* name, int count, int def)
{
    return { id, v, name, Kind::choice, 0.0f, (float)(count - 1), 0.0f, 0.0f, (float)def };
}
constexpr Expected itg (const char* id, int v, const char* name, int a, int b, int def)
{
    return { id, v, name, Kind::integer, (float)a, (float)b, 0.0f, 0.0f, (float)def };
}

// Rows are in host order: a row's place in this vector is its parameter's index in getParameters,
// so moving a row changes what the order and position tests expect.
const std::vector<Expected> expectedParameters = {
    // Pattern and performance, host positions 1-44.
    chc ("style", 1, "Style", 14, 1),
    lin ("density", 1, "Density", 0, 1, 0.6f),
    lin ("groove", 1, "Groove", 0, 1, 0),
    stp ("swing", 1, "Swing", 50, 75, 0.1f, 50),
    ctr ("decay", 1, "Decay", 10, 250, 50, 45),
    lin ("spread", 1, "Decay Vari", 0, 1, 0.35f),
    ctr ("output", 1, "Output", -60, 6, -12, 0),
    sw ("autoMutate", 1, "Auto Mutate", false),
    lin ("mutate", 1, "Mutate", 0, 1, 0.25f),
    chc ("mutateEvery", 1, "Mutate Every", 4, 0),
    lin ("anchor", 1, "Anchor", 0, 1, 0.5f),
    chc ("fillEvery", 1, "Phrase Fill", 5, 0),
    lin ("glitch", 1, "Glitch", 0, 1, 0),
    sw ("glitchStutter", 1, "Glitch Stutter", true),
    sw ("glitchPitch", 1, "Glitch Pitch", true),
    sw ("glitchReverse", 1, "Glitch Reverse", false),
    sw ("glitchCrush", 1, "Glitch Crush", false),
    sw ("glitchStereo", 1, "Glitch Stereo", false),
    chc ("rateMode", 1, "Glitch Rate Mode", 2, 0),
    chc ("rateTempo", 1, "Glitch Rate (Tempo)", 6, 3),
    itg ("rateNote", 1, "Glitch Rate (Note)", 24, 96, 57),
    chc ("recallQuantize", 1, "Recall Timing", 3, 1),
    sw ("sequence", 1, "Pattern Sequence", false),
    lin ("drift", 1, "Drift", 0, 1, 0),
    lin ("pedal", 1, "Pedal", 0, 1, 0),
    sw ("autoLevel", 1, "Autolevel", true),
    stp ("maxTaming", 1, "Max Taming", 0, 12, 0.5f, 6),
    chc ("key", 1, "Key", 12, 9),
    chc ("scale", 1, "Scale", 8, 1),
    sw ("autoTune", 1, "Auto-tune", false),
    lin ("capture", 1, "Groove Capture", 0, 1, 0),
    sw ("midiControl", 1, "MIDI Notes Control", true),
    lin ("offbeatOpen", 1, "Offbeat", 0, 1, 0),
    lin ("bite", 1, "Bite", -1, 1, 0),
    lin ("rush", 1, "Rush", 0, 1, 0),
    lin ("pump", 1, "Pump", 0, 1, 0),
    lin ("smear", 1, "Smear", 0, 1, 0),
    lin ("noise", 1, "Noise", 0, 1, 0),
    lin ("choke", 1, "Choke", 0, 1, 1),
    lin ("grit", 1, "Grit", 0, 1, 0),
    lin ("opens", 1, "Open Hats", 0, 1, 0.5f),
    ctr ("openDecay", 1, "Open Decay", 40, 1000, 160, 160),
    ctr ("snareDecay", 2, "Snare Decay", 40, 2000, 300, 220),
    lin ("snare", 1, "Snare", 0, 1, 0),

    // Reverb, delay, effect switches and high smoother, 45-86.
    chc ("verbType", 1, "Reverb Type", 4, 1),
    lin ("verbSize", 1, "Reverb Size", 0, 1, 0.45f),
    ctr ("verbDecay", 1, "Reverb Decay", 0.1f, 8, 1.2f, 1.2f),
    lin ("verbTone", 1, "Reverb Tone", 0, 1, 0.6f),
    lin ("verbMix", 1, "Reverb Mix", 0, 1, 0.5f),
    sw ("verbDuck", 1, "Reverb Duck", true),
    sw ("delaySync", 1, "Delay Sync", true),
    chc ("delayNote", 1, "Delay Note", 16, 9),
    ctr ("delayMs", 1, "Delay Time", 1, 2000, 250, 250),
    lin ("delayFeedback", 1, "Delay Feedback", 0, 1.1f, 0.4f),
    lin ("delayTone", 1, "Delay Tone", 0, 1, 0.7f),
    lin ("delaySat", 1, "Delay Saturation", 0, 1, 0),
    lin ("delayWow", 1, "Delay Wow", 0, 1, 0),
    sw ("delayPingPong", 1, "Delay Ping-pong", true),
    sw ("delayDuck", 1, "Delay Duck", false),
    lin ("delayMix", 1, "Delay Mix", 0, 1, 0.4f),
    sw ("limiterMakeup", 1, "Limiter Makeup", false),
    sw ("gritOn", 1, "Grit On", true),
    sw ("smearOn", 1, "Smear On", true),
    sw ("verbOn", 1, "Reverb On", false),
    sw ("delayOn", 1, "Delay On", false),
    sw ("dynamicsOn", 1, "Dynamics On", true),
    sw ("widthOn", 1, "Width On", true),
    ctr ("verbPredelay", 1, "Reverb Predelay", 0, 250, 40, 0),
    lin ("verbDiffusion", 1, "Reverb Diffusion", 0, 1, 0.8f),
    lin ("verbMod", 1, "Reverb Modulation", 0, 1, 0),
    ctr ("verbLowCut", 1, "Reverb Low Cut", 20, 1000, 150, 20),
    ctr ("verbHighCut", 1, "Reverb High Cut", 1000, 20000, 6000, 20000),
    lin ("verbWidth", 1, "Reverb Width", 0, 2, 1),
    lin ("verbDuckDepth", 1, "Reverb Duck Depth", 0, 1, 0.75f),
    ctr ("verbDuckRelease", 1, "Reverb Duck Release", 20, 1000, 150, 150),
    ctr ("delayLowCut", 1, "Delay Low Cut", 20, 1000, 150, 120),
    lin ("delayFlutter", 1, "Delay Flutter", 0, 1, 0),
    ctr ("delayHighCut", 1, "Delay High Cut", 1000, 20000, 6000, 20000),
    lin ("delayWidth", 1, "Delay Width", 0, 2, 1),
    lin ("delayDuckDepth", 1, "Delay Duck Depth", 0, 1, 0.8f),
    ctr ("delayDuckRelease", 1, "Delay Duck Release", 20, 1000, 200, 200),
    lin ("hfSmooth", 1, "High Smoother", 0, 1, 0),
    sw ("smoothBand", 1, "Smoother: Dynamic High Band", true),
    sw ("smoothAttack", 1, "Smoother: Softer Attacks", true),
    sw ("smoothResonance", 1, "Smoother: Resonances", true),
    sw ("smoothSnare", 1, "Smoother: The Snare Too", false),

    // Sample sections, voices, fills and MIDI, 87-125.
    stp ("openPitch", 1, "Open Hats Pitch", -24, 24, 0.1f, 0),
    ctr ("openLowCut", 1, "Open Hats Low Cut", 20, 2000, 200, 20),
    ctr ("openHighCut", 1, "Open Hats High Cut", 1000, 20000, 6000, 20000),
    stp ("snarePitch", 1, "Snare Pitch", -24, 24, 0.1f, 0),
    ctr ("snareLowCut", 1, "Snare Low Cut", 20, 2000, 200, 20),
    ctr ("snareHighCut", 1, "Snare High Cut", 1000, 20000, 6000, 20000),
    stp ("closedPitch", 1, "Closed Hats Pitch", -24, 24, 0.1f, 0),
    ctr ("closedLowCut", 1, "Closed Hats Low Cut", 20, 2000, 200, 20),
    ctr ("closedHighCut", 1, "Closed Hats High Cut", 1000, 20000, 6000, 20000),
    sw ("openFollowsPitch", 1, "Open Hats Follow Pitch", true),
    sw ("snareFollowsPitch", 1, "Snare Follows Pitch", false),
    ctr ("closedLevel", 1, "Closed Hats Level", -60, 6, -12, 0),
    ctr ("openLevel", 1, "Open Hats Level", -60, 6, -12, 0),
    ctr ("snareLevel", 1, "Snare Level", -60, 6, -12, 0),
    lin ("fillAmount", 1, "Fill Amount", 0, 1, 0.5f),
    itg ("loopStart", 1, "Loop Start", 0, 31, 0),
    itg ("loopEnd", 1, "Loop End", 1, 32, 32),
    sw ("clipHq", 1, "Clipper High Quality", false),
    chc ("voiceMode", 2, "Voice Mode", 2, 0),
    lin ("closedDecayCurve", 2, "Closed Decay Curve", 0, 1, 0),
    sw ("closedGate", 2, "Closed Decay Gate", false),
    sw ("closedGateNext", 2, "Closed Gate To Next Hit", false),
    lin ("openDecayCurve", 2, "Open Decay Curve", 0, 1, 0),
    sw ("openGate", 2, "Open Decay Gate", false),
    sw ("openGateNext", 2, "Open Gate To Next Hit", false),
    lin ("snareDecayCurve", 2, "Snare Decay Curve", 0, 1, 0),
    sw ("snareGate", 2, "Snare Decay Gate", false),
    sw ("snareGateNext", 2, "Snare Gate To Next Hit", false),
    sw ("snareFills", 2, "Snare In Fills", true),
    lin ("snareFillWeight", 2, "Snare Fill Amount", 0, 1, 0.5f),
    sw ("snareFillRatchets", 2, "Snare Fill Ratchets", false),
    lin ("fillRatchetWeight", 2, "Fill Ratchet Amount", 0, 1, 0.5f),
    sw ("snareGlitches", 2, "Snare Glitches", false),
    sw ("emptyPool", 2, "Allow Empty Pool", false),
    chc ("pitchMode", 1, "Pitch Algorithm", 7, 0),
    stp ("pitch", 1, "Pitch", -48, 48, 0.01f, 0),
    sw ("editPauses", 1, "Editing Pauses Sequence", true),
    chc ("gateMode", 1, "MIDI Gate", 3, 0),
    sw ("noteSlots", 1, "Notes Recall Slots", true),

    // Mix, EQ, dynamics, width, clipper, limiter and bell bands, 126-182.
    lin ("mixPan", 1, "Random Pan", 0, 1, 0),
    sw ("eqOn", 1, "EQ On", true),
    sw ("analyser", 1, "Analyser", true),
    sw ("lowCutOn", 1, "Low Cut On", false),
    ctr ("lowCut", 1, "Low Cut Freq", 20, 20000, 640, 80),
    chc ("lowCutSlope", 1, "Low Cut Slope", 6, 1),
    ctr ("lowCutQ", 1, "Low Cut Q", 0.3f, 6, 1, 0.7071f),
    sw ("lowShelfOn", 1, "Low Shelf On", true),
    ctr ("lowShelfFreq", 1, "Low Shelf Freq", 20, 20000, 640, 300),
    stp ("lowShelfGain", 1, "Low Shelf Gain", -18, 18, 0.1f, 0),
    ctr ("lowShelfQ", 1, "Low Shelf Q", 0.3f, 4, 1, 0.7071f),
    sw ("midOn", 1, "Mid On", true),
    ctr ("midFreq", 1, "Mid Freq", 20, 20000, 640, 3000),
    stp ("midGain", 1, "Mid Gain", -18, 18, 0.1f, 0),
    ctr ("midQ", 1, "Mid Q", 0.3f, 10, 1, 1),
    sw ("highShelfOn", 1, "High Shelf On", true),
    ctr ("highShelfFreq", 1, "High Shelf Freq", 20, 20000, 640, 8000),
    stp ("highShelfGain", 1, "High Shelf Gain", -18, 18, 0.1f, 0),
    ctr ("highShelfQ", 1, "High Shelf Q", 0.3f, 4, 1, 0.7071f),
    sw ("highCutOn", 1, "High Cut On", false),
    ctr ("highCut", 1, "High Cut Freq", 20, 20000, 640, 12000),
    chc ("highCutSlope", 1, "High Cut Slope", 6, 1),
    ctr ("highCutQ", 1, "High Cut Q", 0.3f, 6, 1, 0.7071f),
    lin ("compUp", 1, "Upward Comp", 0, 1, 0),
    lin ("compDown", 1, "Downward Comp", 0, 1, 0),
    lin ("width", 1, "Width", 0, 2, 1),
    sw ("clipOn", 1, "Clipper", false),
    stp ("clipDrive", 1, "Clip Drive", 0, 18, 0.1f, 0),
    lin ("clipCurve", 1, "Clip Curve", 0, 1, 0.3f),
    stp ("clipOut", 1, "Clip Output", -24, 12, 0.1f, 0),
    sw ("clipAuto", 1, "Clip Auto Gain", false),
    sw ("limiterOn", 1, "Limiter", true),
    stp ("limiterCeiling", 1, "Limiter Ceiling", -12, 0, 0.1f, -0.1f),
    sw ("bell2On", 1, "Bell 2 On", false),
    ctr ("bell2Freq", 1, "Bell 2 Freq", 20, 20000, 640, 150),
    stp ("bell2Gain", 1, "Bell 2 Gain", -18, 18, 0.1f, 0),
    ctr ("bell2Q", 1, "Bell 2 Q", 0.3f, 10, 1, 1),
    sw ("bell3On", 1, "Bell 3 On", false),
    ctr ("bell3Freq", 1, "Bell 3 Freq", 20, 20000, 640, 500),
    stp ("bell3Gain", 1, "Bell 3 Gain", -18, 18, 0.1f, 0),
    ctr ("bell3Q", 1, "Bell 3 Q", 0.3f, 10, 1, 1),
    sw ("bell4On", 1, "Bell 4 On", false),
    ctr ("bell4Freq", 1, "Bell 4 Freq", 20, 20000, 640, 1500),
    stp ("bell4Gain", 1, "Bell 4 Gain", -18, 18, 0.1f, 0),
    ctr ("bell4Q", 1, "Bell 4 Q", 0.3f, 10, 1, 1),
    sw ("bell5On", 1, "Bell 5 On", false),
    ctr ("bell5Freq", 1, "Bell 5 Freq", 20, 20000, 640, 5000),
    stp ("bell5Gain", 1, "Bell 5 Gain", -18, 18, 0.1f, 0),
    ctr ("bell5Q", 1, "Bell 5 Q", 0.3f, 10, 1, 1),
    sw ("bell6On", 1, "Bell 6 On", false),
    ctr ("bell6Freq", 1, "Bell 6 Freq", 20, 20000, 640, 10000),
    stp ("bell6Gain", 1, "Bell 6 Gain", -18, 18, 0.1f, 0),
    ctr ("bell6Q", 1, "Bell 6 Q", 0.3f, 10, 1, 1),
    sw ("bell7On", 1, "Bell 7 On", false),
    ctr ("bell7Freq", 1, "Bell 7 Freq", 20, 20000, 640, 15000),
    stp ("bell7Gain", 1, "Bell 7 Gain", -18, 18, 0.1f, 0),
    ctr ("bell7Q", 1, "Bell 7 Q", 0.3f, 10, 1, 1),
};

// The skew that puts `centre` at mid-travel of start..end.
double skewFor (double start, double end, double centre)
{
    // From centre = start + (end - start) * 0.5^(1/skew): for decay 10..250 with centre 50 the
    // proportion is 40/240 = 1/6, so the skew is ln 0.5 / ln (1/6), about 0.387.
    return std::log (0.5) / std::log ((centre - start) / (end - start));
}

class ParameterLayoutTest : public ParameterTreeFixture
{
protected:
    // Builds a fresh tree from the layout before each test, so every parameter starts at its
    // default.
    void SetUp() override { makeTree (tw::core::createParameterLayout()); }

    // The processor's parameters in the order a host sees them; index 0 is host position 1.
    const juce::Array<juce::AudioProcessorParameter*>& hostParameters() const { return processor->getParameters(); }

    juce::String textAtDefault (const char* id)
    {
        auto& p = parameter (id);
        return p.getText (p.getDefaultValue(), 0);
    }

    // Takes a plain value and converts it to 0..1 first, because getText expects a normalised
    // value.
    juce::String textAt (const char* id, float plainValue)
    {
        auto& p = parameter (id);
        return p.getText (p.convertTo0to1 (plainValue), 0);
    }
};

// The table's own length is asserted first, so a row lost from the table cannot make the two
// counts below agree by chance.
TEST_F (ParameterLayoutTest, HasTheExpectedTableOf182)
{
    ASSERT_EQ (expectedParameters.size(), 182u); // the table in this test itself
    EXPECT_EQ (hostParameters().size(), 182);
    EXPECT_EQ (tw::core::numHostParameters, 182);
}

TEST_F (ParameterLayoutTest, OrderIdsVersionsAndNamesMatch)
{
    const auto& params = hostParameters();
    ASSERT_EQ ((size_t)params.size(), expectedParameters.size());

    std::set<std::string> ids;
    int laterVersionCount = 0;
    // One pass checks position, id, version, name and the flags every parameter shares, and
    // gathers ids to prove them unique.
    for (int i = 0; i < params.size(); ++i)
    {
        const auto& e = expectedParameters[(size_t)i];
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        // Each host parameter must be a ranged parameter, since this test and the ones below read
        // ids and ranges through that class.
        ASSERT_NE (p, nullptr) << "position " << i + 1;
        EXPECT_EQ (p->getParameterID().toStdString(), e.id) << "position " << i + 1;
        EXPECT_EQ (p->getVersionHint(), e.version) << e.id;
        // Asks for up to 100 characters, so the check sees each name whole.
        EXPECT_EQ (p->getName (100).toStdString(), e.name) << e.id;
        EXPECT_TRUE (p->getLabel().isEmpty()) << e.id;
        EXPECT_TRUE (p->isAutomatable()) << e.id;
        EXPECT_FALSE (p->isMetaParameter()) << e.id;
        EXPECT_FALSE (p->isOrientationInverted()) << e.id;
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter) << e.id;
        ids.insert (e.id);
        laterVersionCount += p->getVersionHint() == 2 ? 1 : 0;
    }
    EXPECT_EQ (ids.size(), 182u) << "ids must be unique";
    // Seventeen rows carry version 2: snareDecay and the sixteen from voiceMode to emptyPool.
    EXPECT_EQ (laterVersionCount, 17);
}

// Indexes are host positions minus one: the first and last id of each section of the table.
TEST_F (ParameterLayoutTest, KnownPositions)
{
    const auto& params = hostParameters();
    auto idAt = [&] (int index)
    { return dynamic_cast<juce::RangedAudioParameter*> (params[index])->getParameterID().toStdString(); };
    EXPECT_EQ (idAt (0), "style");
    EXPECT_EQ (idAt (43), "snare");
    EXPECT_EQ (idAt (44), "verbType");
    EXPECT_EQ (idAt (85), "smoothSnare");
    EXPECT_EQ (idAt (86), "openPitch");
    EXPECT_EQ (idAt (124), "noteSlots");
    EXPECT_EQ (idAt (125), "mixPan");
    EXPECT_EQ (idAt (181), "bell7Q");
}

TEST_F (ParameterLayoutTest, KindsRangesAndDefaultsMatch)
{
    for (const auto& e : expectedParameters)
    {
        SCOPED_TRACE (e.id);
        auto& p = parameter (e.id);
        const auto& range = p.getNormalisableRange();

        // The parameter must be the class its kind calls for; the three float kinds differ only in
        // their ranges, checked below.
        switch (e.kind)
        {
            case Kind::boolean:
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (&p), nullptr);
                break;
            case Kind::choice:
                EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (&p), nullptr);
                break;
            case Kind::integer:
                EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (&p), nullptr);
                break;
            case Kind::linear:
            case Kind::stepped:
            case Kind::centred:
                EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (&p), nullptr);
                break;
        }

        EXPECT_FLOAT_EQ (range.start, e.start);
        EXPECT_FLOAT_EQ (range.end, e.end);
        // Defaults come back through the normalised form: equal within float rounding.
        const float tolerance = 1e-4f + std::abs (e.defaultValue) * 1e-6f;
        EXPECT_NEAR (p.convertFrom0to1 (p.getDefaultValue()), e.defaultValue, tolerance);
        // A new tree's current value must also be the default, not only its stored default.
        EXPECT_NEAR (p.convertFrom0to1 (p.getValue()), e.defaultValue, tolerance)
            << "a new tree starts at the defaults";

        if (e.kind == Kind::linear)
        {
            // A linear range has no interval and no skew, so any value between the ends can be
            // set.
            EXPECT_EQ (range.interval, 0.0f);
            EXPECT_EQ (range.skew, 1.0f);
        }
        else if (e.kind == Kind::stepped)
        {
            EXPECT_FLOAT_EQ (range.interval, e.step);
            EXPECT_EQ (range.skew, 1.0f);
        }
        else if (e.kind == Kind::centred)
        {
            EXPECT_EQ (range.interval, 0.0f);
            // The skew must follow from the centre, as in skewFor; the centre check then proves
            // half travel lands on it.
            EXPECT_NEAR (range.skew, skewFor (e.start, e.end, e.centre), 1e-5);
            // Tolerance scales with the centre, e.g. 0.0601 for a centre of 600.
            EXPECT_NEAR (range.convertFrom0to1 (0.5f), e.centre, std::abs (e.centre) * 1e-4f + 1e-4f)
                << "the centre sits at mid-travel";
        }
    }
}

// Snapping goes to the nearest step counted from the range's start: swing 62.34 becomes 62.3 with
// step 0.1, maxTaming 6.3 becomes 6.5 with step 0.5, and limiterCeiling counts 0.1 steps from -12,
// so -0.14 becomes -0.1.
TEST_F (ParameterLayoutTest, SteppedRangesSnap)
{
    struct Snap
    {
        const char* id;
        float in;
        float out;
    };
    const Snap cases[] = {
        { "swing", 62.34f, 62.3f },          { "maxTaming", 6.3f, 6.5f },  { "pitch", 1.234f, 1.23f },
        { "limiterCeiling", -0.14f, -0.1f }, { "clipDrive", 3.06f, 3.1f },
    };
    for (const auto& c : cases)
    {
        const auto& range = parameter (c.id).getNormalisableRange();
        // snapToLegalValue takes and returns plain values; the tolerance covers float rounding of
        // the step count.
        EXPECT_NEAR (range.snapToLegalValue (c.in), c.out, 1e-4f) << c.id;
    }
}

// loopStart tops out at 31 and loopEnd starts at 1, the limiter ceiling stops at 0, delay feedback
// reaches 1.1, and the three widths reach 2 at the top of travel.
TEST_F (ParameterLayoutTest, EndsThatMatter)
{
    EXPECT_EQ (parameter ("loopEnd").getNormalisableRange().start, 1.0f);
    EXPECT_EQ (parameter ("loopStart").getNormalisableRange().end, 31.0f);
    EXPECT_EQ (parameter ("limiterCeiling").getNormalisableRange().end, 0.0f);
    EXPECT_FLOAT_EQ (parameter ("delayFeedback").convertFrom0to1 (1.0f), 1.1f);
    for (const char* id : { "verbWidth", "delayWidth", "width" })
        EXPECT_FLOAT_EQ (parameter (id).convertFrom0to1 (1.0f), 2.0f) << id;
}

// Each choice is checked twice: in the parameter's choices array and through getText at its index,
// which textAt first normalises.
TEST_F (ParameterLayoutTest, ChoiceTexts)
{
    struct ChoiceText
    {
        const char* id;
        int index;
        const char* text;
    };
    const ChoiceText cases[] = {
        { "style", 0, "Any" },
        { "style", 1, "Break" },
        { "style", 8, "One drop" },
        { "style", 12, "Go-go" },
        { "style", 13, "Hip-hop" },
        { "scale", 0, "Major" },
        { "scale", 1, "Minor" },
        { "scale", 6, "Minor pentatonic" },
        { "scale", 7, "Major pentatonic" },
        { "key", 9, "A" },
        { "key", 1, "C#" },
        { "mutateEvery", 3, "8 bars" },
        { "fillEvery", 0, "Off" },
        { "fillEvery", 4, "8 bars" },
        { "rateMode", 1, "Note" },
        { "rateTempo", 3, "1/64" },
        { "rateTempo", 5, "1/128" },
        { "recallQuantize", 2, "Next 2 bars" },
        { "verbType", 3, "Spring" },
        { "delayNote", 0, "1/64" },
        { "delayNote", 9, "1/8D" },
        { "delayNote", 15, "1/1" },
        { "lowCutSlope", 0, "6 dB/oct" },
        { "lowCutSlope", 1, "12 dB/oct" },
        { "highCutSlope", 4, "36 dB/oct" },
        { "highCutSlope", 5, "48 dB/oct" },
        { "voiceMode", 1, "Mono" },
        { "pitchMode", 1, "Keep length" },
        { "pitchMode", 6, "Noise resynthesis" },
        { "gateMode", 2, "Sync" },
    };
    for (const auto& c : cases)
    {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter (c.id));
        ASSERT_NE (choice, nullptr) << c.id;
        // Asserted first, so an index past the list stops this case before the array is read.
        ASSERT_LT (c.index, choice->choices.size()) << c.id;
        EXPECT_EQ (choice->choices[c.index].toStdString(), c.text) << c.id << " " << c.index;
        EXPECT_EQ (textAt (c.id, (float)c.index).toStdString(), c.text) << c.id << " " << c.index;
    }
}

// The text each parameter shows at its default, read through getText of the normalised default;
// several parameters show a word rather than a number there.
TEST_F (ParameterLayoutTest, TextsAtDefaults)
{
    struct DefaultText
    {
        const char* id;
        const char* text;
    };
    const DefaultText cases[] = {
        { "style", "Break" },
        { "density", "60 %" },
        { "swing", "straight" },
        { "decay", "45 ms" },
        { "output", "0.0 dB" },
        { "autoMutate", "Off" },
        { "glitchStutter", "On" },
        { "rateTempo", "1/64" },
        { "rateNote", "A2  220 Hz" },
        { "recallQuantize", "Next bar" },
        { "pedal", "off" },
        { "maxTaming", "6.0 dB" },
        { "key", "A" },
        { "scale", "Minor" },
        { "capture", "style" },
        { "offbeatOpen", "off" },
        { "bite", "as is" },
        { "smear", "dry" },
        { "choke", "cut" },
        { "grit", "clean" },
        { "opens", "the style's" },
        { "openDecay", "160 ms" },
        { "snareDecay", "220 ms" },
        { "snare", "off" },
        { "verbType", "Plate" },
        { "verbDecay", "1.2 s" },
        { "verbMix", "50 %" },
        { "delayNote", "1/8D" },
        { "delayMs", "250 ms" },
        { "delayFeedback", "40 %" },
        { "delayTone", "9.2 kHz" },
        { "verbPredelay", "0 ms" },
        { "verbLowCut", "off" },
        { "verbHighCut", "off" },
        { "verbWidth", "100 %" },
        { "delayLowCut", "120 Hz" },
        { "hfSmooth", "off" },
        { "openPitch", "0 st" },
        { "openLowCut", "off" },
        { "openHighCut", "off" },
        { "closedLevel", "0.0 dB" },
        { "loopStart", "1.1.1" },
        { "loopEnd", "end" },
        { "closedDecayCurve", "exponential" },
        { "pitchMode", "Tape" },
        { "pitch", "0 st" },
        { "lowCut", "80 Hz" },
        { "lowCutSlope", "12 dB/oct" },
        { "lowCutQ", "Q 0.71" },
        { "lowShelfGain", "0.0 dB" },
        { "midFreq", "3.00 kHz" },
        { "midQ", "Q 1.00" },
        { "highCut", "12.0 kHz" },
        { "width", "100 %" },
        { "clipCurve", "30 % hard" },
        { "limiterCeiling", "-0.1 dBFS" },
        { "bell7Freq", "15.0 kHz" },
    };
    // Failures name the id, so one wrong text does not hide the others.
    for (const auto& c : cases)
        EXPECT_EQ (textAtDefault (c.id).toStdString(), c.text) << c.id;
}

// Texts at range edges: output shows -inf at -59.9 and -60 but a number at -59.8, swing shows
// "straight" only at 50, and the cut knobs show "off" at their ends.
TEST_F (ParameterLayoutTest, TextsAtBordersThroughTheParameters)
{
    struct BorderText
    {
        const char* id;
        float value;
        const char* text;
    };
    const BorderText cases[] = {
        { "choke", 1.0f, "cut" },
        { "choke", 0.0f, "ring" },
        { "swing", 50.0f, "straight" },
        { "swing", 50.1f, "50.1 %" },
        { "output", -59.9f, "-inf" },
        { "output", -60.0f, "-inf" },
        { "output", -59.8f, "-59.8 dB" },
        { "closedLevel", -59.9f, "off" },
        { "closedLevel", 0.1f, "+0.1 dB" },
        { "verbLowCut", 20.0f, "off" },
        { "verbHighCut", 20000.0f, "off" },
        { "delayFeedback", 1.1f, "110 %" },
        { "width", 2.0f, "200 %" },
        { "loopEnd", 32.0f, "end" },
        { "loopStart", 31.0f, "2.4.4" },
        { "rateNote", 45.0f, "A1  110 Hz" },
        { "rateNote", 24.0f, "C0  32.7 Hz" },
        { "rateNote", 96.0f, "C6  2093 Hz" },
        { "snare", 1.0f, "ghosts 100 %" },
        { "opens", 1.0f, "200 %" },
        { "bite", -1.0f, "100 % soft" },
        { "pedal", 0.5f, "50 %" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (textAt (c.id, c.value).toStdString(), c.text) << c.id << " at " << c.value;
}

// getValueForText parses what a user types, then the normalised result is turned back into a plain
// value: note names in any case and with blanks, bare numbers clamped to the range (10 becomes
// 24), a number followed by its unit, the shown text itself and a choice name all must read back.
TEST_F (ParameterLayoutTest, TypedTextToValue)
{
    struct Typed
    {
        const char* id;
        const char* typed;
        float value;
    };
    const Typed cases[] = {
        { "rateNote", "a1", 45 },         { "rateNote", " A2 ", 57 }, { "rateNote", "a2", 57 },
        { "rateNote", "60", 60 },         { "rateNote", "10", 24 },  // clamped to the range
        { "rateNote", "A1  110 Hz", 45 },                            // the shown text reads back
        { "rateNote", "200", 96 },        { "output", "-6 dB", -6 }, // the unit may follow the number
        { "output", "-inf", -60 },        { "density", "50", 0.5f }, // a bare number counts as the percentage
        { "loopStart", "7", 7 },          { "autoMutate", "On", 1 },  { "style", "Disco", 7 },
    };
    for (const auto& c : cases)
    {
        auto& p = parameter (c.id);
        EXPECT_NEAR (p.convertFrom0to1 (p.getValueForText (c.typed)), c.value, 1e-4f)
            << c.id << " typed \"" << c.typed << "\"";
    }
}

// The three shared decay ranges put their centres at half travel; their skews are ln 0.5 over the
// log of (centre - start) / (end - start): 40/240, 120/960 and 260/1960.
TEST (SharedRanges, CentresSitAtMidTravel)
{
    EXPECT_NEAR (tw::core::decayRange().convertFrom0to1 (0.5f), 50.0f, 1e-3f);
    EXPECT_NEAR (tw::core::openDecayRange().convertFrom0to1 (0.5f), 160.0f, 1e-2f);
    EXPECT_NEAR (tw::core::snareDecayRange().convertFrom0to1 (0.5f), 300.0f, 1e-2f);
    // The same address on two calls: the range is one object built once and handed out by
    // reference.
    EXPECT_EQ (&tw::core::decayRange(), &tw::core::decayRange()) << "built once";

    EXPECT_NEAR (tw::core::decayRange().skew, std::log (0.5) / std::log (1.0 / 6.0), 1e-6);
    EXPECT_NEAR (tw::core::openDecayRange().skew, std::log (0.5) / std::log (0.125), 1e-6);
    EXPECT_NEAR (tw::core::snareDecayRange().skew, std::log (0.5) / std::log (0.13265306), 1e-6);
}

// normalisedIn clamps before converting: 5 lies below decay's start of 10 and gives 0, 1000 lies
// above 250 and gives 1.
TEST (SharedRanges, NormalisedInClampsFirst)
{
    const auto& range = tw::core::decayRange();
    EXPECT_FLOAT_EQ (tw::core::normalisedIn (range, 5.0f), 0.0f);
    EXPECT_FLOAT_EQ (tw::core::normalisedIn (range, 1000.0f), 1.0f);
    EXPECT_NEAR (tw::core::normalisedIn (range, 50.0f), 0.5f, 1e-5f);
    // Independent model: the position is the linear proportion raised to the skew.
    const double skew = std::log (0.5) / std::log (40.0 / 240.0);
    // 100 ms is (100 - 10) / 240 = 0.375 of the linear span, and 0.375 raised to the skew of about
    // 0.387 is about 0.684.
    EXPECT_NEAR (tw::core::normalisedIn (range, 100.0f), std::pow (90.0 / 240.0, skew), 1e-5);
}
} // namespace
