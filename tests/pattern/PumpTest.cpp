// The pump curve and the pump/noise pass over a segment, checked against the
// formulas computed here: gain 1 - (1 - phase^0.7) x depth, where phase runs
// from the last pump beat (0) to the next one (1).

#include "pattern/PumpGain.h"
#include "pattern/PumpNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
float modelPump (double phase, float depth)
{
    return static_cast<float> (1.0 - (1.0 - std::pow (phase, 0.7)) * std::min (1.0f, depth));
}
} // namespace

TEST (PumpGain, CurveValues)
{
    struct Case
    {
        double position;
        uint32_t mask;
        float depth;
        float gain;
    };
    const Case cases[] = {
        { 0.0, 0, 1.0f, 0.0f },                  // on a beat at full depth
        { 2.0, 0, 1.0f, modelPump (0.5, 1.0f) }, // half way between quarters: 0.616
        { 1.0, 0, 1.0f, modelPump (0.25, 1.0f) },
        { 3.99, 0, 0.5f, modelPump (3.99 / 4.0, 0.5f) },         // close to 1 just before the next beat
        { 5.5, 0x11111111u, 0.8f, modelPump (1.5 / 4.0, 0.8f) }, // the default mask is the same as 0
        { 2.0, 0, 0.0f, 1.0f },                                  // no depth: no pump
        { 2.0, 0, -1.0f, 1.0f },
        { 2.0, 0, 3.0f, modelPump (0.5, 1.0f) },     // depth above 1 acts as 1
        { 16.0, 0x1u, 1.0f, modelPump (0.5, 1.0f) }, // one beat per two bars: a 32-step swell
        { 31.5, 0x1u, 1.0f, modelPump (31.5 / 32.0, 1.0f) },
        { 6.0, 0x11u, 1.0f, modelPump (2.0 / 28.0, 1.0f) }, // beats on 0 and 4: after 4 the next is 32
    };
    for (const auto& c : cases)
        EXPECT_NEAR (tw::dsp::pumpGain (c.position, c.mask, c.depth), c.gain, 1e-6)
            << "position " << c.position << " mask " << c.mask << " depth " << c.depth;

    EXPECT_NEAR (tw::dsp::pumpGain (2.0, 0, 1.0f), 0.6156, 1e-4);
}

TEST (PumpGain, PositionsWrapEveryTwoBars)
{
    const double positions[] = { 0.0, 1.3, 2.0, 7.9, 17.25 };
    for (double p : positions)
    {
        EXPECT_FLOAT_EQ (tw::dsp::pumpGain (p + 32.0, 0, 0.7f), tw::dsp::pumpGain (p, 0, 0.7f)) << p;
        EXPECT_FLOAT_EQ (tw::dsp::pumpGain (p - 32.0, 0x101u, 0.7f), tw::dsp::pumpGain (p, 0x101u, 0.7f)) << p;
    }
    EXPECT_FLOAT_EQ (tw::dsp::pumpGain (-1.0, 0, 1.0f), modelPump (3.0 / 4.0, 1.0f));
    EXPECT_FLOAT_EQ (tw::dsp::pumpGain (-1e-18, 0, 1.0f), 0.0f); // rounds onto the beat, never past the table
}

namespace
{
BlockPosition segment (double ppq, int frames)
{
    BlockPosition p;
    p.playing = true;
    p.ppq = ppq;
    p.bpm = 120.0;
    p.sampleRate = 48000.0;
    p.numSamples = frames;
    return p;
}
} // namespace

TEST (PumpNoise, NoiseSampleIsOneXorshiftRoundScaled)
{
    uint32_t state = 0x9e3779b9u;
    uint32_t model = state;
    for (int i = 0; i < 1000; ++i)
    {
        model ^= model << 13;
        model ^= model >> 17;
        model ^= model << 5;
        const float value = PumpNoise::noiseSample (state);
        EXPECT_EQ (state, model);
        EXPECT_FLOAT_EQ (value, static_cast<float> (model * (1.0 / 2147483648.0) - 1.0));
        EXPECT_GE (value, -1.0f);
        EXPECT_LT (value, 1.0f);
    }
}

TEST (PumpNoise, HighPassCoefficientsFollowTheBilinearDesign)
{
    PumpNoise pn;
    pn.prepare (48000.0);
    const double w = 2.0 * M_PI * 7000.0 / 48000.0;
    const double alpha = std::sin (w) / 1.4142;
    const double a0 = 1.0 + alpha;
    EXPECT_NEAR (pn.noiseCoeffs[0], (1.0 + std::cos (w)) / 2.0 / a0, 1e-12);
    EXPECT_NEAR (pn.noiseCoeffs[1], -(1.0 + std::cos (w)) / a0, 1e-12);
    EXPECT_NEAR (pn.noiseCoeffs[2], (1.0 + std::cos (w)) / 2.0 / a0, 1e-12);
    EXPECT_NEAR (pn.noiseCoeffs[3], -2.0 * std::cos (w) / a0, 1e-12);
    EXPECT_NEAR (pn.noiseCoeffs[4], (1.0 - alpha) / a0, 1e-12);
}

TEST (PumpNoise, NoPumpAndNoNoiseLeaveTheAudioUntouched)
{
    struct Case
    {
        float depth;
        float noise;
        float closedLevel;
    };
    const Case cases[] = { { 0.0f, 0.0f, 1.0f }, { 0.0f, 0.8f, 0.0f } }; // noise with silent closed hats stays off
    for (const auto& c : cases)
    {
        PumpNoise pn;
        pn.prepare (48000.0);
        std::vector<float> left (1000, 0.5f), right (1000, -0.25f);
        const int64_t offsets[] = { 0, 500 };
        const int64_t steps[] = { 0, 1 };
        PumpNoise::Settings settings{ c.depth, c.noise, c.closedLevel, 45.0f };
        pn.process (segment (0.0, 1000), settings, 48000.0, 0x11111111u, left.data(), right.data(), offsets, steps, 2);
        for (size_t i = 0; i < left.size(); ++i)
        {
            ASSERT_EQ (left[i], 0.5f);
            ASSERT_EQ (right[i], -0.25f);
        }
        EXPECT_EQ (pn.pumpGain, 1.0f);
        EXPECT_NEAR (pn.pumpPosition, 1000.0 / 24000.0 * 4.0, 1e-12);
    }
}

TEST (PumpNoise, PumpFollowsRisesAtOnceAndEasesDrops)
{
    // A segment starting one sixteenth before a beat: the gain rises towards 1,
    // then drops to 0 on the beat, eased over about 0.7 ms.
    PumpNoise pn;
    pn.prepare (48000.0);
    const int frames = 12000; // two sixteenths at 120 BPM, 48 kHz
    std::vector<float> left (frames, 1.0f), right (frames, 1.0f);
    PumpNoise::Settings settings{ 1.0f, 0.0f, 1.0f, 45.0f };
    pn.process (segment (0.75, frames), settings, 48000.0, 0x11111111u, left.data(), right.data(), nullptr, nullptr, 0);

    const double release = std::exp (-1.0 / (0.0007 * 48000.0));
    double smoothed = 1.0;
    for (int j = 0; j < frames; ++j)
    {
        double g = modelPump (std::fmod ((j / 24000.0 + 0.75) * 4.0, 4.0) / 4.0, 1.0f);
        if (smoothed > g)
            g = g + (smoothed - g) * release;
        smoothed = g;
        ASSERT_NEAR (left[static_cast<size_t> (j)], g, 1e-5) << j;
        ASSERT_NEAR (right[static_cast<size_t> (j)], g, 1e-5) << j;
    }
    EXPECT_NEAR (pn.pumpGain, smoothed, 1e-5);
    EXPECT_NEAR (pn.pumpPosition, (frames / 24000.0 + 0.75) * 4.0, 1e-12);
}

TEST (PumpNoise, NoiseBurstsRestartOnEveryStepAndDecay)
{
    PumpNoise pn;
    pn.prepare (48000.0);
    const int frames = 12000;
    std::vector<float> left (frames, 0.0f), right (frames, 0.0f);
    const int64_t offsets[] = { 100, 6100 };
    const int64_t steps[] = { 8, 9 };
    PumpNoise::Settings settings{ 0.0f, 1.0f, 1.0f, 45.0f };
    pn.process (segment (0.0, frames), settings, 48000.0, 0x11111111u, left.data(), right.data(), offsets, steps, 2);

    // Silence before the first tick; a burst after each tick, dying 60 dB over the 45 ms decay.
    for (int j = 0; j < 100; ++j)
        ASSERT_EQ (left[static_cast<size_t> (j)], 0.0f);

    auto peak = [&] (int from, int to)
    {
        float m = 0.0f;
        for (int j = from; j < to; ++j)
            m = std::max ({ m, std::abs (left[static_cast<size_t> (j)]), std::abs (right[static_cast<size_t> (j)]) });
        return m;
    };
    const float evenBurst = peak (100, 400);
    const float oddBurst = peak (6100, 6400);
    EXPECT_GT (evenBurst, 0.01f);
    EXPECT_LT (evenBurst, 0.14f * 2.0f);
    EXPECT_GT (oddBurst, 0.01f);
    EXPECT_LT (peak (100 + 2160, 6100), evenBurst * 0.01f); // 45 ms later: below -40 dB of the start
    EXPECT_EQ (pn.noiseLevel, pn.noiseLevel);               // finite
    EXPECT_LT (pn.noiseLevel, 0.14f * 0.75f);
}
