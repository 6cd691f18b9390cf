/*
 * Exercises a smoother that tames bright high-frequency content. It is prepared at a rate and then
 * fed blocks of left and right samples with an amount and a set of flag bits. Bits 1 and 2 select
 * a band stage and an attack stage, whose output is checked sample by sample against a
 * double-precision model. A further resonance stage, on in flags 7 and off in 3, works on
 * 256-point FFT frames with per-bin gains and a 256-sample latency. The tests read the smoother's
 * public internals (bin tables, channel rings, gains, lowestDb), and each builds its own instance,
 * so no state carries between tests.
 */
#include "fx/HighSmoother.h"
#include "fx/FxTestSignals.h"

#include <gtest/gtest.h>

#include <memory>

using namespace fxtest;

namespace
{
// Double-precision model of the band and attack stages for one channel,
// written from the published envelope and gain formulas.
struct BandAttackModel
{
    // split is the coefficient of two cascaded one-pole low-passes with a 5 kHz corner; at 48 kHz
    // it is exp(-2π·5000/48000) ≈ 0.52.
    double rate, split;
    // The model starts at rest, with empty envelopes and unity gain, to match a freshly prepared
    // smoother.
    double lp1 = 0, lp2 = 0, bandEnv = 0, fullEnv = 0, fastEnv = 0, slowEnv = 0, stageGain = 1;

    explicit BandAttackModel (double r) : rate (r), split (std::exp (-2 * pi * 5000 / r)) {}
    // Per-sample smoothing coefficient for a time constant in seconds; at 48 kHz, 0.5 ms gives
    // exp(-1/24) ≈ 0.959, so an envelope closes about 4 % of its gap each sample.
    double coef (double seconds) const { return std::exp (-1 / (seconds * rate)); }

    // Returns the output for one input sample at amount a; band and attack choose the stages, and
    // when both run their gains multiply.
    double process (double x, double a, bool band, bool attack)
    {
        lp1 = split * lp1 + (1 - split) * x;
        lp2 = split * lp2 + (1 - split) * lp1;
        // low + high rebuilds x exactly, so gain is applied only to the high part, and t, its
        // magnitude, is the level both stages follow.
        const double low = lp2, high = x - low, t = std::abs (high);
        double g = 1;
        if (band)
        {
            // Band and full-range envelopes both rise with 0.5 ms and fall with 40 ms, so their
            // ratio measures how much of the level lies in the high band.
            bandEnv += (1 - coef (t > bandEnv ? 0.0005 : 0.04)) * (t - bandEnv);
            fullEnv += (1 - coef (std::abs (x) > fullEnv ? 0.0005 : 0.04)) * (std::abs (x) - fullEnv);
            // A larger amount lowers the threshold: 0.55 at a = 0, 0.25 at a = 1.
            const double threshold = 0.55 - 0.3 * a;
            const double ratio = bandEnv / (fullEnv + 1e-9);
            double target = 1;
            // E.g. a = 1 and ratio 0.5 give (0.25 / 0.5)^3 = 0.125, which the floor 10^(-12/20) ≈
            // 0.25 overrides. The bandEnv check keeps near-silence from being cut.
            if (a > 0 && ratio > threshold && bandEnv > 1e-4)
                target = std::max (std::pow (threshold / ratio, 1 + 2 * a), std::pow (10.0, -12 * a / 20));
            // Gain drops with a 0.3 ms time constant and recovers with 30 ms.
            stageGain += (1 - coef (target < stageGain ? 0.0003 : 0.03)) * (target - stageGain);
            g = stageGain;
        }
        if (attack)
        {
            fastEnv += (1 - coef (t > fastEnv ? 0.0002 : 0.008)) * (t - fastEnv);
            // The fast envelope exceeds the slow one only on an onset, so a ratio above 1 marks a
            // transient.
            slowEnv += (1 - coef (t > slowEnv ? 0.006 : 0.06)) * (t - slowEnv);
            const double ratio = fastEnv / (slowEnv + 1e-9);
            // Scales any band gain; the cut deepens with the onset ratio but stops at -15 dB ×
            // amount.
            if (a > 0 && ratio > 1 && fastEnv > 1e-4)
                g *= std::max (std::pow (1 / ratio, 0.8 * a), std::pow (10.0, -15 * a / 20));
        }
        // At zero amount the input is returned as it came, not rebuilt from low and high, so no
        // rounding creeps in.
        return a > 0 ? g * high + low : x;
    }
};

// Heap-allocated and prepared at the given rate; every test except the unprepared one starts here.
std::unique_ptr<HighSmoother> makeSmoother (double rate)
{
    auto s = std::make_unique<HighSmoother>();
    s->prepare (rate);
    return s;
}

// Hats: decaying noise bursts every 100 ms, bright and transient.
std::vector<float> hats (size_t n, double rate)
{
    auto x = noise (n, 0.8f, 21u);
    // Bursts repeat every 100 ms and decay with a 10 ms time constant; at 48 kHz that is a
    // 4800-sample period falling to 1/e after 480 samples.
    const auto period = (size_t)(0.1 * rate);
    for (size_t i = 0; i < n; ++i)
        x[i] *= (float)std::exp (-(double)(i % period) / (0.01 * rate));
    return x;
}
} // namespace

TEST (HighSmoother, FftMatchesDirectDft)
{
    auto s = makeSmoother (48000.0);
    auto x = noise (256, 1.0f, 3u), y = noise (256, 1.0f, 4u);
    std::vector<float> re (x), im (y);
    // The transform works in place on 256 split real and imaginary values; false selects the
    // forward direction, checked against a direct DFT with the e^(-j) sign at every seventh bin.
    s->fft (re.data(), im.data(), false);
    for (int k = 0; k < 256; k += 7)
    {
        std::complex<double> sum;
        for (int n = 0; n < 256; ++n)
            sum += std::complex<double> (x[(size_t)n], y[(size_t)n]) * std::polar (1.0, -2 * pi * k * n / 256.0);
        EXPECT_NEAR (re[(size_t)k], sum.real(), 2e-4) << k;
        EXPECT_NEAR (im[(size_t)k], sum.imag(), 2e-4) << k;
    }
    // The inverse does not scale: forward then inverse gives 256 times the input.
    s->fft (re.data(), im.data(), true);
    for (size_t n = 0; n < 256; ++n)
    {
        EXPECT_NEAR (re[n] / 256.0, x[n], 1e-5);
        EXPECT_NEAR (im[n] / 256.0, y[n], 1e-5);
    }
}

TEST (HighSmoother, PrepareTables)
{
    auto s = makeSmoother (48000.0);
    // 187.5 Hz is the bin width, 48000 / 256, so lowBin and highBin are 2.5 kHz and 16 kHz as
    // fractional bins, 13.33 and 85.33.
    EXPECT_FLOAT_EQ (s->lowBin, 2500.0f / 187.5f);
    EXPECT_FLOAT_EQ (s->highBin, 16000.0f / 187.5f);
    EXPECT_EQ (s->lo[0], 1);
    EXPECT_EQ (s->hi[0], 2);
    EXPECT_EQ (s->lo[50], 44); // u = round(6) = 6
    EXPECT_EQ (s->hi[50], 56);
    EXPECT_EQ (s->hi[128], 128);
    // The analysis window peaks at 1 in the middle of the 256-point frame.
    EXPECT_FLOAT_EQ (s->window[128], 1.0f);

    auto low = makeSmoother (22050.0);
    // At 22050 Hz, 16 kHz lies above 0.45 of the rate (9922.5 Hz), and the expected highBin is
    // 0.45 × 256 = 115.2.
    EXPECT_FLOAT_EQ (low->highBin, (float)(0.45 * 22050.0 / (22050.0 / 256.0)));

    auto fallback = makeSmoother (0.0);
    // A rate of zero falls back to 48 kHz, and the tables then match a 48 kHz smoother.
    EXPECT_EQ (fallback->sampleRate, 48000.0);
    EXPECT_FLOAT_EQ (fallback->lowBin, 2500.0f / 187.5f);
}

TEST (HighSmoother, ZeroAmountLeavesAudioUntouched)
{
    // Flags 0 to 3 leave out the resonance stage, which would delay the audio, so zero amount must
    // return the input bit for bit.
    for (int flags : { 0, 1, 2, 3 })
    {
        auto s = makeSmoother (48000.0);
        auto l = hats (9600, 48000.0), r = noise (9600, 0.5f, 5u);
        const auto l0 = l, r0 = r;
        s->process (l.data(), r.data(), (int)l.size(), 0.0f, flags);
        EXPECT_EQ (l, l0) << flags;
        EXPECT_EQ (r, r0) << flags;
        EXPECT_EQ (s->lowestDb, 0.0f);
    }
}

TEST (HighSmoother, BandAndAttackStagesFollowTheModel)
{
    struct Case
    {
        double rate;
        float amount;
        int flags;
    };
    // The cases cover band alone, attack alone and both together, at three rates and several
    // amounts.
    const Case cases[] = {
        { 48000.0, 1.0f, 1 }, { 48000.0, 0.4f, 1 }, { 44100.0, 1.0f, 2 }, { 44100.0, 0.6f, 3 }, { 96000.0, 0.25f, 3 },
    };
    for (const auto& c : cases)
    {
        auto s = makeSmoother (c.rate);
        BandAttackModel model (c.rate);
        auto x = hats ((size_t)(0.5 * c.rate), c.rate);
        // A low tone underneath, so that the band ratio moves through its threshold.
        const auto low = sine (300.0, c.rate, x.size(), 0.3);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += low[i];
        std::vector<double> expected (x.size());
        for (size_t i = 0; i < x.size(); ++i)
            expected[i] = model.process (x[i], c.amount, (c.flags & 1) != 0, (c.flags & 2) != 0);
        // A null right pointer runs only the one channel the model follows.
        s->process (x.data(), nullptr, (int)x.size(), c.amount, c.flags);
        double worst = 0;
        for (size_t i = 0; i < x.size(); ++i)
            worst = std::max (worst, std::abs (x[i] - expected[i]));
        // 1e-4 leaves room for the float-against-double difference built up over the run.
        EXPECT_LT (worst, 1e-4) << "flags " << c.flags << " amount " << c.amount;
        // lowestDb below -0.5 shows the stages really cut somewhere, so the match is more than a
        // pass-through.
        EXPECT_LT (s->lowestDb, -0.5f);
    }
}

TEST (HighSmoother, DominantHighBandIsPulledToTheFloor)
{
    // A 12 kHz tone is nearly all high band: ratio near 1, so the gain sits
    // at the floor of -12 dB x amount.
    for (float amount : { 1.0f, 0.5f })
    {
        auto s = makeSmoother (48000.0);
        auto x = sine (12000.0, 48000.0, 24000, 0.5);
        const auto x0 = x;
        s->process (x.data(), nullptr, (int)x.size(), amount, HighSmoother::bandBit);
        // The output is g high + low, with low the two one-pole low-passes at 5 kHz.
        const double g = std::pow (10.0, -12.0 * amount / 20.0);
        const double sp = std::exp (-2 * pi * 5000.0 / 48000.0);
        // At 12 kHz, a quarter of 48 kHz, z^-1 is -j, so one pole gives (1 - sp) / (1 + j sp); the
        // low part is its square.
        const auto onePole = (1 - sp) / (1.0 - sp * std::polar (1.0, -2 * pi * 12000.0 / 48000.0));
        const auto lowPart = onePole * onePole;
        const double expectedDb = toDb (std::abs (g * (1.0 - lowPart) + lowPart));
        const double gainDb = toDb (toneLevel (x, 12000, 12000, 12000.0, 48000.0) / 0.5);
        EXPECT_NEAR (gainDb, expectedDb, 0.2) << amount;
        // lowestDb holds the deepest gain reached, here the floor of -12 dB × amount.
        EXPECT_NEAR (s->lowestDb, -12.0 * amount, 0.05) << amount;
    }
}

TEST (HighSmoother, ResonanceStageWithOneKilohertzSineIsAPureDelay)
{
    auto s = makeSmoother (48000.0);
    auto l = sine (1000.0, 48000.0, 6000, 0.7);
    auto r = sine (1000.0, 48000.0, 6000, 0.3, 1.0);
    const auto l0 = l, r0 = r;
    for (int start = 0; start < 6000; start += 500)
        s->process (l.data() + start, r.data() + start, 500, 1.0f, HighSmoother::resonanceBit);
    // The comparison starts at 1024 to skip the startup frames.
    for (size_t i = 1024; i < l.size(); ++i)
    {
        ASSERT_NEAR (l[i], l0[i - 256], 2e-5) << i;
        ASSERT_NEAR (r[i], r0[i - 256], 2e-5) << i;
    }
    // The tone sits near bin 5.3 (1000 / 187.5), below lowBin at 13.33, and every bin gain is
    // expected to stay exactly 1.
    for (float g : s->channels[0].binGains)
        EXPECT_EQ (g, 1.0f);
    EXPECT_EQ (HighSmoother::getLatency (HighSmoother::resonanceBit), 256);
    // Only the resonance stage adds latency; flags 3 report none.
    EXPECT_EQ (HighSmoother::getLatency (3), 0);
}

TEST (HighSmoother, ResonanceAtAmountZeroIsAnExactDelay)
{
    auto s = makeSmoother (44100.0);
    auto x = noise (2000, 1.0f, 9u);
    const auto x0 = x;
    s->process (x.data(), nullptr, 2000, 0.0f, HighSmoother::resonanceBit);
    // The first 256 outputs are the zeros the delay started with.
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ (x[i], i < 256 ? 0.0f : x0[i - 256]) << i;
}

TEST (HighSmoother, NarrowPeakIsCutAndRecoversThirtyPercentPerFrame)
{
    const double rate = 48000.0;
    auto s = makeSmoother (rate);
    auto x = noise (24000, 0.05f, 13u);
    const auto tone = sine (6000.0, rate, x.size(), 0.5);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += tone[i];
    s->process (x.data(), nullptr, (int)x.size(), 1.0f, HighSmoother::resonanceBit);

    const int peakBin = 32; // 6000 / 187.5
    const float cut = s->channels[0].binGains[peakBin];
    EXPECT_LT (cut, 0.5f);
    // The cut must not go below the -12 dB floor.
    EXPECT_GE (cut, std::pow (10.0f, -12.0f / 20.0f) - 1e-6f);
    EXPECT_GE (s->lowestDb, -12.0f - 1e-4f);
    EXPECT_LT (s->lowestDb, -3.0f);
    // The tone comes out well below its input level (delayed by 256).
    EXPECT_LT (toneLevel (x, 12000, 8192, 6000.0, rate), 0.5 * 0.6);

    // Silence afterwards: every frame moves the gain 30 % of the way back to 1.
    std::vector<float> silence (256 + 64, 0.0f);
    // The 256 + 64 zeros clear the tone out of the frame before the recovery steps are counted.
    s->process (silence.data(), nullptr, (int)silence.size(), 1.0f, HighSmoother::resonanceBit);
    float expected = s->channels[0].binGains[peakBin];
    for (int frame = 0; frame < 5; ++frame)
    {
        std::vector<float> hop (64, 0.0f);
        s->process (hop.data(), nullptr, 64, 1.0f, HighSmoother::resonanceBit);
        // One 64-sample hop is one frame; e.g. a gain of 0.3 becomes 0.51, then 0.657.
        expected = expected + (1.0f - expected) * 0.3f;
        EXPECT_NEAR (s->channels[0].binGains[peakBin], expected, 1e-6f) << frame;
    }
}

TEST (HighSmoother, TogglingResonanceResetsEverything)
{
    auto s = makeSmoother (48000.0);
    auto x = hats (4800, 48000.0);
    s->process (x.data(), nullptr, (int)x.size(), 1.0f, 7);
    s->process (x.data(), nullptr, 100, 1.0f, 3); // bit 2 off: reset before processing
    // After the reset, processing with the resonance bit off leaves the ring untouched, so its
    // position stays 0.
    EXPECT_EQ (s->inputPosition, 0);
    for (float v : s->channels[0].inputRing)
        ASSERT_EQ (v, 0.0f);
    for (float v : s->channels[0].accumulator)
        ASSERT_EQ (v, 0.0f);

    // Switching on again starts from a clean state: same as a fresh smoother.
    auto fresh = makeSmoother (48000.0);
    auto a = hats (3000, 48000.0), b = a;
    s->process (a.data(), nullptr, 3000, 0.7f, 7);
    fresh->process (b.data(), nullptr, 3000, 0.7f, 7);
    EXPECT_EQ (a, b);
}

TEST (HighSmoother, MonoProcessesTheLeftChannelOnly)
{
    auto stereo = makeSmoother (48000.0), mono = makeSmoother (48000.0), same = makeSmoother (48000.0);
    auto l = hats (4800, 48000.0), r = noise (4800, 0.3f, 2u);
    auto m = l, sm = l;
    stereo->process (l.data(), r.data(), 4800, 0.8f, 7);
    mono->process (m.data(), nullptr, 4800, 0.8f, 7);
    // Passing the same buffer as both channels counts as mono, so channel 1 is never touched.
    same->process (sm.data(), sm.data(), 4800, 0.8f, 7);
    EXPECT_EQ (m, l);
    EXPECT_EQ (sm, l);
    EXPECT_EQ (mono->channels[1].stageGain, 1.0f);
    EXPECT_EQ (same->channels[1].lp1, 0.0f);
}

TEST (HighSmoother, UnpreparedOrNullIsHarmless)
{
    HighSmoother s;
    std::vector<float> x (100, 0.5f);
    // Unprepared, the call leaves the audio unchanged.
    s.process (x.data(), nullptr, 100, 1.0f, 7);
    EXPECT_EQ (x[0], 0.5f);
    s.prepare (48000.0);
    // A null left pointer leaves the buffer alone even when right is valid.
    s.process (nullptr, x.data(), 100, 1.0f, 7);
    EXPECT_EQ (x[0], 0.5f);
}

TEST (HighSmoother, HostileInputStaysFinite)
{
    for (auto input : hostileInputs (9600))
        for (int flags : { 1, 2, 3, 7 })
        {
            auto s = makeSmoother (44100.0);
            auto l = input.left, r = input.right;
            s->process (l.data(), r.data(), (int)l.size(), 1.0f, flags);
            EXPECT_TRUE (allFinite (l)) << input.name << " " << flags;
            EXPECT_TRUE (allFinite (r)) << input.name << " " << flags;
            EXPECT_TRUE (std::isfinite (s->lowestDb));
        }
}

TEST (HighSmoother, ResetReproducesAFreshSmoother)
{
    for (int flags : { 3, 7 })
    {
        auto used = makeSmoother (44100.0), fresh = makeSmoother (44100.0);
        auto junk = hats (9000, 44100.0), junkR = noise (9000, 1.0f, 3u);
        used->process (junk.data(), junkR.data(), 9000, 1.0f, flags);
        // reset must clear every stage it ran, including the resonance state under flags 7.
        used->reset();
        auto a = hats (5000, 44100.0), ar = noise (5000, 0.5f, 4u);
        auto b = a, br = ar;
        used->process (a.data(), ar.data(), 5000, 0.6f, flags);
        fresh->process (b.data(), br.data(), 5000, 0.6f, flags);
        EXPECT_EQ (a, b) << flags;
        EXPECT_EQ (ar, br) << flags;
    }
}
