// The drag-out clip against what the processor itself plays: a processor
// driven block by block from the song's start over two bars at a known tempo,
// its hat notes (42, 46) converted from frames to ticks at 960 per quarter,
// and the file it writes for the same pattern and parameters read back with
// juce::MidiFile. Same notes, velocities, start ticks and lengths.

#include "ProcessorTestTransport.h"
#include "TestFolders.h"

#include "pattern/RollAndMutate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace
{
constexpr int ticksPerQuarter = 960;
constexpr int clipTicks = 2 * 4 * ticksPerQuarter;

struct ClipNote
{
    int note = 0;
    int velocity = 0;
    double on = 0.0;     // ticks
    double length = 0.0; // ticks
};

std::ostream& operator<< (std::ostream& os, const ClipNote& n)
{
    return os << "{note " << n.note << " vel " << n.velocity << " at " << n.on << " for " << n.length << "}";
}

bool isHat (int note)
{
    return note == 42 || note == 46;
}

Pattern seededPattern (uint32_t seed)
{
    Pattern pattern;
    uint32_t state = tw::core::seededRandomState (seed);
    tw::core::rollPattern (pattern, state);
    return pattern;
}

/** The hat notes the processor sends over the first two bars from the song's
    start. A note still sounding at the end of the two bars ends there. */
std::vector<ClipNote> playedHats (TickwrenAudioProcessor& p, TestPlayHead& head, double rate, int block)
{
    const double framesPerTick = rate * 60.0 / (head.bpm * ticksPerQuarter);
    const double clipFrames = clipTicks * framesPerTick;

    std::vector<ClipNote> notes;
    std::map<int, size_t> sounding; // note -> index in notes
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    for (int64_t done = 0; static_cast<double> (done) < clipFrames; done += block)
    {
        buffer.clear();
        midi.clear();
        p.processBlock (buffer, midi);
        for (const auto meta : midi)
        {
            const auto m = meta.getMessage();
            const double frame = static_cast<double> (done + meta.samplePosition);
            if (!m.isNoteOnOrOff() || !isHat (m.getNoteNumber()) || frame >= clipFrames)
                continue;

            const double tick = frame / framesPerTick;
            if (auto it = sounding.find (m.getNoteNumber()); it != sounding.end())
            {
                notes[it->second].length = tick - notes[it->second].on;
                sounding.erase (it);
            }
            if (m.isNoteOn())
            {
                sounding[m.getNoteNumber()] = notes.size();
                notes.push_back ({ m.getNoteNumber(), m.getVelocity(), tick, 0.0 });
            }
        }
        head.advance (block, rate);
    }
    for (const auto& [note, index] : sounding)
        notes[index].length = clipTicks - notes[index].on;
    return notes;
}

/** The file's notes as juce::MidiFile reads them, with their lengths. */
std::vector<ClipNote> fileHats (const juce::File& file, int& timeFormat)
{
    juce::MidiFile midiFile;
    juce::FileInputStream in (file);
    EXPECT_TRUE (in.openedOk());
    EXPECT_TRUE (midiFile.readFrom (in));
    timeFormat = midiFile.getTimeFormat();
    std::vector<ClipNote> notes;
    if (midiFile.getNumTracks() != 1)
        return notes;

    auto track = *midiFile.getTrack (0);
    track.updateMatchedPairs();
    for (int i = 0; i < track.getNumEvents(); ++i)
    {
        const auto* holder = track.getEventPointer (i);
        if (!holder->message.isNoteOn())
            continue;
        const double on = holder->message.getTimeStamp();
        const double off = holder->noteOffObject != nullptr ? holder->noteOffObject->message.getTimeStamp() : -1.0;
        notes.push_back ({ holder->message.getNoteNumber(), holder->message.getVelocity(), on, off - on });
    }
    return notes;
}

struct Setup
{
    const char* name;
    double bpm; // every case its own tempo, so no two write the same file name
    double rate;
    std::function<void (TickwrenAudioProcessor&)> apply;
};

/** The hit steps of the current pattern, as the step grid shows them. */
std::vector<int> hitSteps (TickwrenAudioProcessor& p)
{
    StepEvent events[Pattern::numSteps];
    p.getStepEvents (events);
    std::vector<int> steps;
    for (int s = 0; s < Pattern::numSteps; ++s)
        if (events[s].hit)
            steps.push_back (s);
    return steps;
}

const Setup setups[] = {
    { "ratchets of 3", 121.0, 48000.0,
      [] (TickwrenAudioProcessor& p)
      {
          for (int s : hitSteps (p))
              if (s % 3 == 0)
                  p.setRatchets (s, 3, false);
      } },
    { "ratchets of 2..8 under swing", 104.0, 44100.0,
      [] (TickwrenAudioProcessor& p)
      {
          setPlainValue (p, "swing", 62.0f);
          int count = 2;
          for (int s : hitSteps (p))
              p.setRatchets (s, count++ % 7 + 2, false);
      } },
    { "offbeat opens", 127.0, 48000.0,
      [] (TickwrenAudioProcessor& p)
      {
          setPlainValue (p, "offbeatOpen", 1.0f);
          setPlainValue (p, "opens", 0.5f);
      } },
    { "drawn levels", 98.5, 44100.0,
      [] (TickwrenAudioProcessor& p)
      {
          p.setDrawnStep (0, 0.3f, false);
          p.setDrawnStep (3, 0.55f, false);
          p.setDrawnStep (6, 1.0f, true);
          p.setDrawnStep (9, -1.0f, false);
          p.setDrawnStep (17, 0.05f, false);
          p.setDrawnStep (30, 0.85f, true);
      } },
    { "pump", 93.0, 48000.0,
      [] (TickwrenAudioProcessor& p)
      {
          setPlainValue (p, "pump", 0.8f);
          setPlainValue (p, "snare", 0.8f); // snares and the pedal play, but are not part of the clip
          setPlainValue (p, "pedal", 1.0f);
      } },
    { "rush", 133.0, 48000.0, [] (TickwrenAudioProcessor& p) { setPlainValue (p, "rush", 0.7f); } },
    { "chance stutters", 111.0, 48000.0,
      [] (TickwrenAudioProcessor& p)
      {
          setPlainValue (p, "glitch", 1.0f);
          setPlainValue (p, "glitchStutter", 1.0f);
          setPlainValue (p, "glitchPitch", 0.0f);
          setPlainValue (p, "glitchReverse", 0.0f);
          setPlainValue (p, "glitchCrush", 0.0f);
          setPlainValue (p, "rateTempo", 1.0f); // "1/32"
          setPlainValue (p, "swing", 58.0f);
      } },
    { "gated hats up to the next hit", 87.0, 48000.0,
      [] (TickwrenAudioProcessor& p)
      {
          setPlainValue (p, "closedGate", 1.0f);
          setPlainValue (p, "closedGateNext", 1.0f);
          setPlainValue (p, "openGate", 1.0f);
          setPlainValue (p, "density", 0.3f);
      } },
    { "gates over samples that ring out whole", 79.0, 48000.0,
      [] (TickwrenAudioProcessor& p)
      {
          // A sample without its decay switch keeps the hit's own length under a gate.
          setPlainValue (p, "closedGate", 1.0f);
          setPlainValue (p, "openGate", 1.0f);
          std::vector<std::pair<int, SampleSettings>> changes;
          const auto& current = p.getSampleSettings();
          for (size_t i = 0; i < current.size(); i += 2)
          {
              auto settings = current[i];
              settings.decay = false;
              changes.emplace_back (static_cast<int> (i), settings);
          }
          p.storeSampleSettings (changes);
      } },
    { "a pattern loop", 116.0, 48000.0,
      [] (TickwrenAudioProcessor& p)
      {
          setPlainValue (p, "loopStart", 4.0f);
          setPlainValue (p, "loopEnd", 15.0f);
      } },
};
} // namespace

TEST (ProcessorDragMidi, TheClipHoldsWhatThePlayerPlaysOverTheFirstTwoBars)
{
    // The clip goes into the data folder under a name made of style and
    // tempo: a folder of this test's own, so a test process beside it that
    // writes (and deletes) a clip of the same name cannot take this one.
    const tw::test::TemporaryHome home;
    const juce::ScopedJuceInitialiser_GUI juce;
    constexpr int block = 512;

    int ratchetNotes = 0, stutterRepeats = 0;
    for (const auto& setup : setups)
    {
        SCOPED_TRACE (setup.name);
        TickwrenAudioProcessor p;
        TestPlayHead head;
        head.bpm = setup.bpm;
        p.setPlayHead (&head);
        p.prepareToPlay (setup.rate, block);
        setPlainValue (p, "style", 6.0f); // a busy style
        setPlainValue (p, "density", 0.85f);
        p.setPattern (seededPattern (29));
        setup.apply (p);

        const auto played = playedHats (p, head, setup.rate, block);
        const auto file = p.writeDraggedMidiFile();
        ASSERT_TRUE (file.existsAsFile());
        int timeFormat = 0;
        const auto written = fileHats (file, timeFormat);
        file.deleteFile();
        EXPECT_EQ (timeFormat, ticksPerQuarter);

        ASSERT_FALSE (played.empty());
        EXPECT_EQ (written.size(), played.size());
        for (size_t i = 0; i < std::min (written.size(), played.size()); ++i)
        {
            const auto& w = written[i];
            const auto& q = played[i];
            EXPECT_TRUE (w.note == q.note && w.velocity == q.velocity && std::abs (w.on - q.on) <= 0.5 &&
                         std::abs (w.length - q.length) <= 1.0)
                << "note " << i << ": written " << w << ", played " << q;
        }

        if (juce::String (setup.name).startsWith ("ratchets"))
            ratchetNotes += static_cast<int> (played.size() - hitSteps (p).size());
        if (juce::String (setup.name) == "chance stutters")
            stutterRepeats += static_cast<int> (played.size() - hitSteps (p).size());
    }

    // The table must reach the repeats it is about.
    EXPECT_GT (ratchetNotes, 10);
    EXPECT_GT (stutterRepeats, 5);
}

TEST (ProcessorDragMidi, VelocitiesOfDrawnAndOffbeatHitsAreThoseOfThePlayer)
{
    // A drawn level l plays at round(126 l + 1): 0.3 gives 39; an offbeat
    // open at full amount plays level 1, 127.
    const tw::test::TemporaryHome home; // the clip's folder is this test's own
    const juce::ScopedJuceInitialiser_GUI juce;
    constexpr double rate = 48000.0;
    constexpr int block = 480;

    TickwrenAudioProcessor p;
    TestPlayHead head;
    head.bpm = 137.0;
    p.setPlayHead (&head);
    p.prepareToPlay (rate, block);
    setPlainValue (p, "swing", 50.0f);
    setPlainValue (p, "offbeatOpen", 1.0f);
    Pattern pattern;
    for (int s = 0; s < Pattern::numSteps; ++s)
        pattern.drawnLevel[s] = -1.0f; // only what is drawn and the offbeats play
    pattern.drawnLevel[0] = 0.3f;
    pattern.drawnLevel[4] = 0.3f;
    p.setPattern (pattern);

    const auto played = playedHats (p, head, rate, block);
    int timeFormat = 0;
    const auto file = p.writeDraggedMidiFile();
    const auto written = fileHats (file, timeFormat);
    file.deleteFile();

    ASSERT_EQ (written.size(), 10u); // steps 0, 4 and the eight offbeats (2, 6, ..., 30)
    ASSERT_EQ (played.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i)
    {
        const bool drawn = written[i].on == 0.0 || written[i].on == 960.0;
        EXPECT_EQ (written[i].velocity, drawn ? 39 : 127) << written[i];
        EXPECT_EQ (written[i].note, drawn ? 42 : 46) << written[i];
        EXPECT_EQ (written[i].velocity, played[i].velocity);
    }
}
