/*
 * Checks a stereo feedback-delay-network reverb by reading its internal state after prepare,
 * setParameters or process. That state covers delay-line and allpass lengths set by type and size,
 * per-line feedback and damping gains set by decay and tone, modulation oscillator phases, the
 * duck gain and the cached settings. Every test gets its instance from makeReverb, so prepare
 * always comes first. Most tests use plainWet, which removes diffusion, damping, ducking and the
 * dry path, so sample positions and levels can be written in closed form. Further tests cover
 * bypass at mix 0, mono handling through a null or shared right pointer, and finite output on
 * hostile input.
 */
#include "fx/FdnReverb.h"
#include "fx/FxTestSignals.h"

#include <gtest/gtest.h>

#include <memory>

using namespace fxtest;

namespace
{
// Returns a reverb already prepared at the given rate. Only the final check in
// HostileInputStaysFinite processes an instance that never went through here.
std::unique_ptr<FdnReverb> makeReverb (double rate)
{
    auto r = std::make_unique<FdnReverb>();
    r->prepare (rate);
    return r;
}

// Mix 1 removes the dry path and duck off keeps the wet gain fixed. Diffusion 0 makes each input
// allpass a plain delay of its length. Tone 1 makes Thf equal T, so the damping coefficient is 0.
ReverbSettings plainWet()
{
    ReverbSettings s;
    s.mix = 1.0f;
    s.duck = false;
    s.diffusion = 0.0f;
    s.tone = 1.0f;
    return s;
}

// The first sample above the dry residue that cos(pi/2) leaves in float (4.4e-8).
size_t firstAudible (const std::vector<float>& x)
{
    // Returns x.size() when nothing passes the threshold, so a missing onset fails the position
    // check instead of reading out of range. The 1e-6 threshold sits far above the 4.4e-8 residue
    // and far below a first reflection of about 0.12.
    for (size_t i = 0; i < x.size(); ++i)
        if (std::abs (x[i]) > 1e-6f)
            return i;
    return x.size();
}
} // namespace

TEST (FdnReverb, LineLengthsFollowTypeAndSize)
{
    struct Case
    {
        int type;
        float size;
        int line;
        int expected;
    };
    // Expected length is base time in ms x size scale x 44.1 samples per ms, rounded. The scale is
    // 0.5 + 1.5 x size: 0.5 at size 0, 1.175 at 0.45, 1.25 at 0.5 and 2 at 1. The first row
    // follows the same rule: 2 x 75.3 x 44.1 = 6641.46, rounded to 6641. The -1 row checks that a
    // negative type falls back the same way as 7.
    const Case cases[] = {
        { 2, 1.0f, 7, 6641 },                                 // hall's longest line, size 1, 44.1 kHz
        { 2, 0.0f, 7, (int)std::lround (0.5 * 75.3 * 44.1) }, // size 0 halves
        { 0, 1.0f, 0, (int)std::lround (2.0 * 11.3 * 44.1) }, // size 1 doubles
        { 1, 0.45f, 3, (int)std::lround (1.175 * 14.9 * 44.1) },
        { 3, 0.5f, 5, (int)std::lround (1.25 * 39.7 * 44.1) },
        { 7, 0.5f, 5, (int)std::lround (1.25 * 20.1 * 44.1) }, // unknown type reads as plate
        { -1, 0.5f, 0, (int)std::lround (1.25 * 7.1 * 44.1) },
    };
    for (const auto& c : cases)
    {
        // A fresh instance per case, so lengths from an earlier case cannot carry over.
        auto reverb = makeReverb (44100.0);
        ReverbSettings s;
        s.type = c.type;
        s.size = c.size;
        reverb->setParameters (s);
        EXPECT_EQ (reverb->lines[c.line].length, c.expected) << "type " << c.type << " size " << c.size;
    }
}

TEST (FdnReverb, FeedbackAndDampingGains)
{
    struct Case
    {
        float decay;
        float tone;
        double T;
    };
    // Each row pairs the decay as set with the time T the gains must use. 0.05 becomes 0.1 and 20
    // becomes 8, so decay is held to 0.1..8 seconds.
    const Case cases[] = { { 1.2f, 0.6f, 1.2 }, { 0.05f, 0.0f, 0.1 }, { 20.0f, 1.0f, 8.0 }, { 3.0f, 0.25f, 3.0 } };
    for (const auto& c : cases)
    {
        auto reverb = makeReverb (48000.0);
        ReverbSettings s;
        s.type = 2;
        s.decay = c.decay;
        s.tone = c.tone;
        reverb->setParameters (s);
        // High-frequency decay time: tone scales T from 10% at tone 0 to 100% at tone 1. For the
        // first row, (0.1 + 0.54) x 1.2 = 0.768 s.
        const double Thf = (0.1 + 0.9 * c.tone) * c.T;
        for (int i = 0; i < 8; ++i)
        {
            const double len = reverb->lines[i].length;
            // Per-pass gain for a 60 dB fall in T seconds. A line of len samples is traversed T x
            // rate / len times in T, and 10^-3 is -60 dB.
            const double g = std::pow (10.0, -3.0 * len / (c.T * 48000.0));
            const double h = std::pow (10.0, -3.0 * len / (Thf * 48000.0));
            EXPECT_NEAR (reverb->feedbackGain[i], g, 1e-6) << c.decay;
            // Expected damping coefficient, built from the ratio of high-frequency to broadband
            // per-pass gain. With tone 1, h equals g, so it is (1 - 1) / (1 + 1) = 0.
            EXPECT_NEAR (reverb->dampingCoef[i], (1 - h / g) / (1 + h / g), 1e-6) << c.decay;
        }
    }
}

TEST (FdnReverb, InputAllpassLengthsAndChirp)
{
    struct Case
    {
        int type;
        int left0;
        int right3;
        float chirp;
    };
    // 1.7 ms x 44.1 = 74.97, which rounds to 75 for the first left allpass. The fourth right
    // allpass is 7.3 ms stretched by 1.13. Type 1 is expected to scale both checked lengths by
    // 0.7, and only type 3 carries a nonzero chirp coefficient.
    const Case cases[] = {
        { 0, 75, (int)std::lround (7.3 * 1.13 * 44.1), 0.0f },
        { 1, (int)std::lround (1.7 * 0.7 * 44.1), (int)std::lround (7.3 * 1.13 * 0.7 * 44.1), 0.0f },
        { 2, 75, (int)std::lround (7.3 * 1.13 * 44.1), 0.0f },
        { 3, 75, (int)std::lround (7.3 * 1.13 * 44.1), -0.62f },
    };
    for (const auto& c : cases)
    {
        auto reverb = makeReverb (44100.0);
        auto s = plainWet();
        s.type = c.type;
        std::vector<float> l (4410, 0.0f), r (4410, 0.0f);
        l[0] = 1.0f;
        r[0] = 1.0f;
        // No setParameters call is made here; the lengths and chirp coefficient checked below must
        // come from the settings that process receives.
        reverb->process (l.data(), r.data(), 4410, s);
        EXPECT_EQ (reverb->inputAllpasses[0][0].length, c.left0) << c.type;
        EXPECT_EQ (reverb->inputAllpasses[1][3].length, c.right3) << c.type;
        EXPECT_EQ (reverb->chirpCoef, c.chirp);
        // Any nonzero value left in chirp[0] after the impulse counts as movement, and only type 3
        // may leave one.
        bool chirpMoved = false;
        for (float v : reverb->chirp[0])
            chirpMoved = chirpMoved || v != 0.0f;
        EXPECT_EQ (chirpMoved, c.type == 3) << c.type;
    }
}

TEST (FdnReverb, FirstReflectionFromTheShortestLine)
{
    // Impulse, no diffusion, no damping, no modulation: the first wet sample
    // leaves line 0 after its length (plus the predelay) with 0.35 x g0, halved
    // into the left sum and scaled by 0.7 at full mix.
    for (float predelay : { 0.0f, 10.0f, 300.0f })
    {
        auto reverb = makeReverb (48000.0);
        auto s = plainWet();
        s.type = 0;
        s.predelay = predelay;
        std::vector<float> l (30000, 0.0f), r (30000, 0.0f);
        l[0] = r[0] = 1.0f;
        reverb->process (l.data(), r.data(), (int)l.size(), s);
        // Predelay is expected to be clamped to 250 ms and then converted at 48 samples per ms:
        // 300 gives 12000, 10 gives 480 and 0 gives 0.
        const int pd = (int)std::lround (std::min (predelay, 250.0f) * 48.0);
        // With diffusion 0 each input allpass is a plain delay of its length.
        int diffuserLeft = 0, diffuserRight = 0;
        for (int k = 0; k < 4; ++k)
        {
            diffuserLeft += reverb->inputAllpasses[0][k].length;
            diffuserRight += reverb->inputAllpasses[1][k].length;
        }
        EXPECT_EQ (diffuserLeft, 816); // 1.7 + 3.1 + 4.9 + 7.3 ms at 48 kHz
        const auto firstLeft = (size_t)(pd + diffuserLeft + reverb->lines[0].length);
        EXPECT_EQ (firstAudible (l), firstLeft) << predelay;
        EXPECT_NEAR (l[firstLeft], 0.7 * 0.5 * 0.35 * reverb->feedbackGain[0], 1e-6);
        EXPECT_EQ (firstAudible (r), (size_t)(pd + diffuserRight + reverb->lines[1].length));
    }
}

TEST (FdnReverb, PredelayAbove250MillisecondsActsAs250)
{
    // Two instances get identical noise; bitwise-equal outputs show that 300 ms and 250 ms reach
    // the same delay.
    auto a = makeReverb (44100.0), b = makeReverb (44100.0);
    auto s = plainWet();
    s.predelay = 300.0f;
    auto t = s;
    t.predelay = 250.0f;
    auto l1 = noise (22050, 0.5f, 1u), r1 = noise (22050, 0.5f, 2u);
    auto l2 = l1, r2 = r1;
    a->process (l1.data(), r1.data(), 22050, s);
    b->process (l2.data(), r2.data(), 22050, t);
    EXPECT_EQ (l1, l2);
    EXPECT_EQ (r1, r2);
}

TEST (FdnReverb, DecayTimeIsTheSixtyDecibelTime)
{
    // With tone 1 there is no damping and the Householder feedback is
    // lossless, so the tail falls 60 dB in the decay time.
    for (float decay : { 0.5f, 1.0f })
    {
        const double rate = 44100.0;
        auto reverb = makeReverb (rate);
        auto s = plainWet();
        s.type = 2;
        s.diffusion = 0.8f;
        s.decay = decay;
        std::vector<float> l ((size_t)(rate * 1.5), 0.0f), r (l.size(), 0.0f);
        l[0] = r[0] = 1.0f;
        reverb->process (l.data(), r.data(), (int)l.size(), s);
        // 50 ms RMS windows, summed over both channels, average out the ringing of single lines so
        // the ratio follows the envelope.
        const auto window = (size_t)(0.05 * rate);
        const auto at = [&] (double seconds)
        { return rms (l, (size_t)(seconds * rate), window) + rms (r, (size_t)(seconds * rate), window); };
        // Measures from 0.2 s, once the tail has built up, over half a decay time. With decay 1
        // that is 0.2 to 0.7 s, and the window still ends at 0.75 s, inside the 1.5 s buffer.
        const double t0 = 0.2, t1 = 0.2 + 0.5 * decay;
        const double slopeDbPerSecond = toDb (at (t1) / at (t0)) / (t1 - t0);
        // Slope times decay is the drop over one decay time, expected to be -60 dB within 6 dB.
        EXPECT_NEAR (slopeDbPerSecond * decay, -60.0, 6.0) << decay;
    }
}

TEST (FdnReverb, SetupRunsOnlyWhenTypeSizeDecayOrToneChange)
{
    auto reverb = makeReverb (44100.0);
    ReverbSettings s;
    s.mix = 0.5f;
    std::vector<float> l (64, 0.1f), r (64, 0.1f);
    // The first block always runs the set-up, so the cache now holds mix 0.5.
    reverb->process (l.data(), r.data(), 64, s);
    EXPECT_TRUE (reverb->cacheValid);
    EXPECT_EQ (reverb->cached.mix, 0.5f);

    auto cheap = s;
    // Mix, width, predelay and mod must take effect without a new set-up, so cached.mix staying at
    // 0.5 serves as the marker.
    cheap.mix = 0.9f;
    cheap.width = 0.3f;
    cheap.predelay = 20.0f;
    cheap.mod = 0.5f;
    reverb->process (l.data(), r.data(), 64, cheap);
    EXPECT_EQ (reverb->cached.mix, 0.5f); // no new set-up

    // Each pass changes one of type, size, decay or tone, the last three by a tiny amount such as
    // 0.4500001. A changed cached.mix then proves a set-up ran, so the comparison must be exact
    // rather than tolerant.
    for (int field = 0; field < 4; ++field)
    {
        auto changed = cheap;
        if (field == 0)
            changed.type = 2;
        if (field == 1)
            changed.size = 0.4500001f;
        if (field == 2)
            changed.decay = 1.2000001f;
        if (field == 3)
            changed.tone = 0.61f;
        // A distinct mix per pass (0.77, 0.78, 0.79, 0.80) means each check sees a value no
        // earlier pass could have cached.
        changed.mix = 0.77f + 0.01f * (float)field;
        reverb->process (l.data(), r.data(), 64, changed);
        EXPECT_EQ (reverb->cached.mix, changed.mix) << field;
    }
}

TEST (FdnReverb, MixZeroPassesAndClearsOnce)
{
    auto reverb = makeReverb (44100.0);
    ReverbSettings s;
    s.mix = 0.6f;
    auto l = noise (4410, 0.5f, 3u), r = noise (4410, 0.5f, 4u);
    reverb->process (l.data(), r.data(), 4410, s);
    EXPECT_TRUE (reverb->active);

    auto off = s;
    off.mix = 0.0f;
    auto a = noise (512, 0.5f, 5u), b = noise (512, 0.5f, 6u);
    const auto a0 = a, b0 = b;
    // The first idle block after active audio is the one expected to zero the delay lines.
    reverb->process (a.data(), b.data(), 512, off);
    EXPECT_EQ (a, a0);
    EXPECT_EQ (b, b0);
    EXPECT_FALSE (reverb->active);
    for (const auto& line : reverb->lines)
        for (float v : line.buffer)
            ASSERT_EQ (v, 0.0f);

    // Cleared only once: a later idle block leaves the lines alone.
    reverb->lines[0].buffer[5] = 0.5f;
    reverb->process (a.data(), b.data(), 512, off);
    EXPECT_EQ (reverb->lines[0].buffer[5], 0.5f);

    // Back on: the tail starts from silence, same as a fresh reverb.
    reverb->lines[0].buffer[5] = 0.0f;
    auto fresh = makeReverb (44100.0);
    auto x = noise (4410, 0.5f, 7u), y = x, x2 = x, y2 = x;
    reverb->process (x.data(), y.data(), 4410, s);
    fresh->process (x2.data(), y2.data(), 4410, s);
    EXPECT_EQ (x, x2);
    EXPECT_EQ (y, y2);
}

TEST (FdnReverb, ModulationOscillatorsStillOnlyWithModulation)
{
    auto reverb = makeReverb (44100.0);
    auto s = plainWet();
    s.mod = 0.0f;
    auto l = noise (5000, 0.5f, 8u), r = l;
    reverb->process (l.data(), r.data(), 5000, s);
    for (int i = 0; i < 8; ++i)
    {
        // Exact equality holds only if the oscillators were left untouched, keeping their starting
        // phase of 0.77 x i radians for line i.
        EXPECT_EQ (reverb->lines[i].oscCos, std::cos (0.77 * i));
        EXPECT_EQ (reverb->lines[i].oscSin, std::sin (0.77 * i));
    }

    s.mod = 1.0f;
    reverb->process (l.data(), r.data(), 5000, s);
    // 5000 samples of rotation at 0.31 + 0.109 i Hz.
    for (int i = 0; i < 8; ++i)
    {
        const double phase = 0.77 * i + 2 * pi * (0.31 + 0.109 * i) * 5000 / 44100.0;
        EXPECT_NEAR (reverb->lines[i].oscCos, std::cos (phase), 1e-9) << i;
        EXPECT_NEAR (reverb->lines[i].oscSin, std::sin (phase), 1e-9) << i;
    }
}

TEST (FdnReverb, ResetKeepsModulationAliveNoNaN)
{
    // Reset must leave the oscillators on the unit circle: the renormalisation
    // every 4096 samples divides by their length.
    auto reverb = makeReverb (44100.0);
    auto s = plainWet();
    s.mod = 1.0f;
    auto l = noise (3000, 0.5f, 9u), r = l;
    // 3000 samples of modulation move the oscillators before reset, so reset must put back a
    // unit-length pair.
    reverb->process (l.data(), r.data(), 3000, s);
    reverb->reset();
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR (std::hypot (reverb->lines[i].oscCos, reverb->lines[i].oscSin), 1.0, 1e-12);

    // Also through the idle path (mix 0 clears), then on again for long enough to renormalise.
    auto off = s;
    off.mix = 0.0f;
    // This 16-sample block takes the mix-0 clearing path. The 20000 samples that follow pass the
    // 4096-sample renormalisation point several times.
    reverb->process (l.data(), r.data(), 16, off);
    auto x = noise (20000, 0.5f, 10u), y = noise (20000, 0.5f, 11u);
    reverb->process (x.data(), y.data(), 20000, s);
    EXPECT_TRUE (allFinite (x));
    EXPECT_TRUE (allFinite (y));
    // The second half must still carry tail energy, showing the network did not fall silent.
    EXPECT_GT (rms (x, 10000, 10000), 0.01);
    for (const auto& line : reverb->lines)
        EXPECT_NEAR (std::hypot (line.oscCos, line.oscSin), 1.0, 1e-9);
}

TEST (FdnReverb, DuckingFloorAndFullMix)
{
    // Steady loud dry input: the duck gain settles at max(1 - depth, 1 / (env 6 depth / 0.75 + 1)).
    struct Case
    {
        float depth;
        float level;
        double expected;
    };
    // Depth 0.75 at level 1: env 2 gives 1 / (2 x 6 x 0.75 / 0.75 + 1) = 1/13 ≈ 0.077, below the
    // floor 1 - 0.75, so 0.25. Depth 1 has floor 0 and settles at 1/17 ≈ 0.059, and depth 0 stays
    // at 1. The rows imply env is twice the per-channel level when both channels are equal.
    const Case cases[] = {
        { 0.75f, 1.0f, 0.25 }, // floor
        { 0.5f, 0.01f, 1.0 / (0.02 * 6 * 0.5 / 0.75 + 1) },
        { 1.0f, 1.0f, 1.0 / (2 * 6 / 0.75 + 1) }, // above the floor of 0
        { 0.0f, 1.0f, 1.0 },
    };
    for (const auto& c : cases)
    {
        auto reverb = makeReverb (44100.0);
        ReverbSettings s;
        s.mix = 0.5f;
        s.duck = true;
        s.duckDepth = c.depth;
        // 8820 samples (0.2 s) of constant input give the envelope and gain time to settle within
        // 1e-4.
        std::vector<float> l (8820, c.level), r (8820, c.level);
        reverb->process (l.data(), r.data(), 8820, s);
        EXPECT_NEAR (reverb->duckGain, c.expected, 1e-4) << c.depth;
    }

    // Full mix: no dry signal in the output (but for the float residue of cos(pi/2)).
    auto reverb = makeReverb (44100.0);
    auto s = plainWet();
    std::vector<float> l (100, 0.0f), r (100, 0.0f);
    l[0] = r[0] = 1.0f;
    reverb->process (l.data(), r.data(), 100, s);
    // Only the first sample is checked: no reflection can reach the output that early, so anything
    // there would be dry.
    EXPECT_LT (std::abs (l[0]), 1e-7f);
}

TEST (FdnReverb, WidthZeroGivesMonoWet)
{
    auto reverb = makeReverb (44100.0);
    auto s = plainWet();
    s.width = 0.0f;
    auto l = noise (8000, 0.5f, 12u), r = noise (8000, 0.5f, 13u);
    reverb->process (l.data(), r.data(), 8000, s);
    // The two channels get different noise, yet at width 0 the outputs must agree sample by
    // sample.
    for (size_t i = 0; i < l.size(); ++i)
        ASSERT_NEAR (l[i], r[i], 1e-6);
}

TEST (FdnReverb, CutsShapeTheWetSignal)
{
    // RMS of the second half of a one-second sine at full mix, after the tail has reached a steady
    // level.
    const auto wetLevel = [] (float lowCut, float highCut, double hz)
    {
        auto reverb = makeReverb (48000.0);
        ReverbSettings s;
        s.mix = 1.0f;
        s.duck = false;
        s.lowCut = lowCut;
        s.highCut = highCut;
        auto l = sine (hz, 48000.0, 48000, 0.5), r = l;
        reverb->process (l.data(), r.data(), 48000, s);
        return rms (l, 24000, 24000);
    };
    // A 1 kHz high cut must put an 8 kHz tone more than 20 dB below the open setting; a 1 kHz low
    // cut must do the same to 60 Hz.
    EXPECT_LT (wetLevel (20.0f, 1000.0f, 8000.0), 0.1 * wetLevel (20.0f, 20000.0f, 8000.0));
    EXPECT_LT (wetLevel (1000.0f, 20000.0f, 60.0), 0.1 * wetLevel (20.0f, 20000.0f, 60.0));
}

TEST (FdnReverb, MonoRunsBothNetworkChannelsFromTheLeft)
{
    auto stereo = makeReverb (44100.0), mono = makeReverb (44100.0), same = makeReverb (44100.0);
    ReverbSettings s;
    s.mix = 0.7f;
    s.mod = 0.4f;
    // l, r, m and sm all start as the same noise, so the stereo run with equal channels is the
    // reference for both mono forms.
    auto l = noise (6000, 0.5f, 14u), r = l;
    auto m = l, sm = l;
    auto untouched = noise (6000, 0.5f, 15u);
    const auto untouched0 = untouched;
    stereo->process (l.data(), r.data(), 6000, s);
    // A null right pointer and a right pointer equal to the left must both give the stereo left
    // output, bitwise.
    mono->process (m.data(), nullptr, 6000, s);
    same->process (sm.data(), sm.data(), 6000, s);
    EXPECT_EQ (m, l);
    EXPECT_EQ (sm, l);
}

TEST (FdnReverb, HostileInputStaysFinite)
{
    // Each hostile input meets every type at long decay, full size, full modulation, narrow cut
    // band and width 2.
    for (auto input : hostileInputs (30000))
        for (int type : { 0, 1, 2, 3 })
        {
            auto reverb = makeReverb (44100.0);
            ReverbSettings s;
            s.type = type;
            s.mix = 1.0f;
            s.decay = 8.0f;
            s.size = 1.0f;
            s.tone = 1.0f;
            s.mod = 1.0f;
            s.predelay = 100.0f;
            s.lowCut = 200.0f;
            s.highCut = 5000.0f;
            s.width = 2.0f;
            auto l = input.left, r = input.right;
            reverb->process (l.data(), r.data(), (int)l.size(), s);
            EXPECT_TRUE (allFinite (l)) << input.name << " " << type;
            EXPECT_TRUE (allFinite (r)) << input.name << " " << type;
        }

    // Never prepared: process must leave the block untouched, here with a null right pointer.
    FdnReverb unprepared;
    std::vector<float> x (10, 0.5f);
    ReverbSettings s;
    s.mix = 1.0f;
    unprepared.process (x.data(), nullptr, 10, s);
    EXPECT_EQ (x[0], 0.5f);
}
