/*
 * Checks tamePeaks on a 500 Hz sine at 0.2 amplitude carrying one full-scale spike. The spike is
 * held at the ceiling set by the dB amount. The gain is already lowered in the 48 frames before
 * the spike and recovers with an 8 ms time constant after it. In-place and separate buffers agree,
 * 0 and -3 dB or silent input copy the input, and tiny buffers, full-scale input and a zero rate
 * stay finite.
 */
#include "samples/AnalysisPeakTaming.h"

#include "samples/SampleDspTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace sampledsp_test;

namespace
{
struct SpikeBuffer
{
    static constexpr double fs = 48000.0;
    static constexpr int spikeAt = 4800;
    std::vector<float> x;

    // The sine peaks at 0.2, below every ceiling tested here, so only the spike at frame 4800 (100
    // ms) needs taming.
    SpikeBuffer() : x (sine (500.0, fs, 24000, 0.2, 0.3)) { x[(size_t)spikeAt] = 1.0f; }
};
} // namespace

TEST (TamePeaks, SpikeIsHeldAtTheCeilingWithLookAheadAndRelease)
{
    const SpikeBuffer b;
    std::vector<float> out (b.x.size());
    tw::core::tamePeaks (b.x.data(), out.data(), (int)b.x.size(), b.fs, 6.0f);

    // 6 dB gives 10^(-0.3) ≈ 0.501, the level the 1.0 spike must land on.
    const double ceiling = std::pow (10.0, -6.0 / 20.0);
    EXPECT_NEAR (out[(size_t)b.spikeAt], ceiling, 1e-5);

    auto gainAt = [&] (int i) { return (double)out[(size_t)i] / b.x[(size_t)i]; };
    const int lookAhead = 48; // 1 ms
    // Untouched well before the look-ahead window.
    for (int i = 0; i < b.spikeAt - lookAhead - 1; ++i)
    {
        // Near-zero samples are skipped because the gain is measured as out / in.
        if (std::abs (b.x[(size_t)i]) > 0.01f)
        {
            ASSERT_NEAR (gainAt (i), 1.0, 1e-6) << i;
        }
    }
    // Already lowered to the spike's gain within the 1 ms before it.
    for (int i = b.spikeAt - lookAhead; i < b.spikeAt; ++i)
    {
        if (std::abs (b.x[(size_t)i]) > 0.01f)
        {
            EXPECT_NEAR (gainAt (i), ceiling, 1e-4) << i;
        }
    }
    // Recovers with an 8 ms time constant: 1 - (1 - c) e^(-t / 8 ms).
    for (int ms : { 2, 8, 16, 40 })
    {
        const int i = b.spikeAt + ms * 48;
        // At 8 ms this is 1 - 0.499 · e^-1 ≈ 0.817.
        const double expected = 1.0 - (1.0 - ceiling) * std::exp (-ms / 8.0);
        // The sine may be near a zero crossing: compare over a small neighbourhood.
        int j = i;
        // Steps to the next sample above 0.05 so the ratio is meaningful. The tight check then
        // uses the true offset j, with 384 frames being 8 ms at 48 kHz. The loose check compares
        // with the nominal time.
        while (std::abs (b.x[(size_t)j]) < 0.05f)
            ++j;
        EXPECT_NEAR (gainAt (j), 1.0 - (1.0 - ceiling) * std::exp (-(j - b.spikeAt) / 384.0), 1e-3) << ms;
        EXPECT_NEAR (gainAt (j), expected, 0.02) << ms;
    }
    for (float v : out)
        ASSERT_LE (std::abs (v), ceiling + 1e-6);
}

TEST (TamePeaks, InPlaceEqualsSeparateBuffers)
{
    const SpikeBuffer b;
    std::vector<float> out (b.x.size());
    tw::core::tamePeaks (b.x.data(), out.data(), (int)b.x.size(), b.fs, 9.0f);
    auto inPlace = b.x;
    tw::core::tamePeaks (inPlace.data(), inPlace.data(), (int)inPlace.size(), b.fs, 9.0f);
    EXPECT_EQ (inPlace, out);
}

TEST (TamePeaks, NoTamingOrSilenceGivesAPlainCopy)
{
    const SpikeBuffer b;
    for (float db : { 0.0f, -3.0f })
    {
        // Prefilling with 7 shows any frame the call leaves unwritten.
        std::vector<float> out (b.x.size(), 7.0f);
        tw::core::tamePeaks (b.x.data(), out.data(), (int)b.x.size(), b.fs, db);
        EXPECT_EQ (out, b.x);
    }
    const std::vector<float> silence (100, 0.0f);
    std::vector<float> out (100, 7.0f);
    tw::core::tamePeaks (silence.data(), out.data(), 100, b.fs, 6.0f);
    EXPECT_EQ (out, silence);
}

TEST (TamePeaks, TinyAndFullScaleBuffersStayFinite)
{
    for (int n : { 1, 2, 15, 500 })
    {
        std::vector<float> x ((size_t)n, -1.0f);
        x[0] = 1.0f;
        std::vector<float> out ((size_t)n);
        tw::core::tamePeaks (x.data(), out.data(), n, 44100.0, 12.0f);
        EXPECT_TRUE (allFinite (out)) << n;
        for (float v : out)
            EXPECT_LE (std::abs (v), std::pow (10.0f, -12.0f / 20.0f) + 1e-6f);
    }
    // A missing rate must not turn the release into NaN.
    std::vector<float> x (200, 0.5f), out (200);
    x[100] = 1.0f;
    tw::core::tamePeaks (x.data(), out.data(), 200, 0.0, 6.0f);
    EXPECT_TRUE (allFinite (out));
}
