// The pitch-follow render: what is wanted for the parameters, when a render is
// due, the render itself (length kept, pitch moved), and the background job's
// rest time, cancelling and discarding of stale results.

#include "EditingFixtures.h"

#include "samples/SampleDspTestSignals.h"
#include "samples/editing/PitchFollowRender.h"
#include "samples/PitchShift.h"
#include "samples/editing/PitchRender.h"

#include <gtest/gtest.h>

#include <limits>

using namespace editing_test;
using namespace tw::core;

namespace
{
constexpr double rate = 44100.0;

std::unique_ptr<SamplePool> sinePool (int count, int frames = 22050, double hz = 1000.0)
{
    auto pool = std::make_unique<SamplePool>();
    for (int i = 0; i < count; ++i)
        pool->addSample ("sine" + juce::String (i), "test", bufferOf (sampledsp_test::sine (hz, rate, frames, 0.5)),
                         rate, false);
    pool->rebuildViews();
    return pool;
}

std::vector<float> channelOf (const juce::AudioBuffer<float>& buffer)
{
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
}

/** Waits for the job to finish; a bound only so that a broken job fails the test. */
bool waitUntilFinished (const PitchFollowRender& render)
{
    for (int i = 0; i < 12000 && !render.isFinished(); ++i)
        juce::Thread::sleep (5);
    return render.isFinished();
}

PitchFollowInputs inputs (float pitch, float mode, bool openFollows = false, bool snareFollows = false)
{
    return { pitch, mode, openFollows ? 1.0f : 0.0f, snareFollows ? 1.0f : 0.0f };
}

const std::vector<SampleSettings> closedOpenClosed{ settingsIn (0), settingsIn (1), settingsIn (0) };

struct PitchFollowRenderTest : ::testing::Test
{
    juce::ThreadPool workers{ 1 };
    std::unique_ptr<SamplePool> pool = sinePool (3, 8000);
    int generation = 1;

    PitchFollowWanted wanted (float pitch, float mode) const
    {
        return wantedPitchFollow (inputs (pitch, mode), closedOpenClosed, pool->size());
    }
};
} // namespace

TEST (PitchFollow, ExtraThreadsLeaveTwoProcessorsAndNeverOutnumberTheSamples)
{
    const int cases[][3] = {
        // logical processors, samples, extra threads
        { 4, 10, 2 },  { 4, 1, 0 },  { 4, 2, 1 },  { 16, 100, 7 }, { 9, 100, 7 },
        { 8, 100, 6 }, { 2, 50, 0 }, { 1, 50, 0 }, { 0, 50, 0 },   { 8, 0, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (pitchRenderExtraThreads (c[0], c[1]), c[2]) << c[0] << " processors, " << c[1] << " samples";
}

TEST (PitchFollow, WantedStateRoundsTheParameters)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float pitch, mode;
        float wantedPitch;
        int wantedMode;
        float wantedSemis;
    };
    const Case cases[] = {
        { 5.0f, 0.0f, 5.0f, 0, 0.0f },                                           // "Tape": nothing rendered
        { 5.0f, 1.0f, 5.0f, 1, 5.0f },        { 0.125f, 1.4f, 0.13f, 1, 0.13f }, // hundredths, halves away from zero
        { -0.125f, 2.5f, -0.13f, 3, -0.13f },                                    // the algorithm rounds halves away too
        { 2.994f, 6.4f, 2.99f, 6, 2.99f },    { 3.0f, 6.6f, 3.0f, 0, 0.0f },     // an algorithm outside 0..6 counts as
                                                                                 // "Tape"
        { 3.0f, -0.7f, 3.0f, 0, 0.0f },       { nan, 1.0f, 0.0f, 1, 0.0f },      { 4.0f, nan, 4.0f, 0, 0.0f },
    };

    for (const auto& c : cases)
    {
        const auto w = wantedPitchFollow (inputs (c.pitch, c.mode), {}, 0);
        EXPECT_FLOAT_EQ (w.pitch, c.wantedPitch) << c.pitch;
        EXPECT_EQ (w.mode, c.wantedMode) << c.mode;
        EXPECT_FLOAT_EQ (w.semis, c.wantedSemis);
    }
}

TEST (PitchFollow, ClosedHatsAlwaysFollowOpenHatsAndSnaresByTheirSwitches)
{
    const std::vector<SampleSettings> settings{ settingsIn (0), settingsIn (1), settingsIn (2), settingsIn (-1) };

    struct Case
    {
        bool open, snare;
        std::vector<bool> follows;
    };
    const Case cases[] = {
        { false, false, { true, false, false, true, true, true } },
        { true, false, { true, true, false, true, true, true } },
        { false, true, { true, false, true, true, true, true } },
    };

    // Six samples, four with settings: samples without settings follow.
    for (const auto& c : cases)
        EXPECT_EQ (wantedPitchFollow (inputs (3.0f, 1.0f, c.open, c.snare), settings, 6).follows, c.follows);
}

TEST (PitchFollow, ARenderIsDueOnlyWhenThePoolHoldsSomethingElse)
{
    const auto pool = sinePool (2, 100);
    const auto wanted = [] (float pitch, float mode, std::vector<bool> follows)
    {
        auto w = wantedPitchFollow (inputs (pitch, mode), {}, 0);
        w.follows = std::move (follows);
        return w;
    };

    // A pool that was never rendered.
    EXPECT_FALSE (pitchRenderDue (*pool, wanted (5.0f, 0.0f, { true, true }))) << "Tape at 5: nothing to render";
    EXPECT_FALSE (pitchRenderDue (*pool, wanted (0.0f, 3.0f, { true, true })));
    EXPECT_TRUE (pitchRenderDue (*pool, wanted (5.0f, 1.0f, { true, true })));

    // A pool holding a render of +5 with algorithm 1.
    pool->semis = 5.0f;
    pool->pitchMode = 1;
    pool->follows = { true, false };
    EXPECT_FALSE (pitchRenderDue (*pool, wanted (5.0f, 1.0f, { true, false })));
    EXPECT_TRUE (pitchRenderDue (*pool, wanted (5.0f, 2.0f, { true, false })));
    EXPECT_TRUE (pitchRenderDue (*pool, wanted (5.0f, 1.0f, { true, true })));
    EXPECT_TRUE (pitchRenderDue (*pool, wanted (5.0f, 1.0f, { true, false, true })));
    EXPECT_TRUE (pitchRenderDue (*pool, wanted (5.01f, 1.0f, { true, false })));
    EXPECT_TRUE (pitchRenderDue (*pool, wanted (5.0f, 0.0f, { true, false }))) << "back to Tape clears the render";
}

/** Where the "Bright" algorithm puts a partial at `hz` for an upward shift of
    `octaves`: low partials move up by about the shift, the top stays. */
double brightTargetHz (double hz, double octaves)
{
    const double w0 = 2.0 * sampledsp_test::pi / 2048.0;
    const double w = 2.0 * sampledsp_test::pi * hz / rate;
    const double z = std::log2 (w / w0) / 10.0;
    const double g = std::min (octaves / 10.0, 0.95);
    const double moved = z + g * (1.0 - z);
    return std::exp2 (10.0 * moved) * w0 * rate / (2.0 * sampledsp_test::pi);
}

TEST (PitchFollow, TwelveSemitonesMoveASineAndKeepItsLength)
{
    // A sine on a bin of the 256-frame analysis (rate / 64) so that every
    // algorithm moves it cleanly. Transposing algorithms double it; "Bright"
    // moves it by its own curve; the frequency shifter adds (2 - 1) x 6000 Hz.
    // Noise resynthesis draws new phases every hop, which spreads the partial
    // over the width of one analysis bin.
    const double hz = rate / 64.0;
    const double binWidth = rate / 256.0;
    const struct
    {
        int mode;
        double expectedHz, toleranceHz;
    } cases[] = {
        { 1, 2.0 * hz, 0.03 * 2.0 * hz },         { 2, brightTargetHz (hz, 1.0), 0.03 * brightTargetHz (hz, 1.0) },
        { 3, 2.0 * hz, 0.03 * 2.0 * hz },         { 4, 2.0 * hz, 0.03 * 2.0 * hz },
        { 5, hz + 6000.0, 0.03 * (hz + 6000.0) }, { 6, 2.0 * hz, binWidth }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        auto pool = sinePool (3, 22050, hz);
        renderPitched (*pool, 12.0f, c.mode, { true, false, true }, nullptr, 2);
        pool->rebuildViews();

        EXPECT_EQ (pool->semis, 12.0f);
        EXPECT_EQ (pool->pitchMode, c.mode);

        for (const int i : { 0, 2 })
        {
            const auto& s = *pool->samples[(size_t)i];
            ASSERT_EQ (s.pitched.getNumSamples(), s.processed.getNumSamples()) << "the render keeps the length";
            const auto pitched = channelOf (s.pitched);
            const double found = sampledsp_test::dominantFrequency (pitched, 8000, 4096, rate, 300.0, 9000.0);
            EXPECT_NEAR (found, c.expectedHz, c.toleranceHz);
            EXPECT_EQ (pool->views[(size_t)i].data, s.pitched.getReadPointer (0));
            EXPECT_EQ (pool->views[(size_t)i].renderedSemis, 12.0f);

            // Each sample gets exactly what the shifter makes of it at its own rate.
            std::vector<float> direct;
            pitchShift (s.processed.getReadPointer (0), s.processed.getNumSamples(), 12.0f, c.mode, direct, rate);
            EXPECT_EQ (pitched, direct);
        }

        // The open hat does not follow: it plays its processed audio, transposed by the voices.
        const auto& open = *pool->samples[1];
        EXPECT_EQ (open.pitched.getNumSamples(), 0);
        EXPECT_EQ (pool->views[1].data, open.processed.getReadPointer (0));
        EXPECT_EQ (pool->views[1].renderedSemis, 0.0f);
    }
}

TEST (PitchFollow, TapeAndZeroSemitonesRenderNothing)
{
    for (const auto& [semis, mode] : { std::pair{ 12.0f, 0 }, std::pair{ 0.0f, 1 } })
    {
        auto pool = sinePool (2, 2000);
        pool->samples[0]->pitched = pool->samples[0]->processed; // an earlier render
        renderPitched (*pool, semis, mode, {}, nullptr, 1);
        pool->rebuildViews();

        EXPECT_EQ (pool->semis, 0.0f);
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ (pool->samples[(size_t)i]->pitched.getNumSamples(), 0);
            EXPECT_EQ (pool->views[(size_t)i].renderedSemis, 0.0f);
            EXPECT_EQ (pool->views[(size_t)i].length, 2000);
        }
    }
}

TEST (PitchFollow, ACancelledRenderStopsTakingSamples)
{
    auto pool = sinePool (6, 2000);
    int asked = 0;
    renderPitched (
        *pool, 7.0f, 1, {}, [&asked] { return ++asked > 2; }, 0);

    int rendered = 0;
    for (const auto& s : pool->samples)
        rendered += s->pitched.getNumSamples() > 0 ? 1 : 0;
    EXPECT_EQ (rendered, 2);
}

TEST_F (PitchFollowRenderTest, StartsAfterTheSettingsRestAndIsAdoptedWhenThePoolStayed)
{
    PitchFollowRender render (workers, 4);

    // The knob moves every 50 ms: nothing starts while it moves.
    uint32_t now = 1000;
    for (float pitch : { 1.0f, 2.0f, 3.0f, 12.0f })
    {
        render.poll (pool.get(), generation, wanted (pitch, 1.0f), now);
        EXPECT_FALSE (render.isRunning()) << pitch;
        now += 50;
    }

    const uint32_t lastMove = now - 50;
    render.poll (pool.get(), generation, wanted (12.0f, 1.0f), lastMove + 59);
    EXPECT_FALSE (render.isRunning());
    render.poll (pool.get(), generation, wanted (12.0f, 1.0f), lastMove + 60);
    ASSERT_TRUE (render.isRunning());

    ASSERT_TRUE (waitUntilFinished (render));
    auto rendered = render.collect (generation);
    ASSERT_NE (rendered, nullptr);
    EXPECT_FALSE (render.isRunning());

    EXPECT_EQ (rendered->semis, 12.0f);
    EXPECT_EQ (rendered->pitchMode, 1);
    EXPECT_EQ (rendered->follows, (std::vector<bool>{ true, false, true }));
    EXPECT_EQ (rendered->samples[0]->pitched.getNumSamples(), 8000);
    EXPECT_EQ (rendered->samples[1]->pitched.getNumSamples(), 0);
    EXPECT_EQ ((int)rendered->views.size(), 3);
    EXPECT_EQ (rendered->views[0].renderedSemis, 12.0f);
    EXPECT_EQ (pool->samples[0]->pitched.getNumSamples(), 0) << "the installed pool is never touched";

    // Once installed, the render is what is wanted: nothing more is due.
    pool = std::move (rendered);
    ++generation;
    render.poll (pool.get(), generation, wanted (12.0f, 1.0f), lastMove + 1000);
    EXPECT_FALSE (render.isRunning());

    // Back to "Tape": one render with 0 semitones clears the pitched buffers.
    render.poll (pool.get(), generation, wanted (12.0f, 0.0f), lastMove + 2000);
    render.poll (pool.get(), generation, wanted (12.0f, 0.0f), lastMove + 2060);
    ASSERT_TRUE (render.isRunning());
    ASSERT_TRUE (waitUntilFinished (render));
    auto cleared = render.collect (generation);
    ASSERT_NE (cleared, nullptr);
    EXPECT_EQ (cleared->semis, 0.0f);
    for (const auto& s : cleared->samples)
        EXPECT_EQ (s->pitched.getNumSamples(), 0);
}

TEST_F (PitchFollowRenderTest, AResultIsDiscardedWhenThePoolChangedMeanwhile)
{
    PitchFollowRender render (workers, 4);
    render.poll (pool.get(), generation, wanted (7.0f, 1.0f), 5000);
    render.poll (pool.get(), generation, wanted (7.0f, 1.0f), 5100);
    ASSERT_TRUE (render.isRunning());

    // Say a sample was added while it ran.
    auto added = sinePool (4, 8000);
    ++generation;

    ASSERT_TRUE (waitUntilFinished (render));
    EXPECT_EQ (render.collect (generation), nullptr);
    EXPECT_FALSE (render.isRunning());

    // The next poll compares with the new pool and starts its render.
    pool = std::move (added);
    render.poll (pool.get(), generation, wanted (7.0f, 1.0f), 5200);
    ASSERT_TRUE (render.isRunning());
    ASSERT_TRUE (waitUntilFinished (render));
    const auto rendered = render.collect (generation);
    ASSERT_NE (rendered, nullptr);
    EXPECT_EQ (rendered->size(), 4);
}

TEST_F (PitchFollowRenderTest, ARenderNoLongerWantedIsCancelledAndDiscarded)
{
    // Enough work that the change arrives while the render runs, one thread only.
    pool = sinePool (40, 44100);
    PitchFollowRender render (workers, 1);

    render.poll (pool.get(), generation, wanted (5.0f, 1.0f), 100);
    render.poll (pool.get(), generation, wanted (5.0f, 1.0f), 200);
    ASSERT_TRUE (render.isRunning());

    // The pitch moves on: the running render is cancelled and no new one starts yet.
    render.poll (pool.get(), generation, wanted (6.0f, 1.0f), 250);
    ASSERT_TRUE (waitUntilFinished (render));
    EXPECT_EQ (render.collect (generation), nullptr);

    int rendered = 0;
    for (const auto& s : pool->samples)
        rendered += s->pitched.getNumSamples() > 0 ? 1 : 0;
    EXPECT_EQ (rendered, 0);

    // The wanted pitch rested since 250: the next render starts at 310.
    render.poll (pool.get(), generation, wanted (6.0f, 1.0f), 300);
    EXPECT_FALSE (render.isRunning());
    render.poll (pool.get(), generation, wanted (6.0f, 1.0f), 310);
    EXPECT_TRUE (render.isRunning());

    // An explicit cancel discards it too.
    render.cancel();
    ASSERT_TRUE (waitUntilFinished (render));
    EXPECT_EQ (render.collect (generation), nullptr);
}

TEST_F (PitchFollowRenderTest, TheJobOutlivesItsStarterSafely)
{
    {
        PitchFollowRender render (workers, 2);
        render.poll (pool.get(), generation, wanted (3.0f, 2.0f), 0);
        render.poll (pool.get(), generation, wanted (3.0f, 2.0f), 100);
        ASSERT_TRUE (render.isRunning());
    } // cancelled and gone while the job may still run

    EXPECT_TRUE (workers.removeAllJobs (true, 30000));
}
