#include "fx/HalfbandFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Level of frequency f (cycles per sample) in x, by a windowed single-bin DFT;
// 1.0 for a full-scale sine whose period fits the window.
double toneLevel (const std::vector<float>& x, size_t start, size_t length, double f)
{
    std::complex<double> acc;
    double windowSum = 0.0;
    for (size_t i = 0; i < length; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * pi * (double)i / (double)length);
        acc += (double)x[start + i] * w * std::polar (1.0, -2.0 * pi * f * (double)i);
        windowSum += w;
    }
    return 2.0 * std::abs (acc) / windowSum;
}

// The polyphase half-band transfer function H(z) = (A0(z^2) + z^-1 A1(z^2)) / 2
// with A0 built from the even and A1 from the odd allpass coefficients, each a
// first-order allpass in z^2: (c + z^-2) / (1 + c z^-2). Evaluated directly
// from the coefficients, independent of the filter's state machine.
std::complex<double> halfbandResponse (const std::vector<double>& c, double f)
{
    const auto z1 = std::polar (1.0, -2.0 * pi * f); // z^-1
    const auto z2 = z1 * z1;
    std::complex<double> a0 = 1.0, a1 = 1.0;
    for (size_t i = 0; i < c.size(); ++i)
    {
        const auto section = (c[i] + z2) / (1.0 + c[i] * z2);
        (i % 2 == 0 ? a0 : a1) *= section;
    }
    return 0.5 * (a0 + z1 * a1);
}
} // namespace

TEST (HalfbandFilter, DesignMatchesPublishedValues)
{
    struct Case
    {
        int n;
        double t;
        std::vector<double> expected;
    };
    const Case cases[] = {
        { 8, 0.04, { 0.0406335, 0.1505051, 0.3007571, 0.4607745, 0.6095243, 0.7385038, 0.8492238, 0.9497428 } },
        { 6, 0.12, { 0.0345272, 0.1316351, 0.2756153, 0.4500752, 0.6464616, 0.8704255 } },
    };
    for (const auto& c : cases)
    {
        const auto design = tw::dsp::designHalfband (c.n, c.t);
        ASSERT_EQ (design.size(), c.expected.size());
        for (size_t i = 0; i < design.size(); ++i)
            EXPECT_NEAR ((float)design[i], c.expected[i], 6e-8) << "n " << c.n << " coefficient " << i;
    }

    const auto& cache = tw::dsp::getHalfbandCoefficients();
    float stage1[8], stage2[6];
    tw::dsp::loadHalfband8 (stage1);
    tw::dsp::loadHalfband6 (stage2);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ (stage1[i], cache[i]);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ (stage2[i], cache[8 + i]);
    EXPECT_NEAR (cache[0], 0.0406335, 6e-8);
    EXPECT_NEAR (cache[13], 0.8704255, 6e-8);
}

TEST (HalfbandFilter, DesignIsAHalfbandLowpass)
{
    // Pass band flat below 0.25 - t, stop band beyond 0.25 + t (in the
    // filter's own rate), and power complementary about a quarter of the rate.
    struct Case
    {
        int n;
        double t;
        double minStopDb;
    };
    const Case cases[] = { { 8, 0.04, 90.0 }, { 6, 0.12, 90.0 } };
    for (const auto& c : cases)
    {
        const auto coefficients = tw::dsp::designHalfband (c.n, c.t);
        double worstPass = 0.0, worstStop = -1000.0;
        for (double f = 0.0; f <= 0.25 - c.t; f += 0.001)
            worstPass =
                std::max (worstPass, std::abs (20.0 * std::log10 (std::abs (halfbandResponse (coefficients, f)))));
        for (double f = 0.25 + c.t; f <= 0.5; f += 0.001)
            worstStop = std::max (worstStop, 20.0 * std::log10 (std::abs (halfbandResponse (coefficients, f))));
        EXPECT_LT (worstPass, 1e-3) << "n " << c.n;
        EXPECT_LT (worstStop, -c.minStopDb) << "n " << c.n;

        for (double f = 0.01; f < 0.25; f += 0.02)
        {
            const double p =
                std::norm (halfbandResponse (coefficients, f)) + std::norm (halfbandResponse (coefficients, 0.5 - f));
            EXPECT_NEAR (p, 1.0, 1e-9);
        }
    }
}

TEST (HalfbandFilter, ConstantSettlesToUnity)
{
    HalfbandFilter up, down;
    float out[4]{};
    float settled = 0.0f;
    for (int i = 0; i < 2000; ++i)
    {
        up.upsample (1.0f, out);
        const float ones[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
        settled = down.downsample (ones);
    }
    for (float v : out)
        EXPECT_NEAR (v, 1.0f, 1e-5f);
    EXPECT_NEAR (settled, 1.0f, 1e-5f);
}

TEST (HalfbandFilter, UpThenDownKeepsPassbandLevelAndRejectsImages)
{
    // Base rate 44100: tones at 100 Hz .. 16 kHz keep their level through
    // up- and downsampling; the upsampled signal holds no image of the tone.
    const double rate = 44100.0;
    for (double hz : { 100.0, 1000.0, 5000.0, 12000.0, 16000.0 })
    {
        HalfbandFilter up, down;
        const size_t n = 8192;
        std::vector<float> upsampled (4 * n), result (n);
        for (size_t i = 0; i < n; ++i)
        {
            const float x = (float)std::sin (2.0 * pi * hz / rate * (double)i);
            up.upsample (x, &upsampled[4 * i]);
            result[i] = down.downsample (&upsampled[4 * i]);
        }
        EXPECT_NEAR (toneLevel (result, 4096, 4096, hz / rate), 1.0, 2e-3) << hz;
        EXPECT_NEAR (toneLevel (upsampled, 4 * 4096, 4 * 4096, hz / (4.0 * rate)), 1.0, 2e-3) << hz;
        // The first image sits at rate - hz (in the four-times signal).
        EXPECT_LT (toneLevel (upsampled, 4 * 4096, 4 * 4096, (rate - hz) / (4.0 * rate)), 1e-3) << hz;
    }
}

TEST (HalfbandFilter, ResetReproducesAFreshFilter)
{
    HalfbandFilter used, fresh;
    float scratch[4];
    for (int i = 0; i < 500; ++i)
        used.upsample ((float)std::sin (0.3 * i), scratch);
    used.reset();

    for (int i = 0; i < 300; ++i)
    {
        const float x = (float)std::cos (0.17 * i) * 0.8f;
        float a[4], b[4];
        used.upsample (x, a);
        fresh.upsample (x, b);
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ (a[k], b[k]);
    }

    HalfbandFilter usedDown, freshDown;
    const float in[4] = { 0.5f, -0.25f, 0.75f, 1.0f };
    for (int i = 0; i < 100; ++i)
        usedDown.downsample (in);
    usedDown.reset();
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (usedDown.downsample (in), freshDown.downsample (in));
}
