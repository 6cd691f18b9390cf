#pragma once

// Finding the hits of a drum loop: where the high-passed signal jumps well
// above what it did a few milliseconds before. Pure functions, message thread.

#include <vector>

namespace tw::core
{
/** The largest of the frame peaks j-8 .. j-2 that exist (0 when none).
    Frame j-1 is left out: a hit whose attack straddles two frames must not
    hide behind its own first frame. */
float recentFramePeak (const float* framePeaks, int frameCount, int j) noexcept;

/** Frame positions of the hits in a mono buffer, ascending: 1 ms frames of
    the twice 150 Hz high-passed signal's peak, a hit where a frame reaches
    -40 dB of the loudest and twice the recent peak, at least 30 frames after
    the previous hit. Empty for an empty buffer, a rate that is not positive
    or above the highest readable rate, or silence. */
std::vector<int> detectOnsets (const float* mono, int frameCount, double sampleRate);
} // namespace tw::core
