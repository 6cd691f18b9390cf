#pragma once

#include "fx/EffectSettings.h"

namespace tw::dsp
{
/** The width block: mid/side width from settings.width (0..2), in place.
    Leaves the audio alone when the width is 1 within 0.001 and for mono
    (`right` null or equal to `left`). */
void processWidth (float* left, float* right, int numSamples, const EqSettings& settings) noexcept;
} // namespace tw::dsp
