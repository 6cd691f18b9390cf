// The drag-out MIDI file, read back twice: with juce::MidiFile and with a
// small Standard MIDI File reader written here. Its notes are checked against
// what a pattern player sends over the first two bars (driven here block by
// block, in blocks of another size than the file's), and against the note
// rules' own numbers for drawn hits, ratchets, stutters, the pump and loops.

#include "pattern/memory/DragMidiFile.h"

#include "pattern/PatternPlayer.h"
#include "pattern/PumpGain.h"
#include "pattern/RollAndMutate.h"
#include "pattern/StepGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

using namespace tw::core;

namespace
{
//==============================================================================
// A minimal reader of the bytes, independent of JUCE's.
struct RawEvent
{
    long tick = 0;
    std::vector<std::uint8_t> bytes; // status byte always included
    bool runningStatus = false;      // the status byte was omitted in the file
};

struct RawFile
{
    int format = -1, tracks = -1, division = -1;
    std::vector<RawEvent> events;
    bool wellFormed = false;
};

RawFile parse (const juce::MemoryBlock& block)
{
    RawFile file;
    const auto* b = static_cast<const std::uint8_t*> (block.getData());
    const size_t n = block.getSize();
    auto be32 = [&] (size_t at)
    { return (long (b[at]) << 24) | (long (b[at + 1]) << 16) | (long (b[at + 2]) << 8) | b[at + 3]; };
    auto be16 = [&] (size_t at) { return (int (b[at]) << 8) | b[at + 1]; };

    if (n < 22 || std::memcmp (b, "MThd", 4) != 0 || be32 (4) != 6 || std::memcmp (b + 14, "MTrk", 4) != 0)
        return file;
    file.format = be16 (8);
    file.tracks = be16 (10);
    file.division = be16 (12);
    const size_t end = 22 + static_cast<size_t> (be32 (18));
    if (end != n)
        return file;

    size_t p = 22;
    auto vlq = [&]
    {
        long v = 0;
        for (int i = 0; i < 4 && p < end; ++i)
        {
            const auto c = b[p++];
            v = (v << 7) | (c & 0x7f);
            if ((c & 0x80) == 0)
                break;
        }
        return v;
    };

    long tick = 0;
    std::uint8_t status = 0;
    while (p < end)
    {
        tick += vlq();
        RawEvent e;
        e.tick = tick;
        if (b[p] >= 0x80)
            status = b[p++];
        else
            e.runningStatus = true;
        e.bytes.push_back (status);

        if (status == 0xff)
        {
            e.bytes.push_back (b[p++]);
            const long len = vlq();
            e.bytes.push_back (static_cast<std::uint8_t> (len));
            for (long i = 0; i < len; ++i)
                e.bytes.push_back (b[p++]);
        }
        else
        {
            const int dataBytes = ((status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0) ? 1 : 2;
            for (int i = 0; i < dataBytes; ++i)
                e.bytes.push_back (b[p++]);
        }
        file.events.push_back (e);
    }
    file.wellFormed = p == end;
    return file;
}

//==============================================================================
struct Note
{
    double on, off; // ticks
    int note, velocity;
};

std::ostream& operator<< (std::ostream& os, const Note& n)
{
    return os << "{" << n.on << ".." << n.off << " note " << n.note << " vel " << n.velocity << "}";
}

constexpr double rate = 48000.0;

/** The hat notes a player sends over the first two bars from the song's
    start, driven here in blocks of `block` frames, at exact ticks. */
std::vector<Note> playedNotes (const Pattern& pattern, const GeneratorSettings& settings, double bpm, double sampleRate,
                               int block)
{
    auto player = std::make_unique<PatternPlayer>();
    player->prepare (sampleRate);
    player->pattern = pattern;

    const double framesPerBeat = sampleRate * 60.0 / bpm;
    const double clipFrames = 8.0 * framesPerBeat;
    std::vector<Note> notes;
    int sounding[128];
    std::fill (std::begin (sounding), std::end (sounding), -1);
    std::vector<float> left (static_cast<size_t> (block)), right (static_cast<size_t> (block));
    MidiOutEvent midi[256];
    const PlayerControls controls;

    for (int64_t done = 0; static_cast<double> (done) < clipFrames; done += block)
    {
        BlockPosition position;
        position.playing = true;
        position.ppq = static_cast<double> (done) / framesPerBeat;
        position.bpm = bpm;
        position.sampleRate = sampleRate;
        position.numSamples = block;
        bool changed = false;
        const int count =
            player->renderBlock (position, settings, left.data(), right.data(), midi, 256, changed, controls);
        std::stable_sort (midi, midi + count, [] (auto& a, auto& b) { return a.sampleOffset < b.sampleOffset; });
        for (int i = 0; i < count; ++i)
        {
            const double frame = static_cast<double> (done + midi[i].sampleOffset);
            const int note = midi[i].note;
            if ((note != 42 && note != 46) || frame >= clipFrames)
                continue;
            const double tick = frame / framesPerBeat * 960.0;
            if (sounding[note] >= 0)
                notes[static_cast<size_t> (sounding[note])].off = tick;
            sounding[note] = -1;
            if (midi[i].velocity > 0)
            {
                sounding[note] = static_cast<int> (notes.size());
                notes.push_back ({ tick, 7680.0, note, midi[i].velocity });
            }
        }
    }
    return notes;
}

/** The notes of the file as read back by juce::MidiFile, paired on with off. */
std::vector<Note> notesViaJuce (const juce::MidiFile& file)
{
    std::vector<Note> notes;
    auto track = *file.getTrack (0);
    track.updateMatchedPairs();
    for (int i = 0; i < track.getNumEvents(); ++i)
    {
        const auto* holder = track.getEventPointer (i);
        if (!holder->message.isNoteOn())
            continue;
        const double off = holder->noteOffObject != nullptr ? holder->noteOffObject->message.getTimeStamp() : -1.0;
        notes.push_back (
            { holder->message.getTimeStamp(), off, holder->message.getNoteNumber(), holder->message.getVelocity() });
    }
    return notes;
}

/** The notes as the raw reader sees them: every note-on closed by the next
    note-off of its number. */
std::vector<Note> notesViaRawReader (const RawFile& raw)
{
    std::vector<Note> notes;
    for (const auto& e : raw.events)
    {
        if ((e.bytes[0] & 0xf0) == 0x90 && e.bytes[2] > 0)
        {
            notes.push_back ({ double (e.tick), -1.0, e.bytes[1], e.bytes[2] });
        }
        else if ((e.bytes[0] & 0xf0) == 0x80)
        {
            EXPECT_EQ (e.bytes[2], 0);
            auto it = std::find_if (notes.begin(), notes.end(),
                                    [&] (const Note& n) { return n.off < 0 && n.note == e.bytes[1]; });
            EXPECT_NE (it, notes.end());
            if (it != notes.end())
                it->off = double (e.tick);
        }
    }
    return notes;
}

juce::MidiFile readBack (const juce::MemoryBlock& bytes)
{
    juce::MidiFile file;
    juce::MemoryInputStream in (bytes, false);
    EXPECT_TRUE (file.readFrom (in));
    return file;
}

std::vector<Note> fileNotes (const Pattern& pattern, const GeneratorSettings& settings, double bpm,
                             double sampleRate = rate)
{
    return notesViaJuce (readBack (makeDragMidiFileBytes (pattern, settings, bpm, sampleRate)));
}

/** The same notes: numbers and velocities exactly, start within half a tick
    of the played frame, length within a tick. */
void expectSameNotes (const std::vector<Note>& written, const std::vector<Note>& played)
{
    EXPECT_EQ (written.size(), played.size());
    for (size_t i = 0; i < std::min (written.size(), played.size()); ++i)
    {
        const auto& w = written[i];
        const auto& p = played[i];
        EXPECT_TRUE (w.note == p.note && w.velocity == p.velocity && std::abs (w.on - p.on) <= 0.5 &&
                     std::abs ((w.off - w.on) - (p.off - p.on)) <= 1.0)
            << "note " << i << ": written " << w << ", played " << p;
    }
}

void expectFileIsWhatThePlayerSends (const Pattern& pattern, const GeneratorSettings& settings, double bpm,
                                     double sampleRate)
{
    const auto played = playedNotes (pattern, settings, bpm, sampleRate, 333);
    const auto bytes = makeDragMidiFileBytes (pattern, settings, bpm, sampleRate);
    expectSameNotes (notesViaJuce (readBack (bytes)), played);

    const RawFile raw = parse (bytes);
    ASSERT_TRUE (raw.wellFormed);
    expectSameNotes (notesViaRawReader (raw), played);
}

GeneratorSettings plainSettings()
{
    GeneratorSettings s;
    s.style = 1;
    s.swing = 50.0;
    s.glitch = 0.0f;
    return s;
}

/** Only the listed steps play, drawn at `level`; every other step rests. */
Pattern drawnHits (std::initializer_list<int> steps, float level)
{
    Pattern p;
    for (int s = 0; s < 32; ++s)
        p.drawnLevel[s] = -1.0f;
    for (int s : steps)
        p.drawnLevel[s] = level;
    return p;
}

/** The velocity of a drawn hit: round(126 l + 1). */
int drawnVelocity (float level)
{
    return static_cast<int> (std::lround (level * 126.0 + 1.0));
}

/** A drawn closed hit's length in ticks at `bpm`: the decay knob's length,
    shortened by the spread for gene 4 at 0 (every gene of a plain pattern). */
double drawnLengthTicks (const GeneratorSettings& s, double bpm)
{
    const double ms = std::clamp (s.decayMs * std::exp (-std::clamp (double (s.spread), 0.0, 1.0)), 5.0, 1200.0);
    return ms / (60000.0 / bpm / 960.0);
}
} // namespace

TEST (DragMidiFile, HeaderMetaEventsAndEndOfTrack)
{
    const auto bytes = makeDragMidiFileBytes (drawnHits ({ 0, 6 }, 0.6f), plainSettings(), 120.0, rate);
    const RawFile raw = parse (bytes);
    ASSERT_TRUE (raw.wellFormed);
    EXPECT_EQ (raw.format, 1);
    EXPECT_EQ (raw.tracks, 1);
    EXPECT_EQ (raw.division, 960);

    ASSERT_GE (raw.events.size(), 3u);
    const std::vector<std::uint8_t> tempo{ 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 }; // 500 000
    const std::vector<std::uint8_t> fourFour{ 0xff, 0x58, 0x04, 0x04, 0x02, 0x01, 0x60 };
    EXPECT_EQ (raw.events[0].tick, 0);
    EXPECT_EQ (raw.events[0].bytes, tempo);
    EXPECT_EQ (raw.events[1].tick, 0);
    EXPECT_EQ (raw.events[1].bytes, fourFour);
    EXPECT_EQ (raw.events.back().tick, 7680);
    EXPECT_EQ (raw.events.back().bytes, (std::vector<std::uint8_t>{ 0xff, 0x2f, 0x00 }));
    for (size_t i = 2; i + 1 < raw.events.size(); ++i)
        EXPECT_EQ (raw.events[i].bytes[0] & 0xf0, raw.events[i].bytes[0] == 0x90 ? 0x90 : 0x80);

    const auto file = readBack (bytes);
    EXPECT_EQ (file.getTimeFormat(), 960);
    EXPECT_EQ (file.getNumTracks(), 1);
}

TEST (DragMidiFile, TempoEventFollowsTheHostAndFitsItsBytes)
{
    struct Case
    {
        double bpm;
        int micros;
    };
    const Case cases[] = {
        { 0.0, 500000 }, // never reported: 120
        { -10.0, 500000 },
        { std::numeric_limits<double>::quiet_NaN(), 500000 },
        { std::numeric_limits<double>::infinity(), 500000 },
        { 120.0, 500000 },
        { 98.5, 609137 },
        { 174.0, 344828 },
        { 4.0, 15000000 },
        { 3.0, 0xffffff }, // 20 000 000 would overflow the 24 bits
        { 0.01, 0xffffff },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bpm);
        EXPECT_EQ (dragMidiMicrosecondsPerQuarter (c.bpm), c.micros);

        const RawFile raw = parse (makeDragMidiFileBytes (drawnHits ({ 0 }, 0.6f), plainSettings(), c.bpm, rate));
        ASSERT_TRUE (raw.wellFormed);
        const auto& t = raw.events[0].bytes;
        ASSERT_EQ (t.size(), 6u);
        EXPECT_EQ ((t[3] << 16) | (t[4] << 8) | t[5], c.micros);
    }
}

TEST (DragMidiFile, FileNameNamesStyleAndRoundedTempo)
{
    struct Case
    {
        int styleSetting, rolledStyle;
        double bpm;
        const char* name;
    };
    const Case cases[] = {
        { 1, 5, 98.5, "Skitterly Break 98 BPM.mid" }, // a half rounds to even
        { 1, 5, 99.5, "Skitterly Break 100 BPM.mid" },      { 1, 5, 97.6, "Skitterly Break 98 BPM.mid" },
        { 0, 3, 120.0, "Skitterly Pocket 120 BPM.mid" }, // "Any": the rolled style + 1
        { 14, 40, 120.0, "Skitterly Hip-hop 120 BPM.mid" }, { 0, -2, 120.0, "Skitterly Break 120 BPM.mid" },
        { 8, 0, 0.0, "Skitterly One drop 120 BPM.mid" }, // no tempo yet: 120
        { 12, 0, 101.0, "Skitterly Go-go 101 BPM.mid" },
    };

    for (const auto& c : cases)
    {
        Pattern p;
        p.rolledStyle = c.rolledStyle;
        GeneratorSettings s;
        s.style = c.styleSetting;
        EXPECT_EQ (dragMidiFileName (p, s, c.bpm), juce::String (c.name));
    }
}

TEST (DragMidiFile, NotesAreThoseThePlayerSends)
{
    struct Case
    {
        std::uint32_t seed;
        double swing;
        float glitch;
        bool rateMode;
        int rateTempo;
        double bpm, sampleRate;
        int ratchetEvery; // every n-th step gets 2..8 ratchets, 0 none
        float offbeatOpen, pump;
        bool gates;
    };
    const Case cases[] = {
        { 11, 50.0, 0.0f, false, 3, 120.0, 48000.0, 0, 0.0f, 0.0f, false },
        { 12, 54.0, 0.0f, false, 3, 98.5, 44100.0, 3, 0.0f, 0.0f, false },
        { 13, 66.0, 1.0f, false, 1, 90.0, 48000.0, 0, 0.0f, 0.0f, false },
        { 14, 75.0, 1.0f, false, 5, 140.0, 96000.0, 5, 0.6f, 0.0f, false },
        { 15, 90.0, 1.0f, false, 0, 60.0, 48000.0, 0, 0.0f, 0.8f, false }, // swing beyond 75 % is clamped
        { 16, 58.0, 1.0f, true, 5, 120.0, 48000.0, 4, 0.0f, 0.0f, false }, // rate from a note: no stutter repeats
        { 17, 50.0, 0.8f, false, 4, 177.0, 44100.0, 2, 1.0f, 0.5f, true },
        { 18, 62.0, 0.5f, false, 2, 73.0, 48000.0, 0, 0.3f, 1.0f, true },
    };

    int stutters = 0, ratchets = 0, opens = 0, pumped = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "seed " << c.seed << " swing " << c.swing << " bpm " << c.bpm);
        Pattern pattern;
        std::uint32_t state = c.seed;
        rollPattern (pattern, state);
        if (c.ratchetEvery > 0)
            for (int s = 0; s < 32; s += c.ratchetEvery)
                pattern.ratchets[s] = static_cast<std::uint8_t> (2 + s % 7);

        GeneratorSettings settings = plainSettings();
        settings.density = 0.8f;
        settings.swing = c.swing;
        settings.glitch = c.glitch;
        settings.glitchKinds = 1; // stutter only, so glitching steps repeat
        settings.rateMode = c.rateMode;
        settings.rateBeats = rateTempoBeats (c.rateTempo);
        settings.opens = 0.9f;
        settings.offbeatOpen = c.offbeatOpen;
        settings.pumpDepth = c.pump;
        for (int kind = 0; kind < GeneratorSettings::numKinds; ++kind)
        {
            settings.gate[kind] = c.gates;
            settings.gateNext[kind] = c.gates && kind == GeneratorSettings::openKind;
        }
        expectFileIsWhatThePlayerSends (pattern, settings, c.bpm, c.sampleRate);

        for (int s = 0; s < 32; ++s)
        {
            const auto e = decideStep (pattern, s, settings, false, false);
            stutters += e.hit && e.glitch == 1 && !c.rateMode;
            ratchets += e.hit && e.ratchets > 1;
            opens += e.hit && e.open;
            pumped += e.hit && c.pump > 0.0f;
        }
    }

    // The table must reach every rule: repeats of both kinds, open hats, the pump.
    EXPECT_GT (stutters, 0);
    EXPECT_GT (ratchets, 0);
    EXPECT_GT (opens, 0);
    EXPECT_GT (pumped, 0);
}

TEST (DragMidiFile, NotesEndAtTheNextHitOrTheEnd)
{
    GeneratorSettings settings = plainSettings();
    settings.decayMs = 1200.0f; // longer than any gap
    const double length = drawnLengthTicks (settings, 120.0);
    const int velocity = drawnVelocity (0.6f);

    const auto notes = fileNotes (drawnHits ({ 0, 2, 30, 31 }, 0.6f), settings, 120.0);
    ASSERT_EQ (notes.size(), 4u);
    EXPECT_EQ (notes[0].on, 0);
    EXPECT_EQ (notes[0].off, 480); // cut at step 2
    EXPECT_EQ (notes[1].on, 480);
    EXPECT_NEAR (notes[1].off, 480 + length, 1.0); // far from step 30: its own length
    EXPECT_EQ (notes[2].on, 7200);
    EXPECT_EQ (notes[2].off, 7440); // cut at step 31
    EXPECT_EQ (notes[3].on, 7440);
    EXPECT_EQ (notes[3].off, 7680); // cut at the end of the two bars
    for (const auto& n : notes)
        EXPECT_EQ (n.velocity, velocity);

    settings.swing = 60.0; // odd steps move later by 0.1 beat
    const auto swung = fileNotes (drawnHits ({ 1, 3, 4, 31 }, 0.6f), settings, 120.0);
    ASSERT_EQ (swung.size(), 4u);
    EXPECT_EQ (swung[0].on, 288); // 0.3 beats
    EXPECT_EQ (swung[0].off, 768);
    EXPECT_EQ (swung[1].on, 768); // 0.8 beats
    EXPECT_EQ (swung[1].off, 960);
    EXPECT_EQ (swung[2].on, 960);
    EXPECT_NEAR (swung[2].off, 960 + length, 1.0);
    EXPECT_EQ (swung[3].on, 7488); // 7.8 beats
    EXPECT_EQ (swung[3].off, 7680);
}

TEST (DragMidiFile, RatchetsSendEveryStroke)
{
    // Three strokes on step 4 (tick 960) of a 240-tick step: 80 apart, each
    // half a stroke long (shorter than the hit's own length), the first at the hit's velocity and each next at
    // 85 % of it, then 82 % of that.
    Pattern pattern = drawnHits ({ 4, 8 }, 0.6f);
    pattern.ratchets[4] = 3;
    const int first = drawnVelocity (0.6f);
    const int second = first * 85 / 100;
    const int third = second * 82 / 100;

    const auto notes = fileNotes (pattern, plainSettings(), 120.0);
    ASSERT_EQ (notes.size(), 4u);
    ASSERT_GT (drawnLengthTicks (plainSettings(), 120.0), 40.0);
    const double on[] = { 960, 1040, 1120, 1920 };
    const int velocities[] = { first, second, third, first };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (notes[i].on, on[i]);
        EXPECT_EQ (notes[i].velocity, velocities[i]);
        EXPECT_EQ (notes[i].note, 42);
    }
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (notes[i].off - notes[i].on, 40);
}

TEST (DragMidiFile, StutterRepeatsWithinTheSpan)
{
    GeneratorSettings settings = plainSettings();
    settings.rateBeats = rateTempoBeats (1); // "1/32": period 120 ticks

    Pattern pattern = drawnHits ({ 4, 5, 12 }, 0.6f);
    pattern.glitchPick[4] = Pattern::glitchStutter;
    pattern.glitchPick[12] = Pattern::glitchStutter;
    ASSERT_EQ (decideStep (pattern, 4, settings, false, false).glitch, 1);

    // Each stroke lasts half a period (60 ticks: the hit's own length is longer)
    // and keeps 82 % of the last one's velocity.
    std::vector<int> velocities{ drawnVelocity (0.6f) };
    for (int i = 0; i < 3; ++i)
        velocities.push_back (velocities.back() * 82 / 100);
    ASSERT_GT (drawnLengthTicks (settings, 120.0), 60.0);

    const auto notes = fileNotes (pattern, settings, 120.0);
    // Step 4 is followed by a hit: a step of room (240 ticks), two strokes.
    ASSERT_EQ (notes.size(), 7u);
    EXPECT_EQ (notes[0].on, 960);
    EXPECT_EQ (notes[1].on, 1080);
    EXPECT_EQ (notes[1].velocity, velocities[1]);
    EXPECT_EQ (notes[2].on, 1200); // step 5 itself
    EXPECT_EQ (notes[2].velocity, velocities[0]);
    // Step 12 rings into the resting step 13: 480 ticks of room, four strokes.
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (notes[3 + i].on, 2880 + 120 * static_cast<double> (i));
        EXPECT_EQ (notes[3 + i].off - notes[3 + i].on, 60);
        EXPECT_EQ (notes[3 + i].velocity, velocities[i]);
    }

    settings.rateMode = true;
    EXPECT_EQ (fileNotes (pattern, settings, 120.0).size(), 3u);
}

TEST (DragMidiFile, PumpScalesTheVelocities)
{
    // The pump's gain at the hit's sixteenth: 1 - depth on the beat, rising
    // along a 0.7 power curve to the next beat.
    const float depth = 0.8f;
    GeneratorSettings settings = plainSettings();
    settings.pumpDepth = depth;
    const int velocity = drawnVelocity (0.6f);

    const auto notes = fileNotes (drawnHits ({ 0, 1, 2, 3 }, 0.6f), settings, 120.0);
    ASSERT_EQ (notes.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        const double phase = i / 4.0;
        const double gain = 1.0 - (1.0 - std::pow (phase, 0.7)) * depth;
        EXPECT_EQ (notes[static_cast<size_t> (i)].velocity, std::max (1L, std::lround (velocity * gain))) << i;
    }
}

TEST (DragMidiFile, OpenHatsUseNote46)
{
    Pattern pattern = drawnHits ({ 2, 10 }, 0.6f);
    pattern.drawnOpen[10] = true;
    auto notes = fileNotes (pattern, plainSettings(), 120.0);
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].note, 42);
    EXPECT_EQ (notes[1].note, 46);

    // Offbeat opens at full amount play at level 1: velocity 127.
    GeneratorSettings settings = plainSettings();
    settings.offbeatOpen = 1.0f;
    notes = fileNotes (drawnHits ({}, 0.6f), settings, 120.0);
    ASSERT_EQ (notes.size(), 8u);
    for (size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_EQ (notes[i].on, 480 + 960 * static_cast<double> (i));
        EXPECT_EQ (notes[i].note, 46);
        EXPECT_EQ (notes[i].velocity, 127);
    }
}

TEST (DragMidiFile, APatternLoopRepeatsOverTheTwoBars)
{
    // Steps 4..11 looped: the song's steps 0, 4, 8, ... (a beat apart) play
    // pattern steps 4 and 8, so the two bars hold the loop four times.
    GeneratorSettings settings = plainSettings();
    settings.loopStart = 4;
    settings.loopEnd = 12;
    const auto notes = fileNotes (drawnHits ({ 4, 8 }, 0.6f), settings, 120.0);
    ASSERT_EQ (notes.size(), 8u);
    for (size_t i = 0; i < notes.size(); ++i)
        EXPECT_EQ (notes[i].on, 960 * static_cast<double> (i));
}

TEST (DragMidiFile, TheClipIsOfThePatternAsItStands)
{
    // Phrase fills and auto-mutation would change what the two bars play; the
    // clip is of the pattern itself.
    Pattern pattern;
    std::uint32_t state = 21;
    rollPattern (pattern, state);
    GeneratorSettings settings = plainSettings();
    settings.density = 0.7f;
    const auto plain = fileNotes (pattern, settings, 120.0);

    GeneratorSettings busy = settings;
    busy.fillEveryBars = 2;
    busy.fillAmount = 1.0f;
    busy.fillSeed = 77;
    busy.autoMutate = true;
    busy.mutate = 1.0f;
    const auto written = fileNotes (pattern, busy, 120.0);
    expectSameNotes (written, plain);

    // The same pattern and settings give the same file, chance glitches included.
    busy.glitch = 1.0f;
    EXPECT_EQ (makeDragMidiFileBytes (pattern, busy, 120.0, rate), makeDragMidiFileBytes (pattern, busy, 120.0, rate));
}

TEST (DragMidiFile, WrittenIntoTheDraggedMidiFolder)
{
    juce::TemporaryFile dataFolderName;
    const auto dataFolder = dataFolderName.getFile();
    ASSERT_TRUE (dataFolder.createDirectory());

    Pattern pattern = drawnHits ({ 0, 4 }, 0.6f);
    GeneratorSettings settings = plainSettings();

    const auto expectedFile = dataFolder.getChildFile ("Dragged MIDI").getChildFile ("Skitterly Break 98 BPM.mid");
    // An empty folder in the way is removed.
    ASSERT_TRUE (expectedFile.createDirectory());

    const auto written = writeDragMidiFile (pattern, settings, 98.5, rate, dataFolder);
    EXPECT_EQ (written, expectedFile);
    ASSERT_TRUE (written.existsAsFile());

    juce::MemoryBlock onDisk;
    ASSERT_TRUE (written.loadFileAsData (onDisk));
    EXPECT_EQ (onDisk, makeDragMidiFileBytes (pattern, settings, 98.5, rate));

    // Writing again replaces the file and leaves nothing else behind.
    pattern.drawnLevel[8] = 0.6f;
    EXPECT_EQ (writeDragMidiFile (pattern, settings, 98.5, rate, dataFolder), expectedFile);
    juce::Array<juce::File> files;
    expectedFile.getParentDirectory().findChildFiles (files, juce::File::findFilesAndDirectories, false);
    EXPECT_EQ (files.size(), 1);
    onDisk.reset();
    ASSERT_TRUE (written.loadFileAsData (onDisk));
    EXPECT_EQ (onDisk, makeDragMidiFileBytes (pattern, settings, 98.5, rate));

    // A data folder that cannot hold the folder gives an empty file.
    const auto plainFile = dataFolder.getChildFile ("not a folder");
    ASSERT_TRUE (plainFile.replaceWithText ("x"));
    EXPECT_EQ (writeDragMidiFile (pattern, settings, 98.5, rate, plainFile), juce::File());

    dataFolder.deleteRecursively();
}
