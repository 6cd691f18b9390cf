#pragma once

#include <juce_core/juce_core.h>

// Notes and scales for auto-tune: a detected pitch becomes a MIDI note, which is
// moved to the nearest note of the chosen key and scale.

namespace tw::core
{
inline constexpr int numScales = 8;

/** MIDI note number (fractional) of a frequency; 0 when it is not positive. */
float hzToNote (float hz) noexcept;

/** The whole note of `scale` in `key` (0..11, any integer is reduced) nearest to
    `note`; the lower one on a tie. A scale index outside 0..7 counts as 0. */
float snapToScale (float note, int key, int scale) noexcept;

/** "Major", "Minor", ... "Major pentatonic" for 0..7, "?" for other indices.
    Also the choices of the scale parameter. */
juce::String scaleName (int index);
} // namespace tw::core
