// The built-in kit and the fallback snare: the same audio every run, the
// lengths, peaks, fades and sections the kit promises, and the synthesis
// checked against a small independent model of the published formulas.

#include "samples/BuiltInKit.h"
#include "samples/FallbackSnare.h"
#include "samples/SampleFiles.h"
#include "samples/SamplePool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Both models and the fallback snare model use this full-turn constant, so each sine or filter
// coefficient is written as exp(-2π·f/fs) or 2π·f/fs.
constexpr double pi2 = 2.0 * 3.14159265358979323846;

// Folds channel 0 of every sample, in pool order, into one FNV-1a value, so two pools give the
// same result when their floats agree bit for bit and sit in the same order.
uint64_t checksum (const SamplePool& pool)
{
    uint64_t h = 1469598103934665603ull; // FNV-1a over every float's bits
    for (const auto& s : pool.samples)
    {
        const float* d = s->source.getReadPointer (0);
        for (int i = 0; i < s->source.getNumSamples(); ++i)
        {
            uint32_t bits;
            // Copying the float's bit pattern into an integer compares exact bits, so -0 against 0
            // or a different NaN payload would change the hash.
            std::memcpy (&bits, d + i, 4);
            for (int b = 0; b < 4; ++b)
            {
                // Bytes are taken from the integer value by shifting, lowest first, so the hash
                // does not depend on the host's byte order.
                h ^= (bits >> (8 * b)) & 0xffu;
                h *= 1099511628211ull;
            }
        }
    }
    return h;
}

// --- An independent model of the kit synthesis (plain loops over the formulas) ---

struct ModelNoise
{
    // Xorshift state; a state of zero would stay zero forever, so both the constructor and draw
    // replace it with a fixed nonzero value.
    uint32_t x;
    explicit ModelNoise (uint32_t seed) : x (seed == 0 ? 0x9e3779b9u : seed)
    {
        // Two draws are thrown away before the first value, and the comparison with the kit
        // depends on that same warm-up.
        draw();
        draw();
    }
    uint32_t draw()
    {
        if (x == 0)
            x = 0x9e3779b9u;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    }
    // Keeps the top 24 bits and maps them from 0..1 to -1..1; for example 8388608 gives 0.5 and
    // then 0.0.
    double value() { return (double) (draw() >> 8) / 16777216.0 * 2.0 - 1.0; }
};

// Hat model: six square oscillators at (300 + 120·tone) Hz times fixed ratios, mixed with noise by
// metal, then two one-pole high-passes (a), a one-pole low-pass (b), an exponential decay and a
// 0.4 ms attack ramp.
std::vector<double> modelHat (int n, double tone, double decay, double metal, uint32_t seed)
{
    const double fs = 48000.0;
    const double mult[6] = { 1.0, 1.4471, 1.617, 1.9265, 2.5028, 2.6637 };
    std::vector<double> ph (6, 0.0), out ((size_t) n);
    ModelNoise noise (seed);
    const double a = std::exp (-pi2 * (5500 + 3500 * tone) / fs);
    const double b = std::exp (-pi2 * (11000 + 8000 * tone) / fs);
    double sp = 0, h1 = 0, h1p = 0, h2 = 0, y = 0;
    for (int i = 0; i < n; ++i)
    {
        const double t = i / fs;
        double sq = 0;
        for (int k = 0; k < 6; ++k)
        {
            // Each oscillator adds +1 in the first half of its phase and -1 in the second, so sq
            // runs from -6 to 6.
            sq += ph[(size_t) k] < 0.5 ? 1 : -1;
            ph[(size_t) k] += (300 + 120 * tone) * mult[k] / fs;
            ph[(size_t) k] -= std::floor (ph[(size_t) k]);
        }
        // With metal 1 the squares are at full level and the noise at 0.4; with metal 0 only noise
        // is left.
        const double s = sq / 6 * metal + noise.value() * (1 - 0.6 * metal);
        // High-pass difference form h1 = a·(h1 + x - xprev); sp and h1p keep the previous inputs
        // of the two stages.
        h1 = a * (h1 + s - sp);
        sp = s;
        h2 = a * (h2 + h1 - h1p);
        h1p = h1;
        y = h2 + b * (y - h2);
        // The decay time constant is 0.3·decay, floored at 5 ms so that a zero decay cannot divide
        // by zero; the attack reaches 1 at 0.4 ms, about frame 19 at 48 kHz.
        out[(size_t) i] = y * std::exp (-t / std::max (0.3 * decay, 0.005)) * std::min (t / 0.0004, 1.0);
    }
    return out;
}

// Snare model: a sine body with a partial at 2.3 times its phase, sweeping from 1.18·body down to
// body Hz, plus noise low-passed (c) then high-passed (d), plus a 2 ms click of raw noise.
std::vector<double> modelSnare (int n, double body, double noiseAmt, double decay, uint32_t seed)
{
    const double fs = 48000.0;
    std::vector<double> out ((size_t) n);
    ModelNoise noise (seed);
    const double c = std::exp (-pi2 * 8500 / fs), d = std::exp (-pi2 * 1600 / fs);
    double p = 0, l = 0, h = 0;
    for (int i = 0; i < n; ++i)
    {
        const double t = i / fs;
        // The body decays with time constant 0.25·decay, floored at 10 ms.
        const double bd = (std::sin (p) + 0.3 * std::sin (2.3 * p)) * std::exp (-t / std::max (0.25 * decay, 0.01)) * 0.8;
        // The phase advances after it is used, so frame 0 starts at sin(0) = 0.
        p += (1 + 0.18 * std::exp (-t / 0.02)) * body * pi2 / fs;
        const double nz = noise.value();
        const double lp = l;
        // One-pole low-pass toward the new noise value; lp keeps the old output for the high-pass
        // difference on the next line.
        l = nz + c * (lp - nz);
        h = d * (h + l - lp);
        // The click fades linearly over 2 ms; at t = 1 ms it is 0.25·nz.
        const double click = t < 0.002 ? (1 - t / 0.002) * nz * 0.5 : 0.0;
        // More noiseAmt lowers the body weight (1.1 - 0.5·noiseAmt) and raises the noise weight
        // (1.6·noiseAmt); the attack ramp ends at 0.5 ms, frame 24 at 48 kHz.
        out[(size_t) i] = ((1.1 - 0.5 * noiseAmt) * bd + std::exp (-t / std::max (0.4 * decay, 0.01)) * h * 1.6 * noiseAmt + click)
                          * std::min (t / 0.0005, 1.0);
    }
    return out;
}

// Scales the peak to 0.9, then fades the last tenth linearly; with n = 12000 the fade starts at i
// = 10801 and the last frame keeps 1/1201 of its value.
void finishModel (std::vector<double>& v)
{
    // Starting from 1e-9 keeps an all-zero buffer from dividing by zero.
    double peak = 1e-9;
    for (double x : v)
        peak = std::max (peak, std::abs (x));
    const long n = (long) v.size();
    for (long i = 0; i < n; ++i)
    {
        v[(size_t) i] = v[(size_t) i] / peak * 0.9;
        if (i > (9 * n) / 10)
            v[(size_t) i] *= (double) (n - i) / (double) (n / 10 + 1);
    }
}
} // namespace

// Closed hats, open hats and snares are expected in sections 0, 1 and 2; for example 61440 frames
// is 1.28 s, which is 1.6 × 0.8 s of decay.
TEST (BuiltInKit, HoldsNineNamedSamplesWithTheirLengthsAndSections)
{
    struct Expected
    {
        const char* name;
        int frames;
        SampleSection section;
    };
    // Frames: trunc(max(1.6 x decay, 0.25) x 48000) for hats, 1.8 x decay for snares.
    const Expected expected[] = {
        { "Closed hat tight", 12000, 0 }, { "Closed hat dark", 12000, 0 }, { "Closed hat metal", 12000, 0 },
        { "Closed hat soft", 12000, 0 },  { "Open hat bright", 42240, 1 }, { "Open hat dark", 61440, 1 },
        { "Snare tight", 15552, 2 },      { "Snare fat", 25920, 2 },       { "Snare crack", 12000, 2 },
    };

    const auto pool = SamplePool::createBuiltInKit();
    ASSERT_EQ (pool->size(), 9);
    EXPECT_TRUE (pool->builtIn);
    ASSERT_EQ (pool->views.size(), 9u);

    for (int i = 0; i < 9; ++i)
    {
        SCOPED_TRACE (expected[i].name);
        const auto& s = *pool->samples[(size_t) i];
        EXPECT_EQ (s.name, juce::String (expected[i].name));
        EXPECT_EQ (s.group, juce::String ("built-in"));
        EXPECT_EQ (s.rate, 48000.0);
        EXPECT_EQ (s.source.getNumChannels(), 1);
        EXPECT_EQ (s.source.getNumSamples(), expected[i].frames);
        EXPECT_EQ (s.processed.getNumSamples(), expected[i].frames);
        EXPECT_EQ (pool->views[(size_t) i].length, expected[i].frames);
        EXPECT_EQ (tw::core::guessSection (s.name, s.processedMeasure.lengthMs), expected[i].section);
    }
}

TEST (BuiltInKit, PeaksAtExactlyPointNineAndFadesToItsEnd)
{
    const auto pool = SamplePool::createBuiltInKit();

    for (const auto& s : pool->samples)
    {
        SCOPED_TRACE (s->name);
        const float* d = s->source.getReadPointer (0);
        const int n = s->source.getNumSamples();

        float peak = 0.0f;
        int peakAt = 0;
        for (int i = 0; i < n; ++i)
            if (std::abs (d[i]) > peak)
            {
                peak = std::abs (d[i]);
                peakAt = i;
            }

        // The normalised peak has to round to exactly 0.9f, not just come near it.
        EXPECT_EQ (peak, 0.9f);
        // The peak has to lie before the faded tail; otherwise the fade would lower it below 0.9.
        EXPECT_LE (peakAt, 9 * n / 10);
        // The last frame keeps 1 / (trunc(n/10) + 1) of its normalised value.
        EXPECT_LE (std::abs (d[n - 1]), 0.9f / (float) (n / 10 + 1) + 1e-7f);
    }
}

TEST (BuiltInKit, IsBitIdenticalAcrossBuildsAndInstances)
{
    const auto a = SamplePool::createBuiltInKit();
    const auto b = SamplePool::createBuiltInKit();
    const auto first = checksum (*a);

    EXPECT_EQ (first, checksum (*b));
    EXPECT_EQ (first, checksum (*SamplePool::createBuiltInKit()));

    // A byte compare of each sample as well, so that agreement cannot rest on the hash alone.
    for (size_t i = 0; i < a->samples.size(); ++i)
        EXPECT_EQ (0, std::memcmp (a->samples[i]->source.getReadPointer (0), b->samples[i]->source.getReadPointer (0),
                                   sizeof (float) * (size_t) a->samples[i]->source.getNumSamples()));
}

TEST (BuiltInKit, SynthesisFollowsTheHatAndSnareFormulas)
{
    const auto pool = SamplePool::createBuiltInKit();

    for (int i = 0; i < tw::core::builtInKitSize; ++i)
    {
        const auto& sound = tw::core::builtInKitSounds[i];
        SCOPED_TRACE (sound.name);
        const auto& s = *pool->samples[(size_t) i];
        const int n = s.source.getNumSamples();

        // The two models take their parameters in different orders: the snare takes body, noise,
        // decay and the hat takes tone, decay, metal.
        auto model = sound.snare ? modelSnare (n, sound.toneOrBodyHz, sound.metalOrNoise, sound.decaySeconds, sound.seed)
                                 : modelHat (n, sound.toneOrBodyHz, sound.decaySeconds, sound.metalOrNoise, sound.seed);
        finishModel (model);

        double worst = 0.0;
        for (int k = 0; k < n; ++k)
            worst = std::max (worst, std::abs ((double) s.source.getSample (0, k) - model[(size_t) k]));
        // The limit leaves room for the kit's float rounding against the double-precision model.
        EXPECT_LT (worst, 2.0e-6);
    }
}

TEST (BuiltInKit, CloneKeepsTheBuiltInFlag)
{
    const auto pool = SamplePool::createBuiltInKit();
    const auto copy = pool->clone();
    EXPECT_TRUE (copy->builtIn);
    EXPECT_EQ (copy->size(), 9);
    // The copy keeps the nine samples and the flag but starts with no views.
    EXPECT_TRUE (copy->views.empty());
}

TEST (FallbackSnare, LengthFollowsTheRateInDoublePrecision)
{
    struct Case
    {
        double rate;
        int frames;
        double viewRate;
    };
    // Frames are truncated from 0.35 × rate in double: 0.35 × 44100 comes out just under 15435, so
    // 15434; a rate of zero or below falls back to 48000.
    const Case cases[] = {
        { 48000.0, 16800, 48000.0 }, { 96000.0, 33600, 96000.0 }, { 44100.0, 15434, 44100.0 },
        { 0.0, 16800, 48000.0 },     { -5.0, 16800, 48000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        tw::core::FallbackSnare snare;
        snare.build (c.rate);
        EXPECT_EQ ((int) snare.audio.size(), c.frames);
        EXPECT_EQ (snare.view.length, c.frames);
        EXPECT_EQ (snare.view.data, snare.audio.data());
        EXPECT_EQ (snare.view.rate, c.viewRate);
        EXPECT_EQ (snare.view.lengthMs, 350.0f);
        EXPECT_EQ (snare.view.onset, 0);
        EXPECT_EQ (snare.view.renderedSemis, 0.0f);
        for (auto* mip : snare.view.mip)
            EXPECT_EQ (mip, nullptr);
    }
}

TEST (FallbackSnare, IsNormalisedDeterministicAndStartsSilent)
{
    tw::core::FallbackSnare a, b;
    a.build (44100.0);
    b.build (44100.0);
    ASSERT_EQ (a.audio, b.audio);

    float peak = 0.0f;
    for (float v : a.audio)
    {
        ASSERT_TRUE (std::isfinite (v));
        peak = std::max (peak, std::abs (v));
    }
    EXPECT_NEAR (peak, 0.9f, 1e-6f);
    // The 0.5 ms attack ramp multiplies frame 0 by zero.
    EXPECT_EQ (a.audio[0], 0.0f); // the 0.5 ms attack starts at 0

    // Rebuilding at another rate keeps the view object in place for the snare bank.
    const SampleView* before = &a.view;
    a.build (96000.0);
    EXPECT_EQ (&a.view, before);
    // 0.35 × 96000 = 33600.
    EXPECT_EQ (a.view.length, 33600);
}

TEST (FallbackSnare, FollowsItsPublishedFormula)
{
    // Independent model: 48-bit LCG noise, body sweep, filters, click, 0.9 peak.
    const double fs = 48000.0;
    // 0.35 × 48000 = 16800 frames.
    const int n = (int) (0.35 * fs);
    std::vector<double> model ((size_t) n);
    uint64_t state = 1234;
    double p = 0, l = 0, h = 0, peak = 0;
    const double c = std::exp (-pi2 * 8000 / fs), d = std::exp (-pi2 * 1800 / fs);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / fs;
        const double body = std::exp (-t / 0.045) * std::sin (p) * 0.8;
        p += (165 + 25 * std::exp (-t / 0.02)) * pi2 / fs;
        // 48-bit linear congruential step; the next line takes the top 32 of the 48 bits and caps
        // the fraction just below 1, so nz stays in -1..1.
        state = (state * 25214903917ull + 11) % (1ull << 48);
        const double u = std::min ((double) (state >> 16) / 4294967296.0, 0.99999988);
        const double nz = u * 2 - 1;
        const double lp = l;
        l = nz + c * (lp - nz);
        h = d * (h + l - lp);
        const double click = t < 0.002 ? (1 - t / 0.002) * nz * 0.5 : 0.0;
        // The body sweeps from 190 Hz to 165 Hz and decays over 45 ms, the noise over 70 ms, and
        // all of it sits under a 0.5 ms attack.
        model[(size_t) i] = std::min (t / 0.0005, 1.0) * (std::exp (-t / 0.07) * h * 1.6 + body + click);
        peak = std::max (peak, std::abs (model[(size_t) i]));
    }

    tw::core::FallbackSnare snare;
    snare.build (fs);
    double worst = 0;
    for (int i = 0; i < n; ++i)
        worst = std::max (worst, std::abs (snare.audio[(size_t) i] - model[(size_t) i] * 0.9 / peak));
    EXPECT_LT (worst, 2.0e-6);
}
