/*
 * Holds the built-in pattern table and turns a row into a slot. The row's seed starts a random
 * state that rollPattern uses to build the pattern. The caller's default values are then copied,
 * and the row's style, density, groove, swing, decay, spread, glitch amount, five glitch switches
 * and fill choice are written over them. Every lookup goes through getFactoryPattern's range
 * check, so an out-of-range row gives null, an empty name or a default-constructed Slot.
 */
#include "pattern/memory/FactoryPatterns.h"

#include "pattern/RollAndMutate.h"

namespace tw::core
{
namespace
{
// clang-format off
constexpr FactoryPattern factoryPatterns[] = {
    // name                    seed  style dens   groove swing decay spread glitch stut   pitch  rev    crush  stereo fill
    { "Break - classic",       1101, 1, 0.60f, 0.50f, 55.0f, 45.0f, 0.35f, 0.00f, true,  true,  false, false, false, 0 },
    { "Break - dusty",         1207, 1, 0.62f, 0.80f, 57.0f, 60.0f, 0.45f, 0.15f, false, false, false, true,  false, 0 },
    { "Oakland - tight",       2203, 2, 0.75f, 0.70f, 53.0f, 35.0f, 0.30f, 0.00f, true,  true,  false, false, false, 0 },
    { "Strut - slink",         3307, 3, 0.50f, 0.60f, 56.0f, 70.0f, 0.40f, 0.00f, true,  true,  false, false, false, 0 },
    { "Pocket - steady",       4409, 4, 0.70f, 0.40f, 54.0f, 40.0f, 0.25f, 0.00f, true,  true,  false, false, false, 0 },
    { "Shuffle - half-time",   5501, 5, 0.65f, 0.55f, 63.0f, 50.0f, 0.35f, 0.00f, true,  true,  false, false, false, 0 },
    { "Psy - driving roll",    6601, 6, 0.70f, 0.00f, 50.0f, 30.0f, 0.20f, 0.00f, true,  true,  false, false, false, 0 },
    { "Psy - funky roll",      6713, 6, 0.70f, 0.75f, 52.0f, 35.0f, 0.35f, 0.20f, true,  false, false, false, true,  0 },
    { "Glitch run",            7717, 1, 0.60f, 0.60f, 55.0f, 45.0f, 0.35f, 0.60f, true,  true,  true,  true,  true,  4 },
};
// clang-format on

constexpr int numFactoryPatterns = static_cast<int> (sizeof (factoryPatterns) / sizeof (factoryPatterns[0]));

// Parameter values are floats, so each switch is stored as 1 or 0.
float flag (bool on) noexcept
{
    return on ? 1.0f : 0.0f;
}
} // namespace

int getNumFactoryPatterns() noexcept
{
    return numFactoryPatterns;
}

const FactoryPattern* getFactoryPattern (int row) noexcept
{
    // The bound is counted from the table itself, so a new row widens this range with no other
    // change.
    return (row >= 0 && row < numFactoryPatterns) ? &factoryPatterns[row] : nullptr;
}

juce::String getFactoryPatternName (int row)
{
    const auto* entry = getFactoryPattern (row);
    return entry != nullptr ? juce::String (entry->name) : juce::String();
}

Slot makeFactorySlot (int row, const PatternValues& defaults)
{
    Slot slot;
    const auto* entry = getFactoryPattern (row);
    if (entry == nullptr)
        return slot;

    // The same seed always starts the same state, so a row rolls the same pattern on every call.
    std::uint32_t state = seededRandomState (entry->seed);
    rollPattern (slot.pattern, state);

    // The defaults are copied before the row's settings are written, so every value the row does
    // not set keeps the caller's default.
    slot.values = defaults;
    slot.values[pvStyle] = static_cast<float> (entry->style);
    slot.values[pvDensity] = entry->density;
    slot.values[pvGroove] = entry->groove;
    slot.values[pvSwing] = entry->swing;
    slot.values[pvDecay] = entry->decay;
    slot.values[pvSpread] = entry->spread;
    slot.values[pvGlitch] = entry->glitch;
    slot.values[pvGlitchStutter] = flag (entry->glitchStutter);
    slot.values[pvGlitchPitch] = flag (entry->glitchPitch);
    slot.values[pvGlitchReverse] = flag (entry->glitchReverse);
    slot.values[pvGlitchCrush] = flag (entry->glitchCrush);
    slot.values[pvGlitchStereo] = flag (entry->glitchStereo);
    // Like the style, the fill choice is stored as a float index: Glitch run's 4 becomes 4.0f.
    slot.values[pvFillEvery] = static_cast<float> (entry->fillEvery);

    // The slot is marked used only here; the early return above leaves it as constructed.
    slot.name = entry->name;
    slot.used = true;
    return slot;
}
} // namespace tw::core
