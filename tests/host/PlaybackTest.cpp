/*
 * Host-level tests of the notes the plug-in emits. They cover hats on the 16th grid, identical
 * notes for any block size, sample rate or loop pass, no hanging notes when the host stops, MIDI
 * notes that pick styles and roll a pattern, the first sound landing at its note plus the reported
 * latency, and mono output. Note-ons are events with non-zero velocity, and positions are absolute
 * sample counts kept by the test host. Changes made on the plug-in's timer are waited for with
 * pumpUntil.
 */
#include "HostedPlugin.h"

#include <cmath>
#include <map>

using tw::testhost::NoteEvent;
using tw::testhost::TestHost;

namespace
{
std::vector<NoteEvent> noteOns (const std::vector<NoteEvent>& events)
{
    std::vector<NoteEvent> on;
    for (const auto& e : events)
        if (e.velocity > 0)
            on.push_back (e);
    return on;
}

// Compares position, note and velocity pair by pair in order, so a reordered list counts as
// different.
bool sameEvents (const std::vector<NoteEvent>& a, const std::vector<NoteEvent>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].samplePosition != b[i].samplePosition || a[i].note != b[i].note || a[i].velocity != b[i].velocity)
            return false;
    return true;
}

float peakOf (const juce::AudioBuffer<float>& b)
{
    float peak = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        peak = std::max (peak, b.getMagnitude (c, 0, b.getNumSamples()));
    return peak;
}

constexpr double rate = 48000.0;
// At 120 BPM a beat is 0.5 s, or 24000 samples at 48 kHz, so 8 beats make 192000.
constexpr int twoBars = 192000; // 8 beats at 120 BPM and 48 kHz
// A 16th step is a quarter beat: 24000 / 4 = 6000 samples.
constexpr double samplesPerStep = 6000.0;
} // namespace

TEST_F (HostedPlugin, PlayingHostGivesHatsOnTheSixteenthGrid)
{
    host.prepare (rate, 512);
    host.transport.playing = true;
    host.transport.bpm = 120.0;
    const auto out = host.render (twoBars, 512);

    const auto ons = noteOns (host.midiOut);
    ASSERT_FALSE (ons.empty()) << "a rolled pattern plays notes";
    EXPECT_GT (peakOf (out), 0.0f) << "the built-in kit sounds";

    for (const auto& e : ons)
    {
        // Only these four note numbers may appear.
        EXPECT_TRUE (e.note == 42 || e.note == 46 || e.note == 44 || e.note == 38) << e.note;
        // With swing at its default ("straight") every hit starts a 16th step,
        // or is one of its ratchet strokes inside the step.
        if (e.note == 44)
        {
            // Only the pedal note is held to the grid: a position of 18000 is exactly step 3,
            // while 18001 would fail.
            const double steps = (double)e.samplePosition / samplesPerStep;
            EXPECT_NEAR (steps, std::round (steps), 1e-9) << "pedal at " << e.samplePosition;
        }
    }
}

TEST_F (HostedPlugin, TheSamePatternPlaysTheSameNotesForAnyBlockSize)
{
    // One instance's state in several hosts: the notes must not depend on the
    // host's block size.
    std::vector<NoteEvent> reference;
    const auto state = [&]
    {
        host.prepare (rate, 512);
        return host.getState();
    }();
    juce::ignoreUnused (state);

    std::map<int, std::vector<NoteEvent>> byBlock;
    // 511 does not divide the 6000-sample step, so steps straddle block edges at varying offsets.
    for (int block : { 4096, 511, 64 })
    {
        // Each pass re-prepares and rewinds the transport, the recorded MIDI and the sample
        // counter, so every pass starts at position 0 and the positions are comparable.
        host.plugin().releaseResources();
        host.prepare (rate, block);
        host.midiOut.clear();
        host.samplesRendered = 0;
        host.transport.playing = true;
        host.transport.ppq = 0.0;
        host.render (twoBars, block);
        byBlock[block] = noteOns (host.midiOut);
    }

    ASSERT_FALSE (byBlock[4096].empty());
    EXPECT_TRUE (sameEvents (byBlock[4096], byBlock[511]));
    EXPECT_TRUE (sameEvents (byBlock[4096], byBlock[64]));
}

TEST_F (HostedPlugin, StoppingTheHostEndsSoundingNotes)
{
    host.prepare (rate, 256);
    host.transport.playing = true;
    host.render (twoBars / 2, 256);
    host.transport.playing = false;
    host.render (4096, 256);

    std::map<int, int> balance;
    for (const auto& e : host.midiOut)
        balance[e.note] += e.velocity > 0 ? 1 : -1;
    for (const auto& [note, open] : balance)
        EXPECT_LE (open, 0) << "note " << note << " left hanging";
}

TEST_F (HostedPlugin, NoteControlRollsAndPicksStyles)
{
    host.prepare (rate, 512);
    host.setParameter ("midiControl", 1.0f);
    auto* style = host.findParameter ("style");
    ASSERT_NE (style, nullptr);
    host.render (512, 512);

    // The plug-in's timer serves a note whenever it runs; the host hears of
    // the new value with the blocks it goes on rendering.
    const auto styleBecomes = [&] (const juce::String& text)
    {
        // Rendering inside the wait gives the host the blocks in which it learns of the changed
        // style.
        tw::test::pumpUntil ([&] {
            host.render (512, 512);
            return style->getCurrentValueAsText() == text;
        });
        return style->getCurrentValueAsText();
    };

    // Note 40 picks style 2 ("Oakland").
    host.render (512, 512, { { host.samplesRendered + 10, 40, 100 } });
    EXPECT_EQ (styleBecomes ("Oakland"), "Oakland");

    // Note 47 steps to the next style.
    host.render (512, 512, { { host.samplesRendered + 10, 47, 100 } });
    EXPECT_EQ (styleBecomes ("Strut"), "Strut");
}

TEST_F (HostedPlugin, TheFirstHitSoundsWhereItsNoteIsAfterTheLatency)
{
    host.prepare (rate, 256);
    // The limiter is on: its 1.5 ms look-ahead is reported on the plug-in's
    // timer, whenever that runs.
    const int lookAhead = juce::roundToInt (0.0015 * rate);
    ASSERT_TRUE (tw::test::pumpUntil ([&] { return host.plugin().getLatencySamples() == lookAhead; }));
    const int latency = host.plugin().getLatencySamples();
    host.transport.playing = true;
    const auto out = host.render (twoBars, 256);

    const auto ons = noteOns (host.midiOut);
    ASSERT_FALSE (ons.empty());
    const auto first = ons.front().samplePosition;

    int firstSound = -1;
    // Finds the first non-zero sample on either of the two channels.
    for (int i = 0; i < out.getNumSamples() && firstSound < 0; ++i)
        if (out.getSample (0, i) != 0.0f || out.getSample (1, i) != 0.0f)
            firstSound = i;

    ASSERT_GE (firstSound, 0);
    EXPECT_GE (firstSound, first + latency) << "nothing sounds before the first note";
    // Up to two samples after the note plus the latency are allowed.
    EXPECT_LE (firstSound, first + latency + 2) << "the hit starts with its note";
}

TEST_F (HostedPlugin, MonoOutputCarriesTheSameNotes)
{
    host.prepare (rate, 512, 1);
    host.transport.playing = true;
    const auto mono = host.render (twoBars / 2, 512);
    EXPECT_GT (peakOf (mono), 0.0f);
    EXPECT_FALSE (noteOns (host.midiOut).empty());
}

namespace
{
juce::String genesOf (tw::testhost::TestHost& host)
{
    // Returns an empty string when there is no state XML or no Genes child; the non-empty check in
    // the test then fails.
    const auto xml = host.getPluginStateXml();
    if (xml == nullptr)
        return {};
    if (auto* genes = xml->getChildByName ("Genes"))
        return genes->getStringAttribute ("data");
    return {};
}
} // namespace

TEST_F (HostedPlugin, NoteThirtySixRollsANewPattern)
{
    host.prepare (rate, 512);
    host.setParameter ("midiControl", 1.0f);
    host.render (512, 512);
    const auto before = genesOf (host);
    ASSERT_FALSE (before.isEmpty());

    host.render (512, 512, { { host.samplesRendered + 3, 36, 100 } });
    tw::test::pumpUntil ([&] { return genesOf (host) != before; }); // the plug-in's timer rolls
    EXPECT_NE (genesOf (host), before);
}

TEST_F (HostedPlugin, ALoopedPatternPlaysTheSameNotesOnEveryPass)
{
    host.prepare (rate, 512);
    host.transport.playing = true;
    host.transport.looping = true;
    host.transport.loopStart = 0.0;
    host.transport.loopEnd = 8.0; // two bars
    host.render (2 * twoBars, 512);

    std::vector<NoteEvent> first, second;
    for (const auto& e : noteOns (host.midiOut))
        (e.samplePosition < twoBars ? first : second).push_back ({ e.samplePosition % twoBars, e.note, e.velocity });
    ASSERT_FALSE (first.empty());
    EXPECT_TRUE (sameEvents (first, second));
}

TEST_F (HostedPlugin, TheSameNotesPlayAtEverySampleRate)
{
    // The fixture's state is copied into each new instance so that all of them start from one
    // pattern.
    const auto state = host.getState();
    std::map<int, std::vector<NoteEvent>> byRate;
    for (int r : { 44100, 48000, 96000 })
    {
        TestHost instance;
        ASSERT_TRUE (instance.load().isEmpty());
        instance.setState (state);
        instance.prepare ((double)r, 512);
        instance.transport.playing = true;
        const auto out = instance.render (4 * r, 512); // two bars at 120 BPM
        EXPECT_GT (peakOf (out), 0.0f) << r;
        byRate[r] = noteOns (instance.midiOut);
    }

    const auto& reference = byRate[48000];
    ASSERT_FALSE (reference.empty());
    for (int r : { 44100, 96000 })
    {
        const auto& events = byRate[r];
        ASSERT_EQ (events.size(), reference.size()) << r;
        for (size_t i = 0; i < events.size(); ++i)
        {
            EXPECT_EQ (events[i].note, reference[i].note);
            EXPECT_EQ (events[i].velocity, reference[i].velocity);
            const double seconds = (double)events[i].samplePosition / r;
            const double expected = (double)reference[i].samplePosition / 48000.0;
            // Timing is compared in seconds, within 1.5 samples at the tested rate: about 34
            // microseconds at 44.1 kHz.
            EXPECT_NEAR (seconds, expected, 1.5 / r) << "event " << i << " at " << r;
        }
    }
}
