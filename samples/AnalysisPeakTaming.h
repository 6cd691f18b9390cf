#pragma once

// Peak taming: a look-ahead limiter for one sample buffer, run offline when the
// processed audio of a sample is made.

namespace tw::core
{
/** Writes `source` into `destination` with every peak held at `tameDb` below
    the buffer's own peak: instant attack with 1 ms look-ahead, 8 ms release,
    and a final clamp to that ceiling. A taming that is not positive, or a silent
    buffer, gives a plain copy. The two buffers may be the same. */
void tamePeaks (const float* source, float* destination, int frames, double sampleRate, float tameDb) noexcept;
} // namespace tw::core
