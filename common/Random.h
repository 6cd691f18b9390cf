#pragma once

#include <cstdint>

// The pattern engine's random sources. Every one is a pure function of its
// state so that a pattern, a fill or a synthesized sound comes out the same
// on every run from the same seed; only the processor's rolls mix in a clock.

namespace tw::core
{
/** What a zero xorshift32 state is replaced by (zero is the generator's fixed point). */
inline constexpr std::uint32_t xorshiftZeroSeed = 0x9e3779b9u;

/** The 64-bit golden-ratio increment of the splitmix64 streams. */
inline constexpr std::uint64_t splitmixGolden = 0x9e3779b97f4a7c15ull;

/** One xorshift32 round (shifts 13, 17, 5); a zero input is first replaced
    by 0x9e3779b9 so the sequence can never get stuck at 0. */
inline constexpr std::uint32_t xorshift32 (std::uint32_t x) noexcept
{
    if (x == 0)
        x = xorshiftZeroSeed;

    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

/** The float of a 32-bit draw: its top 24 bits scaled into [0, 1). The
    conversion is exact, since 24 bits fit a float's mantissa. */
inline constexpr float unitFloatFromTop24 (std::uint32_t x) noexcept
{
    return static_cast<float> (x >> 8) * (1.0f / 16777216.0f);
}

/** Advances `state` by one round and returns the new state. */
inline constexpr std::uint32_t nextRandom (std::uint32_t& state) noexcept
{
    state = xorshift32 (state);
    return state;
}

/** Advances `state` by one round and returns its float in [0, 1). */
inline constexpr float nextRandomFloat (std::uint32_t& state) noexcept
{
    return unitFloatFromTop24 (nextRandom (state));
}

/** The splitmix64 output mix of one state value. */
inline constexpr std::uint64_t splitmix64Mix (std::uint64_t state) noexcept
{
    std::uint64_t z = (state ^ (state >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z;
}

/** The float of a 64-bit hash: its top 24 bits scaled into [0, 1). */
inline constexpr float unitFloatFromTop24 (std::uint64_t z) noexcept
{
    return static_cast<float> (z >> 40) * (1.0f / 16777216.0f);
}

/** One step of a splitmix64 stream: adds the golden increment to `state`
    and returns the float of the mixed value, in [0, 1). */
inline constexpr float nextSplitmixFloat (std::uint64_t& state) noexcept
{
    state += splitmixGolden;
    return unitFloatFromTop24 (splitmix64Mix (state));
}
} // namespace tw::core
