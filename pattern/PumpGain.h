#pragma once

// The pump curve: a gain that ducks on every pump beat and swells back along
// a 0.7 power curve until the next one, a sidechain feel without a kick. The
// player applies it to the hats, scales the hats' MIDI velocities by it, and
// the pump display draws the same curve, so all three agree.

#include <cstdint>

namespace tw::dsp
{
/** Gain at `position` sixteenths (any real number, read modulo the 32-step
    cycle) for the beat `mask` (bit k: sixteenth k is a beat; 0 means every
    quarter note) at `depth` 0..1 (above 1 acts as 1, 0 or below gives 1). */
float pumpGain (double position, uint32_t mask, float depth) noexcept;

/** The same curve for one mask and depth, read at many positions: the audio
    path reads it once per frame. Finding the beats around a sixteenth is a
    search over the cycle, so the span of the last sixteenth read is kept and
    reused while the positions stay inside it; the result is exactly that of
    pumpGain. Fixed-size, no allocation: made on the stack per segment. */
class PumpCurve
{
public:
    PumpCurve (uint32_t mask, float depth) noexcept;

    /** pumpGain (position, mask, depth). */
    float gainAt (double position) noexcept;

private:
    /** Finds the beats at or before `step` and after it (`step` in 0..31). */
    void findSpan (int64_t step) noexcept;

    uint32_t mask = 0;
    double amount = 0.0; // the depth, at most 1
    bool on = false;     // a depth above 0: otherwise the gain is 1

    int64_t spanStep = -1; // the sixteenth the span below belongs to, -1 = none yet
    int back = 0;          // sixteenths since the beat at or before spanStep
    double span = 0.0;     // sixteenths from that beat to the next one
};
} // namespace tw::dsp
