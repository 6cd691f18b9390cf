#pragma once

// The 38 pattern parameters as plain floats (the values the host automates,
// in the parameters' own units; choices and switches as their index or 0/1).
// This is what memory slots, pattern files and factory patterns carry, and
// what the generator settings are made from. The order is fixed: slots,
// files and the parameter table all index it by position.

namespace tw::core
{
/** Positions of the pattern parameters inside PatternValues. */
enum PatternValueIndex : int
{
    pvStyle = 0,
    pvDensity,
    pvGroove,
    pvSwing,
    pvDecay,
    pvSpread,
    pvAutoMutate,
    pvMutate,
    pvMutateEvery,
    pvAnchor,
    pvFillEvery,
    pvGlitch,
    pvGlitchStutter,
    pvGlitchPitch,
    pvGlitchReverse,
    pvGlitchCrush,
    pvGlitchStereo,
    pvRateMode,
    pvRateTempo,
    pvRateNote,
    pvDrift,
    pvPedal,
    pvCapture,
    pvOffbeatOpen,
    pvFillAmount,
    pvLoopStart,
    pvLoopEnd,
    pvBite,
    pvRush,
    pvPump,
    pvSmear,
    pvNoise,
    pvChoke,
    pvGrit,
    pvOpens,
    pvOpenDecay,
    pvSnare,
    pvSnareDecay,
    numPatternValues
};

/** The parameter ids, in PatternValues order. */
inline constexpr const char* patternValueIds[numPatternValues] = {
    "style",        "density",     "groove",       "swing",      "decay",         "spread",
    "autoMutate",   "mutate",      "mutateEvery",  "anchor",     "fillEvery",     "glitch",
    "glitchStutter", "glitchPitch", "glitchReverse", "glitchCrush", "glitchStereo", "rateMode",
    "rateTempo",    "rateNote",    "drift",        "pedal",      "capture",       "offbeatOpen",
    "fillAmount",   "loopStart",   "loopEnd",      "bite",       "rush",          "pump",
    "smear",        "noise",       "choke",        "grit",       "opens",         "openDecay",
    "snare",        "snareDecay",
};

/** The id of pattern value `index`, or nullptr outside 0..37. */
inline constexpr const char* getPatternValueId (int index) noexcept
{
    return (index >= 0 && index < numPatternValues) ? patternValueIds[index] : nullptr;
}
} // namespace tw::core

/** The 38 pattern parameter values, a plain copyable array (all 0 when made). */
struct PatternValues
{
    static constexpr int count = tw::core::numPatternValues;

    float values[count] {};

    float& operator[] (int index) noexcept { return values[index]; }
    float operator[] (int index) const noexcept { return values[index]; }
};
