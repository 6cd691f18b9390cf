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
} // namespace

namespace tw::dsp
{
float pumpGain (double position, uint32_t mask, float depth) noexcept
{
    if (!(depth > 0.0f))
        return 1.0f;

    if (!std::isfinite (position))
        position = 0.0; // a broken position must not make the audio disappear into NaN

    const double q = position - cycleSteps * std::floor (position / cycleSteps);
    // Rounding can land q exactly on 32 for tiny negative positions; that is step 0.
    const int64_t whole = q >= cycleSteps ? 0 : static_cast<int64_t> (q);
    const double frac = q >= cycleSteps ? 0.0 : q - static_cast<double> (whole);

    if (mask == 0)
        mask = everyQuarter;

    int back = 0;
    while (back < cycleSteps && !isBeat (mask, whole - back))
        ++back;

    int ahead = 1;
    while (ahead <= cycleSteps && !isBeat (mask, whole + ahead))
        ++ahead;

    const double span = static_cast<double> (back + ahead);
    const double phase = span > 0.0 ? (frac + back) / span : 0.0;
    const double amount = depth < 1.0f ? static_cast<double> (depth) : 1.0;
    return static_cast<float> (1.0 - (1.0 - std::pow (phase, 0.7)) * amount);
}
} // namespace tw::dsp
