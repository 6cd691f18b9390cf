#pragma once

// The synthesized kit that sounds before the user has loaded any sample: six
// hi-hats and three snares made from fixed parameters and fixed seeds, so every
// instance and every run produces the same audio bit for bit.

#include <cstdint>

namespace tw::core
{
/** The kit's own sample rate. */
inline constexpr double builtInKitRate = 48000.0;

/** Fills `frames` frames with a hi-hat hit: six detuned square oscillators and
    noise through a high-pass pair and a low-pass, an exponential decay and a
    0.4 ms attack, normalised to a 0.9 peak with a fade over the last tenth.
    `tone` (0..1) raises the pitch and the filters; `metal` (0..1) blends the
    squares against the noise. */
void synthHat (float* buffer, int frames, double sampleRate,
               double tone, double decaySeconds, double metal, uint32_t seed) noexcept;

/** Fills `frames` frames with a snare hit: a pitch-swept body, band-limited
    noise and a 2 ms click, normalised and faded like the hats. */
void synthSnare (float* buffer, int frames, double sampleRate,
                 double bodyHz, double noise, double decaySeconds, uint32_t seed) noexcept;

/** One entry of the kit, in pool order. */
struct BuiltInKitSound
{
    const char* name;
    bool snare;
    double toneOrBodyHz; // hats: tone 0..1; snares: body frequency in Hz
    double decaySeconds;
    double metalOrNoise; // hats: metal 0..1; snares: noise 0..1
    uint32_t seed;
};

inline constexpr int builtInKitSize = 9;

inline constexpr BuiltInKitSound builtInKitSounds[builtInKitSize] = {
    { "Closed hat tight", false, 0.8, 0.05, 0.35, 1000 },
    { "Closed hat dark", false, 0.25, 0.08, 0.25, 1001 },
    { "Closed hat metal", false, 0.6, 0.06, 0.75, 1002 },
    { "Closed hat soft", false, 0.45, 0.12, 0.15, 1003 },
    { "Open hat bright", false, 0.75, 0.55, 0.45, 1004 },
    { "Open hat dark", false, 0.3, 0.8, 0.3, 1005 },
    { "Snare tight", true, 210.0, 0.18, 0.8, 1006 },
    { "Snare fat", true, 165.0, 0.3, 0.6, 1007 },
    { "Snare crack", true, 260.0, 0.12, 1.0, 1008 },
};

/** Frames of a kit sound at the kit rate: hats ring for 1.6 decays, snares for
    1.8, and no sound is shorter than a quarter second. */
int builtInKitFrames (const BuiltInKitSound& sound) noexcept;
} // namespace tw::core
