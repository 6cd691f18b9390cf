#pragma once

#include <algorithm>
#include <cmath>

// Two small numeric helpers shared by the sample analysis, the processing of
// sample audio and the voices. Header-only so that any engine folder may use them.

namespace tw::core
{
/** Level in dB; anything at or below 1e-9 (about -180 dB) reads as -180, so
    silence gives a finite number that sorts below every real level. */
inline float gainToDb (float gain) noexcept
{
    return gain > 1.0e-9f ? 20.0f * std::log10 (gain) : -180.0f;
}

/** Hermite smoothstep of x between the edges a and b (0 below a, 1 above b).
    Equal edges give a step at a instead of a division by zero. */
inline float smoothstep (float a, float b, float x) noexcept
{
    const float span = b - a;
    float t = span != 0.0f ? (x - a) / span : (x < a ? 0.0f : 1.0f);
    t = (t > 0.0f) ? std::min (t, 1.0f) : 0.0f; // also maps NaN to 0
    return t * t * (3.0f - 2.0f * t);
}
} // namespace tw::core
