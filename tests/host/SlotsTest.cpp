/*
 * Drives the plug-in's pattern slots through MIDI notes. With MIDI control and note slots switched
 * on, note 46 saves the current pattern into the first free slot, and note 48 recalls slot one,
 * with the recall waiting for the next bar line while the transport plays. The plug-in's state XML
 * shows the result: genesOf reads the pattern data from the Genes element, and slotTree finds a
 * stored slot by index. Saves and recalls run on the plug-in's timer, so each check pumps messages
 * until the state shows the change.
 */
#include "HostedPlugin.h"

using tw::testhost::TestHost;

namespace
{
constexpr double rate = 48000.0;
// At 120 BPM a beat is 0.5 s, which is 24000 samples at 48 kHz; four beats make 96000.
constexpr int oneBar = 96000; // 4 beats at 120 BPM

juce::String genesOf (TestHost& host)
{
    if (const auto xml = host.getPluginStateXml())
        if (auto* genes = xml->getChildByName ("Genes"))
            return genes->getStringAttribute ("data");
    // Empty when there is no state or no Genes element, so a missing pattern compares equal only
    // to another missing one.
    return {};
}

juce::XmlElement* slotTree (const juce::XmlElement& state, int index)
{
    if (auto* patterns = state.getChildByName ("Patterns"))
        for (auto* slot : patterns->getChildWithTagNameIterator ("Slot"))
            if (slot->getIntAttribute ("index", -1) == index)
                return slot;
    return nullptr;
}

void tapNote (TestHost& host, int note)
{
    // Event positions count from samplesRendered, so the note-on and note-off land 1 and 100
    // samples into this single 256-sample render, making a complete tap.
    host.render (256, 256, { { host.samplesRendered + 1, note, 100 }, { host.samplesRendered + 100, note, 0 } });
}
} // namespace

TEST_F (HostedPlugin, NoteFortySixSavesAndASlotNoteRecallsOnTheNextBar)
{
    host.prepare (rate, 256);
    host.setParameter ("midiControl", 1.0f);
    host.setParameter ("noteSlots", 1.0f);
    // One block is rendered so the switched-on parameters are processed before the save note
    // arrives.
    host.render (256, 256);

    // Save the current pattern into the first free slot (on the plug-in's
    // timer, whenever it runs).
    const auto saved = genesOf (host);
    tapNote (host, 46);
    tw::test::pumpUntil ([&] {
        const auto state = host.getPluginStateXml();
        return state != nullptr && slotTree (*state, 0) != nullptr;
    });
    {
        const auto state = host.getPluginStateXml();
        ASSERT_NE (state, nullptr);
        ASSERT_NE (slotTree (*state, 0), nullptr) << "slot 1 holds the pattern";
    }

    // A new pattern and a new density, then play and recall slot 1 (note 48).
    const float savedDensity = host.findParameter ("density")->getValue();
    tapNote (host, 36);
    host.setParameter ("density", 0.1f);
    host.render (256, 256);
    // The roll on note 36 changes the genes only on the timer, so this waits until they differ
    // from the saved pattern.
    tw::test::pumpUntil ([&] { return genesOf (host) != saved; });
    ASSERT_NE (genesOf (host), saved);

    host.transport.playing = true;
    host.transport.ppq = 0.25; // just after a bar line: the recall waits for the next one
    host.render (256, 256, { { host.samplesRendered + 1, 48, 100 }, { host.samplesRendered + 50, 48, 0 } });
    TestHost::pumpMessages (120);
    // After this quarter bar the playhead is still short of the next bar line, so the recalled
    // pattern must not be in place yet.
    host.render (oneBar / 4, 256);
    TestHost::pumpMessages (120);
    EXPECT_NE (genesOf (host), saved) << "still waiting for the bar line";

    // A whole bar more carries the playhead past the bar line that the recall waits for.
    host.render (oneBar, 256);
    tw::test::pumpUntil ([&] {
        host.render (256, 256);
        // Both the pattern and the density must match the slot; density is compared within 1e-6
        // because it is a normalised float.
        return genesOf (host) == saved && std::abs (host.findParameter ("density")->getValue() - savedDensity) < 1e-6f;
    });
    EXPECT_EQ (genesOf (host), saved) << "switched at the bar line";
    EXPECT_NEAR (host.findParameter ("density")->getValue(), savedDensity, 1e-6) << "values follow the slot";
}
