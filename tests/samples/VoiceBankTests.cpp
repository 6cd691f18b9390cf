// The sample voices: where a hit starts and at what speed, the fade-in, decay
// and its shapes, the envelope, chokes and stealing, the pan law, the level
// lanes, the reading path for pitched-up hits, glitches, and a stress run that
// must never produce anything but finite samples.

#include "samples/MipLevels.h"
#include "samples/VoiceBank.h"

#include "samples/VoiceStart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Both the views and the bank default to this rate, so a view at fs plays with a step of 1.0. The
// fade-in is then ceil(0.0003 × 48000) = ceil(14.4) = 15 frames, and the tail fade is 0.005 ×
// 48000 = 240 frames.
constexpr double fs = 48000.0;

/** One or more views over owned audio, and a bank prepared at a rate. */
struct BankFixture
{
    // Each inner vector owns one view's audio. The SampleViews built in prepare point into these
    // buffers and into the matching MipLevelSet.
    std::vector<std::vector<float>> audio;
    std::vector<tw::core::MipLevelSet> mips;
    std::vector<SampleView> views;
    std::unique_ptr<VoiceBank> bank = std::make_unique<VoiceBank>();

    // Only records the audio and its settings; no view exists until prepare runs. Add every view
    // first, then call prepare. The returned index is the value tests put in event.sample.
    int addView (std::vector<float> data, double rate = fs, int onset = 0, bool withMips = false)
    {
        audio.push_back (std::move (data));
        mips.emplace_back();
        withMipsFlags.push_back (withMips);
        rates.push_back (rate);
        onsets.push_back (onset);
        return (int) audio.size() - 1;
    }

    void prepare (double rate = fs)
    {
        // The views are rebuilt from scratch on every prepare, and the bank is handed
        // views.data(). Nothing may resize views between prepare and the bank's use of it.
        views.clear();
        for (size_t i = 0; i < audio.size(); ++i)
        {
            SampleView v;
            v.data = audio[i].data();
            v.length = (int32_t) audio[i].size();
            v.rate = rates[i];
            v.onset = onsets[i];
            // Mip levels are built only on request. Otherwise the view's mip fields keep
            // SampleView's own defaults, and the bare-view case expects mipFactor 1 and sincRow 0
            // from that.
            if (withMipsFlags[i])
            {
                tw::core::buildMipLevels (mips[i], v.data, v.length);
                for (int l = 0; l < 6; ++l)
                {
                    // An empty level is passed as null rather than as the data pointer of an empty
                    // vector, with its length 0.
                    v.mip[l] = mips[i][(size_t) l].empty() ? nullptr : mips[i][(size_t) l].data();
                    v.mipLength[l] = (int32_t) mips[i][(size_t) l].size();
                }
            }
            views.push_back (v);
        }
        // The bank's output rate can differ from the views' own rates; the stress run mixes 22050,
        // 44100 and 48000 views with 44100, 48000 and 96000 output.
        bank->prepare (rate);
        bank->setSamples (views.data(), (int) views.size());
    }

    std::vector<float> left, right;

    void render (int frames)
    {
        // Both sides are zero-filled before each block, so a block's values hold only what render
        // put there in that call.
        left.assign ((size_t) frames, 0.0f);
        right.assign ((size_t) frames, 0.0f);
        bank->render (left.data(), right.data(), frames);
    }

    std::vector<bool> withMipsFlags;
    std::vector<double> rates;
    std::vector<int> onsets;
};

// Values rise from 0.25 towards 0.75 with no two frames equal, so a read from the wrong position
// shows. For 20000 frames, frame 1000 holds 0.25 + 0.5 × 0.05 = 0.275.
std::vector<float> ramp (int frames)
{
    std::vector<float> v ((size_t) frames);
    for (int i = 0; i < frames; ++i)
        v[(size_t) i] = 0.25f + 0.5f * (float) i / (float) frames;
    return v;
}

// Full velocity and noDecay keep the level flat. The only shaping left is the fade-in, the tail
// fade and the pan gains.
VoiceStart hitOn (int sample)
{
    VoiceStart s;
    s.event.hit = true;
    s.event.sample = sample;
    s.event.velocity = 1.0f;
    s.noDecay = true;
    return s;
}

/** The 0.3 ms linear fade-in at the start of every hit. */
double attackGain (int frame, double rate = fs)
{
    // At least one frame long. At 44100 Hz the length is ceil(13.23) = 14 frames; at 48 kHz, frame
    // 7 gets 7/15 of full level.
    const int length = std::max (1, (int) std::ceil (0.0003 * rate));
    return frame < length ? (double) frame / length : 1.0;
}
} // namespace

TEST (VoiceBank, AHitPlaysTheSampleFromItsStartFrame)
{
    BankFixture f;
    const int v = f.addView (ramp (20000), fs, 300);
    f.prepare();

    struct Case
    {
        int requested;
        int expectedStart;
    };
    // An explicit 1000 is kept, and -1 takes the view's onset of 300. 50000 lies past the end and
    // lands on 19998, two frames before the end of the 20000 frames.
    const Case cases[] = { { 1000, 1000 }, { -1, 300 }, { 50000, 19998 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        f.bank->reset();
        auto start = hitOn (v);
        start.startFrame = c.requested;
        start.gain = 0.5f;
        start.event.velocity = 0.8f;
        f.bank->trigger (start);
        EXPECT_EQ (f.bank->voices[0].startFrame, c.expectedStart);

        f.render (200);
        for (int i = 0; i < 200; ++i)
        {
            const int frame = c.expectedStart + i;
            // Gain 0.5 × velocity 0.8 gives 0.4. A frame whose next frame lies past the end
            // expects silence; for the start of 19998, frame 19999 gives 0.
            double expected = frame + 1 < 20000 ? f.audio[0][(size_t) frame] * 0.4 * attackGain (i) : 0.0;
            // The last 5 ms before the sample's end fade out.
            const double left = (20000 - 1 - frame);
            // With 240 tail frames, frame 19859 has 140 frames left and is scaled by 140/240.
            // Frame 19998 has 1 left, so 1/240.
            if (left < 0.005 * fs)
                expected *= left > 0 ? left / (0.005 * fs) : 0.0;
            ASSERT_NEAR (f.left[(size_t) i], expected, 1e-6) << i;
            // The default pan is centred, where both pan gains equal cos(π/4) × √2 = 1, so both
            // sides carry the unpanned value.
            ASSERT_EQ (f.left[(size_t) i], f.right[(size_t) i]);
        }
    }
}

TEST (VoiceBank, AViewWithoutOnsetStartsAtFrameZero)
{
    BankFixture f;
    f.addView (ramp (1000), fs, -1);
    f.prepare();
    f.bank->trigger (hitOn (0));
    EXPECT_EQ (f.bank->voices[0].startFrame, 0);
}

TEST (VoiceBank, TheStepFollowsRatesPitchAndRenderedSemitones)
{
    struct Case
    {
        const char* what;
        double viewRate;
        float pitchRatio;
        float renderedSemis;
        double step;
    };
    // Each step checked is view rate / output rate × pitch ratio ÷ 2^(renderedSemis / 12). So
    // 24000 / 48000 = 0.5, a ratio of 2 gives 2.0, and a ratio of 2^(3/12) with 3 rendered
    // semitones gives 1.0. A ratio of 0 is raised to 0.01.
    const Case cases[] = {
        { "half rate", 24000.0, 1.0f, 0.0f, 0.5 },
        { "octave up", 48000.0, 2.0f, 0.0f, 2.0 },
        { "ratio 0 plays at 0.01", 48000.0, 0.0f, 0.0f, 0.01 },
        { "rendered 3 semitones", 48000.0, (float) std::pow (2.0, 3.0 / 12.0), 3.0f, 1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        BankFixture f;
        f.addView (ramp (4000), c.viewRate);
        f.prepare();
        // The view is edited after prepare handed the views to the bank. The expected step of 1.0
        // holds only if trigger sees this edit.
        f.views[0].renderedSemis = c.renderedSemis;
        auto start = hitOn (0);
        start.pitchRatio = c.pitchRatio;
        start.startFrame = 0;
        f.bank->trigger (start);
        EXPECT_NEAR (f.bank->voices[0].step, c.step, 1e-6);
    }

    // Half rate: linear interpolation between frames.
    BankFixture f;
    f.addView (ramp (4000), 24000.0);
    f.prepare();
    auto start = hitOn (0);
    start.startFrame = 100;
    f.bank->trigger (start);
    f.render (64);
    // Starting at 20 skips the 15-frame fade-in. At i = 21, pos = 110.5, so the expected value
    // lies halfway between frames 110 and 111.
    for (int i = 20; i < 64; ++i)
    {
        const double pos = 100 + 0.5 * i;
        const int k = (int) pos;
        const double expected = f.audio[0][(size_t) k] + (pos - k) * (f.audio[0][(size_t) k + 1] - f.audio[0][(size_t) k]);
        ASSERT_NEAR (f.left[(size_t) i], expected, 1e-6);
    }
}

TEST (VoiceBank, TheDecayFalls60DbOverItsLength)
{
    // The per-frame factor is 0.001^(1/n), a 60 dB fall over n frames. A length of 0.2 frames
    // expects 0.001, the whole fall in one frame, rather than 0.001^5.
    EXPECT_NEAR (tw::core::decayCoefficient (4800.0), std::pow (0.001, 1.0 / 4800.0), 1e-12);
    EXPECT_NEAR (tw::core::decayCoefficient (0.2), 0.001, 1e-12);

    BankFixture f;
    f.addView (std::vector<float> (48000, 0.5f));
    f.prepare();
    auto start = hitOn (0);
    start.noDecay = false;
    // 100 ms at 48 kHz is 4800 frames. By frame 4000 the expected level is 0.5 × 0.001^(4000/4800)
    // ≈ 0.0016.
    start.event.decayMs = 100.0f;
    f.bank->trigger (start);
    f.render (4000);

    const double factor = std::pow (0.001, 1.0 / 4800.0);
    for (int i = 20; i < 4000; i += 111)
        ASSERT_NEAR (f.left[(size_t) i], 0.5 * std::pow (factor, i), 2e-5) << i;
}

TEST (VoiceBank, ChokeFadesOtherVoicesOverTheirAmount)
{
    struct Case
    {
        float amount;
        // Amount 0 gives 601.5 ms × 48 = 28872 frames. Amount 0.4 gives 0.36 × 600 + 1.5 = 217.5
        // ms, or 10440 frames. Amount 1 gives 1.5 ms, or 72 frames.
        int frames; // ceil(((1 - a)^2 x 600 + 1.5) ms x 48 kHz)
    };
    const Case cases[] = { { 0.0f, 28872 }, { 0.4f, 10440 }, { 1.0f, 72 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.amount);
        BankFixture f;
        f.addView (std::vector<float> (96000, 0.5f));
        f.addView (std::vector<float> (96000, 0.0f));
        f.prepare();
        f.bank->trigger (hitOn (0));
        f.render (100);

        auto second = hitOn (1);
        second.chokeAmount = c.amount;
        f.bank->trigger (second);
        // The second hit takes voice 1 and chokes voice 0, which still held the first hit.
        EXPECT_EQ (f.bank->voices[0].fadeLeft, c.frames);

        // A voice already fading keeps its fade when choked again.
        f.render (10);
        auto third = hitOn (1);
        third.chokeAmount = 1.0f;
        f.bank->trigger (third);
        // Ten rendered frames took fadeLeft down by ten. The later choke of amount 1 with its 72
        // frames neither restarts nor shortens the fade already running.
        EXPECT_EQ (f.bank->voices[0].fadeLeft, c.frames - 10);

        // Linear from full level: after k + 1 frames of fade the gain is 1 - (k + 1) / d.
        f.render (5);
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR (f.left[(size_t) k], 0.5 * (1.0 - (10.0 + k + 1) / c.frames), 1e-5);

        // So far 10 + 5 + (d − 16) = d − 1 frames have faded, leaving the voice active. One more
        // frame completes the fade and frees the voice.
        f.render (c.frames - 16);
        EXPECT_TRUE (f.bank->voices[0].active);
        f.render (1);
        EXPECT_FALSE (f.bank->voices[0].active);
    }
}

TEST (VoiceBank, PedalsChokeEverythingAndAreSparedByOrdinaryChokes)
{
    BankFixture f;
    f.addView (std::vector<float> (96000, 0.5f));
    f.prepare();

    auto pedal = hitOn (0);
    pedal.isPedal = true;
    f.bank->trigger (pedal);
    f.render (10);
    // The new pedal takes voice 1 and fades voice 0 over 72 frames, the same length as a choke of
    // amount 1.
    f.bank->trigger (pedal); // an earlier pedal is choked by a new one
    EXPECT_EQ (f.bank->voices[0].fadeLeft, 72);
    // 100 frames exceed the 72-frame fade, so the first pedal has ended.
    f.render (100);
    EXPECT_FALSE (f.bank->voices[0].active);

    f.bank->reset();
    f.bank->trigger (pedal);
    f.render (10);
    auto hat = hitOn (0);
    hat.chokeAmount = 1.0f;
    f.bank->trigger (hat);
    // The hat's choke of amount 1 passes over the pedal voice, which is flagged noChoke; the hat's
    // own voice is not flagged.
    EXPECT_EQ (f.bank->voices[0].fadeLeft, 0); // the pedal voice is spared
    EXPECT_TRUE (f.bank->voices[0].noChoke);
    EXPECT_FALSE (f.bank->voices[1].noChoke);

    // Every voice gets the 72-frame fade here, noChoke or not. After exactly 72 frames none is
    // left.
    f.bank->releaseAll(); // spares nobody
    EXPECT_EQ (f.bank->voices[0].fadeLeft, 72);
    EXPECT_EQ (f.bank->voices[1].fadeLeft, 72);
    f.render (72);
    EXPECT_EQ (f.bank->activeVoiceCount(), 0);
}

TEST (VoiceBank, TheNinthHitStealsTheLongestPlayingVoiceAtOnce)
{
    BankFixture f;
    f.addView (std::vector<float> (96000, 0.5f));
    f.prepare();

    auto start = hitOn (0);
    // A choke of amount 0 fades over 28872 frames, so every earlier hit is still active and all
    // eight voices fill within 80 frames.
    start.chokeAmount = 0.0f; // every earlier voice keeps fading for 600 ms
    for (int i = 0; i < 8; ++i)
    {
        f.bank->trigger (start);
        f.render (10);
    }
    EXPECT_EQ (f.bank->activeVoiceCount(), 8);
    // Voice 0 started first and has played eight blocks of 10 frames.
    EXPECT_EQ (f.bank->voices[0].framesPlayed, 80);

    // With eight busy voices the count stays at 8. The voice with the most frames played, voice 0,
    // restarts from 0 with no fade, and voice 1 keeps its 70.
    f.bank->trigger (start);
    EXPECT_EQ (f.bank->activeVoiceCount(), 8);
    EXPECT_EQ (f.bank->voices[0].framesPlayed, 0);
    EXPECT_EQ (f.bank->voices[0].fadeLeft, 0); // taken over without a fade
    EXPECT_EQ (f.bank->voices[1].framesPlayed, 70);
}

TEST (VoiceBank, RequestsThatCannotPlayStartNothing)
{
    BankFixture f;
    f.addView (std::vector<float> (1000, 0.5f));
    // One frame leaves nothing to interpolate towards, so a hit on this view does not start.
    f.addView (std::vector<float> (1, 0.5f)); // too short to read
    f.prepare();
    f.bank->trigger (hitOn (0));

    auto noHit = hitOn (0);
    noHit.event.hit = false;
    auto negative = hitOn (-1);
    // Neither a request without a hit nor a negative sample index starts a voice. The existing
    // voice keeps fadeLeft 0, so such requests also skip the choke.
    for (const auto& request : { noHit, negative })
    {
        f.bank->trigger (request);
        EXPECT_EQ (f.bank->activeVoiceCount(), 1);
        EXPECT_EQ (f.bank->voices[0].fadeLeft, 0); // and chokes nothing
    }

    // A view too short starts nothing, but its choke still applies.
    f.bank->trigger (hitOn (1));
    EXPECT_EQ (f.bank->activeVoiceCount(), 1);
    EXPECT_GT (f.bank->voices[0].fadeLeft, 0);

    // An index beyond the list plays the last view (here the short one: nothing).
    f.bank->reset();
    // Index 7 goes to the last of the two views, the one-frame view, so nothing starts.
    f.bank->trigger (hitOn (7));
    EXPECT_EQ (f.bank->activeVoiceCount(), 0);

    // A bank that was prepared but never given samples starts no voice.
    VoiceBank empty;
    empty.prepare (fs);
    empty.trigger (hitOn (0));
    EXPECT_EQ (empty.activeVoiceCount(), 0);
}

TEST (VoiceBank, PanLawKeepsTheCentreAtUnity)
{
    const float pans[] = { -1.0f, -0.5f, 0.0f, 0.5f, 1.0f, -3.0f, 3.0f };
    for (float p : pans)
    {
        SCOPED_TRACE (p);
        SampleVoice voice;
        voice.setPan (p);
        // Pans beyond ±1 are clamped, so −3 and 3 match −1 and 1. The angle runs from 0 to π/2:
        // hard left gives left √2 ≈ 1.414 and right 0, and the centre gives 1 on both sides.
        const double clamped = std::max (-1.0, std::min (1.0, (double) p));
        const double angle = (clamped + 1.0) * 0.25 * 3.14159265358979323846;
        EXPECT_NEAR (voice.gainLeft, std::cos (angle) * 1.4142135, 1e-6);
        EXPECT_NEAR (voice.gainRight, std::sin (angle) * 1.4142135, 1e-6);
    }

    BankFixture f;
    f.addView (std::vector<float> (4000, 0.5f));
    f.prepare();
    auto start = hitOn (0);
    start.pan = -1.0f;
    f.bank->trigger (start);
    f.render (100);
    // Frame 50 is past the fade-in, so hard left carries the full 0.5 × √2 on the left side alone.
    EXPECT_NEAR (f.left[50], 0.5 * 1.4142135, 1e-6);
    EXPECT_NEAR (f.right[50], 0.0, 1e-6);
}

TEST (VoiceBank, TheEnvelopeShapesTheHitOverTheSampleLength)
{
    BankFixture f;
    // The span from frame 0 to frame 1000 is 1000 frames, so t = i / 1000. Stopping at 700 frames
    // stays clear of the 240-frame tail fade near the end.
    f.addView (std::vector<float> (1001, 0.5f));
    f.prepare();

    auto start = hitOn (0);
    start.startFrame = 0;
    start.envelope.count = 3;
    start.envelope.x[1] = 0.5f;
    start.envelope.x[2] = 1.0f;
    start.envelope.level[0] = 1.0f;
    start.envelope.level[1] = 0.2f;
    start.envelope.level[2] = 0.0f;
    f.bank->trigger (start);
    EXPECT_TRUE (f.bank->voices[0].envelopeOn);
    f.render (700);

    for (int i = 20; i < 700; i += 13)
    {
        const double t = i / 1000.0; // span = length - 1 - start
        // The points (0, 1), (0.5, 0.2) and (1, 0) give slopes of −1.6 and −0.4. At i = 260, t =
        // 0.26, so the envelope is 1 − 0.416 = 0.584 and the output 0.292.
        const double env = t < 0.5 ? 1.0 - 1.6 * t : 0.2 - 0.4 * (t - 0.5);
        ASSERT_NEAR (f.left[(size_t) i], 0.5 * env, 1e-5) << i;
    }

    // A flat envelope is skipped altogether.
    f.bank->reset();
    f.bank->trigger (hitOn (0));
    // The envelope in a plain hitOn is left flat, and the voice runs with its envelope off.
    EXPECT_FALSE (f.bank->voices[0].envelopeOn);
}

TEST (VoiceBank, GateHoldsThenFallsStraightOverItsRelease)
{
    BankFixture f;
    f.addView (std::vector<float> (48000, 0.5f));
    f.prepare();
    auto start = hitOn (0);
    start.noDecay = false;
    start.event.decayMs = 2000.0f;
    // The gate lasts 1000 frames. Its release of 96 frames is 2 ms at 48 kHz, and the shape
    // becomes shapeGate despite the 2000 ms decay.
    start.gateLength = 1000.0;
    f.bank->trigger (start);
    EXPECT_EQ (f.bank->voices[0].decayShape, SampleVoice::shapeGate);
    EXPECT_EQ (f.bank->voices[0].gateRelease, 96.0);

    f.render (999);
    EXPECT_TRUE (f.bank->voices[0].active);
    for (int k = 20; k < 999; ++k)
    {
        // The level holds 0.5 until 1000 − 96 = 904, then falls straight to zero at 1000. Frame
        // 952 expects 0.5 × 48/96 = 0.25.
        const double expected = k <= 904 ? 0.5 : 0.5 * (1000.0 - k) / 96.0;
        ASSERT_NEAR (f.left[(size_t) k], expected, 1e-5) << k;
    }
    f.render (1);
    EXPECT_FALSE (f.bank->voices[0].active);
}

TEST (VoiceBank, DecayCurvesBlendBendAndHold)
{
    struct Case
    {
        float curve;
        int shape;
        float blend;
    };
    // The cases show a curve near 0 keeping the plain exponential, 0.25 giving a half linear
    // blend, 0.5 a fully linear fall, and 1.0 the held curve.
    const Case cases[] = { { 0.0001f, SampleVoice::shapeOff, 0.0f },
                           { 0.25f, SampleVoice::shapeLinearBlend, 0.5f },
                           { 0.5f, SampleVoice::shapeLinearBlend, 1.0f },
                           { 1.0f, SampleVoice::shapeCurve, 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.curve);
        BankFixture f;
        f.addView (std::vector<float> (48000, 0.5f));
        f.prepare();
        auto start = hitOn (0);
        start.noDecay = false;
        // 20 ms × 48 = 960 frames; the level is checked at k = 480, halfway.
        start.event.decayMs = 20.0f; // 960 frames
        start.decayCurve = c.curve;
        f.bank->trigger (start);
        EXPECT_EQ (f.bank->voices[0].decayShape, c.shape);
        EXPECT_EQ (f.bank->voices[0].shapeBlend, c.blend);
        f.render (960);

        const double factor = std::pow (0.001, 1.0 / 960.0);
        const int k = 480;
        // At halfway the exponential is 0.001^0.5 ≈ 0.0316. A blend of 0.5 gives 0.5 × 0.5 + 0.5 ×
        // 0.0316 ≈ 0.266.
        double expected = 0.0;
        if (c.shape == SampleVoice::shapeOff)
            expected = std::pow (factor, k);
        else if (c.shape == SampleVoice::shapeLinearBlend)
            expected = (1.0 - (double) k / 960.0) * c.blend + (1.0 - c.blend) * std::pow (factor, k);
        else
        {
            const double kk = std::log (1000.0);
            // This mirrors the exponential. With kk = ln 1000, at halfway it gives (1 − 1/√1000) /
            // (1 − 0.001) ≈ 0.969, hence the check against 0.9.
            expected = (1.0 - std::exp (-kk) * std::exp (kk * k / 960.0)) / (1.0 - std::exp (-kk));
        }
        EXPECT_NEAR (f.left[(size_t) k], 0.5 * expected, 1e-4);
        if (c.shape == SampleVoice::shapeCurve)
        {
            EXPECT_GT (f.left[(size_t) k], 0.5 * 0.9); // holds near full level
        }
    }
}

TEST (VoiceBank, PitchedUpHitsReadMipLevelsWithTheSinc)
{
    struct Case
    {
        float ratio;
        int row;
        double mipFactor;
    };
    // Step 100 reads level 6, leaving 100 / 64 for the sinc: row lround(30 x (0.64 - 0.5)) = 4.
    const Case cases[] = { { 1.0f, -1, 1.0 }, { 1.5f, 5, 1.0 }, { 2.0f, 15, 2.0 }, { 100.0f, 4, 64.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ratio);
        BankFixture f;
        std::vector<float> sine (96000);
        for (size_t i = 0; i < sine.size(); ++i)
            sine[i] = 0.5f * (float) std::sin (0.01 * (double) i);
        f.addView (sine, fs, 0, true);
        f.prepare();
        auto start = hitOn (0);
        start.pitchRatio = c.ratio;
        f.bank->trigger (start);
        const auto& voice = f.bank->voices[0];
        EXPECT_EQ (voice.sincRow, c.row);
        EXPECT_EQ (voice.mipFactor, c.mipFactor);
        if (c.mipFactor > 1.0)
        {
            // Level index is log2(factor) − 1: factor 2 reads mip[0] and factor 64 reads mip[5].
            EXPECT_EQ (voice.mipData, f.views[0].mip[(int) std::log2 (c.mipFactor) - 1]);
        }
    }

    // Without mip levels the reader falls back to the sample itself.
    BankFixture bare;
    bare.addView (std::vector<float> (4000, 0.5f));
    bare.prepare();
    auto start = hitOn (0);
    start.pitchRatio = 4.0f;
    bare.bank->trigger (start);
    // Without mips a ratio of 4 stays on the sample itself (factor 1) and reads with sinc row 0.
    EXPECT_EQ (bare.bank->voices[0].mipFactor, 1.0);
    EXPECT_EQ (bare.bank->voices[0].sincRow, 0);

    // A pitched-up read through the sinc path reproduces a slow sine.
    BankFixture f;
    std::vector<float> sine (96000);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.5f * (float) std::sin (0.002 * (double) i);
    f.addView (sine, fs, 0, true);
    f.prepare();
    start = hitOn (0);
    // The sine turns 0.002 rad per frame. At ratio 1.5, output frame i should match the sine at
    // 1000 + 1.5 i; starting at 50 skips the fade-in.
    start.startFrame = 1000;
    start.pitchRatio = 1.5f;
    f.bank->trigger (start);
    f.render (400);
    for (int i = 50; i < 400; i += 17)
        EXPECT_NEAR (f.left[(size_t) i], 0.5 * std::sin (0.002 * (1000.0 + 1.5 * i)), 2e-3) << i;
}

TEST (VoiceBank, ReverseRisesFromOnePercentAndFadesAtItsEnd)
{
    BankFixture f;
    f.addView (std::vector<float> (48000, 0.5f));
    f.prepare();
    auto start = hitOn (0);
    start.startFrame = 1000;
    start.event.glitch = 3;
    // Glitch 3 plays in reverse: it starts at 1000 + 4800 = 5800 and reads backwards. Its gain
    // rises from 0.01 by 100^(1/4800) per frame, and its fade begins 48 frames (1 ms) before the
    // end.
    start.glitchLength = 0.1; // 4800 frames
    f.bank->trigger (start);

    const auto& v = f.bank->voices[0];
    EXPECT_TRUE (v.reverse);
    EXPECT_NEAR (v.runningGain, 0.01f, 1e-7f);
    EXPECT_EQ (v.position, 1000.0 + 4800.0);
    EXPECT_NEAR (v.reverseGrowth, std::exp (std::log (100.0) / 4800.0), 1e-7);
    EXPECT_EQ (v.reverseFadeAt, 4800 - 48);
    EXPECT_FALSE (v.envelopeOn);

    f.render (4800);
    // Frame 100 expects 0.5 × 0.01 × 100^(100/4800) ≈ 0.5 × 0.0110.
    EXPECT_NEAR (f.left[100], 0.5 * 0.01 * std::pow (100.0, 100.0 / 4800.0), 1e-5);
    // The fade starts after 4752 frames and runs 48 frames: the level falls
    // straight from where the rise had brought it.
    const double risen = 0.5 * 0.01 * std::pow (100.0, 4776.0 / 4800.0);
    // Frame 4776 is 24 frames into the 48-frame fade, so it carries half the risen level.
    EXPECT_NEAR (f.left[4776], risen * (1.0 - 24.0 / 48.0), 1e-3);
    f.render (1);
    EXPECT_FALSE (f.bank->voices[0].active);
}

TEST (VoiceBank, FastNoteStuttersBuzz)
{
    BankFixture f;
    f.addView (std::vector<float> (48000, 0.5f));
    f.prepare();
    auto start = hitOn (0);
    start.noDecay = false;
    start.event.glitch = 1;
    start.rateFromNote = true;
    // A 100 Hz rate repeats every 480 frames. The decay factor falls to 1% over 4800 frames. In
    // 2000 frames there are 4 whole periods, hence a stutterCount of 4.
    start.stutterRateHz = 100.0; // 10 ms period: a buzz
    start.panSwing = 0.8f;
    start.envelope.level[1] = 0.0f;
    f.bank->trigger (start);

    const auto& v = f.bank->voices[0];
    EXPECT_TRUE (v.stutterBuzz);
    EXPECT_FALSE (v.envelopeOn);
    EXPECT_NEAR (v.decayFactor, std::exp (std::log (0.01) / 4800.0), 1e-7);
    f.render (2000);
    EXPECT_EQ (v.gainLeft, v.gainRight); // no pan swing on a buzz
    EXPECT_EQ (v.stutterCount, 4);

    // A slower stutter repeats at 0.82 of the level and swings the pan.
    BankFixture g;
    g.addView (std::vector<float> (48000, 0.5f));
    g.prepare();
    // At 20 Hz one period is 2400 frames, so 2401 frames give one repeat at 0.82. An odd count
    // swings the pan left.
    start.stutterRateHz = 20.0;
    g.bank->trigger (start);
    g.render (2401);
    EXPECT_FALSE (g.bank->voices[0].stutterBuzz);
    EXPECT_EQ (g.bank->voices[0].stutterCount, 1);
    EXPECT_NEAR (g.bank->voices[0].level, 0.82f, 1e-6f);
    EXPECT_GT (g.bank->voices[0].gainLeft, g.bank->voices[0].gainRight); // odd count: swung left
}

TEST (VoiceBank, RatchetsRestartTheHitAtEightyFivePercent)
{
    BankFixture f;
    f.addView (std::vector<float> (48000, 0.5f));
    f.prepare();
    auto start = hitOn (0);
    // Three ratchets leave two to come after the first hit, spaced 1000 frames apart, each at 0.85
    // of the last. Frame 1500 expects 0.425 and frame 2500 ≈ 0.361.
    start.ratchetCount = 3;
    start.ratchetSpacing = 1000.0;
    f.bank->trigger (start);
    EXPECT_EQ (f.bank->voices[0].ratchetsLeft, 2);
    f.render (3000);
    EXPECT_NEAR (f.left[500], 0.5, 1e-6);
    EXPECT_NEAR (f.left[1000], 0.0, 1e-6); // the repeat's fade-in starts again
    EXPECT_NEAR (f.left[1500], 0.5 * 0.85, 1e-6);
    EXPECT_NEAR (f.left[2500], 0.5 * 0.85 * 0.85, 1e-6);
}

TEST (VoiceBank, LanesRampTowardsTheirTargetsOverTheBlock)
{
    BankFixture f;
    f.addView (std::vector<float> (48000, 0.5f));
    f.prepare();
    auto open = hitOn (0);
    open.lane = 1;
    f.bank->trigger (open);
    f.render (100); // past the fade-in
    // Lane 1 moves linearly from 1 to 0.5 across the next 100-frame block. Frame 50 expects 0.5 ×
    // 0.75 = 0.375, and the block after holds at 0.25.
    f.bank->levelTarget[1] = 0.5f;
    f.render (100);
    for (int i = 0; i < 100; i += 9)
        EXPECT_NEAR (f.left[(size_t) i], 0.5 * (1.0 - 0.5 * i / 100.0), 1e-6);
    f.render (10);
    EXPECT_NEAR (f.left[5], 0.25, 1e-6);
}

TEST (VoiceBank, MonoRenderIsTheMeanOfBothSides)
{
    BankFixture stereo, mono;
    for (auto* f : { &stereo, &mono })
    {
        f->addView (ramp (8000));
        f->prepare();
        auto start = hitOn (0);
        start.pan = 0.6f;
        f->bank->trigger (start);
    }
    stereo.render (500);
    std::vector<float> m (500, 0.0f);
    // A null right pointer asks for mono; each frame is the mean of the left and right a stereo
    // render makes at pan 0.6.
    mono.bank->render (m.data(), nullptr, 500);
    for (int i = 0; i < 500; ++i)
        ASSERT_NEAR (m[(size_t) i], 0.5f * (stereo.left[(size_t) i] + stereo.right[(size_t) i]), 1e-6f);
}

TEST (VoiceBank, StressRunStaysFiniteAtEveryRate)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        BankFixture f;
        std::vector<float> noise (30000);
        // Xorshift32 with shifts 13, 17 and 5 from a fixed seed, so each run is the same. The top
        // 24 bits scaled by 2^−24 give [0, 1), then mapped to [−1, 1).
        uint32_t x = 12345;
        for (auto& v : noise)
        {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            v = (float) (x >> 8) / 16777216.0f * 2.0f - 1.0f;
        }
        f.addView (noise, 44100.0, 100, true);
        f.addView (ramp (3), 48000.0, 0);
        f.addView (std::vector<float> (5000, 0.0f), 22050.0, -1, true);
        f.prepare (rate);

        // Continues the same state x as the noise fill, so the request parameters follow on in one
        // reproducible sequence.
        const auto next = [&x]
        {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            return (float) (x >> 8) / 16777216.0f;
        };

        for (int block = 0; block < 400; ++block)
        {
            VoiceStart s;
            s.event.hit = true;
            // Indices 0 to 3 include 3, past the three views. Start frames from −5000 to 35000
            // fall both before the audio and beyond it, and the product of two draws skews pitch
            // ratios low within 0 to 40.
            s.event.sample = (int) (next() * 4.0f);
            s.event.velocity = next();
            s.event.decayMs = 5.0f + next() * 1200.0f;
            s.event.glitch = (int) (next() * 5.0f);
            s.event.glitchVariation = next();
            s.glitchLength = next() * 0.3;
            s.stutterRateHz = next() * 200.0;
            s.rateFromNote = next() > 0.5f;
            s.pan = next() * 2.0f - 1.0f;
            s.panSwing = next();
            s.startFrame = (int) (next() * 40000.0f) - 5000;
            s.gain = next() * 2.0f;
            s.pitchRatio = next() * next() * 40.0f;
            s.toneHz = next() * 30000.0f;
            s.isPedal = next() > 0.9f;
            s.attack = next() * 2.0f - 1.0f;
            s.chokeAmount = next();
            s.ratchetCount = 1 + (int) (next() * 4.0f);
            s.ratchetSpacing = next() * 3000.0;
            s.lane = next() > 0.5f ? 1 : 0;
            s.lowCutHz = next() * 3000.0f;
            s.highCutHz = next() * 25000.0f;
            s.noDecay = next() > 0.8f;
            s.decayCurve = next();
            s.gateLength = next() > 0.7f ? next() * 5000.0 : 0.0;
            if (next() > 0.7f)
            {
                s.envelope.count = 3;
                s.envelope.x[1] = next();
                s.envelope.level[1] = next();
                s.envelope.bend[0] = next() * 2.0f - 1.0f;
            }

            f.bank->levelTarget[0] = next();
            f.bank->levelTarget[1] = next();
            f.bank->trigger (s);
            if (next() > 0.95f)
                f.bank->releaseAll();

            const int frames = 1 + (int) (next() * 700.0f);
            f.render (frames);
            for (int i = 0; i < frames; ++i)
            {
                ASSERT_TRUE (std::isfinite (f.left[(size_t) i]) && std::isfinite (f.right[(size_t) i])) << block;
                // The bound of 200 catches levels that grow large while still finite, which
                // isfinite alone would let through.
                ASSERT_LT (std::abs (f.left[(size_t) i]), 200.0f);
            }
        }
    }
}
