#pragma once

// The "values" text of slots and pattern files: the 38 pattern values as
// id=value pairs joined by ";", each with exactly four decimals, e.g.
// "style=3.0000;density=0.6500;...". Readers merge over defaults, so a text
// from an older version that lacks a parameter keeps that parameter's default.

#include "pattern/PatternValues.h"

#include <juce_core/juce_core.h>

namespace tw::core
{
/** The values as text, in PatternValues order (38 pairs, no trailing ";"). */
juce::String writePatternValues (const PatternValues& values);

/** Overwrites only the values whose id occurs in the text (exact,
    case-sensitive; a later piece for the same id wins; a piece without "="
    or without a number gives 0) and keeps the others. A value that reads as
    not a finite number ("nan", "inf", an overflow) counts as missing and
    keeps its value too. Returns whether any of the 38 ids occurred. */
bool readPatternValues (const juce::String& text, PatternValues& values);
} // namespace tw::core
