/*
 * Checks that the plug-in's state alone decides its output and survives a round trip. A state
 * taken from one TestHost and set on a second one must produce bit-identical audio, and a reopened
 * instance must write back the same state XML. playTwoBars resets each host to the same sample
 * rate, block size, transport position and sample count before rendering, so the two renders start
 * from matching conditions. identical then compares their samples bit for bit.
 */
#include "HostedPlugin.h"

#include <cmath>

using tw::testhost::TestHost;

namespace
{
constexpr double rate = 48000.0;
constexpr int twoBars = 192000;

bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t)a.getNumSamples()) != 0)
            return false;
    return true;
}

juce::AudioBuffer<float> playTwoBars (TestHost& host)
{
    host.prepare (rate, 512);
    host.transport.playing = true;
    host.transport.ppq = 0.0;
    // Reset so both hosts count samples from zero for this render.
    host.samplesRendered = 0;
    return host.render (twoBars, 512);
}
} // namespace

TEST_F (HostedPlugin, TwoInstancesWithTheSameStatePlayTheSameAudio)
{
    host.setParameter ("verbOn", 1.0f);
    host.setParameter ("verbMix", 0.3f);
    host.setParameter ("glitch", 0.6f);
    host.render (256, 256);
    const auto state = host.getState();

    TestHost second;
    ASSERT_TRUE (second.load().isEmpty());
    second.setState (state);

    const auto a = playTwoBars (host);
    const auto b = playTwoBars (second);
    // Nonzero output rules out two silent renders passing as identical.
    EXPECT_GT (a.getMagnitude (0, 0, a.getNumSamples()), 0.0f);
    EXPECT_TRUE (identical (a, b));
}

TEST_F (HostedPlugin, AReopenedProjectSavesTheSameStateAgain)
{
    host.setParameter ("snare", 0.6f);
    host.setParameter ("density", 0.9f);
    host.render (256, 256);
    const auto saved = host.getState();

    TestHost reopened;
    ASSERT_TRUE (reopened.load().isEmpty());
    reopened.setState (saved);
    reopened.render (256, 256);

    const auto first = host.getPluginStateXml();
    const auto again = reopened.getPluginStateXml();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (again, nullptr);
    // Comparing the full XML text catches any attribute or child that the load dropped or changed.
    EXPECT_EQ (again->toString(), first->toString());
}
