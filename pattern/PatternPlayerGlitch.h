#pragma once

// Chance glitches re-drawn per pass: while the glitch amount is up, the hat
// of each step is decided on a copy whose glitch dice (genes 7, 8, 9) come
// from a hash of the pattern's glitch genes and the absolute step. The dice
// change from pass to pass, yet the same pattern at the same song position
// always glitches the same way, so a bounce or a replay matches.

#include <cstdint>

struct Pattern;

namespace tw::core
{
/** The pattern's glitch key: a base-31 polynomial of the 32 gene-7 values
    (as 24-bit integers), shifted left by 17 bits, all modulo 2^64. */
uint64_t glitchKey (const Pattern& pattern) noexcept;

/** Replaces genes 7, 8 and 9 of pattern step `step` in `copy` by the draws
    keyed by `key` and the absolute step. */
void redrawGlitchGenes (Pattern& copy, int step, uint64_t key, int64_t absoluteStep) noexcept;
} // namespace tw::core
