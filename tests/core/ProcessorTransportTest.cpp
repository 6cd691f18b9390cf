#include "ProcessorTestTransport.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;

struct Note
{
    long long frame;
    int note, velocity;
    bool operator== (const Note& o) const { return frame == o.frame && note == o.note && velocity == o.velocity; }
};

/** Renders `total` frames in blocks of `block` frames into `channels`
    channels; returns every note the processor sent, at absolute frames. */
std::vector<Note> renderNotes (TickwrenAudioProcessor& p, TestPlayHead& head, int channels, int block, int total)
{
    std::vector<Note> notes;
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    for (int done = 0; done < total; done += block)
    {
        buffer.clear();
        midi.clear();
        p.processBlock (buffer, midi);
        for (const auto meta : midi)
        {
            const auto m = meta.getMessage();
            if (m.isNoteOnOrOff())
                notes.push_back ({ done + meta.samplePosition, m.getNoteNumber(), m.isNoteOn() ? m.getVelocity() : 0 });
        }
        head.advance (block, rate);
    }
    return notes;
}
} // namespace

TEST (ProcessorTransport, MonoAndStereoPlayTheSameNotesAcrossAHostLoop)
{
    // A 0..4-beat loop (96000 frames) whose end falls inside a block of each
    // size; a mono output renders in smaller chunks than the block, so the
    // wrap lands inside one of those chunks too.
    const juce::ScopedJuceInitialiser_GUI juce;
    for (int block : { 1536, 1000, 700 })
    {
        std::vector<Note> played[2];
        Pattern pattern;
        for (int channels : { 2, 1 })
        {
            TickwrenAudioProcessor p;
            if (channels == 2)
                pattern = p.getPattern();
            else
                p.setPattern (pattern);
            TestPlayHead head;
            head.looping = true;
            head.loopEnd = 4.0;
            p.setPlayHead (&head);
            p.prepareToPlay (rate, block);
            played[channels - 1] = renderNotes (p, head, channels, block, 3 * 96000);
        }

        ASSERT_FALSE (played[1].empty());
        EXPECT_EQ (played[0].size(), played[1].size()) << block;
        for (size_t i = 0; i < std::min (played[0].size(), played[1].size()); ++i)
        {
            ASSERT_TRUE (played[0][i] == played[1][i])
                << "block " << block << ", note " << i << ": mono " << played[0][i].note << " at "
                << played[0][i].frame << " (" << played[0][i].velocity << "), stereo " << played[1][i].note << " at "
                << played[1][i].frame << " (" << played[1][i].velocity << ")";
        }
    }
}

TEST (ProcessorTransport, PreviewRunsAtTheTempoInEveryGateMode)
{
    // With the host stopped the preview plays at the host's last tempo:
    // sixteenths at 120 BPM are 8 steps a second, gated or not.
    const juce::ScopedJuceInitialiser_GUI juce;
    for (int mode : { 0, 1, 2 })
    {
        TickwrenAudioProcessor p;
        TestPlayHead head;
        head.playing = false;
        p.setPlayHead (&head);
        constexpr int block = 480;
        p.prepareToPlay (rate, block);
        setPlainValue (p, "gateMode", (float)mode);
        p.previewTransport.store (true);

        juce::AudioBuffer<float> buffer (2, block);
        int advanced = 0, last = -1;
        for (int b = 0; b < 200; ++b) // two seconds
        {
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8)100), 0); // holds the gate open
            buffer.clear();
            p.processBlock (buffer, midi);
            const int step = p.status.currentStep.load();
            if (step >= 0 && last >= 0)
                advanced += (step - last + 32) % 32;
            if (step >= 0)
                last = step;
        }
        EXPECT_NEAR (advanced, 16, 1) << "gate mode " << mode;
    }
}

TEST (ProcessorTransport, AutoMutationContinuesAcrossAPrepare)
{
    // Two instances start from the same pattern and play the same eight bars
    // with mutation every two bars; one is prepared again in the middle (a host
    // restarting its engine). Mutation draws from one sequence per instance, so
    // both end on the same pattern.
    const juce::ScopedJuceInitialiser_GUI juce;
    constexpr int block = 480;
    constexpr int eightBars = 8 * 4 * 24000;
    Pattern start, end[2];
    for (int run = 0; run < 2; ++run)
    {
        TickwrenAudioProcessor p;
        if (run == 0)
            start = p.getPattern();
        else
            p.setPattern (start);
        setPlainValue (p, "autoMutate", 1.0f);
        setPlainValue (p, "mutate", 0.8f);
        TestPlayHead head;
        p.setPlayHead (&head);
        p.prepareToPlay (rate, block);
        renderNotes (p, head, 2, block, eightBars / 2 - 30 * block); // stops inside bar 4
        if (run == 1)
        {
            juce::Thread::sleep (20);
            p.prepareToPlay (rate, block);
        }
        renderNotes (p, head, 2, block, eightBars / 2 + 30 * block);
        end[run] = p.getPattern();
    }
    EXPECT_FALSE (Pattern::equals (start, end[0])) << "mutation changed the pattern";
    EXPECT_TRUE (Pattern::equals (end[0], end[1]));
}
