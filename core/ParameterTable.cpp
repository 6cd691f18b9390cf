/*
 * Gives the audio code lock-free reads of parameter values by slot number. bind caches each slot's
 * raw atomic value pointer and its default in real units, and read loads them with relaxed
 * ordering. Slot numbers come from parameter ids at compile time, and static_asserts check the
 * contiguous runs that the EQ band and per-kind loops index into. The read* methods gather slots
 * into settings structs for the EQ, reverb, delay, smoother and generator. Until bind has run,
 * every slot reads 0 and every switch reads off.
 */
#include "core/ParameterTable.h"

#include "core/ParameterBorders.h"

#include <cmath>

namespace
{
using tw::core::highCutOrOff;
using tw::core::isSwitchOn;
using tw::core::levelToGain;
using tw::core::lowCutOrOff;
using tw::core::parameterTableSlotOf;

// Slots are found at compile time so that a misspelt id fails the build.
#define TW_SLOT(name, id)                                                                                              \
    constexpr int name = parameterTableSlotOf (id);                                                                    \
    static_assert (name >= 0, "unknown parameter id " id);

// Each entry expands to a constexpr slot and its static_assert; the macro supplies the semicolons.
TW_SLOT (eqOnSlot, "eqOn")
TW_SLOT (lowCutOnSlot, "lowCutOn")
TW_SLOT (lowCutSlot, "lowCut")
TW_SLOT (lowCutSlopeSlot, "lowCutSlope")
TW_SLOT (lowCutQSlot, "lowCutQ")
TW_SLOT (lowShelfOnSlot, "lowShelfOn")
TW_SLOT (midOnSlot, "midOn")
TW_SLOT (highShelfOnSlot, "highShelfOn")
TW_SLOT (highCutOnSlot, "highCutOn")
TW_SLOT (highCutSlot, "highCut")
TW_SLOT (highCutSlopeSlot, "highCutSlope")
TW_SLOT (highCutQSlot, "highCutQ")
TW_SLOT (bell2OnSlot, "bell2On")
TW_SLOT (compUpSlot, "compUp")
TW_SLOT (compDownSlot, "compDown")
TW_SLOT (widthSlot, "width")
TW_SLOT (clipOnSlot, "clipOn")
TW_SLOT (clipDriveSlot, "clipDrive")
TW_SLOT (clipCurveSlot, "clipCurve")
TW_SLOT (clipOutSlot, "clipOut")
TW_SLOT (clipAutoSlot, "clipAuto")
TW_SLOT (clipHqSlot, "clipHq")

TW_SLOT (verbTypeSlot, "verbType")
TW_SLOT (verbSizeSlot, "verbSize")
TW_SLOT (verbDecaySlot, "verbDecay")
TW_SLOT (verbToneSlot, "verbTone")
TW_SLOT (verbMixSlot, "verbMix")
TW_SLOT (verbDuckSlot, "verbDuck")
TW_SLOT (verbPredelaySlot, "verbPredelay")
TW_SLOT (verbDiffusionSlot, "verbDiffusion")
TW_SLOT (verbModSlot, "verbMod")
TW_SLOT (verbLowCutSlot, "verbLowCut")
TW_SLOT (verbHighCutSlot, "verbHighCut")
TW_SLOT (verbWidthSlot, "verbWidth")
TW_SLOT (verbDuckDepthSlot, "verbDuckDepth")
TW_SLOT (verbDuckReleaseSlot, "verbDuckRelease")

TW_SLOT (delaySyncSlot, "delaySync")
TW_SLOT (delayNoteSlot, "delayNote")
TW_SLOT (delayMsSlot, "delayMs")
TW_SLOT (delayFeedbackSlot, "delayFeedback")
TW_SLOT (delayToneSlot, "delayTone")
TW_SLOT (delaySatSlot, "delaySat")
TW_SLOT (delayWowSlot, "delayWow")
TW_SLOT (delayMixSlot, "delayMix")
TW_SLOT (delayPingPongSlot, "delayPingPong")
TW_SLOT (delayDuckSlot, "delayDuck")
TW_SLOT (delayLowCutSlot, "delayLowCut")
TW_SLOT (delayFlutterSlot, "delayFlutter")
TW_SLOT (delayWidthSlot, "delayWidth")
TW_SLOT (delayHighCutSlot, "delayHighCut")
TW_SLOT (delayDuckDepthSlot, "delayDuckDepth")
TW_SLOT (delayDuckReleaseSlot, "delayDuckRelease")

TW_SLOT (hfSmoothSlot, "hfSmooth")
TW_SLOT (smoothBandSlot, "smoothBand")
TW_SLOT (smoothAttackSlot, "smoothAttack")
TW_SLOT (smoothResonanceSlot, "smoothResonance")

TW_SLOT (gritSlot, "grit")
TW_SLOT (rushSlot, "rush")
TW_SLOT (smearSlot, "smear")
TW_SLOT (gritOnSlot, "gritOn")
TW_SLOT (smearOnSlot, "smearOn")
TW_SLOT (verbOnSlot, "verbOn")
TW_SLOT (dynamicsOnSlot, "dynamicsOn")
TW_SLOT (widthOnSlot, "widthOn")
TW_SLOT (delayOnSlot, "delayOn")

TW_SLOT (recallQuantizeSlot, "recallQuantize")
TW_SLOT (closedLevelSlot, "closedLevel")
TW_SLOT (openLevelSlot, "openLevel")
TW_SLOT (snareLevelSlot, "snareLevel")
TW_SLOT (openPitchSlot, "openPitch")
TW_SLOT (openLowCutSlot, "openLowCut")
TW_SLOT (openHighCutSlot, "openHighCut")
TW_SLOT (snarePitchSlot, "snarePitch")
TW_SLOT (snareLowCutSlot, "snareLowCut")
TW_SLOT (snareHighCutSlot, "snareHighCut")
TW_SLOT (closedPitchSlot, "closedPitch")
TW_SLOT (closedLowCutSlot, "closedLowCut")
TW_SLOT (closedHighCutSlot, "closedHighCut")
TW_SLOT (openFollowsPitchSlot, "openFollowsPitch")
TW_SLOT (snareFollowsPitchSlot, "snareFollowsPitch")

TW_SLOT (snareFillsSlot, "snareFills")
TW_SLOT (snareFillWeightSlot, "snareFillWeight")
TW_SLOT (snareFillRatchetsSlot, "snareFillRatchets")
TW_SLOT (fillRatchetWeightSlot, "fillRatchetWeight")
TW_SLOT (snareGlitchesSlot, "snareGlitches")
TW_SLOT (voiceModeSlot, "voiceMode")
TW_SLOT (closedDecayCurveSlot, "closedDecayCurve")
TW_SLOT (closedGateSlot, "closedGate")
TW_SLOT (closedGateNextSlot, "closedGateNext")
TW_SLOT (mixPanSlot, "mixPan")
TW_SLOT (pitchSlot, "pitch")

#undef TW_SLOT

// Each band's four parameters follow one another in the id list: switch,
// frequency, gain (or slope for the cuts), Q.
constexpr int bandFrequency = 1;
constexpr int bandGain = 2;
constexpr int bandQ = 3;
// Stride between the bells, so bell k (counting from 0) starts at bell2OnSlot + k * 4.
constexpr int slotsPerBand = 4;

static_assert (parameterTableSlotOf ("lowShelfGain") == lowShelfOnSlot + bandGain,
               "band parameters must be contiguous");
static_assert (parameterTableSlotOf ("midQ") == midOnSlot + bandQ, "band parameters must be contiguous");
static_assert (parameterTableSlotOf ("highShelfFreq") == highShelfOnSlot + bandFrequency,
               "band parameters must be contiguous");
// 5 * 4 + 3 = 23 slots past bell2On, which is the last of the six bells' 24 slots.
static_assert (parameterTableSlotOf ("bell7Q") == bell2OnSlot + 5 * slotsPerBand + bandQ,
               "bell parameters must be contiguous");

// Rounded to nearest, ties to even, then clamped to 0..highest. A value that is
// not a number gives 0 rather than an undefined conversion.
int roundedIndex (float value, int highest) noexcept
{
    // With the default rounding mode, 2.5 gives 2 and 3.5 gives 4. For example, a reverb type of
    // 3.7 rounds to 4 and is then clamped to 3.
    const float rounded = std::nearbyint (value);
    // The negated test also catches NaN, because every comparison with NaN is false.
    if (!(rounded > 0.0f))
        return 0;
    if (rounded >= (float)highest)
        return highest;
    return (int)rounded;
}
} // namespace

//==============================================================================
ParameterTable::ParameterTable() noexcept = default;

// Must run before any read. It fills one pointer per slot; an id the tree lacks gives a null
// pointer from getRawParameterValue, which leaves that slot unbound.
void ParameterTable::bind (juce::AudioProcessorValueTreeState& tree)
{
    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto id = tw::core::getParameterTableSlotId (slot);
        slots[(size_t)slot] = tree.getRawParameterValue (id);
        if (auto* parameter = tree.getParameter (id))
            defaults[(size_t)slot] = parameter->convertFrom0to1 (parameter->getDefaultValue());
    }
}

bool ParameterTable::isBound (int slot) const noexcept
{
    // The range check makes any out-of-range slot number read as unbound rather than index past
    // the array.
    return slot >= 0 && slot < numSlots && slots[(size_t)slot] != nullptr;
}

float ParameterTable::read (int slot) const noexcept
{
    // An unbound slot reads as 0 (a switch reads off) rather than crashing the
    // audio thread; every id of the table exists in the layout.
    const auto* value = isBound (slot) ? slots[(size_t)slot] : nullptr;
    if (value == nullptr)
        return 0.0f;
    // A host may send a value that is not a number; every engine behind the
    // table takes the parameter's default instead.
    const float v = value->load (std::memory_order_relaxed);
    // isfinite also rejects infinities, not just NaN.
    return std::isfinite (v) ? v : defaults[(size_t)slot];
}

bool ParameterTable::on (int slot) const noexcept
{
    return isSwitchOn (read (slot));
}

//==============================================================================
PatternValues ParameterTable::readPatternValues() const noexcept
{
    // Relies on slots 0 to count-1 being the pattern values, in PatternValues order.
    PatternValues values;
    for (int i = 0; i < PatternValues::count; ++i)
        values[i] = read (i);
    return values;
}

EqSettings ParameterTable::readEqSettings() const noexcept
{
    EqSettings eq;
    eq.eqOn = on (eqOnSlot);

    // The cuts have no gain, so gain is forced to 0 and the stored slope choice is turned into a
    // slope by cutSlopeForChoice.
    auto readCut = [this] (EqBand& band, int onSlot, int freqSlot, int slopeSlot, int qSlot)
    {
        band.on = on (onSlot);
        band.freq = read (freqSlot);
        band.gain = 0.0f;
        band.q = read (qSlot);
        band.slope = tw::dsp::cutSlopeForChoice (read (slopeSlot));
    };

    // Needs only the switch slot, since frequency, gain and Q follow it. The slope is fixed at 12
    // for every gain band.
    auto readGainBand = [this] (EqBand& band, int onSlot)
    {
        band.on = on (onSlot);
        band.freq = read (onSlot + bandFrequency);
        band.gain = read (onSlot + bandGain);
        band.q = read (onSlot + bandQ);
        band.slope = 12;
    };

    readCut (eq.bands[EqSettings::lowCutBand], lowCutOnSlot, lowCutSlot, lowCutSlopeSlot, lowCutQSlot);
    readGainBand (eq.bands[EqSettings::lowShelfBand], lowShelfOnSlot);
    readGainBand (eq.bands[EqSettings::midBand], midOnSlot);
    readGainBand (eq.bands[EqSettings::highShelfBand], highShelfOnSlot);
    readCut (eq.bands[EqSettings::highCutBand], highCutOnSlot, highCutSlot, highCutSlopeSlot, highCutQSlot);

    // Bell 0 reads from bell2OnSlot, and each later bell starts four slots further on.
    for (int bell = 0; bell < EqSettings::numBells; ++bell)
        readGainBand (eq.bands[(size_t)(EqSettings::firstBellBand + bell)], bell2OnSlot + bell * slotsPerBand);

    eq.compUp = read (compUpSlot);
    eq.compDown = read (compDownSlot);
    eq.width = read (widthSlot);
    eq.clipOn = on (clipOnSlot);
    eq.clipDrive = read (clipDriveSlot);
    eq.clipCurve = read (clipCurveSlot);
    eq.clipOut = read (clipOutSlot);
    eq.clipAuto = on (clipAutoSlot);
    // An unbound clipHq slot reads as off, like every unbound switch.
    eq.clipHq = on (clipHqSlot); // an unbound slot reads off
    return eq;
}

ReverbSettings ParameterTable::readReverbSettings() const noexcept
{
    ReverbSettings r;
    // The choice index is rounded and clamped to 0..3, the four reverb types.
    r.type = roundedIndex (read (verbTypeSlot), 3);
    r.size = read (verbSizeSlot);
    r.decay = read (verbDecaySlot);
    r.tone = read (verbToneSlot);
    r.mix = read (verbMixSlot);
    r.duck = on (verbDuckSlot);
    r.predelay = read (verbPredelaySlot);
    r.diffusion = read (verbDiffusionSlot);
    r.mod = read (verbModSlot);
    r.lowCut = read (verbLowCutSlot);
    r.highCut = read (verbHighCutSlot);
    r.width = read (verbWidthSlot);
    r.duckDepth = read (verbDuckDepthSlot);
    r.duckRelease = read (verbDuckReleaseSlot);
    return r;
}

DelaySettings ParameterTable::readDelaySettings() const noexcept
{
    DelaySettings d;
    d.sync = on (delaySyncSlot);
    d.note = juce::roundToInt (read (delayNoteSlot)); // ties to even; the echo clamps it
    d.timeMs = read (delayMsSlot);
    d.feedback = read (delayFeedbackSlot);
    d.tone = read (delayToneSlot);
    d.saturation = read (delaySatSlot);
    d.wow = read (delayWowSlot);
    d.spread = 0.0f; // no parameter: both channels keep the same time
    d.mix = read (delayMixSlot);
    d.pingPong = on (delayPingPongSlot);
    d.duck = on (delayDuckSlot);
    d.lowCut = read (delayLowCutSlot);
    d.flutter = read (delayFlutterSlot);
    d.width = read (delayWidthSlot);
    d.highCut = read (delayHighCutSlot);
    d.duckDepth = read (delayDuckDepthSlot);
    d.duckRelease = read (delayDuckReleaseSlot);
    return d;
}

int ParameterTable::readSmootherFlags() const noexcept
{
    // Bit 1 is the dynamic high band, bit 2 the softer attacks and bit 4 the resonances. The
    // resonance bit needs hfSmooth above 0, while the other two do not look at it.
    int flags = 0;
    if (on (smoothBandSlot))
        flags |= 1;
    if (on (smoothAttackSlot))
        flags |= 2;
    if (on (smoothResonanceSlot) && read (hfSmoothSlot) > 0.0f)
        flags |= 4;
    return flags;
}

float ParameterTable::readGritAmount() const noexcept
{
    // Clamped so that a host value outside 0..1 cannot reach the grit stage.
    return juce::jlimit (0.0f, 1.0f, read (gritSlot));
}

float ParameterTable::readSmearAmount() const noexcept
{
    // Half of the clamped rush is added to smear. For example, rush 0.6 and smear 0.5 give 0.8,
    // while rush 1 and smear 0.8 give 1.3, clamped to 1.
    const float rush = juce::jlimit (0.0f, 1.0f, read (rushSlot));
    return juce::jlimit (0.0f, 1.0f, rush * 0.5f + read (smearSlot));
}

bool ParameterTable::isFxOn (int unit) const noexcept
{
    // The unit numbers map in order: 0 grit, 1 smear, 2 reverb, 3 EQ, 4 dynamics, 5 width, 6
    // clipper, 7 delay.
    static constexpr int switches[8] = { gritOnSlot,     smearOnSlot, verbOnSlot, eqOnSlot,
                                         dynamicsOnSlot, widthOnSlot, clipOnSlot, delayOnSlot };
    // A unit number outside 0..7 counts as on.
    if (unit < 0 || unit > 7)
        return true;
    return on (switches[unit]);
}

int ParameterTable::recallQuantizeBars() const noexcept
{
    // Truncated, not rounded: the choice index as the host stores it.
    const float truncated = std::trunc (read (recallQuantizeSlot));
    // Catches negative values and NaN. The result is then capped at 2, so 1.9 gives 1 and 2.4
    // gives 2.
    if (!(truncated > 0.0f))
        return 0;
    return truncated >= 2.0f ? 2 : (int)truncated;
}

ParameterTable::SectionLevels ParameterTable::readSectionLevels() const noexcept
{
    // Returned in closed, open, snare order; readBlockFields copies the levels by kind in that
    // order.
    return { levelToGain (read (closedLevelSlot)), levelToGain (read (openLevelSlot)),
             levelToGain (read (snareLevelSlot)) };
}

void ParameterTable::readSectionSounds (GeneratorSettings& settings) const noexcept
{
    settings.openPitch = read (openPitchSlot);
    // Each cut goes through lowCutOrOff or highCutOrOff before it reaches the settings, while
    // pitch is copied unchanged.
    settings.openLowCut = lowCutOrOff (read (openLowCutSlot));
    settings.openHighCut = highCutOrOff (read (openHighCutSlot));
    settings.closedPitch = read (closedPitchSlot);
    settings.closedLowCut = lowCutOrOff (read (closedLowCutSlot));
    settings.closedHighCut = highCutOrOff (read (closedHighCutSlot));
    settings.snarePitch = read (snarePitchSlot);
    settings.snareLowCut = lowCutOrOff (read (snareLowCutSlot));
    settings.snareHighCut = highCutOrOff (read (snareHighCutSlot));
    settings.openFollowsPitch = on (openFollowsPitchSlot);
    settings.snareFollowsPitch = on (snareFollowsPitchSlot);
}

void ParameterTable::readSnareFillFields (GeneratorSettings& settings) const noexcept
{
    // Shared by readGeneratorSettings and readBlockFields, so both paths fill the snare-fill
    // fields the same way.
    settings.snareFills = on (snareFillsSlot);
    settings.snareFillWeight = read (snareFillWeightSlot);
    settings.snareFillRatchets = on (snareFillRatchetsSlot);
    settings.fillRatchetWeight = read (fillRatchetWeightSlot);
    settings.snareGlitches = on (snareGlitchesSlot);
}

GeneratorSettings ParameterTable::readGeneratorSettings (const SampleInputs& inputs) const noexcept
{
    // Reads the pattern values itself, unlike readBlockSettings, which takes them from the caller.
    GeneratorSettings settings = tw::core::makeGeneratorSettings (readPatternValues(), inputs);
    readSnareFillFields (settings);
    return settings;
}

void ParameterTable::readBlockFields (GeneratorSettings& settings) const noexcept
{
    // The curve, gate and gate-to-next ids run closed, open, snare in the slot
    // list, which is the order of the settings' per-kind arrays.
    static_assert (parameterTableSlotOf ("snareDecayCurve") == closedDecayCurveSlot + GeneratorSettings::snareKind);
    static_assert (parameterTableSlotOf ("snareGate") == closedGateSlot + GeneratorSettings::snareKind);
    static_assert (parameterTableSlotOf ("openGateNext") == closedGateNextSlot + GeneratorSettings::openKind);

    // The two-choice voice mode index goes through the same switch test as a bool.
    settings.voiceMode = on (voiceModeSlot);
    // The per-kind arrays are indexed with the closed slot plus the kind, which the static_asserts
    // above check.
    for (int kind = 0; kind < GeneratorSettings::numKinds; ++kind)
    {
        settings.decayCurve[kind] = read (closedDecayCurveSlot + kind);
        settings.gate[kind] = on (closedGateSlot + kind);
        settings.gateNext[kind] = on (closedGateNextSlot + kind);
    }

    readSnareFillFields (settings);

    // Levels are converted to gains once and then copied by kind.
    const SectionLevels levels = readSectionLevels();
    for (int kind = 0; kind < GeneratorSettings::numKinds; ++kind)
        settings.level[kind] = levels[(size_t)kind];

    readSectionSounds (settings);
    settings.panSpread = read (mixPanSlot);
    settings.pitch = read (pitchSlot);
}

// Takes pattern values already read by the caller, then overlays the block fields on the settings
// built from them.
GeneratorSettings ParameterTable::readBlockSettings (const PatternValues& values,
                                                     const SampleInputs& inputs) const noexcept
{
    GeneratorSettings settings = tw::core::makeGeneratorSettings (values, inputs);
    readBlockFields (settings);
    return settings;
}
