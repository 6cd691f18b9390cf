#pragma once

#include <vector>

// The phase vocoder behind the "Keep length" and "Bright" pitch algorithms:
// every bin's true frequency is measured from its phase advance, moved to the
// target frequency and re-binned, so partials move while the length stays.

namespace tw::core
{
/** `d` wrapped into -pi..pi. */
double wrapPhase (double d) noexcept;

/** The target frequency (radians per frame) of a bin whose measured frequency
    is `w`. Plain: w times the ratio. Bright: the shift fades over the spectrum
    on a log-frequency scale, so an upward shift moves low partials by the full
    interval and leaves the top in place, and a downward shift does the
    reverse; this keeps a hat's sizzle where it was. */
double mapBinFrequency (double w, double ratio, double semitones, bool bright) noexcept;

/** Shifts `count` frames of `input` by `semitones` into `output` (count frames,
    before the level finishing). */
void phaseVocoderShift (const float* input, int count, double semitones, bool bright, std::vector<float>& output);
} // namespace tw::core
