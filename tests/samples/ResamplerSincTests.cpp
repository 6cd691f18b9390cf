/*
 * Checks the sinc reader and the mip levels against independent models. Every table tap matches a
 * Kaiser-windowed sinc built with std::cyl_bessel_i, and reading a sine at a fractional step keeps
 * its scaled frequency and amplitude. Taps reaching past either end read silence, and the row
 * chosen for each ratio and the rounding onto the 257 phases are pinned. Each mip level halves the
 * length, passes DC and the low band and removes what would alias.
 */
#include "samples/MipLevels.h"
#include "samples/ResamplerSinc.h"

#include "samples/SampleDspTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace sampledsp_test;

namespace
{
// The table entry from its definition, with the standard library's Bessel
// function in place of the code's power series.
double modelTap (int row, int phase, int tap)
{
    // Row 0 has a cutoff of 0.45 and row 15 one of 0.90. Phase runs 0..256, so tap 7 at phase 128
    // sits at c = -0.5 and tap 8 at phase 256 at c = 0.
    const double a = 0.45 + 0.03 * row;
    auto raw = [a, phase] (int t)
    {
        const double c = (t - 7) - phase / 256.0;
        // At c = 0 the sinc's limit of 1 replaces the 0/0.
        const double s = std::abs (a * c) < 1e-12 ? 1.0 : std::sin (pi * a * c) / (pi * a * c);
        const double u = c / 8.0;
        // The window spans eight frames each side with shape 7 and is zero outside.
        const double k = std::abs (u) < 1.0
                             ? std::cyl_bessel_i (0.0, 7.0 * std::sqrt (1.0 - u * u)) / std::cyl_bessel_i (0.0, 7.0)
                             : 0.0;
        return a * s * k;
    };
    // Dividing by the sum of all 16 raw taps makes each phase's taps add up to one, the unity DC
    // gain checked further down.
    double sum = 0.0;
    for (int t = 0; t < 16; ++t)
        sum += raw (t);
    return raw (tap) / sum;
}

class SincReader : public ::testing::Test
{
protected:
    void SetUp() override { tw::core::installSincTable(); }
};
} // namespace

TEST_F (SincReader, TableMatchesTheKaiserWindowedSinc)
{
    const auto& table = tw::core::sincTable();
    for (int row : { 0, 7, 15 })
        for (int phase : { 0, 1, 100, 128, 255, 256 })
            for (int tap = 0; tap < 16; ++tap)
                ASSERT_NEAR (table.taps[row][phase][tap], modelTap (row, phase, tap), 2e-7)
                    << row << " " << phase << " " << tap;
    EXPECT_NEAR (tw::core::besselI0 (7.0), std::cyl_bessel_i (0.0, 7.0), 1e-9 * std::cyl_bessel_i (0.0, 7.0));
    EXPECT_EQ (tw::core::besselI0 (0.0), 1.0);
}

TEST_F (SincReader, ResampledSineKeepsFrequencyAndAmplitude)
{
    // Reading a sine at `ratio` frames per output frame gives a sine of ratio
    // times the frequency; compare with the ideal continuous sine.
    const double fs = 48000.0;
    struct Case
    {
        double hz;
        double ratio;
        double tolerance;
    };
    const Case cases[] = {
        { 1000.0, 1.0, 2e-3 }, { 1000.0, 0.7, 2e-3 }, { 3000.0, 1.37, 2e-3 },
        { 1500.0, 1.9, 2e-3 }, { 7000.0, 0.5, 2e-3 }, { 9000.0, 1.2, 3e-3 },
    };
    const int frames = 8000;
    for (const auto& k : cases)
    {
        const auto x = sine (k.hz, fs, frames, 0.8);
        const int row = tw::core::sincTableForRatio (k.ratio);
        std::vector<float> out;
        double worst = 0.0;
        // Staying 100 frames inside keeps the taps clear of the ends, where missing frames read as
        // silence.
        for (double pos = 100.0; pos < frames - 100; pos += k.ratio)
        {
            const float v = tw::core::sincInterpolate (x.data(), frames, pos, row);
            const double ideal = 0.8 * std::sin (2.0 * pi * k.hz * pos / fs);
            worst = std::max (worst, std::abs (v - ideal));
            out.push_back (v);
        }
        EXPECT_LT (worst, k.tolerance * 0.8) << k.hz << " Hz at ratio " << k.ratio;
        const int n = std::min<int> ((int)out.size(), 4096);
        // A step of ratio frames per output frame multiplies the frequency, so 3000 Hz at 1.37
        // becomes 4110 Hz.
        EXPECT_NEAR (dominantFrequency (out, 0, n, fs), k.hz * k.ratio, 2.0) << k.hz << " " << k.ratio;
        EXPECT_NEAR (rms (out, 0, n), 0.8 / std::sqrt (2.0), 0.004);
    }
}

TEST_F (SincReader, MissingFramesAtTheEndsCountAsSilence)
{
    const std::vector<float> ones (20, 1.0f);
    const auto& table = tw::core::sincTable();
    for (int row : { 0, 15 })
    {
        // Position 0: taps 0..6 fall before the data.
        double expectedStart = 0.0;
        // At position 0, tap t reads frame t - 7, so only taps 7..15 land on the data.
        for (int t = 7; t < 16; ++t)
            expectedStart += table.taps[row][0][t];
        EXPECT_NEAR (tw::core::sincInterpolate (ones.data(), 20, 0.0, row), expectedStart, 1e-6);
        // Position 19.5: taps reaching frame 20 and beyond fall after it.
        double expectedEnd = 0.0;
        // At 19.5 the frame is 19 and the phase 128. Tap t reads frame 12 + t, which exists only
        // for t ≤ 7.
        for (int t = 0; t < 16; ++t)
            if (19 - 7 + t < 20)
                expectedEnd += table.taps[row][128][t];
        EXPECT_NEAR (tw::core::sincInterpolate (ones.data(), 20, 19.5, row), expectedEnd, 1e-6);
        // In the middle the taps sum to one (unity gain at DC).
        EXPECT_NEAR (tw::core::sincInterpolate (ones.data(), 20, 9.3, row), 1.0, 1e-6);
    }
    EXPECT_EQ (tw::core::sincInterpolate (ones.data(), 20, -30.0, 15), 0.0f);
    EXPECT_EQ (tw::core::sincInterpolate (ones.data(), 20, 1.0e12, 15), 0.0f);
    EXPECT_EQ (tw::core::sincInterpolate (ones.data(), 20, std::nan (""), 15), 0.0f);
    EXPECT_EQ (tw::core::sincInterpolate (nullptr, 20, 3.0, 15), 0.0f);
    EXPECT_EQ (tw::core::sincInterpolate (ones.data(), 0, 0.0, 15), 0.0f);
}

TEST_F (SincReader, FractionJustBelowOneUsesTheLastPhaseOfTheFrame)
{
    // An impulse at frame 11 read from frame 10: the tap that meets it is tap 8.
    std::vector<float> impulse (32, 0.0f);
    impulse[11] = 1.0f;
    const auto& table = tw::core::sincTable();
    // 0.999 of a frame is 255.74 phases and reads as phase 256, while 0.998 is 255.49 and reads as
    // 255. Tap 8 reads frame 10 - 7 + 8 = 11, the impulse.
    EXPECT_FLOAT_EQ (tw::core::sincInterpolate (impulse.data(), 32, 10.999, 4), table.taps[4][256][8]);
    EXPECT_FLOAT_EQ (tw::core::sincInterpolate (impulse.data(), 32, 10.998, 4), table.taps[4][255][8]);
    EXPECT_NEAR (table.taps[4][256][8], modelTap (4, 256, 8), 2e-7);
}

TEST (SincRows, RowForRatio)
{
    // With a cutoff of 0.45 + 0.03·row, the rows expected at 1.2, 1.5 and 2.0 give 0.75, 0.60 and
    // 0.45, which is 0.9 divided by the ratio. Ratios of 1 or less and NaN take row 15.
    const std::pair<double, int> cases[] = { { 0.25, 15 }, { 1.0, 15 }, { 1.2, 10 }, { 1.5, 5 },
                                             { 1.9, 1 },   { 2.0, 0 },  { 8.0, 0 } };
    for (auto [ratio, row] : cases)
        EXPECT_EQ (tw::core::sincTableForRatio (ratio), row) << ratio;
    EXPECT_EQ (tw::core::sincTableForRatio (std::nan ("")), 15);
}

TEST (MipLevels, LengthsHalveUntilTooShort)
{
    struct Case
    {
        int frames;
        int lengths[6];
    };
    // Each level is half its parent, rounded down, and exists only while the parent has at least 8
    // frames. So 1000 gives 500, 250, 125, 62, 31, 15, and 7 gives none.
    const Case cases[] = {
        { 0, { 0, 0, 0, 0, 0, 0 } },
        { 7, { 0, 0, 0, 0, 0, 0 } },
        { 8, { 4, 0, 0, 0, 0, 0 } },
        { 10, { 5, 0, 0, 0, 0, 0 } },
        { 1000, { 500, 250, 125, 62, 31, 15 } },
        { 100000, { 50000, 25000, 12500, 6250, 3125, 1562 } },
    };
    for (const auto& k : cases)
    {
        tw::core::MipLevelSet levels;
        for (auto& l : levels)
            l.assign (3, 9.0f); // stale content from an earlier sample
        std::vector<float> x ((size_t)k.frames, 0.1f);
        tw::core::buildMipLevels (levels, k.frames > 0 ? x.data() : nullptr, k.frames);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ ((int)levels[(size_t)i].size(), k.lengths[i]) << k.frames << " level " << i + 1;
    }
}

TEST (MipLevels, KeepTheLowBandAndRemoveWhatWouldAlias)
{
    // Level 1 is at half the rate: 1 kHz must pass at full level, 20 kHz (above
    // the new Nyquist frequency of 12 kHz) must be gone.
    const double fs = 48000.0;
    const int frames = 16384;
    tw::core::MipLevelSet low, high, dc;
    const auto lowSine = sine (1000.0, fs, frames, 0.5);
    const auto highSine = sine (20000.0, fs, frames, 0.5);
    const std::vector<float> ones (frames, 1.0f);
    tw::core::buildMipLevels (low, lowSine.data(), frames);
    tw::core::buildMipLevels (high, highSine.data(), frames);
    tw::core::buildMipLevels (dc, ones.data(), frames);

    const int n = (int)low[0].size();
    EXPECT_NEAR (rms (low[0], 100, n - 200), 0.5 / std::sqrt (2.0), 0.002);
    // Level 1 runs at half the rate, so its frequencies are measured at fs / 2.
    EXPECT_NEAR (dominantFrequency (low[0], 100, 4096, fs / 2.0, 100.0, 10000.0), 1000.0, 2.0);
    EXPECT_LT (rms (high[0], 100, n - 200), 0.5 * 1e-3);
    // Unity gain at DC on every level, away from the zero-padded ends.
    for (int level = 0; level < 6; ++level)
    {
        const auto& l = dc[(size_t)level];
        // The middle frame keeps the zero-padded ends from pulling the value below 1.
        EXPECT_NEAR (l[l.size() / 2], 1.0f, 1e-4) << level;
    }
}
