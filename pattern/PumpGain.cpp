#include "pattern/PumpGain.h"

#include <cmath>

namespace
{
constexpr uint32_t everyQuarter = 0x11111111u;
constexpr int cycleSteps = 32;

bool isBeat (uint32_t mask, int64_t step) noexcept
{
    const int bit = static_cast<int> (((step % cycleSteps) + cycleSteps) % cycleSteps);
    return ((mask >> bit) & 1u) != 0;
}

/** std::floor for the finite values the curve sees. The library call is not
    inlined on the baseline instruction set and costs more than the rest of a
    frame's arithmetic; a truncation gives the identical value where it is
    exact (|x| < 2^52; above that every double is whole already). */
double exactFloor (double x) noexcept
{
    if (!(std::abs (x) < 4503599627370496.0))
        return x;
    const double t = static_cast<double> (static_cast<int64_t> (x));
    return t > x ? t - 1.0 : t;
}
} // namespace

namespace tw::dsp
{
float pumpGain (double position, uint32_t mask, float depth) noexcept
{
    return PumpCurve (mask, depth).gainAt (position);
}

PumpCurve::PumpCurve (uint32_t beatMask, float depth) noexcept
    : mask (beatMask == 0 ? everyQuarter : beatMask), amount (depth < 1.0f ? static_cast<double> (depth) : 1.0),
      on (depth > 0.0f)
{
}

void PumpCurve::findSpan (int64_t step) noexcept
{
    back = 0;
    while (back < cycleSteps && !isBeat (mask, step - back))
        ++back;

    int ahead = 1;
    while (ahead <= cycleSteps && !isBeat (mask, step + ahead))
        ++ahead;

    span = static_cast<double> (back + ahead);
    spanStep = step;
}

float PumpCurve::gainAt (double position) noexcept
{
    if (!on)
        return 1.0f;

    if (!std::isfinite (position))
        position = 0.0; // a broken position must not make the audio disappear into NaN

    const double q = position - cycleSteps * exactFloor (position / cycleSteps);
    // Rounding can land q exactly on 32 for tiny negative positions; that is step 0.
    const int64_t whole = q >= cycleSteps ? 0 : static_cast<int64_t> (q);
    const double frac = q >= cycleSteps ? 0.0 : q - static_cast<double> (whole);

    if (whole != spanStep)
        findSpan (whole);

    const double phase = span > 0.0 ? (frac + back) / span : 0.0;
    // The power in single precision: the audio path takes it on every frame,
    // where the double one cost more than all the rest of the player, and the
    // gain is a float in the end (it moves by at most a few float steps).
    const double swell = std::pow (static_cast<float> (phase), 0.7f);
    return static_cast<float> (1.0 - (1.0 - swell) * amount);
}
} // namespace tw::dsp
