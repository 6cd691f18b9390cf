#pragma once

#include "pattern/PatternValues.h"

#include <cstdint>

// The flat per-block snapshot of everything the step generator and the
// pattern player read besides the Pattern: the 38 pattern parameters in the
// units the engine uses, the sample-choice tables of the current sample map,
// the captured groove, the fill seed and start, and the per-kind voice
// settings. It owns nothing; its pointers refer to records that outlive it.

struct SamplePick;
struct SamplePlay;
struct CaptureSteps;

/** The block's sample inputs, taken from the sample map the block plays. */
struct SampleInputs
{
    std::int32_t sampleCount = 0;
    const SamplePick* picks = nullptr;
    const SamplePlay* plays = nullptr;
    std::int32_t pedal = -1;       // pedal sample index
    std::int32_t mainOpen = -1;
    std::int32_t firstSnare = -1;
    const std::int32_t* snares = nullptr;
    std::int32_t snareCount = 0;
};

struct GeneratorSettings
{
    static constexpr int maxSnares = 8;
    enum Kind
    {
        closedKind = 0,
        openKind = 1,
        snareKind = 2,
        numKinds = 3
    };

    std::int32_t style = 1;               // 0..13; 0 "Any" plays the pattern's rolled style
    float density = 0.6f;
    float groove = 0.5f;
    float decayMs = 45.0f;                // closed-hat decay
    float spread = 0.35f;                 // decay variation amount
    float glitch = 0.0f;                  // glitch amount
    std::int32_t glitchKinds = 3;         // bit 0 stutter, 1 pitch, 2 reverse, 3 crush
    std::int32_t sampleCount = 0;         // pool samples (size of picks and plays)
    const SamplePick* picks = nullptr;
    const CaptureSteps* capture = nullptr;
    float captureAmount = 0.0f;
    float fillAmount = 0.5f;
    float fillRatchetWeight = 0.5f;
    std::uint32_t fillSeed = 0;           // non-zero: fill steps re-roll their genes from it
    std::int32_t fillStart = 24;          // first step of the fill zone
    float offbeatOpen = 0.0f;
    float opens = 0.5f;
    float openDecayMs = 160.0f;
    std::int32_t mainOpen = -1;
    double swing = 54.0;                  // percent
    bool autoMutate = false;
    float mutate = 0.25f;
    std::int32_t mutateEveryBars = 2;
    float anchor = 0.0f;
    std::int32_t fillEveryBars = 0;       // 0 = no phrase fills
    bool rateMode = false;                // glitch rate from a note instead of the tempo
    double rateBeats = 0.0625;
    double rateHz = 220.0;
    bool glitchStereo = false;
    float snare = 0.0f;
    float snareDecayMs = 220.0f;
    bool voiceMode = false;               // mono hats
    float decayCurve[numKinds] { 0.0f, 0.0f, 0.0f };
    bool gate[numKinds] { false, false, false };
    bool gateNext[numKinds] { false, false, false };
    float gateAmount[numKinds] { 0.5f, 0.5f, 0.5f };
    bool snareFills = true;
    float snareFillWeight = 0.5f;
    bool snareFillRatchets = false;
    bool snareGlitches = false;
    std::int32_t firstSnare = -1;
    std::int32_t snares[maxSnares] { -1, -1, -1, -1, -1, -1, -1, -1 };
    std::int32_t snareCount = 0;
    float level[numKinds] { 1.0f, 1.0f, 1.0f }; // linear gain of closed, open, snare voices
    float openPitch = 0.0f, openLowCut = 0.0f, openHighCut = 0.0f;
    float closedPitch = 0.0f, closedLowCut = 0.0f, closedHighCut = 0.0f;
    float snarePitch = 0.0f, snareLowCut = 0.0f, snareHighCut = 0.0f;
    bool openFollowsPitch = true;
    bool snareFollowsPitch = false;
    const SamplePlay* plays = nullptr;
    float drift = 0.0f;
    float pedal = 0.0f;                   // pedal-hat level
    std::int32_t pedalSample = -1;
    float panSpread = 0.0f;
    float pitch = 0.0f;                   // global pitch in semitones
    float bite = 0.0f;                    // -1..1
    std::int32_t loopStart = 0;
    std::int32_t loopEnd = 32;            // one past the last step of the loop
    float pumpDepth = 0.0f;
    float noise = 0.0f;
    float choke = 1.0f;
};

namespace tw::core
{
/** The engine's settings from the 38 pattern parameters and the block's
    sample inputs. A value that is not a finite number counts as missing and
    leaves its field at the default. */
GeneratorSettings makeGeneratorSettings (const PatternValues& values, const SampleInputs& inputs) noexcept;

/** The glitch period in beats of "rateTempo" choice `index` (clamped 0..5). */
double rateTempoBeats (int index) noexcept;

/** The first step of a fill: 8 steps before the loop's end, but not before
    its start, when a loop is set (start above 0 or end below 32); else 24. */
int fillStartForLoop (int loopStart, int loopEnd) noexcept;
} // namespace tw::core
