/*
 * Checks EchoDelay against hand-worked delay times, sample positions and an independent model of
 * its feedback path. Each test builds a delay, calls prepare with a sample rate before process,
 * and then reads either the processed buffers or public state such as time, wowPhase,
 * flutterPhase, duckGain, active and timeSet. Most settings start from wetOnly, so that the output
 * holds only the echo. The noise, sine, peak, toneLevel, allFinite and hostileInputs helpers come
 * from the shared test-signal header.
 */
#include "fx/EchoDelay.h"
#include "fx/FxTestSignals.h"

#include <gtest/gtest.h>

using namespace fxtest;

namespace
{
// Settings whose output is the echo alone. At mix 1 the dry gain cos(pi/2) is about 6e-17, and
// with no feedback each input impulse returns exactly once.
DelaySettings wetOnly()
{
    DelaySettings s;
    s.mix = 1.0f; // dry gain cos(pi/2), wet gain 1
    s.feedback = 0.0f;
    return s;
}

// Returns the index of the largest magnitude at or after from. On ties the earliest index wins,
// because only a strictly greater value replaces best. If from is at or past the end, the loop
// never runs and from is returned.
size_t argMaxAbs (const std::vector<float>& x, size_t from = 0)
{
    size_t best = from;
    for (size_t i = from; i < x.size(); ++i)
        if (std::abs (x[i]) > std::abs (x[best]))
            best = i;
    return best;
}

// Independent model of the plain (not ping-pong) path with a whole-sample
// delay, no modulation, no duck, width 1, high cut off, for one channel:
// line[n] = in[n] + fb * F(line[n - D]), out[n] = wet * line[n - D] + dry * in[n],
// where F is the tone one-pole, the one-pole high-pass and the optional
// saturation of the published forms.
std::vector<double> echoModel (const std::vector<float>& in, double rate, int D, double fb, double tone, double lowCut,
                               double sat, double mix)
{
    // Tone maps 0..1 exponentially from 1500 Hz to 20 kHz. For example, tone 0.5 gives 1500 x
    // sqrt(13.33) ≈ 5477 Hz. The result is capped at 0.45 of the rate, which is 21.6 kHz at 48
    // kHz.
    const double toneHz = std::min (1500.0 * std::pow (20000.0 / 1500.0, tone), 0.45 * rate);
    // One-pole low-pass coefficient. For 5477 Hz at 48 kHz, a ≈ exp(-0.717) ≈ 0.488.
    const double a = std::exp (-2 * pi * toneHz / rate);
    // High-pass coefficient for the low cut. For example, 120 Hz at 48 kHz gives k ≈ 0.9844.
    const double k = std::exp (-2 * pi * lowCut / rate);
    const double drive = 1 + 7 * sat;
    std::vector<double> line (in.size(), 0.0), out (in.size());
    double t = 0, tPrev = 0, y = 0;
    for (size_t n = 0; n < in.size(); ++n)
    {
        // The line is read D samples back before line[n] is written, so the loop needs D >= 1.
        // Until D samples have passed, the read is zero.
        const double raw = n >= (size_t)D ? line[n - (size_t)D] : 0.0;
        // t is the low-passed tap. y is a one-pole high-pass, y[n] = k (y[n-1] + t[n] - t[n-1]),
        // which removes DC from the loop.
        t = a * t + (1 - a) * raw;
        y = k * (y + t - tPrev);
        tPrev = t;
        double f = y;
        // Drive grows from 1 to 8 with sat. Dividing by drive and multiplying by 1 + 0.15 sat
        // leaves small signals with a gain of about 1 + 0.15 sat. Without saturation, feedback
        // above one still passes through a plain tanh.
        if (sat > 0)
            f = std::tanh (y * drive) / drive * (1 + 0.15 * sat);
        else if (fb > 1)
            f = std::tanh (y);
        line[n] = in[n] + fb * f;
        // Equal-power crossfade: mix 0.5 gives both gains sin(pi/4) ≈ 0.707. The wet tap is the
        // raw line read, taken before the filters, so the first echo is the unfiltered input.
        out[n] = std::sin (mix * pi / 2) * raw + std::cos (mix * pi / 2) * in[n];
    }
    return out;
}
} // namespace

TEST (EchoDelay, TargetTimes)
{
    struct Case
    {
        bool sync;
        int note;
        float ms;
        double bpm;
        double seconds;
    };
    // Note 9 at 120 BPM is 0.375 s, three quarters of a 0.5 s beat. At 20.5 BPM it becomes 0.375 x
    // 120 / 20.5 ≈ 2.195 s, which is held at 2 s. Free times are clamped to 1 ms and 2 s, and bpm
    // plays no part in them.
    const Case cases[] = {
        { true, 9, 0, 120.0, 0.375 }, // 1/8D at 120
        { true, 9, 0, 0.0, 0.375 },   // no tempo: 120
        { true, 9, 0, 20.0, 0.375 },  // 20 BPM or less: 120
        { true, 9, 0, 20.5, 2.0 },    // 2.195 s limited to 2 s
        { true, 9, 0, 40.0, 1.125 },       { true, 10, 0, 90.0, 60.0 / 90.0 },
        { true, 15, 0, 60.0, 2.0 },      // 4 s limited to 2 s
        { true, -3, 0, 120.0, 0.03125 }, // index clamped to 1/64
        { true, 40, 0, 240.0, 1.0 },     // index clamped to 1/1
        { true, 1, 0, 120.0, 1.0 / 24.0 }, { false, 9, 0.5f, 120.0, 0.001 },
        { false, 9, 5000.0f, 120.0, 2.0 }, { false, 9, 250.0f, 70.0, 0.25 },
    };
    for (const auto& c : cases)
    {
        DelaySettings s;
        s.sync = c.sync;
        s.note = c.note;
        s.timeMs = c.ms;
        // A 1e-12 tolerance means the seconds come straight from the beat arithmetic, with no
        // smoothing applied.
        EXPECT_NEAR (EchoDelay::getTargetSeconds (s, c.bpm), c.seconds, 1e-12) << c.note << " " << c.ms << " " << c.bpm;
    }
}

TEST (EchoDelay, FirstEchoArrivesAfterTheDelayTime)
{
    struct Case
    {
        double rate;
        bool sync;
        int note;
        float ms;
        double bpm;
        size_t expected;
    };
    // The expected lag is seconds x rate: 0.375 x 48000 = 18000, 10 ms x 48000 = 480 and 100 ms x
    // 44100 = 4410. Note 15 at 30 BPM would be 8 s but is held at 2 s, which is 96000 samples.
    const Case cases[] = {
        { 48000.0, true, 9, 0, 120.0, 18000 },
        { 48000.0, false, 0, 10.0f, 0, 480 },
        { 44100.0, false, 0, 100.0f, 0, 4410 },
        { 48000.0, true, 15, 0, 30.0, 96000 }, // 2 s limit
    };
    for (const auto& c : cases)
    {
        EchoDelay delay;
        delay.prepare (c.rate);
        auto s = wetOnly();
        s.sync = c.sync;
        s.note = c.note;
        s.timeMs = c.ms;
        // The buffer is 2000 samples longer than the lag, so the echo of the click at 100 lands
        // inside it.
        std::vector<float> l (c.expected + 2000, 0.0f), r (l.size(), 0.0f);
        l[100] = 1.0f;
        r[100] = 0.5f;
        delay.process (l.data(), r.data(), (int)l.size(), s, c.bpm);
        EXPECT_EQ (argMaxAbs (l), 100 + c.expected);
        // Each channel echoes its own level, 1 on the left and 0.5 on the right, so these settings
        // keep the sides apart.
        EXPECT_NEAR (l[100 + c.expected], 1.0f, 1e-6);
        EXPECT_NEAR (r[100 + c.expected], 0.5f, 1e-6);
        EXPECT_NEAR (l[100], 0.0f, 1e-7); // cos(pi/2): the dry signal is gone
    }
}

TEST (EchoDelay, FeedbackPathMatchesModel)
{
    struct Case
    {
        float feedback;
        float tone;
        float lowCut;
        float sat;
        float mix;
    };
    // The rows cover feedback below and above unity, with and without saturation, so each branch
    // of the model's shaper is reached. Tone 0 and 1 test both ends of the 1500 Hz to 20 kHz map.
    const Case cases[] = {
        { 0.4f, 0.7f, 120.0f, 0.0f, 0.5f },  { 0.9f, 0.0f, 20.0f, 0.0f, 1.0f },
        { 0.7f, 1.0f, 1000.0f, 0.5f, 0.3f }, { 1.1f, 0.5f, 300.0f, 0.0f, 0.8f }, // above unity: the plain tanh
        { 1.1f, 0.2f, 50.0f, 1.0f, 0.6f },
    };
    const double rate = 48000.0;
    for (const auto& c : cases)
    {
        EchoDelay delay;
        delay.prepare (rate);
        DelaySettings s;
        s.sync = false;
        s.timeMs = 10.0f; // 480 samples
        s.feedback = c.feedback;
        s.tone = c.tone;
        s.lowCut = c.lowCut;
        s.saturation = c.sat;
        s.mix = c.mix;
        auto x = noise (24000, 0.8f, 31u);
        for (size_t i = 4000; i < x.size(); ++i)
            x[i] = 0.0f; // let the repeats ring
        const auto expected = echoModel (x, rate, 480, c.feedback, c.tone, c.lowCut, c.sat, c.mix);
        // The right channel gets identical noise, so its output must equal the left bit for bit.
        auto r = x;
        delay.process (x.data(), r.data(), (int)x.size(), s, 120.0);
        double worst = 0;
        for (size_t i = 0; i < x.size(); ++i)
            worst = std::max (worst, std::abs (x[i] - expected[i]));
        EXPECT_LT (worst, 1e-4) << "feedback " << c.feedback << " tone " << c.tone;
        EXPECT_EQ (x, r);
    }
}

// With 1.1 feedback the loop is limited only by its shaping. After 2000 samples of input and about
// 3 s of silence, the last second must peak below 2 with no NaN or infinity.
TEST (EchoDelay, UnityPlusFeedbackStaysBounded)
{
    EchoDelay delay;
    delay.prepare (44100.0);
    DelaySettings s;
    s.sync = false;
    s.timeMs = 5.0f;
    s.feedback = 1.1f;
    s.lowCut = 20.0f;
    s.tone = 1.0f;
    s.mix = 1.0f;
    auto l = noise (44100 * 4, 1.0f, 2u), r = noise (44100 * 4, 1.0f, 3u);
    for (size_t i = 2000; i < l.size(); ++i)
        l[i] = r[i] = 0.0f;
    delay.process (l.data(), r.data(), (int)l.size(), s, 120.0);
    EXPECT_TRUE (allFinite (l));
    // The window runs from 3 s to 4 s, which is the final second of the buffer.
    EXPECT_LT (peak (l, 44100 * 3, 44100), 2.0);
    EXPECT_LT (peak (r, 44100 * 3, 44100), 2.0);
}

TEST (EchoDelay, PingPongAlternatesSides)
{
    EchoDelay delay;
    delay.prepare (48000.0);
    auto s = wetOnly();
    s.sync = false;
    s.timeMs = 10.0f;
    s.feedback = 0.5f;
    s.pingPong = true;
    // With a 480-sample delay, the click at 10 should appear at 490, 970 and 1450.
    std::vector<float> l (2000, 0.0f), r (2000, 0.0f);
    l[10] = 1.0f;
    delay.process (l.data(), r.data(), 2000, s, 120.0);
    EXPECT_NEAR (l[490], 0.5f, 1e-6); // (inL + inR) / 2 on the left after one delay
    EXPECT_NEAR (r[490], 0.0f, 1e-7);
    EXPECT_NEAR (r[970], 0.5f, 1e-6); // then on the right after two delays
    EXPECT_LT (std::abs (l[970]), 1e-6);
    // Then back on the left, through the feedback path and fb^2.
    EXPECT_GT (std::abs (l[1450]), 0.01f);
    // The bound is fb^2 = 0.25 times the 0.5 of the first tap, which is 0.125.
    EXPECT_LT (std::abs (l[1450]), 0.25f * 0.5f + 1e-6);
}

// Turning mix to zero must pass the block through untouched and clear the line, so that no echo of
// the earlier noise returns when mix comes back. After the bypass, active and timeSet must both
// read false.
TEST (EchoDelay, MixZeroBypassesAndClearsSoNoOldEchoReturns)
{
    EchoDelay delay;
    delay.prepare (48000.0);
    auto s = wetOnly();
    s.sync = false;
    s.timeMs = 100.0f;
    s.feedback = 0.8f;
    auto l = noise (2400, 0.8f, 4u), r = l;
    delay.process (l.data(), r.data(), 2400, s, 120.0); // the line now holds input

    auto off = s;
    off.mix = 0.0f;
    auto bl = noise (256, 0.5f, 5u), br = bl;
    const auto b0 = bl;
    delay.process (bl.data(), br.data(), 256, off, 120.0);
    EXPECT_EQ (bl, b0);
    EXPECT_EQ (br, b0);
    EXPECT_FALSE (delay.active);
    EXPECT_FALSE (delay.timeSet);

    // On again with silence in: silence out.
    std::vector<float> sl (9600, 0.0f), sr (9600, 0.0f);
    delay.process (sl.data(), sr.data(), 9600, s, 120.0);
    EXPECT_EQ (peak (sl, 0, sl.size()), 0.0);
    EXPECT_EQ (peak (sr, 0, sr.size()), 0.0);
}

// A zero-length call must not disturb the line. The click at 50 of the first 100-sample block
// returns 480 samples later, at 530, which is index 430 of the next block.
TEST (EchoDelay, EmptyBlockKeepsTheTail)
{
    EchoDelay delay;
    delay.prepare (48000.0);
    auto s = wetOnly();
    s.sync = false;
    s.timeMs = 10.0f;
    std::vector<float> l (100, 0.0f), r (100, 0.0f);
    l[50] = 1.0f;
    delay.process (l.data(), r.data(), 100, s, 120.0);
    delay.process (l.data(), r.data(), 0, s, 120.0);
    std::vector<float> l2 (500, 0.0f), r2 (500, 0.0f);
    delay.process (l2.data(), r2.data(), 500, s, 120.0);
    EXPECT_NEAR (l2[430], 1.0f, 1e-6);
}

TEST (EchoDelay, TimeChangeGlidesOverSixtyMilliseconds)
{
    const double rate = 48000.0;
    EchoDelay delay;
    delay.prepare (rate);
    auto s = wetOnly();
    s.sync = false;
    s.timeMs = 100.0f;
    std::vector<float> l (480, 0.0f), r (480, 0.0f);
    delay.process (l.data(), r.data(), 480, s, 120.0);
    EXPECT_DOUBLE_EQ (delay.time, 4800.0); // jumps to the first target

    s.timeMs = 200.0f;
    const int n = (int)(0.06 * rate);
    std::vector<float> l2 ((size_t)n, 0.0f), r2 ((size_t)n, 0.0f);
    delay.process (l2.data(), r2.data(), n, s, 120.0);
    // time moves toward the new target exponentially with a 60 ms time constant. After n = 2880
    // samples it has covered 1 - e^-1 ≈ 63 % of the 4800-sample step, reaching 9600 - 4800 x 0.368
    // ≈ 7834.
    const double expected = 9600.0 + (4800.0 - 9600.0) * std::exp (-(double)n / (0.06 * rate));
    EXPECT_NEAR (delay.time, expected, 1e-6);
}

TEST (EchoDelay, WowRunsAlwaysFlutterOnlyWhenAsked)
{
    EchoDelay delay;
    delay.prepare (48000.0);
    auto s = wetOnly();
    std::vector<float> l (4800, 0.0f), r (4800, 0.0f);
    delay.process (l.data(), r.data(), 4800, s, 120.0);
    EXPECT_NEAR (delay.wowPhase, 4800 * pi / 48000.0, 1e-9); // 0.5 Hz
    // The flutter phase does not advance while flutter is zero.
    EXPECT_EQ (delay.flutterPhase, 0.0);

    s.wow = 1.0f;
    s.flutter = 0.5f;
    delay.process (l.data(), r.data(), 4800, s, 120.0);
    EXPECT_NEAR (delay.wowPhase, 2 * 4800 * pi / 48000.0, 1e-9);
    // Flutter runs at 6 Hz and its phase is wrapped with fmod into [0, 2pi). After 0.1 s it has
    // made 0.6 turns, a phase of 1.2pi.
    EXPECT_NEAR (delay.flutterPhase, std::fmod (4800 * 2 * pi * 6 / 48000.0, 2 * pi), 1e-9);

    // A click comes back displaced by the wow: delay x (1 + 0.015 sin(phase)).
    EchoDelay wobbly;
    wobbly.prepare (48000.0);
    auto w = wetOnly();
    w.sync = false;
    w.timeMs = 1000.0f;
    w.wow = 1.0f;
    const size_t clickAt = 24000; // wow phase pi / 2 there: +1.5 %
    std::vector<float> a (80000, 0.0f), b (80000, 0.0f);
    a[clickAt] = 1.0f;
    wobbly.process (a.data(), b.data(), (int)a.size(), w, 120.0);
    // The search starts after the click so that the dry click itself is not picked.
    const size_t arrival = argMaxAbs (a, clickAt + 1);
    // Read at n with delay 48000 (1 + 0.015 sin(pi n / 48000)): solve for the click.
    EXPECT_NEAR ((double)arrival, 24000.0 + 48000.0 * 1.0 + 48000.0 * 0.015 * std::sin (pi * arrival / 48000.0), 2.0);
}

TEST (EchoDelay, DuckerHoldsTheWetAboveItsFloor)
{
    EchoDelay delay;
    delay.prepare (48000.0);
    auto s = wetOnly();
    s.sync = false;
    s.timeMs = 1.0f;
    s.duck = true;
    s.duckDepth = 0.8f;
    std::vector<float> l (9600, 1.0f), r (9600, 1.0f);
    delay.process (l.data(), r.data(), 9600, s, 120.0);
    // Loud steady input: env 2, target max(0.2, 1 / (2 x 10 x 0.8 + 1)) = 0.2.
    EXPECT_NEAR (delay.duckGain, 0.2f, 1e-4);
    // The 1 ms echo of a constant 1 is 1, so the output sample equals the duck gain.
    EXPECT_NEAR (l[9000], 0.2f, 1e-3);
}

TEST (EchoDelay, WidthAndMono)
{
    EchoDelay delay;
    delay.prepare (48000.0);
    auto s = wetOnly();
    s.sync = false;
    s.timeMs = 1.0f;
    s.width = 0.0f;
    std::vector<float> l (200, 0.0f), r (200, 0.0f);
    l[10] = 1.0f;
    delay.process (l.data(), r.data(), 200, s, 120.0);
    // Width 0 puts the mid of the two echoes on both sides. 1 ms is 48 samples, so the click at 10
    // arrives at 58 as (1 + 0) / 2 on each side.
    EXPECT_NEAR (l[58], 0.5f, 1e-6);
    EXPECT_NEAR (r[58], 0.5f, 1e-6);

    for (bool sameBuffer : { false, true })
    {
        EchoDelay mono;
        mono.prepare (48000.0);
        auto m = wetOnly();
        m.sync = false;
        m.timeMs = 1.0f;
        m.mix = 0.5f;
        std::vector<float> x (200, 0.0f);
        x[10] = 1.0f;
        // Mono is requested both with a null right pointer and with the same buffer passed twice,
        // and the two must behave the same.
        mono.process (x.data(), sameBuffer ? x.data() : nullptr, 200, m, 120.0);
        // The dry gain at mix 0.5 is cos(pi/4).
        EXPECT_NEAR (x[10], std::cos (pi / 4), 1e-6);
        EXPECT_NEAR (x[58], std::sin (pi / 4), 1e-6); // mid of two equal lines
    }
}

TEST (EchoDelay, HighCutSoftensOnlyTheWetPath)
{
    EchoDelay delay;
    delay.prepare (48000.0);
    auto s = wetOnly();
    s.sync = false;
    s.timeMs = 5.0f;
    s.highCut = 2000.0f;
    // A 10 kHz sine of amplitude 0.5, 200 ms long, is sent on both sides.
    auto l = sine (10000.0, 48000.0, 9600, 0.5), r = l;
    delay.process (l.data(), r.data(), 9600, s, 120.0);
    // Two one-poles at 2 kHz: |H(10 kHz)|^2 with H = (1 - k) / (1 - k z^-1).
    const double k = std::exp (-2 * pi * 2000.0 / 48000.0);
    const double h = std::abs ((1 - k) / (1.0 - k * std::polar (1.0, -2 * pi * 10000.0 / 48000.0)));
    // The level is read over the second half, after the 5 ms delay and the filters have settled.
    // At mix 1 only the wet path is heard, so the loss measured comes only from the high cut.
    EXPECT_NEAR (toneLevel (l, 4800, 4800, 10000.0, 48000.0), 0.5 * h * h, 2e-3);
}

TEST (EchoDelay, HostileInputStaysFinite)
{
    for (auto input : hostileInputs (20000))
    {
        EchoDelay delay;
        delay.prepare (44100.0);
        DelaySettings s;
        s.mix = 1.0f;
        s.feedback = 1.1f;
        s.wow = 1.0f;
        s.flutter = 1.0f;
        s.duck = true;
        s.pingPong = true;
        s.saturation = 0.3f;
        s.highCut = 3000.0f;
        s.width = 2.0f;
        delay.process (input.left.data(), input.right.data(), (int)input.left.size(), s, 174.0);
        EXPECT_TRUE (allFinite (input.left)) << input.name;
        EXPECT_TRUE (allFinite (input.right)) << input.name;
    }
    // process on a delay that was never prepared must leave a mono buffer as it was.
    EchoDelay unprepared;
    std::vector<float> x (10, 0.5f);
    DelaySettings s;
    s.mix = 1.0f;
    unprepared.process (x.data(), nullptr, 10, s, 120.0);
    EXPECT_EQ (x[0], 0.5f);
}

TEST (EchoDelay, ResetReproducesAFreshDelay)
{
    DelaySettings s;
    s.mix = 0.6f;
    s.feedback = 0.9f;
    s.wow = 0.4f;
    s.flutter = 0.4f;
    s.duck = true;
    s.highCut = 6000.0f;
    s.saturation = 0.5f;
    EchoDelay used, fresh;
    used.prepare (44100.0);
    fresh.prepare (44100.0);
    auto junk = noise (20000, 1.0f, 8u), junkR = noise (20000, 1.0f, 9u);
    used.process (junk.data(), junkR.data(), 20000, s, 97.0);
    // After 20000 samples of loud noise with feedback, modulation, ducking, high cut and
    // saturation all on, reset must make the next outputs match a freshly prepared delay bit for
    // bit.
    used.reset();
    auto a = noise (30000, 0.5f, 10u), ar = noise (30000, 0.5f, 11u);
    auto b = a, br = ar;
    used.process (a.data(), ar.data(), 30000, s, 97.0);
    fresh.process (b.data(), br.data(), 30000, s, 97.0);
    EXPECT_EQ (a, b);
    EXPECT_EQ (ar, br);
}
