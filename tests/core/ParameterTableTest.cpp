/*
 * Tests how ParameterTable binds the parameter tree's plain values into fixed numbered slots and
 * turns them into the settings structs the engine reads. Each fixture test builds the full layout
 * and binds a table to it. It then writes raw atomic values straight into the tree, so values
 * outside a range and non-finite values reach the table unchanged. After each write it calls a
 * read method and checks the rounding, clamping, thresholds and defaults applied. Reads see values
 * written after binding, so cases reuse one table by setting and reading in turn; one test builds
 * a reduced layout to check slots with no parameter.
 */
#include "core/ParameterTable.h"
#include "core/ParameterLayout.h"

#include "ParameterTreeFixture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace
{

// The pattern parameters in the order slots, files and the table share,
// written out here independently of the code's own list.
const char* const patternIds[38] = {
    "style",         "density",     "groove",       "swing",      "decay",     "spread",        "autoMutate",
    "mutate",        "mutateEvery", "anchor",       "fillEvery",  "glitch",    "glitchStutter", "glitchPitch",
    "glitchReverse", "glitchCrush", "glitchStereo", "rateMode",   "rateTempo", "rateNote",      "drift",
    "pedal",         "capture",     "offbeatOpen",  "fillAmount", "loopStart", "loopEnd",       "bite",
    "rush",          "pump",        "smear",        "noise",      "choke",     "grit",          "opens",
    "openDecay",     "snare",       "snareDecay",
};

// Before each test, binds a fresh table to a tree built from the complete layout; makeTree, tree
// and processor come from ParameterTreeFixture.
class ParameterTableTest : public ParameterTreeFixture
{
protected:
    void SetUp() override
    {
        // The tree must exist before bind, because bind looks each slot's id up in it; a slot
        // whose id the tree lacks stays unbound.
        makeTree (tw::core::createParameterLayout());
        table.bind (*tree);
    }

    /** Writes a raw value, as the host's automation would leave it (also values
        a host could not send, to exercise the clamps). */
    void set (const char* id, float value)
    {
        // The raw atomic holds the plain value, and storing into it skips the range's clamping and
        // snapping. A failed ASSERT returns only from this helper, so the calling test goes on
        // with the old value.
        auto* raw = tree->getRawParameterValue (id);
        ASSERT_NE (raw, nullptr) << id;
        raw->store (value);
    }

    // Default-constructed, so unbound, until SetUp binds it.
    ParameterTable table;
};

// Needs each of the 181 slots bound to a distinct id, and only smoothSnare in the layout without a
// slot; indices just outside the range report unbound.
TEST_F (ParameterTableTest, BindsAll181SlotsAndLeavesOnlySmoothSnareOut)
{
    EXPECT_EQ (ParameterTable::numSlots, 181);
    std::set<std::string> tableIds;
    for (int slot = 0; slot < ParameterTable::numSlots; ++slot)
    {
        EXPECT_TRUE (table.isBound (slot)) << "slot " << slot;
        tableIds.insert (tw::core::getParameterTableSlotId (slot));
    }
    EXPECT_EQ (tableIds.size(), 181u) << "no id twice";

    std::set<std::string> layoutIds;
    // Collects the id of every parameter the processor registered from the layout.
    for (auto* p : processor->getParameters())
        layoutIds.insert (dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID().toStdString());

    std::set<std::string> missing;
    for (const auto& id : layoutIds)
        if (tableIds.count (id) == 0)
            missing.insert (id);
    // Comparing whole sets shows every other layout id has a slot. A table id absent from the
    // layout would already fail isBound above, because bind could not find it.
    EXPECT_EQ (missing, std::set<std::string>{ "smoothSnare" });

    EXPECT_FALSE (table.isBound (-1));
    EXPECT_FALSE (table.isBound (181));
}

TEST_F (ParameterTableTest, SlotOrder)
{
    struct SlotId
    {
        int slot;
        const char* id;
    };
    // Spot checks at the group borders: 37 is the last pattern slot and 38 the first after it.
    const SlotId cases[] = {
        { 0, "style" },         { 37, "snareDecay" }, { 38, "output" },         { 39, "recallQuantize" },
        { 45, "autoTune" },     { 46, "mixPan" },     { 50, "lowCut" },         { 79, "bell2On" },
        { 102, "bell7Q" },      { 103, "verbType" },  { 119, "limiterMakeup" }, { 140, "hfSmooth" },
        { 141, "midiControl" }, { 160, "clipHq" },    { 167, "smoothBand" },    { 180, "closedHighCut" },
    };
    for (const auto& c : cases)
        EXPECT_STREQ (tw::core::getParameterTableSlotId (c.slot), c.id) << "slot " << c.slot;
    for (int i = 0; i < 38; ++i)
        EXPECT_STREQ (tw::core::getParameterTableSlotId (i), patternIds[i]) << "slot " << i;
    // One past the last slot yields a null id, not an error.
    EXPECT_EQ (tw::core::getParameterTableSlotId (181), nullptr);
}

TEST_F (ParameterTableTest, ReadsPlainValuesOfTheBoundParameters)
{
    set ("delayMs", 123.5f);
    // read returns the stored plain value exactly, with no normalising round trip.
    EXPECT_EQ (table.read (tw::core::firstEffectSlot + 65), 123.5f); // "delayMs"
    // Indices outside the table read 0 rather than touching memory.
    EXPECT_EQ (table.read (-3), 0.0f);
    EXPECT_EQ (table.read (500), 0.0f);
}

// A table never bound reads 0 in every slot, and readEqSettings still answers, with clipHq off.
TEST (ParameterTableUnbound, EverySlotNullAndReadsZero)
{
    const ParameterTable table;
    for (int slot = 0; slot < ParameterTable::numSlots; ++slot)
    {
        EXPECT_FALSE (table.isBound (slot));
        EXPECT_EQ (table.read (slot), 0.0f);
    }
    EXPECT_FALSE (table.readEqSettings().clipHq);
}

TEST_F (ParameterTableTest, PatternValuesInTheirFixedOrder)
{
    // Distinct values per slot expose a swapped pair; swing at index 3, for example, gets 3.25.
    for (int i = 0; i < 38; ++i)
        set (patternIds[i], 0.25f + (float)i);
    const PatternValues values = table.readPatternValues();
    for (int i = 0; i < 38; ++i)
        EXPECT_EQ (values[i], 0.25f + (float)i) << patternIds[i];
}

TEST_F (ParameterTableTest, PatternValuesAtDefaults)
{
    // A tree keeps its values through the normalised form, so a skewed
    // default comes back within float rounding, not bit for bit.
    const PatternValues v = table.readPatternValues();
    // Indices follow patternIds: 0 is style, 3 swing, 4 decay, 12 glitchStutter, 18 rateTempo, 19
    // rateNote, 26 loopEnd, 32 choke, 37 snareDecay.
    EXPECT_EQ (v[0], 1.0f);             // style Break
    EXPECT_EQ (v[3], 50.0f);            // swing
    EXPECT_NEAR (v[4], 45.0f, 1e-4f);   // decay
    EXPECT_EQ (v[12], 1.0f);            // glitchStutter on
    EXPECT_EQ (v[18], 3.0f);            // rateTempo 1/64
    EXPECT_EQ (v[19], 57.0f);           // rateNote
    EXPECT_EQ (v[26], 32.0f);           // loopEnd
    EXPECT_EQ (v[32], 1.0f);            // choke
    EXPECT_NEAR (v[37], 220.0f, 1e-3f); // snareDecay
}

//==============================================================================
struct SlopeCase
{
    // Raw choice value written to both cut-slope parameters, and the slope the band must report.
    float choice;
    int slope;
};

TEST_F (ParameterTableTest, CutSlopesRoundToNearestEvenAndClamp)
{
    // The choice rounds half to even, is clamped to 0..5 and picks from 6, 12, 18, 24, 36, 48.
    // Traced: 0.5 gives 0 and so 6, 1.5 and 2.5 give 2 and so 18, 3.5 gives 4 and so 36, -1 clamps
    // to 0 and so 6, 7 clamps to 5 and so 48.
    const SlopeCase cases[] = {
        { -1.0f, 6 }, { 0.0f, 6 },  { 0.5f, 6 },  { 1.0f, 12 }, { 1.5f, 18 }, { 2.0f, 18 },
        { 2.5f, 18 }, { 3.0f, 24 }, { 3.5f, 36 }, { 4.4f, 36 }, { 5.0f, 48 }, { 7.0f, 48 },
    };
    for (const auto& c : cases)
    {
        set ("lowCutSlope", c.choice);
        set ("highCutSlope", c.choice);
        const EqSettings eq = table.readEqSettings();
        EXPECT_EQ (eq.bands[EqSettings::lowCutBand].slope, c.slope) << c.choice;
        EXPECT_EQ (eq.bands[EqSettings::highCutBand].slope, c.slope) << c.choice;
    }
}

TEST_F (ParameterTableTest, EqBandsFromTheirParameters)
{
    // Parameter ids of one EQ band; cut bands have no gain parameter, hence the null.
    struct Band
    {
        const char* on;
        const char* freq;
        const char* gain;
        const char* q;
        bool cut;
    };
    // Listed in the order of EqSettings::bands, which the loop below indexes directly.
    const Band bands[11] = {
        { "lowCutOn", "lowCut", nullptr, "lowCutQ", true },
        { "lowShelfOn", "lowShelfFreq", "lowShelfGain", "lowShelfQ", false },
        { "midOn", "midFreq", "midGain", "midQ", false },
        { "highShelfOn", "highShelfFreq", "highShelfGain", "highShelfQ", false },
        { "highCutOn", "highCut", nullptr, "highCutQ", true },
        { "bell2On", "bell2Freq", "bell2Gain", "bell2Q", false },
        { "bell3On", "bell3Freq", "bell3Gain", "bell3Q", false },
        { "bell4On", "bell4Freq", "bell4Gain", "bell4Q", false },
        { "bell5On", "bell5Freq", "bell5Gain", "bell5Q", false },
        { "bell6On", "bell6Freq", "bell6Gain", "bell6Q", false },
        { "bell7On", "bell7Freq", "bell7Gain", "bell7Q", false },
    };
    // Alternate the switches around the 0.5 border: 0.5 itself is off.
    for (int i = 0; i < 11; ++i)
    {
        // Even bands get 0.51 and read on, odd bands get 0.5 and read off, so a switch needs
        // strictly more than 0.5.
        set (bands[i].on, i % 2 == 0 ? 0.51f : 0.5f);
        // Each band gets its own frequency, gain and Q, so routing a parameter to the wrong band
        // changes a value the loop checks.
        set (bands[i].freq, 100.0f + (float)i);
        if (bands[i].gain != nullptr)
            set (bands[i].gain, (float)i - 5.0f);
        set (bands[i].q, 0.5f + 0.25f * (float)i);
    }
    set ("lowCutSlope", 2.0f);
    set ("highCutSlope", 4.0f);

    const EqSettings eq = table.readEqSettings();
    for (int i = 0; i < 11; ++i)
    {
        const EqBand& b = eq.bands[(size_t)i];
        SCOPED_TRACE (bands[i].on);
        EXPECT_EQ (b.on, i % 2 == 0);
        EXPECT_EQ (b.freq, 100.0f + (float)i);
        // Cut bands report gain 0 since they have no gain parameter.
        EXPECT_EQ (b.gain, bands[i].cut ? 0.0f : (float)i - 5.0f);
        EXPECT_EQ (b.q, 0.5f + 0.25f * (float)i);
        if (!bands[i].cut)
        {
            // Bands other than the two cuts report slope 12 whatever the slope parameters hold.
            EXPECT_EQ (b.slope, 12);
        }
    }
    // Choice 2 gives 18 and choice 4 gives 36, as in the slope table above.
    EXPECT_EQ (eq.bands[EqSettings::lowCutBand].slope, 18);
    EXPECT_EQ (eq.bands[EqSettings::highCutBand].slope, 36);
}

// Switches read on above 0.5, so clipAuto at 0.7 is on; the continuous fields must come through
// unchanged.
TEST_F (ParameterTableTest, EqDynamicsWidthAndClipperFields)
{
    set ("eqOn", 0.0f);
    set ("compUp", 0.3f);
    set ("compDown", 0.6f);
    set ("width", 1.7f);
    set ("clipOn", 1.0f);
    set ("clipDrive", 4.5f);
    set ("clipCurve", 0.8f);
    set ("clipOut", -3.0f);
    set ("clipAuto", 0.7f);
    set ("clipHq", 1.0f);
    const EqSettings eq = table.readEqSettings();
    EXPECT_FALSE (eq.eqOn);
    EXPECT_EQ (eq.compUp, 0.3f);
    EXPECT_EQ (eq.compDown, 0.6f);
    EXPECT_EQ (eq.width, 1.7f);
    EXPECT_TRUE (eq.clipOn);
    EXPECT_EQ (eq.clipDrive, 4.5f);
    EXPECT_EQ (eq.clipCurve, 0.8f);
    EXPECT_EQ (eq.clipOut, -3.0f);
    EXPECT_TRUE (eq.clipAuto);
    EXPECT_TRUE (eq.clipHq);
}

// At the layout defaults the EQ is on, the low cut off at 80 Hz with slope 12, the mid band on,
// and the clipper, clipHq included, off.
TEST_F (ParameterTableTest, DefaultsGiveTheDefaultEq)
{
    const EqSettings eq = table.readEqSettings();
    EXPECT_TRUE (eq.eqOn);
    EXPECT_FALSE (eq.bands[EqSettings::lowCutBand].on);
    EXPECT_NEAR (eq.bands[EqSettings::lowCutBand].freq, 80.0f, 1e-3f);
    EXPECT_EQ (eq.bands[EqSettings::lowCutBand].slope, 12);
    EXPECT_TRUE (eq.bands[EqSettings::midBand].on);
    EXPECT_NEAR (eq.bands[EqSettings::midBand].freq, 3000.0f, 0.01f);
    EXPECT_NEAR (eq.bands[EqSettings::firstBellBand + 5].freq, 15000.0f, 0.01f);
    EXPECT_FALSE (eq.clipOn);
    EXPECT_FALSE (eq.clipHq);
    EXPECT_EQ (eq.width, 1.0f);
}

// A layout with only eqOn and clipDrive leaves every other slot unbound; readEqSettings must then
// read clipHq as off and still take the bound values at their defaults.
TEST_F (ParameterTableTest, ClipHqMissingFromTheTreeReadsOff)
{
    tw::core::ParameterLayout small;
    tw::core::makeSwitchParameter (small, "eqOn", "EQ", true);
    small.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ "clipDrive", 1 }, "Clip Drive",
                                                            juce::NormalisableRange<float> (0.0f, 18.0f), 6.0f));
    makeTree (std::move (small));
    // A separate table bound to the smaller tree; the fixture's table is not used here.
    ParameterTable partial;
    partial.bind (*tree);

    // The slot index is derived from the group start, and the ASSERT pins that this offset really
    // names clipHq.
    const int clipHqSlot = tw::core::firstVoiceAndMidiSlot + 19;
    ASSERT_STREQ (tw::core::getParameterTableSlotId (clipHqSlot), "clipHq");
    EXPECT_FALSE (partial.isBound (clipHqSlot));
    EXPECT_TRUE (partial.isBound (tw::core::firstEffectSlot + 1)); // "eqOn"

    const EqSettings eq = partial.readEqSettings();
    EXPECT_FALSE (eq.clipHq);
    EXPECT_TRUE (eq.eqOn);
    EXPECT_EQ (eq.clipDrive, 6.0f);
}

//==============================================================================
TEST_F (ParameterTableTest, ReverbTypeRoundsAndClamps)
{
    struct TypeCase
    {
        float value;
        int type;
    };
    // Values round half to even and clamp to 0..3: 0.5 gives 0, 1.5 and 2.5 give 2, 3.6 rounds to
    // 4 and clamps to 3, -1 gives 0. NaN falls back to the default type 1.
    const TypeCase cases[] = {
        { 3.6f, 3 }, { -1.0f, 0 }, { 0.4f, 0 },
        { 0.5f, 0 }, { 1.5f, 2 },  { 2.5f, 2 },
        { 2.0f, 2 }, { 10.0f, 3 }, { std::numeric_limits<float>::quiet_NaN(), 1 }, // NaN: the default, "Plate"
    };
    for (const auto& c : cases)
    {
        set ("verbType", c.value);
        EXPECT_EQ (table.readReverbSettings().type, c.type) << c.value;
    }
}

TEST_F (ParameterTableTest, ReverbFieldsPassInTheirOwnUnits)
{
    set ("verbSize", 0.1f);
    set ("verbDecay", 3.5f);
    set ("verbTone", 0.2f);
    set ("verbMix", 0.3f);
    // verbDuck at 0.4 is below the switch threshold, so duck reads false.
    set ("verbDuck", 0.4f);
    set ("verbPredelay", 80.0f);
    set ("verbDiffusion", 0.5f);
    set ("verbMod", 0.6f);
    set ("verbLowCut", 300.0f);
    set ("verbHighCut", 9000.0f);
    set ("verbWidth", 1.5f);
    set ("verbDuckDepth", 0.7f);
    set ("verbDuckRelease", 400.0f);
    const ReverbSettings r = table.readReverbSettings();
    EXPECT_EQ (r.size, 0.1f);
    EXPECT_EQ (r.decay, 3.5f);
    EXPECT_EQ (r.tone, 0.2f);
    EXPECT_EQ (r.mix, 0.3f);
    EXPECT_FALSE (r.duck);
    EXPECT_EQ (r.predelay, 80.0f);
    EXPECT_EQ (r.diffusion, 0.5f);
    EXPECT_EQ (r.mod, 0.6f);
    EXPECT_EQ (r.lowCut, 300.0f); // in Hz, no "off" conversion for the reverb's own cuts
    EXPECT_EQ (r.highCut, 9000.0f);
    EXPECT_EQ (r.width, 1.5f);
    EXPECT_EQ (r.duckDepth, 0.7f);
    EXPECT_EQ (r.duckRelease, 400.0f);
}

TEST_F (ParameterTableTest, DelayFieldsAndNoteRounding)
{
    struct NoteCase
    {
        float value;
        int note;
    };
    // Half values round to even, 2.5 to 2 and 3.5 to 4; 20 and -1 come back as they are, since the
    // note is not clamped.
    const NoteCase notes[] = { { 9.0f, 9 }, { 2.5f, 2 }, { 3.5f, 4 }, { 20.0f, 20 }, { -1.0f, -1 } };
    for (const auto& c : notes)
    {
        set ("delayNote", c.value);
        EXPECT_EQ (table.readDelaySettings().note, c.note) << c.value << " (rounded, not clamped)";
    }

    set ("delaySync", 0.0f);
    set ("delayMs", 333.0f);
    // Feedback above 1 passes through; pingPong at 0.6 reads true.
    set ("delayFeedback", 1.1f);
    set ("delayTone", 0.2f);
    set ("delaySat", 0.3f);
    set ("delayWow", 0.4f);
    set ("delayMix", 0.5f);
    set ("delayPingPong", 0.6f);
    set ("delayDuck", 1.0f);
    set ("delayLowCut", 90.0f);
    set ("delayFlutter", 0.7f);
    set ("delayWidth", 0.8f);
    set ("delayHighCut", 7000.0f);
    set ("delayDuckDepth", 0.9f);
    set ("delayDuckRelease", 500.0f);
    const DelaySettings d = table.readDelaySettings();
    EXPECT_FALSE (d.sync);
    EXPECT_EQ (d.timeMs, 333.0f);
    EXPECT_EQ (d.feedback, 1.1f);
    EXPECT_EQ (d.tone, 0.2f);
    EXPECT_EQ (d.saturation, 0.3f);
    EXPECT_EQ (d.wow, 0.4f);
    // No parameter is written for spread here, and it must read 0.
    EXPECT_EQ (d.spread, 0.0f);
    EXPECT_EQ (d.mix, 0.5f);
    EXPECT_TRUE (d.pingPong);
    EXPECT_TRUE (d.duck);
    EXPECT_EQ (d.lowCut, 90.0f);
    EXPECT_EQ (d.flutter, 0.7f);
    EXPECT_EQ (d.width, 0.8f);
    EXPECT_EQ (d.highCut, 7000.0f);
    EXPECT_EQ (d.duckDepth, 0.9f);
    EXPECT_EQ (d.duckRelease, 500.0f);
}

TEST_F (ParameterTableTest, DefaultsLeaveReverbDelayAndClipperOff)
{
    // Units 2, 6 and 7 are the reverb, clipper and delay in the switch list of
    // EachUnitFollowsItsOwnSwitch; they default off and the others on.
    for (int unit : { 2, 6, 7 })
        EXPECT_FALSE (table.isFxOn (unit)) << unit;
    for (int unit : { 0, 1, 3, 4, 5 })
        EXPECT_TRUE (table.isFxOn (unit)) << unit;
    // The reverb type defaults to 1, the delay note to 9, with sync on.
    EXPECT_EQ (table.readReverbSettings().type, 1);
    EXPECT_EQ (table.readDelaySettings().note, 9);
    EXPECT_TRUE (table.readDelaySettings().sync);
}

//==============================================================================
TEST_F (ParameterTableTest, SmootherFlags)
{
    struct FlagCase
    {
        float band, attack, resonance, amount;
    };
    // Traced against the mask below: band, attack and resonance on with amount 0 give 3; only
    // resonance with amount 0.01 gives 4; 0.5, 0.51, 0.51 with amount 0.2 give 2 plus 4, so 6.
    const FlagCase cases[] = {
        { 1, 1, 1, 0.5f }, { 1, 1, 1, 0.0f },  { 0, 0, 1, 0.01f },
        { 1, 0, 0, 1.0f }, { 0, 1, 1, -0.1f }, { 0.5f, 0.51f, 0.51f, 0.2f },
        { 0, 0, 0, 0.0f },
    };
    for (const auto& c : cases)
    {
        set ("smoothBand", c.band);
        set ("smoothAttack", c.attack);
        set ("smoothResonance", c.resonance);
        set ("hfSmooth", c.amount);
        // Bit 1 is the band switch, bit 2 attack, bit 4 resonance, which counts only while
        // hfSmooth is above 0.
        const int expected =
            (c.band > 0.5f ? 1 : 0) | (c.attack > 0.5f ? 2 : 0) | (c.resonance > 0.5f && c.amount > 0.0f ? 4 : 0);
        EXPECT_EQ (table.readSmootherFlags(), expected)
            << c.band << " " << c.attack << " " << c.resonance << " " << c.amount;
    }
}

TEST_F (ParameterTableTest, GritAndSmearAmounts)
{
    struct GritCase
    {
        float grit, amount;
    };
    // Grit is clamped to 0..1: -0.5 reads 0 and 1.5 reads 1.
    for (const auto& c : { GritCase{ -0.5f, 0.0f }, GritCase{ 0.3f, 0.3f }, GritCase{ 1.5f, 1.0f } })
    {
        set ("grit", c.grit);
        EXPECT_EQ (table.readGritAmount(), c.amount) << c.grit;
    }

    struct SmearCase
    {
        float rush, smear;
    };
    const SmearCase cases[] = { { 1, 0.7f }, { -1, 0.2f }, { 0.4f, 0.1f }, { 0, -0.5f }, { 2, 0 }, { 0.5f, 0.9f } };
    for (const auto& c : cases)
    {
        set ("rush", c.rush);
        set ("smear", c.smear);
        const float rush = std::min (1.0f, std::max (0.0f, c.rush));
        // Smear is clamped rush times 0.5 plus smear, clamped again. Traced: rush 1 and smear 0.7
        // give 1.2, read as 1; rush 2 clamps to 1 and adds 0 for 0.5; rush -1 clamps to 0, leaving
        // 0.2.
        const float expected = std::min (1.0f, std::max (0.0f, rush * 0.5f + c.smear));
        EXPECT_FLOAT_EQ (table.readSmearAmount(), expected) << c.rush << " " << c.smear;
    }
}

TEST_F (ParameterTableTest, EachUnitFollowsItsOwnSwitch)
{
    const char* const switches[8] = { "gritOn",     "smearOn", "verbOn", "eqOn",
                                      "dynamicsOn", "widthOn", "clipOn", "delayOn" };
    // Turns exactly one switch on at a time, so a unit reading another unit's switch fails.
    for (int onUnit = 0; onUnit < 8; ++onUnit)
    {
        for (int u = 0; u < 8; ++u)
            set (switches[u], u == onUnit ? 1.0f : 0.0f);
        for (int u = 0; u < 8; ++u)
            EXPECT_EQ (table.isFxOn (u), u == onUnit) << "unit " << u << " with only " << switches[onUnit] << " on";
        // Units 8 and 9 stay on under every one of these switch combinations.
        EXPECT_TRUE (table.isFxOn (8));
        EXPECT_TRUE (table.isFxOn (9));
    }
}

TEST_F (ParameterTableTest, RecallQuantizeTruncates)
{
    struct BarsCase
    {
        float value;
        int bars;
    };
    // The value truncates toward zero and is clamped to 0..2: 1.9 gives 1, 2.9 and 5 give 2,
    // negatives give 0.
    const BarsCase cases[] = {
        { 0, 0 }, { 1, 1 }, { 1.9f, 1 }, { 2, 2 }, { 2.9f, 2 }, { 5, 2 }, { -0.5f, 0 }, { -3, 0 }
    };
    for (const auto& c : cases)
    {
        set ("recallQuantize", c.value);
        EXPECT_EQ (table.recallQuantizeBars(), c.bars) << c.value;
    }
}

TEST_F (ParameterTableTest, SectionLevelsInLinearGain)
{
    // Values straddle the silence border: -59.9 and below read 0 gain, -59.89 still converts.
    const float dbs[] = { -60.0f, -59.9f,  -59.89f,
                          -59.0f, -12.0f,  0.0f,
                          6.0f,   -150.0f, std::numeric_limits<float>::quiet_NaN() };
    for (float db : dbs)
    {
        set ("closedLevel", db);
        set ("openLevel", db);
        set ("snareLevel", db);
        // A value that is not a number reads as the default, 0 dB.
        const double expected =
            std::isnan (db) ? 1.0 : (db <= -59.9f || !(db > -100.0f)) ? 0.0 : std::pow (10.0, db / 20.0);
        const auto levels = table.readSectionLevels();
        for (float level : levels)
            EXPECT_NEAR (level, expected, expected * 1e-5 + 1e-9) << db;
    }
    set ("closedLevel", 0.0f);
    set ("openLevel", -6.0f);
    set ("snareLevel", -60.0f);
    const auto levels = table.readSectionLevels();
    EXPECT_FLOAT_EQ (levels[0], 1.0f);
    // -6 dB is 10 to the power of -0.3, about 0.501187.
    EXPECT_NEAR (levels[1], 0.501187, 1e-5);
    EXPECT_EQ (levels[2], 0.0f);
}

TEST_F (ParameterTableTest, SectionSoundsTurnOffCutsAtTheirBorders)
{
    struct CutCase
    {
        float low, high, lowOut, highOut;
    };
    // Cuts at the range ends read 0, meaning off: 20.49 and 19999.5 switch off, while 20.5 and
    // 19999 pass. A low cut above the high cut passes unchanged, with no reordering.
    const CutCase cases[] = {
        { 20.0f, 20000.0f, 0.0f, 0.0f },
        { 20.49f, 19999.5f, 0.0f, 0.0f },
        { 20.5f, 19999.0f, 20.5f, 19999.0f },
        { 2000.0f, 1000.0f, 2000.0f, 1000.0f },
    };
    for (const auto& c : cases)
    {
        for (const char* id : { "openLowCut", "snareLowCut", "closedLowCut" })
            set (id, c.low);
        for (const char* id : { "openHighCut", "snareHighCut", "closedHighCut" })
            set (id, c.high);
        // A fresh struct each case, so a field readSectionSounds did not write would show its
        // default and fail.
        GeneratorSettings s;
        table.readSectionSounds (s);
        EXPECT_EQ (s.openLowCut, c.lowOut);
        EXPECT_EQ (s.snareLowCut, c.lowOut);
        EXPECT_EQ (s.closedLowCut, c.lowOut);
        EXPECT_EQ (s.openHighCut, c.highOut);
        EXPECT_EQ (s.snareHighCut, c.highOut);
        EXPECT_EQ (s.closedHighCut, c.highOut);
    }

    set ("openPitch", -3.5f);
    set ("snarePitch", 12.0f);
    set ("closedPitch", 0.1f);
    set ("openFollowsPitch", 0.0f);
    set ("snareFollowsPitch", 1.0f);
    GeneratorSettings s;
    table.readSectionSounds (s);
    EXPECT_EQ (s.openPitch, -3.5f);
    EXPECT_EQ (s.snarePitch, 12.0f);
    EXPECT_EQ (s.closedPitch, 0.1f);
    EXPECT_FALSE (s.openFollowsPitch);
    EXPECT_TRUE (s.snareFollowsPitch);
}

TEST_F (ParameterTableTest, GeneratorSettingsCarryTheSnareFillFields)
{
    set ("style", 5.0f);
    set ("density", 0.3f);
    set ("snareFills", 0.0f);
    set ("snareFillWeight", 0.8f);
    set ("snareFillRatchets", 1.0f);
    set ("fillRatchetWeight", 0.2f);
    set ("snareGlitches", 0.9f);
    // A default SampleInputs is enough here; style 5.0 reads as the integer 5, and switches at 0.9
    // and 1 read on.
    const GeneratorSettings s = table.readGeneratorSettings (SampleInputs{});
    EXPECT_EQ (s.style, 5);
    EXPECT_EQ (s.density, 0.3f);
    EXPECT_FALSE (s.snareFills);
    EXPECT_EQ (s.snareFillWeight, 0.8f);
    EXPECT_TRUE (s.snareFillRatchets);
    EXPECT_EQ (s.fillRatchetWeight, 0.2f);
    EXPECT_TRUE (s.snareGlitches);
}
TEST_F (ParameterTableTest, BlockFieldsFollowTheirParameters)
{
    struct Kind
    {
        const char* curve;
        const char* gate;
        const char* gateNext;
        const char* level;
    };
    // Indexed 0 closed, 1 open, 2 snare, the order of the decayCurve, gate, gateNext and level
    // arrays.
    const Kind kinds[3] = {
        { "closedDecayCurve", "closedGate", "closedGateNext", "closedLevel" },
        { "openDecayCurve", "openGate", "openGateNext", "openLevel" },
        { "snareDecayCurve", "snareGate", "snareGateNext", "snareLevel" },
    };
    const float curves[3] = { 0.1f, 0.5f, 0.9f };
    const float gates[3] = { 1.0f, 0.5f, 0.0f };
    const float gatesNext[3] = { 0.0f, 0.6f, 1.0f };
    // -60 dB lies below the -59.9 border and must read 0 gain.
    const float levels[3] = { -6.0f, -60.0f, 3.0f };
    for (int k = 0; k < 3; ++k)
    {
        set (kinds[k].curve, curves[k]);
        set (kinds[k].gate, gates[k]);
        set (kinds[k].gateNext, gatesNext[k]);
        set (kinds[k].level, levels[k]);
    }
    set ("voiceMode", 1.0f);
    // At 0.2 snareFills reads off, and openLowCut at 20 reads 0, the same off value
    // readSectionSounds gives.
    set ("snareFills", 0.2f);
    set ("snareFillWeight", 0.7f);
    set ("mixPan", 0.4f);
    set ("pitch", -7.25f);
    set ("openLowCut", 20.0f);
    set ("snareHighCut", 5000.0f);
    set ("openFollowsPitch", 0.0f);

    // The pattern-driven fields must stay as the caller made them.
    GeneratorSettings s;
    // Sentinel values: readBlockFields must leave density and style as the caller set them.
    s.density = 0.123f;
    s.style = 9;
    table.readBlockFields (s);

    EXPECT_TRUE (s.voiceMode);
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE (kinds[k].curve);
        EXPECT_EQ (s.decayCurve[k], curves[k]);
        EXPECT_EQ (s.gate[k], gates[k] > 0.5f);
        EXPECT_EQ (s.gateNext[k], gatesNext[k] > 0.5f);
        const double gain = levels[k] <= -59.9f ? 0.0 : std::pow (10.0, levels[k] / 20.0);
        EXPECT_NEAR (s.level[k], gain, gain * 1e-5);
    }
    EXPECT_FALSE (s.snareFills);
    EXPECT_EQ (s.snareFillWeight, 0.7f);
    EXPECT_EQ (s.panSpread, 0.4f);
    EXPECT_EQ (s.pitch, -7.25f);
    EXPECT_EQ (s.openLowCut, 0.0f);
    EXPECT_EQ (s.snareHighCut, 5000.0f);
    EXPECT_FALSE (s.openFollowsPitch);
    EXPECT_EQ (s.density, 0.123f);
    EXPECT_EQ (s.style, 9);
}
} // namespace

TEST_F (ParameterTableTest, ValuesThatAreNotNumbersReadAsTheDefault)
{
    struct Case
    {
        const char* id;
        float plainDefault;
    };
    // Known ids with their plain defaults, as a readable check before the loop over every slot.
    const Case known[] = { { "delayMs", 250.0f },      { "density", 0.6f }, { "output", 0.0f },
                           { "limiterCeiling", -0.1f }, { "gateMode", 0.0f }, { "verbType", 1.0f },
                           { "loopEnd", 32.0f },        { "closedLevel", 0.0f } };
    // NaN and both infinities; each must read as the parameter's own default.
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    for (float value : bad)
    {
        for (const auto& c : known)
        {
            set (c.id, value);
            // The tolerance scales with the default: 1e-5 for small ones, 0.0025 for delayMs at
            // 250.
            EXPECT_NEAR (table.read (tw::core::parameterTableSlotOf (c.id)), c.plainDefault,
                         1e-5f * std::max (1.0f, std::abs (c.plainDefault)))
                << c.id << " " << value;
        }

        // Every slot: a finite value, the one the parameter itself calls its default.
        for (int slot = 0; slot < ParameterTable::numSlots; ++slot)
        {
            const char* id = tw::core::getParameterTableSlotId (slot);
            // Bad values stay written as the loop moves on, so by the end every slot holds one at
            // once.
            set (id, value);
            auto* parameter = tree->getParameter (id);
            // The expected value is the parameter's default converted from its normalised form,
            // the same path the tree uses.
            EXPECT_EQ (table.read (slot), parameter->convertFrom0to1 (parameter->getDefaultValue())) << id;
        }
        // With every slot non-finite, the derived delay time must still come out finite.
        EXPECT_TRUE (std::isfinite (table.readDelaySettings().timeMs));
    }
}
