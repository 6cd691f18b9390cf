// Groove capture from synthetic drum loops: the bar count and tempo, the four
// step lists against the level formulas (computed here from the levels the
// loop was built with), folding of one- and four-bar loops, and the failure
// texts of loading.

#include "pattern/capture/CaptureLoop.h"
#include "pattern/capture/GrooveAnalysis.h"
#include "samples/slicer/LoopTestFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using looptest::Hat;

constexpr double rate = 48000.0;

struct StepHat
{
    int step = 0; // 0..31 of a two-bar pattern
    float level = 1.0f;
    double decay = 0.015;
};

/** A loop of `bars` bars at `bpm`: the two-bar pattern repeated (a one-bar
    loop plays its first bar), hats placed exactly on their sixteenths. */
std::vector<float> makeGroove (int bars, double bpm, const std::vector<StepHat>& pattern,
                               const std::vector<StepHat>& firstSectionOnly = {}, double loopRate = rate)
{
    const double stepSeconds = 60.0 / bpm / 4.0;
    const int steps = bars * 16;
    std::vector<float> loop ((size_t)std::llround (steps * stepSeconds * loopRate), 0.0f);
    std::vector<Hat> hats;

    for (int k = 0; k < steps; ++k)
    {
        for (const auto& h : pattern)
            if (h.step == k % 32)
                hats.push_back ({ k * stepSeconds, h.level, h.decay });
        for (const auto& h : firstSectionOnly)
            if (h.step == k)
                hats.push_back ({ k * stepSeconds, h.level, h.decay });
    }

    looptest::addHats (loop, loopRate, hats);
    return loop;
}

// The classification the capture applies to a step heard at d dB below the
// loudest, written out from its definition.
float smoothStep (double x)
{
    const double c = x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
    return (float)(c * c * (3.0 - 2.0 * c));
}

struct Expected
{
    float hit, accent, ghost;
};

Expected expectedAt (double d)
{
    const float h = smoothStep ((d + 32.0) / 8.0);
    return { 0.03f + 0.94f * h, smoothStep ((d + 7.0) / 5.0), smoothStep (-(d + 6.0) / 6.0) * h };
}

double dbOf (float level)
{
    return 20.0 * std::log10 ((double)level);
}

/** Eighths plus four off-beat sixteenths over two bars: 20 hats. */
std::vector<StepHat> busyPattern()
{
    std::vector<StepHat> p;
    for (int s = 0; s < 32; s += 2)
        p.push_back ({ s });
    for (int s : { 3, 11, 19, 27 })
        p.push_back ({ s });
    return p;
}

struct LoadFixture : ::testing::Test
{
    looptest::TempFolder temp;
    juce::AudioFormatManager formats;
    Capture capture;

    LoadFixture() { formats.registerBasicFormats(); }

    juce::String load (const juce::String& fileName, const std::vector<float>& loop, double hostBpm,
                       double fileRate = rate)
    {
        const auto file = temp.child (fileName);
        EXPECT_TRUE (looptest::writeWav (file, fileRate, loop));
        return tw::core::loadCaptureLoop (file, formats, hostBpm, capture);
    }
};

// ---------------------------------------------------------------------------
// Bars and tempo

struct BarsCase
{
    double seconds, hostBpm;
    int bars;
    double bpm;
};

TEST (GrooveBars, ChoosesTheBarCountNearTheHostOrElseNear110)
{
    const BarsCase cases[] = {
        { 4.8, 120.0, 2, 100.0 }, // no candidate within 4 % of the host: the one nearest 110
        { 4.8, 98.0, 2, 100.0 },  // 100 lies within 4 % of 98
        { 4.8, 200.0, 4, 200.0 }, // the host wins over the 70..180 range
        { 1.2, 120.0, 0, 0.0 },   // 200, 400, 800, 1600 BPM: nothing fits
        { 1.2, 200.0, 1, 200.0 },
        { 4.8, 0.0, 2, 100.0 }, // no host tempo
        { 4.8, std::nan (""), 2, 100.0 },
        { 6.0, 0.0, 2, 80.0 },               // 40, 80, 160: 80 is 30 from 110, 160 is 50
        { 2.4, 0.0, 1, 100.0 },              // 100 and 200: 200 is out of range
        { 8.0, 240.0, 8, 240.0 },            // 30, 60, 120, 240: only the host's neighbour
        { 8.0, 118.0, 4, 120.0 },            // within 1.7 %
        { 10.0 + 2.0 / 3.0, 92.0, 4, 90.0 }, // a 4-bar loop at 90 with the host at 92
        { 8.0, 250.0, 4, 120.0 },            // 240 is exactly 4 % off 250: not within, so the range decides
    };

    for (const auto& c : cases)
    {
        const int frames = (int)std::llround (c.seconds * rate);
        const auto chosen = tw::core::chooseLoopBars (frames, rate, c.hostBpm);
        SCOPED_TRACE (juce::String (c.seconds) + " s at host " + juce::String (c.hostBpm));
        EXPECT_EQ (chosen.bars, c.bars);
        EXPECT_NEAR (chosen.bpm, c.bpm, 1.0e-6);
    }
}

// ---------------------------------------------------------------------------
// Whole loops read from files

struct LoopCase
{
    int bars;
    double bpm;
    double rate = 48000.0;
};

class LoopLengths : public LoadFixture, public ::testing::WithParamInterface<LoopCase>
{
};

TEST_P (LoopLengths, FindsBarsTempoAndTheHatSteps)
{
    const auto c = GetParam();
    const auto pattern = busyPattern();

    // Once without a host tempo, once with the host at the loop's tempo.
    for (double host : { 0.0, c.bpm })
    {
        Capture fresh;
        capture = fresh;
        ASSERT_EQ (load ("groove.wav", makeGroove (c.bars, c.bpm, pattern, {}, c.rate), host, c.rate), "");

        EXPECT_TRUE (capture.valid);
        EXPECT_EQ (capture.name, "groove");
        EXPECT_EQ (capture.bars, c.bars);
        EXPECT_NEAR (capture.bpm, c.bpm, 0.01);

        // A one-bar loop plays its first bar in both halves.
        int expectedHits = 0;
        for (int s = 0; s < 32; ++s)
        {
            const int source = c.bars == 1 ? s % 16 : s;
            bool isHat = false;
            for (const auto& h : pattern)
                isHat = isHat || h.step == source;
            expectedHits += isHat ? 1 : 0;

            SCOPED_TRACE ("step " + juce::String (s));
            if (isHat)
            {
                EXPECT_GT (capture.hit[s], 0.9f);
                EXPECT_GT (capture.accent[s], 0.9f);
                EXPECT_LT (capture.ghost[s], 0.05f);
            }
            else
            {
                EXPECT_NEAR (capture.hit[s], 0.03f, 0.01f);
            }
            EXPECT_LT (capture.open[s], 0.05f);
        }
        EXPECT_EQ (capture.hits, expectedHits);
    }
}

INSTANTIATE_TEST_SUITE_P (BarsAndTempi, LoopLengths,
                          ::testing::Values (LoopCase{ 1, 90.0 }, LoopCase{ 2, 90.0 }, LoopCase{ 4, 90.0 },
                                             LoopCase{ 8, 90.0 }, LoopCase{ 1, 120.0 }, LoopCase{ 2, 120.0 },
                                             LoopCase{ 4, 120.0 }, LoopCase{ 8, 120.0 },
                                             // Steps that do not fall on whole 1 ms frames.
                                             LoopCase{ 2, 97.0, 44100.0 }, LoopCase{ 4, 90.0, 44100.0 },
                                             LoopCase{ 1, 133.0, 96000.0 }));

TEST_F (LoadFixture, StepListsFollowTheLevelsOfTheHats)
{
    const float ghost = 0.25f;                         // -12 dB
    const float medium = (float)std::pow (10.0, -0.2); // -4 dB
    const float faint = (float)std::pow (10.0, -1.5);  // -30 dB: heard but no hit

    std::vector<StepHat> pattern;
    for (int s = 0; s < 30; s += 2)
        pattern.push_back ({ s });
    pattern.push_back ({ 1, ghost });
    pattern.push_back ({ 17, ghost });
    pattern.push_back ({ 9, medium });
    pattern.push_back ({ 25, faint });
    pattern.push_back ({ 30, 0.8f, 0.5 }); // an open hat, a little below the closed ones

    ASSERT_EQ (load ("levels.wav", makeGroove (2, 120.0, pattern), 120.0), "");

    const struct
    {
        int step;
        float level;
    } heard[] = { { 0, 1.0f }, { 1, ghost }, { 9, medium }, { 17, ghost }, { 25, faint }, { 28, 1.0f } };

    for (const auto& h : heard)
    {
        SCOPED_TRACE ("step " + juce::String (h.step));
        const auto e = expectedAt (dbOf (h.level));
        EXPECT_NEAR (capture.hit[h.step], e.hit, 0.02f);
        EXPECT_NEAR (capture.accent[h.step], e.accent, 0.02f);
        EXPECT_NEAR (capture.ghost[h.step], e.ghost, 0.02f);
        EXPECT_LT (capture.open[h.step], 0.05f);
    }

    // The open hat still rings half a step later; the closed ones do not.
    EXPECT_GT (capture.open[30], 0.6f);
    EXPECT_LE (capture.open[30], 0.8f);
    EXPECT_GT (capture.hit[30], 0.9f);

    // A step counts as a hit from half its hit weight on; the faint hat is heard
    // but no hit. (The open hat's ring-out may itself be heard on step 31.)
    int heardAsHits = 0;
    for (int s = 0; s < 32; ++s)
        heardAsHits += capture.hit[s] >= 0.03f + 0.94f * 0.5f ? 1 : 0;
    EXPECT_EQ (capture.hits, heardAsHits);
    EXPECT_LT (capture.hit[25], 0.5f);
    EXPECT_GE (capture.hits, 19);
}

TEST (GrooveAnalysis, LevelsAreMeasuredAgainstTheLoudestStep)
{
    std::vector<StepHat> pattern;
    for (int s = 0; s < 32; s += 4)
        pattern.push_back ({ s });
    pattern.push_back ({ 2, 0.5f });
    pattern.push_back ({ 7, 0.1f });

    const auto loop = makeGroove (2, 120.0, pattern);
    const auto result = tw::core::analyseGroove (loop.data(), (int)loop.size(), rate, 120.0);

    ASSERT_TRUE (result.ok);
    EXPECT_NEAR (result.levelDb[0], 0.0, 0.05);
    EXPECT_NEAR (result.levelDb[2], dbOf (0.5f), 0.1);
    EXPECT_NEAR (result.levelDb[7], dbOf (0.1f), 0.1);
    EXPECT_LT (result.levelDb[5], -50.0f);
    EXPECT_TRUE (result.message.isEmpty());
}

TEST (GrooveAnalysis, OneBarLoopFillsBothHalvesAlike)
{
    // The open hat comes last: a hat that rings on blurs the steps after it.
    std::vector<StepHat> pattern{
        { 0 }, { 3, 0.3f }, { 4 }, { 6, 0.6f }, { 8 }, { 10, 0.8f }, { 12 }, { 15, 0.5f, 0.4 }
    };
    const auto loop = makeGroove (1, 100.0, pattern);
    const auto result = tw::core::analyseGroove (loop.data(), (int)loop.size(), rate, 100.0);

    ASSERT_TRUE (result.ok);
    EXPECT_EQ (result.bars, 1);
    EXPECT_GT (result.open[15], 0.6f);
    for (int s = 0; s < 16; ++s)
    {
        SCOPED_TRACE ("step " + juce::String (s));
        EXPECT_EQ (result.hit[s + 16], result.hit[s]);
        EXPECT_EQ (result.accent[s + 16], result.accent[s]);
        EXPECT_EQ (result.ghost[s + 16], result.ghost[s]);
        EXPECT_EQ (result.open[s + 16], result.open[s]);
    }
    EXPECT_EQ (result.hits, 16);
}

TEST (GrooveAnalysis, FourBarsAverageTheirTwoBarSections)
{
    std::vector<StepHat> pattern;
    for (int s = 0; s < 32; s += 2)
        pattern.push_back ({ s });

    // Step 5 sounds in the first two bars only: half its onset on average (-6 dB).
    const auto loop = makeGroove (4, 120.0, pattern, { { 5 } });
    const auto result = tw::core::analyseGroove (loop.data(), (int)loop.size(), rate, 0.0);

    ASSERT_TRUE (result.ok);
    EXPECT_EQ (result.bars, 4);
    EXPECT_NEAR (result.levelDb[5], dbOf (0.5f), 0.1);
    EXPECT_NEAR (result.levelDb[21], -120.0f, 80.0f); // never played: far below
    EXPECT_LT (result.levelDb[21], -40.0f);
}

TEST (GrooveAnalysis, KicksAreNotHeardAsHats)
{
    std::vector<StepHat> pattern;
    for (int s = 0; s < 32; s += 2)
        pattern.push_back ({ s, 0.3f });

    auto loop = makeGroove (2, 120.0, pattern);
    for (int s : { 3, 11, 19, 27 })
        looptest::addKick (loop, rate, s * 0.125, 0.9f);

    const auto result = tw::core::analyseGroove (loop.data(), (int)loop.size(), rate, 120.0);

    ASSERT_TRUE (result.ok);
    for (int s : { 3, 11, 19, 27 })
    {
        SCOPED_TRACE ("step " + juce::String (s));
        EXPECT_LT (result.hit[s], 0.1f);
    }
    EXPECT_EQ (result.hits, 16);
}

TEST (GrooveAnalysis, FailureTexts)
{
    const std::vector<float> silence ((size_t)(4.0 * rate), 0.0f);
    std::vector<float> three ((size_t)(4.0 * rate), 0.0f);
    looptest::addHats (three, rate, { { 0.0 }, { 1.0 }, { 2.0 } });
    const std::vector<float> short1200ms ((size_t)(1.2 * rate), 0.1f);

    EXPECT_EQ (tw::core::analyseGroove (nullptr, 100, rate, 120.0).message, "empty");
    EXPECT_EQ (tw::core::analyseGroove (silence.data(), 0, rate, 120.0).message, "empty");
    EXPECT_EQ (tw::core::analyseGroove (silence.data(), 100, 0.0, 120.0).message, "empty");
    EXPECT_EQ (tw::core::analyseGroove (silence.data(), 100, std::nan (""), 120.0).message, "empty");
    EXPECT_EQ (tw::core::analyseGroove (short1200ms.data(), (int)short1200ms.size(), rate, 120.0).message,
               "can't tell how many bars it is (1, 2, 4 or 8 bars at 70-180 BPM)");
    EXPECT_EQ (tw::core::analyseGroove (silence.data(), (int)silence.size(), rate, 120.0).message,
               "no hi-hats heard in it");
    EXPECT_EQ (tw::core::analyseGroove (three.data(), (int)three.size(), rate, 120.0).message,
               "too few hi-hat hits in it");

    const auto failed = tw::core::analyseGroove (three.data(), (int)three.size(), rate, 120.0);
    EXPECT_FALSE (failed.ok);
    EXPECT_FALSE (failed.valid);
}

TEST (GrooveAnalysis, NonFiniteSamplesDoNotPoisonTheAnalysis)
{
    std::vector<StepHat> pattern;
    for (int s = 0; s < 32; s += 2)
        pattern.push_back ({ s });
    auto loop = makeGroove (2, 120.0, pattern);
    loop[100] = std::nanf ("");
    loop[200] = INFINITY;

    const auto result = tw::core::analyseGroove (loop.data(), (int)loop.size(), rate, 120.0);
    ASSERT_TRUE (result.ok);
    EXPECT_EQ (result.hits, 16);
    for (int s = 0; s < 32; ++s)
        EXPECT_TRUE (std::isfinite (result.hit[s]) && std::isfinite (result.open[s]));
}

// ---------------------------------------------------------------------------
// Loading: texts and the capture left alone on failure

TEST_F (LoadFixture, FailuresNameTheFileAndLeaveTheCaptureAlone)
{
    capture.valid = true;
    capture.hit[3] = 0.5f;
    capture.name = "earlier";
    capture.bars = 2;
    capture.bpm = 97.0;
    capture.hits = 12;

    const auto text = temp.child ("notes.wav");
    text.replaceWithText ("this is not audio");
    EXPECT_EQ (tw::core::loadCaptureLoop (text, formats, 120.0, capture), "can't read notes.wav as audio");
    EXPECT_EQ (tw::core::loadCaptureLoop (temp.child ("missing.wav"), formats, 120.0, capture),
               "can't read missing.wav as audio");

    EXPECT_EQ (load ("empty.wav", {}, 120.0), "empty.wav is empty");
    EXPECT_EQ (load ("long.wav", std::vector<float> (61 * 8000, 0.0f), 120.0, 8000.0),
               "long.wav is longer than a minute: use a loop of 1 to 8 bars");
    EXPECT_EQ (load ("silent.wav", std::vector<float> ((size_t)(4.0 * rate), 0.0f), 120.0),
               "silent: no hi-hats heard in it");
    EXPECT_EQ (load ("short.one.wav", std::vector<float> ((size_t)(1.2 * rate), 0.0f), 120.0),
               "short.one: can't tell how many bars it is (1, 2, 4 or 8 bars at 70-180 BPM)");

    // A header with an absurd rate is not read, whatever its length.
    EXPECT_EQ (load ("fast.wav", std::vector<float> (48000, 0.1f), 120.0, 900000.0), "can't read fast.wav as audio");

    EXPECT_TRUE (capture.valid);
    EXPECT_EQ (capture.hit[3], 0.5f);
    EXPECT_EQ (capture.name, "earlier");
    EXPECT_EQ (capture.bars, 2);
    EXPECT_EQ (capture.bpm, 97.0);
    EXPECT_EQ (capture.hits, 12);
}

TEST_F (LoadFixture, ChannelsAreMixedWithEqualWeight)
{
    // The hats sit in one channel only; the other channel carries their
    // inverse at the ghost steps, which cancels them in the mix.
    std::vector<StepHat> pattern;
    for (int s = 0; s < 32; s += 2)
        pattern.push_back ({ s });
    const auto left = makeGroove (2, 120.0, pattern);
    auto right = std::vector<float> (left.size(), 0.0f);
    for (size_t i = 0; i < (size_t)(0.125 * rate); ++i)
        right[i] = -left[i]; // step 0 cancels in the mix

    const auto file = temp.child ("stereo.wav");
    ASSERT_TRUE (looptest::writeWav (file, rate, { left, right }));
    ASSERT_EQ (tw::core::loadCaptureLoop (file, formats, 120.0, capture), "");
    EXPECT_NEAR (capture.hit[0], 0.03f, 0.01f);
    EXPECT_GT (capture.hit[2], 0.9f);
    EXPECT_EQ (capture.hits, 15);
}
} // namespace
