#include "HostedPlugin.h"

using tw::testhost::NoteEvent;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

int noteOnsBetween (const std::vector<NoteEvent>& events, juce::int64 from, juce::int64 to)
{
    int count = 0;
    for (const auto& e : events)
        if (e.velocity > 0 && e.samplePosition >= from && e.samplePosition < to)
            ++count;
    return count;
}
} // namespace

TEST_F (HostedPlugin, PanicInOneBlockClosesTheGate)
{
    // A controller's panic: one note-off per note number, all in one block,
    // while a single key holds the gate open. Far more events than a block
    // keeps, and the one that matters (the held key's) comes late.
    struct Case
    {
        const char* mode;
        float normalised;
        bool hostPlaying;
    };
    const Case cases[] = { { "retrigger", 0.5f, false }, { "sync", 1.0f, true } };

    for (const auto& c : cases)
    {
        tw::testhost::TestHost instance; // one fresh instance per gate mode
        ASSERT_TRUE (instance.load().isEmpty());
        instance.prepare (rate, blockSize);
        instance.transport.playing = c.hostPlaying;
        ASSERT_TRUE (instance.setParameter ("gateMode", c.normalised));

        const int half = (int)rate / 2;
        instance.render (half, blockSize, { { 0, 100, 100 } });
        ASSERT_GT (noteOnsBetween (instance.midiOut, 0, half), 0) << c.mode << ": the held key plays the pattern";

        std::vector<NoteEvent> panic;
        for (int note = 0; note < 128; ++note)
            panic.push_back ({ instance.samplesRendered + 10, note, 0 });
        instance.render (blockSize, blockSize, panic);

        const auto quiet = instance.samplesRendered;
        instance.render ((int)rate, blockSize);
        EXPECT_EQ (noteOnsBetween (instance.midiOut, quiet, quiet + (int)rate), 0)
            << c.mode << ": no key is held, so the pattern must not play on";
    }
}
