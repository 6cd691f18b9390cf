#pragma once

#include <array>
#include <cmath>

// Per-block settings records of the effect blocks. The processor fills one of
// each from the parameters at the top of every block and hands it to the
// blocks by value; the EQ graph fills its own copy of EqSettings the same way.
// The member defaults are the records' own defaults, so a default-constructed
// record leaves every block transparent (mixes 0, EQ gains 0, cuts off).

/** One EQ band. Cut bands ignore gain; only cut bands use slope. */
struct EqBand
{
    bool on = false;
    float freq = 1000.0f; // Hz
    float gain = 0.0f;    // dB
    float q = 0.7071068f;
    int slope = 12; // dB per octave: 6, 12, 18, 24, 36 or 48

    bool operator== (const EqBand& other) const noexcept
    {
        return on == other.on && freq == other.freq && gain == other.gain && q == other.q && slope == other.slope;
    }
    bool operator!= (const EqBand& other) const noexcept { return !(*this == other); }
};

/** The equaliser's eleven bands plus the dynamics, width and clipper fields. */
struct EqSettings
{
    static constexpr int numBands = 11;
    static constexpr int lowCutBand = 0;
    static constexpr int lowShelfBand = 1;
    static constexpr int midBand = 2;
    static constexpr int highShelfBand = 3;
    static constexpr int highCutBand = 4;
    static constexpr int firstBellBand = 5; // bells 2..7 are bands 5..10
    static constexpr int numBells = 6;

    bool eqOn = true;
    std::array<EqBand, numBands> bands{
        EqBand{ false, 80.0f, 0.0f, 0.7071068f, 12 },    // low cut
        EqBand{ true, 300.0f, 0.0f, 0.7071068f, 12 },    // low shelf
        EqBand{ true, 3000.0f, 0.0f, 1.0f, 12 },         // mid bell
        EqBand{ true, 8000.0f, 0.0f, 0.7071068f, 12 },   // high shelf
        EqBand{ false, 12000.0f, 0.0f, 0.7071068f, 12 }, // high cut
        EqBand{ false, 1000.0f, 0.0f, 0.7071068f, 12 },  // bell 2
        EqBand{ false, 1000.0f, 0.0f, 0.7071068f, 12 },  // bell 3
        EqBand{ false, 1000.0f, 0.0f, 0.7071068f, 12 },  // bell 4
        EqBand{ false, 1000.0f, 0.0f, 0.7071068f, 12 },  // bell 5
        EqBand{ false, 1000.0f, 0.0f, 0.7071068f, 12 },  // bell 6
        EqBand{ false, 1000.0f, 0.0f, 0.7071068f, 12 },  // bell 7
    };

    float compUp = 0.0f;   // 0..1
    float compDown = 0.0f; // 0..1
    float width = 1.0f;    // 0..2
    bool clipOn = false;
    float clipDrive = 0.0f; // dB
    float clipCurve = 0.3f; // 0 soft .. 1 hard
    float clipOut = 0.0f;   // dB
    bool clipAuto = false;
    bool clipHq = false;

    /** True when the equaliser would leave the audio untouched: switched off,
        or no cut on and every gain band within 0.01 dB of flat. */
    bool isFlat() const noexcept
    {
        if (!eqOn)
            return true;
        if (bands[lowCutBand].on || bands[highCutBand].on)
            return false;
        for (int i = 0; i < numBands; ++i)
        {
            if (i == lowCutBand || i == highCutBand)
                continue;
            if (bands[(size_t)i].on && std::abs (bands[(size_t)i].gain) > 0.01f)
                return false;
        }
        return true;
    }
};

/** One block's reverb settings. */
struct ReverbSettings
{
    int type = 1;       // 0 room, 1 plate, 2 hall, 3 spring
    float size = 0.45f; // 0..1
    float decay = 1.2f; // T60 in seconds
    float tone = 0.6f;  // 0..1, high-frequency decay relative to decay
    float mix = 0.0f;   // 0..1
    bool duck = true;
    float predelay = 0.0f;      // ms
    float diffusion = 0.8f;     // 0..1
    float mod = 0.0f;           // 0..1
    float lowCut = 20.0f;       // Hz
    float highCut = 20000.0f;   // Hz
    float width = 1.0f;         // 0..2
    float duckDepth = 0.75f;    // 0..1
    float duckRelease = 150.0f; // ms
};

/** One block's echo settings. */
struct DelaySettings
{
    bool sync = true;        // note length instead of timeMs
    int note = 9;            // note-length index (tw::core::getNoteLengthName)
    float timeMs = 250.0f;   // free time
    float feedback = 0.4f;   // 0..1.1
    float tone = 0.7f;       // 0..1
    float saturation = 0.0f; // 0..1
    float wow = 0.0f;        // 0..1
    float spread = 0.0f;     // 0..1: the right channel's time stretched by up to a quarter
    float mix = 0.0f;        // 0..1
    bool pingPong = false;
    bool duck = false;
    float lowCut = 120.0f;      // Hz
    float flutter = 0.0f;       // 0..1
    float width = 1.0f;         // 0..2
    float highCut = 20000.0f;   // Hz
    float duckDepth = 0.8f;     // 0..1
    float duckRelease = 200.0f; // ms
};

namespace tw::dsp
{
/** The cut slope in dB per octave for a slope choice (0..5 gives 6, 12, 18,
    24, 36, 48). The choice is rounded to nearest with ties to even, so 2.5
    gives 18 and 3.5 gives 36; negative choices give 6, above 5 gives 48. */
inline int cutSlopeForChoice (float choice) noexcept
{
    static constexpr int slopes[6] = { 6, 12, 18, 24, 36, 48 };
    const float rounded = std::nearbyint (choice); // default rounding mode: ties to even
    if (!(rounded > 0.0f))
        return slopes[0]; // also catches NaN
    if (rounded >= 5.0f)
        return slopes[5];
    return slopes[(int)rounded];
}
} // namespace tw::dsp
