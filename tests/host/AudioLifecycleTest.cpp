/*
 * Host-level tests of the built plug-in's audio lifecycle. They cover the reported latency at
 * several rates and as the limiter and the smoother's resonance stage switch on and off, silence
 * with the transport stopped, blocks before prepare and of odd sizes, mono output, release and
 * re-prepare at a new rate, and the limiter's output ceiling. The plug-in reports latency on its
 * own timer, so each check waits for the value with pumpUntil before asserting it.
 */
#include "HostedPlugin.h"

using tw::testhost::TestHost;

namespace
{
float peakOf (const juce::AudioBuffer<float>& b)
{
    float peak = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        peak = std::max (peak, b.getMagnitude (c, 0, b.getNumSamples()));
    return peak;
}
} // namespace

TEST_F (HostedPlugin, ReportsTheLimitersLookAheadAsLatency)
{
    // The look-ahead is 1.5 ms rounded to samples: 66.15 -> 66, 72 -> 72.
    struct Case
    {
        double rate;
        int latency;
    };
    // At 96 kHz the look-ahead is 0.0015 x 96000 = 144 samples.
    for (const auto& c : { Case{ 44100.0, 66 }, Case{ 48000.0, 72 }, Case{ 96000.0, 144 } })
    {
        host.prepare (c.rate, 512);
        // The result of pumpUntil is not checked; the EXPECT after it reports the rate if the wait
        // ends without the value.
        tw::test::pumpUntil ([&] { return host.plugin().getLatencySamples() == c.latency; });
        EXPECT_EQ (host.plugin().getLatencySamples(), c.latency) << c.rate;
    }
}

TEST_F (HostedPlugin, StoppedTransportGivesSilence)
{
    host.prepare (48000.0, 512);
    host.transport.playing = false;
    const auto out = host.render (48000, 512);
    EXPECT_EQ (peakOf (out), 0.0f);
    // A stopped transport must emit no MIDI at all, not only no audio.
    EXPECT_TRUE (host.midiOut.empty());
}

TEST_F (HostedPlugin, EdgeBlocksAreSafe)
{
    // Blocks before any prepare, of zero frames and of odd sizes. (A block
    // longer than the prepared size breaks the VST3 protocol itself, so the
    // processor's own tests cover that case.)
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> before (2, 256);
    // Only that this call returns is tested; the buffer is not inspected.
    host.processBlock (before, midi);

    host.prepare (44100.0, 64);
    // Every size stays at or below the prepared 64, and the list includes an empty block.
    for (int frames : { 0, 1, 64, 17 })
    {
        juce::AudioBuffer<float> b (2, frames);
        b.clear();
        midi.clear();
        host.transport.playing = true;
        host.processBlock (b, midi);
        for (int c = 0; c < b.getNumChannels(); ++c)
            for (int i = 0; i < b.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (b.getSample (c, i)));
    }
}

TEST_F (HostedPlugin, MonoOutputRenders)
{
    host.prepare (44100.0, 256, 1);
    EXPECT_EQ (host.plugin().getMainBusNumOutputChannels(), 1);
    const auto out = host.render (4096, 256);
    EXPECT_EQ (out.getNumChannels(), 1);
}

TEST_F (HostedPlugin, ReleaseAndPrepareAgainAtANewRate)
{
    host.prepare (44100.0, 512);
    host.render (2048, 512);
    host.plugin().releaseResources();
    host.prepare (96000.0, 128);
    const auto out = host.render (2048, 128);
    EXPECT_EQ (out.getNumSamples(), 2048);
}

TEST_F (HostedPlugin, LatencyFollowsTheLimiterAndTheResonanceStage)
{
    // The plug-in reports a new latency on its own timer, however late that runs.
    const auto reports = [this] (int latency)
    {
        tw::test::pumpUntil ([&] { return host.plugin().getLatencySamples() == latency; });
        return host.plugin().getLatencySamples();
    };
    host.prepare (48000.0, 512);
    EXPECT_EQ (reports (72), 72);

    // The smoother's resonance stage adds its 256 samples while it runs.
    host.setParameter ("hfSmooth", 0.5f);
    host.setParameter ("smoothResonance", 1.0f);
    host.render (512, 512);
    // 72 samples from the limiter plus 256 from the resonance stage.
    EXPECT_EQ (reports (328), 328);

    host.setParameter ("limiterOn", 0.0f);
    host.render (512, 512);
    // With the limiter off, only the resonance stage's 256 remain; once hfSmooth is also 0, the
    // latency is nothing.
    EXPECT_EQ (reports (256), 256);

    host.setParameter ("hfSmooth", 0.0f);
    host.render (512, 512);
    EXPECT_EQ (reports (0), 0);
}

TEST_F (HostedPlugin, TheLimiterHoldsItsCeilingAtTheOutput)
{
    host.prepare (48000.0, 512);
    // Loud: +6 dB output, grit and the clipper's drive, ceiling at -6 dBFS.
    auto* ceiling = host.findParameter ("limiterCeiling");
    ASSERT_NE (ceiling, nullptr);
    // The parameter turns the text "-6" into its own normalised value, so the test need not know
    // the ceiling's range.
    const float ceilingNormalised = ceiling->getValueForText ("-6");
    host.setParameter ("limiterCeiling", ceilingNormalised);
    host.setParameter ("output", 1.0f);
    host.setParameter ("density", 1.0f);
    host.setParameter ("snare", 1.0f);
    host.setParameter ("gritOn", 1.0f);
    host.setParameter ("grit", 1.0f);
    host.transport.playing = true;
    const auto out = host.render (96000, 512);

    // -6 dBFS is about 0.501 in linear gain.
    const float limit = std::pow (10.0f, -6.0f / 20.0f);
    float peak = 0.0f;
    for (int c = 0; c < out.getNumChannels(); ++c)
        peak = std::max (peak, out.getMagnitude (c, 0, out.getNumSamples()));
    // Requiring more than half the ceiling shows the signal really reaches the limiter; the upper
    // bound allows only a 0.01 % margin.
    EXPECT_GT (peak, 0.5f * limit) << "the output is driven into the limiter";
    EXPECT_LE (peak, limit * 1.0001f);
}
