#pragma once

#include <cmath>

// The borders where a parameter's value changes meaning. The value texts and
// the per-block settings both use these, so that a text saying "off" or "-inf"
// always matches what is heard. Compared in single precision, as the host's
// values arrive.

namespace tw::core
{
/** A switch parameter is on above one half. */
inline constexpr bool isSwitchOn (float value) noexcept
{
    return value > 0.5f;
}

/** A level at or below -59.9 dB is silence. */
inline constexpr bool isSilentLevel (float dB) noexcept
{
    return dB <= -59.9f;
}

/** A low cut below 20.5 Hz is switched off. */
inline constexpr bool isLowCutOff (float hz) noexcept
{
    return hz < 20.5f;
}

/** A high cut above 19999 Hz is switched off. */
inline constexpr bool isHighCutOff (float hz) noexcept
{
    return hz > 19999.0f;
}

/** The linear gain of a level in dB: 0 at the silence border (and for values
    not above -100 dB, which also catches a value that is not a number). */
inline float levelToGain (float dB) noexcept
{
    if (isSilentLevel (dB) || !(dB > -100.0f))
        return 0.0f;
    return std::pow (10.0f, dB / 20.0f);
}

/** A low-cut frequency as the filters take it: 0 means off. */
inline constexpr float lowCutOrOff (float hz) noexcept
{
    return isLowCutOff (hz) ? 0.0f : hz;
}

/** A high-cut frequency as the filters take it: 0 means off. */
inline constexpr float highCutOrOff (float hz) noexcept
{
    return isHighCutOff (hz) ? 0.0f : hz;
}
} // namespace tw::core
