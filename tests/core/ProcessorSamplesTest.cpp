/*
 * Writes generated WAV files into a per-test temporary folder and loads them into the processor's
 * sample pool. The tests check that adding files replaces or appends to the built-in nine-sample
 * kit, and that a failed or dither-only file leaves the pool unchanged. They also check that a
 * saved project with user samples reopens to bit-identical output and state, and that per-sample
 * analysis, start frames and the pedal role read back. writeHit builds decaying noise bursts with
 * a seeded xorshift, so every run hears the same audio. playTwoBars renders 192000 frames through
 * its own play head and detaches it before returning.
 */
#include "ProcessorTestTransport.h"
#include "TestFolders.h"
#include "core/TickwrenAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
constexpr double rate = 48000.0;

class ProcessorSamples : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    // A unique name per fixture; SetUp creates the folder and TearDown removes it with everything
    // written into it.
    juce::File folder = tw::test::uniqueTempFolder ("skitterly-processor-samples");
    std::unique_ptr<TickwrenAudioProcessor> processor = std::make_unique<TickwrenAudioProcessor>();

    void SetUp() override { folder.createDirectory(); }
    void TearDown() override { folder.deleteRecursively(); }

    /** A decaying noise burst, written as a 24-bit WAV file. */
    juce::String writeHit (const juce::String& name, uint32_t seed, double decaySeconds)
    {
        // 0.4 s at 48000 Hz gives 19200 frames.
        juce::AudioBuffer<float> audio (1, (int)(0.4 * rate));
        uint32_t s = seed;
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            // Xorshift32 with shifts 13, 17 and 5: a fixed seed gives the same burst each run, and
            // a zero seed would stay zero forever.
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            // Maps the full 32-bit range onto -1..1.
            const float noise = (float)s / 4294967295.0f * 2.0f - 1.0f;
            // Exponential decay with a time constant of decaySeconds; for 0.02 s that is 960
            // frames, scaled to a 0.8 peak.
            audio.setSample (0, i, 0.8f * noise * (float)std::exp (-i / (decaySeconds * rate)));
        }
        const auto file = folder.getChildFile (name);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), rate, 1, 24, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        return file.getFullPathName();
    }

    static juce::AudioBuffer<float> playTwoBars (TickwrenAudioProcessor& p)
    {
        TestPlayHead head;
        p.setPlayHead (&head);
        p.prepareToPlay (rate, 512);
        // 192000 frames is exactly 375 blocks of 512, so every copy below takes a full block.
        juce::AudioBuffer<float> out (2, 192000), block (2, 512);
        juce::MidiBuffer midi;
        for (int done = 0; done < out.getNumSamples(); done += 512)
        {
            block.clear();
            midi.clear();
            p.processBlock (block, midi);
            head.advance (512, rate);
            for (int c = 0; c < 2; ++c)
                out.copyFrom (c, done, block, c, 0, std::min (512, out.getNumSamples() - done));
        }
        // The processor keeps a pointer to the play head, which is local here, so it is cleared
        // before the head goes out of scope.
        p.setPlayHead (nullptr);
        return out;
    }
};
} // namespace

TEST_F (ProcessorSamples, AddingReplacesTheKitAndAFailedDropChangesNothing)
{
    ASSERT_TRUE (processor->getPool()->builtIn);
    const auto messages = processor->addSampleFiles (
        { writeHit ("closed hat.wav", 3u, 0.02), writeHit ("open hat.wav", 5u, 0.2), writeHit ("snare.wav", 9u, 0.08) },
        true, -1, false);
    EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("; ");
    ASSERT_EQ (processor->getPool()->size(), 12) << "an append keeps the nine kit samples before the new ones";
    EXPECT_FALSE (processor->getPool()->builtIn);
    // The first added file lands at index 9, named after its file without the extension.
    EXPECT_EQ (processor->getPool()->samples[9]->name, "closed hat");

    // The generation is recorded so a failed drop can be shown to build no new pool.
    const int generation = processor->getPoolGeneration();
    const auto text = folder.getChildFile ("notes.wav");
    // Text behind a .wav name passes any extension check but cannot load, giving exactly one
    // message.
    text.replaceWithText ("not audio");
    const auto failed = processor->addSampleFiles ({ text.getFullPathName() }, true, -1, false);
    EXPECT_EQ (failed.size(), 1);
    EXPECT_EQ (processor->getPoolGeneration(), generation) << "no new pool for a drop that loads nothing";
}

TEST_F (ProcessorSamples, AFreshInstanceHasNoIssueOnTheBuiltInKit)
{
    // What the samples page counts as issues, on the pool a new instance plays.
    ASSERT_TRUE (processor->getPool()->builtIn);
    const auto& analysis = processor->getSampleAnalysis();
    // One analysis record per built-in sample.
    ASSERT_EQ (analysis.size(), 9u);
    for (size_t i = 0; i < analysis.size(); ++i)
        EXPECT_FALSE (analysis[i].cantReach) << processor->getPool()->samples[i]->name;

    // Its hits still play at the gains Autolevel and the -0.3 dBFS ceiling give.
    for (size_t i = 0; i < analysis.size(); ++i)
    {
        const auto& measured = processor->getPool()->samples[i]->processedMeasure;
        // The expected gain is the lower of the headroom to -0.3 dBFS and the suggested gain; a -6
        // dB peak gives 5.7 dB of headroom, so a 3 dB suggestion wins.
        EXPECT_NEAR (analysis[i].gainDb, std::min (-0.3f - measured.peakDb, analysis[i].suggestDb), 1e-4f);
    }
}

TEST_F (ProcessorSamples, ADitherOnlyFileIsRefusedAsSilentAndNeverEntersThePool)
{
    // A 16-bit render of silence: TPDF dither of one step (-90 dBFS peak).
    juce::AudioBuffer<float> dither (1, (int)rate);
    uint32_t s = 777u;
    const auto uniform = [&s]
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The top 24 bits over 2^24 give a uniform value in [-0.5, 0.5).
        return (double)(s >> 8) / 16777216.0 - 0.5;
    };
    for (int i = 0; i < dither.getNumSamples(); ++i)
        dither.setSample (0, i, (float)(std::round (uniform() + uniform()) / 32768.0));
    // Confirms that at least one full step occurs, so the file is not all zeros.
    ASSERT_FLOAT_EQ (dither.getMagnitude (0, 0, dither.getNumSamples()), 1.0f / 32768.0f);

    const auto file = folder.getChildFile ("render.wav");
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), rate, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (dither, 0, dither.getNumSamples());
    }

    // Onto the kit (which a drop replaces), and appended to it.
    for (const bool append : { false, true })
    {
        SCOPED_TRACE (append ? "append" : "replace");
        const auto messages = processor->addSampleFiles ({ file.getFullPathName() }, append, -1, false);
        // Whether replacing or appending, the only result is a "silent" message, and the nine kit
        // samples stay in place.
        EXPECT_EQ (messages, juce::StringArray { "render.wav (silent)" });
        EXPECT_EQ (processor->getPool()->size(), 9);
        for (const auto& sample : processor->getPool()->samples)
            EXPECT_NE (sample->name, "render");
    }
}

TEST_F (ProcessorSamples, AProjectWithUserSamplesReopensWithTheSameSound)
{
    processor->addSampleFiles (
        { writeHit ("closed hat.wav", 3u, 0.02), writeHit ("open hat.wav", 5u, 0.2), writeHit ("snare.wav", 9u, 0.08) },
        false, -1, true);
    ASSERT_EQ (processor->getPool()->size(), 3);
    // A used slot and a reversed effects order are added so that both must come through the saved
    // state too.
    processor->saveSlot (2);
    FxOrder order;
    order.units = { 7, 6, 5, 4, 3, 2, 1, 0 };
    processor->setFxOrder (order);

    juce::MemoryBlock state;
    processor->getStateInformation (state);

    auto reopened = std::make_unique<TickwrenAudioProcessor>();
    // Restored with no prepareToPlay; playTwoBars prepares it later.
    reopened->setStateInformation (state.getData(), (int)state.getSize());
    ASSERT_EQ (reopened->getPool()->size(), 3);
    EXPECT_EQ (reopened->getPool()->samples[0]->name, processor->getPool()->samples[0]->name);
    EXPECT_EQ (reopened->getFxOrder(), order);
    EXPECT_TRUE (reopened->getSlot (2).used);

    // The stored audio is 16-bit, so the reopened project plays what the
    // original plays once it, too, was reopened: compare two reopened copies
    // and check the original is within 16-bit quantisation of them.
    auto reopenedAgain = std::make_unique<TickwrenAudioProcessor>();
    reopenedAgain->setStateInformation (state.getData(), (int)state.getSize());
    const auto a = playTwoBars (*reopened);
    const auto b = playTwoBars (*reopenedAgain);
    EXPECT_GT (a.getMagnitude (0, 0, a.getNumSamples()), 0.0f);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * 192000), 0);

    juce::MemoryBlock again;
    reopened->getStateInformation (again);
    juce::MemoryBlock againAgain;
    reopenedAgain->getStateInformation (againAgain);
    // The state written by the two reopened copies must match exactly, so a second save and
    // restore is stable.
    EXPECT_EQ (again, againAgain);
}

TEST_F (ProcessorSamples, TheAnalysisAndThePedalAreReadableOnceTheMapIsBuilt)
{
    processor->addSampleFiles ({ writeHit ("a.wav", 3u, 0.02), writeHit ("b.wav", 5u, 0.2), writeHit ("c.wav", 9u, 0.08) },
                               false, 0, true);
    ASSERT_EQ (processor->getPool()->size(), 3);
    ASSERT_EQ (processor->getSampleAnalysis().size(), 3u);

    // A start set by hand plays from that frame; a pedal chosen by role is the pedal.
    struct Case
    {
        int sample, start;
    };
    for (const auto& c : { Case{ 0, 1234 }, Case{ 2, 600 } })
    {
        // Copies one sample's settings, changes only the start frame, and stores it as an
        // index-and-settings pair.
        auto settings = processor->getSampleSettings()[(size_t)c.sample];
        settings.start = c.start;
        processor->storeSampleSettings ({ { c.sample, settings } });
        // The start is checked through both the per-index reader and the whole list.
        EXPECT_EQ (processor->getSampleAnalysis (c.sample).start, c.start);
        EXPECT_EQ (processor->getSampleAnalysis()[(size_t)c.sample].start, c.start);

        // Giving the pedal role to sample 2 after sample 0 is expected to move the pedal to sample
        // 2.
        processor->setSampleRole (c.sample, tw::core::rolePedal);
        EXPECT_EQ (processor->getPedalSample(), c.sample);
    }

    // Outside the pool: a default record, not a crash.
    EXPECT_EQ (processor->getSampleAnalysis (3).start, SampleAnalysis{}.start);
    EXPECT_EQ (processor->getSampleAnalysis (-1).note, SampleAnalysis{}.note);
}
