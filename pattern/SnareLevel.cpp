/*
 * Places snares step by step from the pattern, without the style tables. A hand pick on the step
 * wins outright. Otherwise a 64-bit hash of the step index and its ghost gene decides backbeats,
 * fill snares and ghost snares. snareHash builds that hash from geneBits. snareLevel reads 16-bit
 * or 24-bit slices of the hash as fractions for its chances, re-hashes it with a non-zero fill
 * seed inside the fill zone, and reports it through hashOut. Nothing keeps state, so the same
 * inputs always give the same level and hash.
 */
#include "pattern/SnareLevel.h"

#include "pattern/Pattern.h"
#include "common/Random.h"

#include <cmath>

namespace
{
// Changing any of these multipliers moves every hashed snare.
constexpr uint64_t stepMultiplier = 0xd1b54a32d192ed03ull;
constexpr uint64_t mixMultiplier = 0xbf58476d1ce4e5b9ull;
constexpr uint64_t seedMultiplier = 0xd6e8feb86659fd93ull;

// Fixed levels for hand-picked snares and ghosts, and for backbeats once the knob reaches half;
// 1.8 x 0.5 meets 0.9 there, so the backbeat level has no step.
constexpr double handSnareLevel = 0.9;
constexpr double handGhostLevel = 0.24;
constexpr double backbeatLevel = 0.9;

double clamp01 (double v) noexcept
{
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

// A 16-bit slice of the hash as a fraction in [0, 1).
double sliceFraction (uint64_t h, int shift) noexcept
{
    // Shift 8 reads bits 8..23, so 0x8000 in that slice gives 0.5.
    return static_cast<double> ((h >> shift) & 0xffffu) / 65536.0;
}
} // namespace

namespace tw::core
{
uint32_t geneBits (float gene) noexcept
{
    // Gene 0.5 gives 8388608 and gene 1 gives 16777216. A NaN fails the > 0 test and yields 0.
    // Values at or past 2^32 - 1 saturate instead of overflowing the cast.
    const double scaled = static_cast<double> (gene) * 16777216.0;
    if (!(scaled > 0.0))
        return 0;
    if (scaled >= 4294967295.0)
        return 0xffffffffu;
    return static_cast<uint32_t> (scaled);
}

uint64_t snareHash (const Pattern& pattern, int step) noexcept
{
    // Any step wraps into 0..31, negatives included: step -1 gives 31.
    const int p = ((step % Pattern::numSteps) + Pattern::numSteps) % Pattern::numSteps;
    // With p + 1 the step term is never 0, not even for step 0. The product is XORed with the gene
    // bits, since * binds tighter than ^.
    uint64_t h = static_cast<uint64_t> (p + 1) * stepMultiplier ^ geneBits (pattern.steps[p][gene::ghost]);
    h = ((h >> 29) ^ h) * mixMultiplier;
    h ^= h >> 32;
    return h;
}

float snareLevel (const Pattern& pattern, int step, float knob, uint64_t* hashOut, int fillStart, float fillAmount,
                  float fillWeight, int* ratchetsOut, uint32_t fillSeed) noexcept
{
    if (ratchetsOut != nullptr)
        *ratchetsOut = 1;

    const int p = ((step % Pattern::numSteps) + Pattern::numSteps) % Pattern::numSteps;

    // snareHit reports hash 0 and snareGhost a fixed per-step hash; any value other than the three
    // listed falls through to the hashed placement.
    switch (pattern.snarePick[p])
    {
        case Pattern::snareHit:
            if (hashOut != nullptr)
                *hashOut = 0;
            return static_cast<float> (handSnareLevel);
        case Pattern::snareGhost:
            if (hashOut != nullptr)
                *hashOut = static_cast<uint64_t> (p) * splitmixGolden;
            return static_cast<float> (handGhostLevel);
        case Pattern::snareNone:
            return 0.0f;
        default:
            break;
    }

    // A knob of 0 or NaN silences every step without a hand pick, before any hash is built.
    if (!(knob > 0.0f))
        return 0.0f;

    uint64_t h = snareHash (pattern, p);
    if (hashOut != nullptr)
        *hashOut = h;

    // A knob above 1 counts as 1.
    const double x = knob < 1.0f ? static_cast<double> (knob) : 1.0;
    const int g = p % 16;

    // Steps 4 and 12 of each 16-step half are backbeats even inside a fill: knob 0.25 gives 0.45,
    // and any knob from 0.5 up gives 0.9.
    if (g == 4 || g == 12)
        return static_cast<float> (x < 0.5 ? 1.8 * x : backbeatLevel);

    if (fillStart >= 0 && fillStart < Pattern::numSteps && p >= fillStart)
    {
        // A new fill request re-hashes the fill zone, so each fill sounds different.
        if (fillSeed != 0)
        {
            h ^= static_cast<uint64_t> (fillSeed) * seedMultiplier;
            h ^= h >> 32;
            h *= seedMultiplier;
            h ^= h >> 29;
        }

        const double r = clamp01 (fillAmount);
        const double t = clamp01 (fillWeight);
        // u runs up to 1 across the fill. With fillStart 24 the fill has 8 steps, so step 24 has u
        // = 0.125 and step 31 has u = 1.
        const double u = static_cast<double> (p - fillStart + 1) / static_cast<double> (Pattern::numSteps - fillStart);
        const double v = sliceFraction (h, 8);

        // The last quarter of the fill (earlier with a heavy fill weight) rolls into snares.
        const double lateFrom = t > 0.5 ? 0.75 - (t - 0.5) * 0.5 : 0.75;
        bool snare = false;
        double shape = 0.0;
        if (u > lateFrom)
        {
            // Late steps snare always at a weight of 0.5 or more, and otherwise with chance 2t.
            // Earlier steps get a chance that grows with u and fillAmount, scaled by 2t. A weight
            // of 0 never places a fill snare.
            snare = t >= 0.5 || v < 2.0 * t;
            shape = 0.55 * u + 0.35;
        }
        else
        {
            snare = v < (0.5 * u + 0.5) * (0.5 * r + 0.25) * 2.0 * t;
            shape = 0.35 * u + 0.25;
        }

        if (snare)
        {
            // Knob 1 at u = 1 gives 1.0 x 0.9 = 0.9; knob 0 at the same step gives 0.54.
            const double level = (0.4 * x + 0.6) * shape;
            // Ratchets are worked out only when the caller asks. The test uses bits 24..39, apart
            // from the bits 8..23 that decided the snare.
            if (ratchetsOut != nullptr && 0.45 * r + 0.15 + 0.25 * u > sliceFraction (h, 24))
            {
                // w is the top 16 bits of h x splitmixGolden read as a fraction. Past u = 0.8 a
                // full fill amount gives 3 + int(4w), which is 3..6 strokes; earlier steps get 2
                // or 3.
                const double w = static_cast<double> ((h * splitmixGolden) >> 48) / 65536.0;
                if (u > 0.8)
                    *ratchetsOut = 3 + static_cast<int> ((3.0 * r + 1.0) * w);
                else
                    *ratchetsOut = w < 0.65 ? 2 : 3;
            }
            return static_cast<float> (level);
        }
    }

    // This is also reached by fill steps that drew no snare. At knob 1 the chance is 0.75 on
    // half-bar steps 3, 7, 11 and 15 and 0.45 on the other odd steps, read from the low 24 bits.
    // Bits 24..31 set a level of 0.16..0.30.
    if (x > 0.5 && (p % 2) == 1)
    {
        const double chance = (x - 0.5) * 2.0 * ((g % 4) == 3 ? 0.75 : 0.45);
        if (static_cast<double> (h & 0xffffffu) / 16777216.0 < chance)
            return static_cast<float> (0.16 + 0.14 * static_cast<double> ((h >> 24) & 0xffu) / 255.0);
    }

    return 0.0f;
}
} // namespace tw::core
