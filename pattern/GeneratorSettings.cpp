/*
 * Turns the raw pattern parameter values into the engine's GeneratorSettings. A finite value
 * overwrites its field's default and a missing one keeps it. Switches count as on above 0.5, and
 * choice parameters are truncated and clamped into their lookup tables. Loop bounds are rounded
 * half to even. The sample tables are passed on as pointers, but the snare list is copied, up to
 * maxSnares entries.
 */
#include "pattern/GeneratorSettings.h"

#include "common/ParameterRanges.h"

#include <algorithm>
#include <cmath>

namespace tw::core
{
namespace
{
bool isSet (float value) noexcept
{
    return std::isfinite (value);
}

/** Copies a finite value into `field`; a missing one leaves the default. */
void take (float& field, float value) noexcept
{
    if (isSet (value))
        field = value;
}

bool switchOn (float value) noexcept
{
    return value > 0.5f; // NaN compares false: a missing switch is off
}

/** Nearest integer with ties to even, as the parameters' own rounding does. */
double roundHalfEven (double x) noexcept
{
    // When x lies exactly halfway, doubling the rounded half picks the even neighbour: 2.5 gives
    // 2, 3.5 gives 4 and -2.5 gives -2.
    const double r = std::round (x); // ties away from zero
    if (std::abs (x - std::trunc (x)) == 0.5)
        return 2.0 * std::round (x * 0.5);
    return r;
}

/** Truncates towards zero and clamps; only called with finite values. */
int truncClamped (float value, int low, int high) noexcept
{
    // For example 3.9 gives 3, and -0.5 truncates to 0, which the clamp keeps.
    const double t = std::trunc (static_cast<double> (value));
    return static_cast<int> (std::clamp (t, static_cast<double> (low), static_cast<double> (high)));
}
} // namespace

double rateTempoBeats (int index) noexcept
{
    static constexpr double beats[] = { 1.0 / 6.0, 1.0 / 8.0, 1.0 / 12.0, 1.0 / 16.0, 1.0 / 24.0, 1.0 / 32.0 };
    return beats[std::clamp (index, 0, 5)];
}

int fillStartForLoop (int loopStart, int loopEnd) noexcept
{
    const bool loopSet = loopStart > 0 || loopEnd < 32;
    // With no loop set this gives 24; a loop of 4..16 gives max(4, 8) = 8, and a loop of 10..14
    // gives max(10, 6) = 10.
    return loopSet ? std::max (loopStart, loopEnd - 8) : 24;
}

GeneratorSettings makeGeneratorSettings (const PatternValues& v, const SampleInputs& inputs) noexcept
{
    GeneratorSettings s;

    if (isSet (v[pvStyle]))
        s.style = truncClamped (v[pvStyle], 0, 13);

    take (s.density, v[pvDensity]);
    take (s.groove, v[pvGroove]);
    take (s.decayMs, v[pvDecay]);
    take (s.spread, v[pvSpread]);
    take (s.glitch, v[pvGlitch]);

    // Stutter, pitch, reverse and crush take bits 0 to 3. This is always assigned, so with every
    // switch missing the result is 0, not the field's default of 3.
    s.glitchKinds = (switchOn (v[pvGlitchStutter]) ? 1 : 0)
                  | (switchOn (v[pvGlitchPitch]) ? 2 : 0)
                  | (switchOn (v[pvGlitchReverse]) ? 4 : 0)
                  | (switchOn (v[pvGlitchCrush]) ? 8 : 0);

    // A negative count becomes 0.
    s.sampleCount = std::max (0, inputs.sampleCount);
    s.picks = inputs.picks;
    s.plays = inputs.plays;
    s.pedalSample = inputs.pedal;
    s.mainOpen = inputs.mainOpen;
    s.firstSnare = inputs.firstSnare;
    s.snareCount = 0;
    // A null list leaves snareCount at 0; otherwise at most maxSnares entries are taken, even if
    // the map reports more.
    if (inputs.snares != nullptr)
        while (s.snareCount < inputs.snareCount && s.snareCount < GeneratorSettings::maxSnares)
        {
            s.snares[s.snareCount] = inputs.snares[s.snareCount];
            ++s.snareCount;
        }

    take (s.snare, v[pvSnare]);
    take (s.snareDecayMs, v[pvSnareDecay]);

    // The gate's share is the decay knob's position, on the very ranges the
    // parameters use.
    if (isSet (v[pvDecay]))
        s.gateAmount[GeneratorSettings::closedKind] = normalisedIn (decayRange(), v[pvDecay]);
    if (isSet (v[pvOpenDecay]))
        s.gateAmount[GeneratorSettings::openKind] = normalisedIn (openDecayRange(), v[pvOpenDecay]);
    if (isSet (v[pvSnareDecay]))
        s.gateAmount[GeneratorSettings::snareKind] = normalisedIn (snareDecayRange(), v[pvSnareDecay]);

    take (s.drift, v[pvDrift]);
    take (s.pedal, v[pvPedal]);
    take (s.captureAmount, v[pvCapture]);
    take (s.offbeatOpen, v[pvOffbeatOpen]);
    take (s.opens, v[pvOpens]);
    take (s.openDecayMs, v[pvOpenDecay]);

    // "rush" pushes the feel forward: a harder bite and more pump together.
    const float rush = isSet (v[pvRush]) ? std::clamp (v[pvRush], 0.0f, 1.0f) : 0.0f;
    const float bite = isSet (v[pvBite]) ? v[pvBite] : s.bite;
    const float pump = isSet (v[pvPump]) ? v[pvPump] : s.pumpDepth;
    s.bite = std::clamp (bite - 0.6f * rush, -1.0f, 1.0f);
    s.pumpDepth = std::clamp (0.6f * rush + pump, 0.0f, 1.0f);

    take (s.noise, v[pvNoise]);
    take (s.choke, v[pvChoke]);
    take (s.fillAmount, v[pvFillAmount]);

    if (isSet (v[pvLoopStart]))
        s.loopStart = static_cast<int> (std::clamp (roundHalfEven (v[pvLoopStart]), 0.0, 31.0));
    double end = isSet (v[pvLoopEnd]) ? roundHalfEven (v[pvLoopEnd]) : static_cast<double> (s.loopEnd);
    // The end is clamped to at least start + 1, so the loop never comes out empty: with a start of
    // 10, an end of 4 becomes 11.
    s.loopEnd = static_cast<int> (std::clamp (end, static_cast<double> (s.loopStart + 1), 32.0));

    if (isSet (v[pvSwing]))
        s.swing = static_cast<double> (v[pvSwing]);
    s.autoMutate = switchOn (v[pvAutoMutate]);
    take (s.mutate, v[pvMutate]);
    take (s.anchor, v[pvAnchor]);

    static constexpr int mutateBars[] = { 2, 4, 6, 8 };
    // Index 0..3 maps to 2, 4, 6 or 8 bars; for fills, index 0 turns phrase fills off.
    if (isSet (v[pvMutateEvery]))
        s.mutateEveryBars = mutateBars[truncClamped (v[pvMutateEvery], 0, 3)];

    static constexpr int fillBars[] = { 0, 2, 4, 6, 8 };
    if (isSet (v[pvFillEvery]))
        s.fillEveryBars = fillBars[truncClamped (v[pvFillEvery], 0, 4)];

    s.rateMode = switchOn (v[pvRateMode]);

    if (isSet (v[pvRateTempo]))
        s.rateBeats = rateTempoBeats (truncClamped (v[pvRateTempo], 0, 5));

    if (isSet (v[pvRateNote]))
    {
        const int note = truncClamped (v[pvRateNote], 24, 96);
        // Equal temperament from MIDI note 69 at 440 Hz: note 57 gives 220 Hz, and the clamp keeps
        // the result between about 32.7 Hz (note 24) and 2093 Hz (note 96).
        s.rateHz = 440.0 * std::pow (2.0, (note - 69) / 12.0);
    }

    s.glitchStereo = switchOn (v[pvGlitchStereo]);
    return s;
}
} // namespace tw::core
