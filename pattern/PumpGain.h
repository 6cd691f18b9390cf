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
} // namespace tw::dsp
