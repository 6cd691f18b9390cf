#pragma once

#include <cstdint>

// The thirteen groove styles as the generator reads them: per sixteenth of a
// bar a hit, accent, ghost and open chance, plus how many open hats a style
// allows per 16 steps. Steps 0..15 and 16..31 read the same column.

namespace tw::core
{
inline constexpr int numStyleRows = 13;  // styles 1..13; style 0 "Any" plays the pattern's own
inline constexpr int numStyleColumns = 16;

struct StyleTables
{
    float hit[numStyleRows][numStyleColumns];
    float accent[numStyleRows][numStyleColumns];
    float ghost[numStyleRows][numStyleColumns];
    float open[numStyleRows][numStyleColumns];
    std::int32_t opensPer16[numStyleRows];
};

/** The program's style tables (32-bit floats, exactly as the generator holds them). */
const StyleTables& getStyleTables() noexcept;

/** The style that plays: the style setting, except that 0 ("Any") and 14
    mean the pattern's rolled style + 1, clamped 1..13. */
int effectiveStyle (int styleSetting, int rolledStyle) noexcept;

/** The table row of an effective style: style - 1 clamped 0..12. */
int styleRow (int effectiveStyle) noexcept;

/** Whether step `step` carries the character of `effectiveStyle`, so that a
    mutation with anchor protection spares it: an accent chance of at least
    0.5, an open chance of at least 0.25, or a hit chance of at most 0.4. */
bool isAnchorStep (int effectiveStyle, int step) noexcept;
} // namespace tw::core
