/*
 * Checks that the snare level and stroke count the step grid reports for each of the 32 steps
 * match the snare notes the processor actually sends over two bars. Each case sets up a fresh
 * processor with the transport helper's play head, fixes the snare and fill parameters, and picks
 * one of three ways into the fill zone. It then renders the two bars, sorts the snare note-ons
 * into steps, and compares each step with getSnareLevelAtStep. Two counters across all cases make
 * sure fill snares and multi-stroke snares were actually exercised.
 */
#include "ProcessorTestTransport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 480;
// 120 BPM is two beats a second, and a sixteenth is an eighth of a second, which is 48000 / 8 =
// 6000 frames.
constexpr int stepFrames = 6000; // a sixteenth at 120 BPM and 48 kHz
constexpr int snareNote = 38;

/** The snare a step played: its first stroke's velocity and its stroke count. */
struct PlayedSnare
{
    int velocity = 0;
    int strokes = 0;
};

} // namespace

TEST (ProcessorSnareView, TheStepGridShowsTheSnaresThePlayerPlays)
{
    // Two bars from the top; the fill zone is the last eight steps of the
    // second bar, reached by a phrase fill every two bars or by a fill request.
    enum class Fill
    {
        none,
        phrase,
        requested
    };
    struct Case
    {
        Fill fill;
        bool snareFills;
        bool fillRatchets;
    };
    const Case cases[] = {
        { Fill::none, true, true },       { Fill::phrase, true, false },    { Fill::phrase, true, true },
        { Fill::phrase, false, false },   { Fill::phrase, false, true },    { Fill::requested, true, true },
        { Fill::requested, false, true }, { Fill::requested, true, false },
    };

    const juce::ScopedJuceInitialiser_GUI juce;
    int fillSnaresSeen = 0, ratchetedSeen = 0;
    for (const auto& c : cases)
    {
        const auto name = juce::String ("fill ") + juce::String ((int)c.fill) + (c.snareFills ? ", snare fills" : "")
                          + (c.fillRatchets ? ", fill ratchets" : "");
        TickwrenAudioProcessor p;
        TestPlayHead head;
        p.setPlayHead (&head);
        p.prepareToPlay (rate, block);
        setPlainValue (p, "snare", 1.0f);
        setPlainValue (p, "snareFillWeight", 1.0f);
        setPlainValue (p, "fillAmount", 1.0f);
        setPlainValue (p, "fillRatchetWeight", 1.0f);
        setPlainValue (p, "autoMutate", 0.0f);
        // Only the phrase cases turn on the periodic fill, so a requested case reaches the fill
        // zone through requestFill alone.
        setPlainValue (p, "fillEvery", c.fill == Fill::phrase ? 1.0f : 0.0f);
        setPlainValue (p, "snareFills", c.snareFills ? 1.0f : 0.0f);
        setPlainValue (p, "snareFillRatchets", c.fillRatchets ? 1.0f : 0.0f);
        if (c.fill == Fill::requested)
            p.requestFill();

        // One slot per step. The blocks do not line up with steps (6000 / 480 = 12.5 blocks), so
        // notes are placed by absolute frame, not by block.
        PlayedSnare played[32];
        juce::AudioBuffer<float> buffer (2, block);
        for (int done = 0; done < 32 * stepFrames; done += block)
        {
            juce::MidiBuffer midi;
            buffer.clear();
            p.processBlock (buffer, midi);
            // The head moves only after the block is rendered, so each block plays at the position
            // it was given.
            head.advance (block, rate);
            for (const auto meta : midi)
            {
                const auto m = meta.getMessage();
                if (!m.isNoteOn() || m.getNoteNumber() != snareNote)
                    continue;
                // The index is the absolute frame divided by frames per step. For example, a note
                // at offset 120 in the block starting at frame 144000 falls on step 24, the first
                // fill-zone step.
                auto& s = played[(done + meta.samplePosition) / stepFrames];
                // Only the first stroke sets the velocity, and every stroke adds to the count.
                if (s.strokes++ == 0)
                    s.velocity = m.getVelocity();
            }
        }

        for (int step = 0; step < 32; ++step)
        {
            // The expected fill zone is the last eight steps of the second bar, and only in cases
            // that have a fill.
            const bool inFillZone = c.fill != Fill::none && step >= 24;
            // The view writes the stroke count here. It is compared only when the level is above
            // zero, since a silent step must have no strokes whatever the count says.
            int hits = -1;
            const float level = p.getSnareLevelAtStep (step, inFillZone, &hits);
            // The player's snare note velocity for a level.
            const int velocity = level > 0.0f ? (int)std::lround (std::min (level, 1.0f) * 115.0f + 12.0f) : 0;
            // For example, level 0.5 gives lround(0.5 × 115 + 12) = lround(69.5) = 70.
            EXPECT_EQ (played[step].velocity, velocity) << name << ", step " << step << ", level " << level;
            EXPECT_EQ (played[step].strokes, level > 0.0f ? hits : 0) << name << ", step " << step;
            if (inFillZone && c.snareFills && level > 0.0f)
                ++fillSnaresSeen;
            if (hits > 1)
                ++ratchetedSeen;
        }
    }
    // Without these totals, a run where no case produced fill snares or ratchets would still pass
    // every per-step check.
    EXPECT_GT (fillSnaresSeen, 0) << "the fill zone carried snares in some case";
    EXPECT_GT (ratchetedSeen, 0) << "some fill snare had strokes";
}
