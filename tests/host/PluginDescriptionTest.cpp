#include "HostedPlugin.h"

TEST_F (HostedPlugin, DescribesItselfAsTheDrumInstrument)
{
    const auto& d = host.description();
    EXPECT_EQ (d.name, "Skitterly");
    EXPECT_EQ (d.manufacturerName, "Vorn Audio");
    EXPECT_EQ (d.version, "1.0.2");
    EXPECT_TRUE (d.isInstrument);
    EXPECT_TRUE (d.category.contains ("Instrument"));
    EXPECT_TRUE (d.category.contains ("Drum"));

    auto& p = host.plugin();
    EXPECT_EQ (p.getName(), "Skitterly");
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 1.0);
    // One program: JUCE's VST3 client publishes a program list only for more
    // than one, so a host sees none (the processor itself answers 1).
    EXPECT_LE (p.getNumPrograms(), 1);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_TRUE (p.hasEditor());
}

TEST_F (HostedPlugin, AcceptsMonoAndStereoOutputOnly)
{
    auto& p = host.plugin();
    EXPECT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBusCount (true), 0);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getMainBusNumOutputChannels(), 2);

    struct Case
    {
        juce::AudioChannelSet set;
        bool accepted;
    };
    const Case cases[] = {
        { juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::mono(), true },
        { juce::AudioChannelSet::create5point1(), false },
    };
    for (const auto& c : cases)
    {
        auto layout = p.getBusesLayout();
        layout.outputBuses.getReference (0) = c.set;
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted) << c.set.getDescription();
    }
}
