#pragma once

#include "pattern/PatternValues.h"

// Id lists that other code indexes by position: the effect id list (what the
// fx-chain presets and the effect pages read) and the slot order of the
// ParameterTable. Their order differs from the host's parameter order; the
// positions are part of stored files and must never be reordered.

namespace tw::core
{
inline constexpr int numEffectParameterIds = 95;

/** The effect and output-stage parameters, in their shared fixed order. */
// clang-format off
inline constexpr const char* effectParameterIds[numEffectParameterIds] = {
    "mixPan", "eqOn", "analyser",
    "lowCutOn", "lowCut", "lowCutSlope", "lowCutQ",
    "lowShelfOn", "lowShelfFreq", "lowShelfGain", "lowShelfQ",
    "midOn", "midFreq", "midGain", "midQ",
    "highShelfOn", "highShelfFreq", "highShelfGain", "highShelfQ",
    "highCutOn", "highCut", "highCutSlope", "highCutQ",
    "compUp", "compDown", "width",
    "clipOn", "clipDrive", "clipCurve", "clipOut", "clipAuto",
    "limiterOn", "limiterCeiling",
    "bell2On", "bell2Freq", "bell2Gain", "bell2Q",
    "bell3On", "bell3Freq", "bell3Gain", "bell3Q",
    "bell4On", "bell4Freq", "bell4Gain", "bell4Q",
    "bell5On", "bell5Freq", "bell5Gain", "bell5Q",
    "bell6On", "bell6Freq", "bell6Gain", "bell6Q",
    "bell7On", "bell7Freq", "bell7Gain", "bell7Q",
    "verbType", "verbSize", "verbDecay", "verbTone", "verbMix", "verbDuck",
    "delaySync", "delayNote", "delayMs", "delayFeedback", "delayTone", "delaySat", "delayWow",
    "delayPingPong", "delayDuck", "delayMix",
    "limiterMakeup",
    "gritOn", "smearOn", "verbOn", "delayOn", "dynamicsOn", "widthOn",
    "verbPredelay", "verbDiffusion", "verbMod", "verbLowCut", "verbHighCut", "verbWidth",
    "verbDuckDepth", "verbDuckRelease",
    "delayLowCut", "delayFlutter", "delayHighCut", "delayWidth", "delayDuckDepth", "delayDuckRelease",
    "hfSmooth",
};
// clang-format on

inline constexpr int numOutputAndSampleIds = 8;

/** Output, recall and sample-analysis parameters (table slots 38-45). */
inline constexpr const char* outputAndSampleIds[numOutputAndSampleIds] = {
    "output", "recallQuantize", "sequence", "autoLevel", "maxTaming", "key", "scale", "autoTune",
};

inline constexpr int numVoiceAndMidiIds = 40;

/** Voice, section, fill and MIDI parameters (table slots 141-180). */
// clang-format off
inline constexpr const char* voiceAndMidiIds[numVoiceAndMidiIds] = {
    "midiControl", "pitch", "pitchMode", "voiceMode", "emptyPool",
    "closedDecayCurve", "openDecayCurve", "snareDecayCurve",
    "closedGate", "openGate", "snareGate",
    "closedGateNext", "openGateNext", "snareGateNext",
    "snareFills", "snareFillWeight", "snareFillRatchets", "fillRatchetWeight", "snareGlitches",
    "clipHq", "editPauses", "gateMode", "noteSlots",
    "closedLevel", "openLevel", "snareLevel",
    "smoothBand", "smoothAttack", "smoothResonance",
    "openPitch", "openLowCut", "openHighCut",
    "snarePitch", "snareLowCut", "snareHighCut",
    "openFollowsPitch", "snareFollowsPitch",
    "closedPitch", "closedLowCut", "closedHighCut",
};
// clang-format on

inline constexpr int firstOutputAndSampleSlot = numPatternValues;                         // 38
inline constexpr int firstEffectSlot = firstOutputAndSampleSlot + numOutputAndSampleIds;  // 46
inline constexpr int firstVoiceAndMidiSlot = firstEffectSlot + numEffectParameterIds;     // 141
inline constexpr int numParameterTableSlots = firstVoiceAndMidiSlot + numVoiceAndMidiIds; // 181

/** The parameter id of table slot `slot`, or nullptr outside 0..180. */
inline constexpr const char* getParameterTableSlotId (int slot) noexcept
{
    if (slot < 0 || slot >= numParameterTableSlots)
        return nullptr;
    if (slot < firstOutputAndSampleSlot)
        return patternValueIds[slot];
    if (slot < firstEffectSlot)
        return outputAndSampleIds[slot - firstOutputAndSampleSlot];
    if (slot < firstVoiceAndMidiSlot)
        return effectParameterIds[slot - firstEffectSlot];
    return voiceAndMidiIds[slot - firstVoiceAndMidiSlot];
}

namespace detail
{
inline constexpr bool sameId (const char* a, const char* b) noexcept
{
    while (*a != 0 && *a == *b)
    {
        ++a;
        ++b;
    }
    return *a == *b;
}
} // namespace detail

/** The table slot of parameter `id`, or -1 when the table has none. Meant for
    compile-time constants (constexpr int s = parameterTableSlotOf ("voiceMode");
    static_assert (s >= 0)), so a misspelt id fails the build instead of
    reading the wrong parameter; it is a linear search at run time. */
inline constexpr int parameterTableSlotOf (const char* id) noexcept
{
    for (int slot = 0; slot < numParameterTableSlots; ++slot)
        if (detail::sameId (getParameterTableSlotId (slot), id))
            return slot;
    return -1;
}
} // namespace tw::core
