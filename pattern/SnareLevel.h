#pragma once

// The snare is placed by a hash of the step and its ghost gene rather than by
// the style tables: backbeats on steps 4 and 12 of each bar, hashed ghost
// snares on odd steps once the knob passes half way, fill snares that thicken
// towards the end of a fill, and the user's hand picks above all. The player
// and the step grid call the same function, so the grid shows what plays.

#include <cstdint>

struct Pattern;

namespace tw::core
{
/** A gene's dice value as the 32-bit integer the hashes mix in: trunc(gene x
    2^24). Genes live in [0, 1]; anything else (NaN, negative) reads as 0 so a
    damaged pattern still hashes to something defined. */
uint32_t geneBits (float gene) noexcept;

/** The 64-bit snare hash of pattern step `step` (0..31) from its ghost gene. */
uint64_t snareHash (const Pattern& pattern, int step) noexcept;

/** The snare level of `step` (0 = no snare). `knob` is the snare knob. When
    `fillStart` is within 0..31 and the step lies at or after it, fill snares
    may play, shaped by `fillAmount` and `fillWeight` and re-hashed by a
    non-zero `fillSeed`. `hashOut` receives the step's hash (it picks among
    the snare samples); `ratchetsOut`, when given, receives the fill snare's
    stroke count (1 otherwise). */
float snareLevel (const Pattern& pattern, int step, float knob, uint64_t* hashOut, int fillStart, float fillAmount,
                  float fillWeight, int* ratchetsOut, uint32_t fillSeed) noexcept;
} // namespace tw::core
