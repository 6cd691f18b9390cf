// The drag-out MIDI file, read back twice: with juce::MidiFile and with a
// small Standard MIDI File reader written here. Its notes are checked against
// a model of the file's rules applied to the generator's own step decisions.

#include "pattern/memory/DragMidiFile.h"

#include "pattern/RollAndMutate.h"
#include "pattern/StepGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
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
// The file's rules, applied to the 32 step decisions.
struct Note
{
    long on, off;
    int note, velocity;

    bool operator== (const Note& o) const
    {
        return std::tie (on, off, note, velocity) == std::tie (o.on, o.off, o.note, o.velocity);
    }
};

std::ostream& operator<< (std::ostream& os, const Note& n)
{
    return os << "{" << n.on << ".." << n.off << " note " << n.note << " vel " << n.velocity << "}";
}

long halfAway (double x)
{
    return static_cast<long> (x < 0 ? -std::floor (-x + 0.5) : std::floor (x + 0.5));
}

double beatOf (int k, double swingPercent)
{
    const double amount = std::min (0.75, std::max (0.5, swingPercent / 100.0));
    return (k / 2) * 0.5 + ((k % 2) ? amount * 0.5 : 0.0);
}

std::vector<Note> modelNotes (const StepEvent (&e)[32], const GeneratorSettings& settings, double bpm)
{
    std::vector<Note> notes;
    const double msPerTick = 60000.0 / bpm / 960.0;
    const long period = halfAway (settings.rateBeats * 960.0);

    for (int s = 0; s < 32; ++s)
    {
        if (!e[s].hit)
            continue;
        int next = s + 1;
        while (next < 32 && !e[next].hit)
            ++next;

        const long start = halfAway (beatOf (s, settings.swing) * 960.0);
        const long end = halfAway (beatOf (next, settings.swing) * 960.0);
        const long length = std::max (1L, halfAway (e[s].decayMs / msPerTick));
        const int note = e[s].open ? 46 : 42;
        const double base = e[s].levelClass == 0 ? 40 : (e[s].levelClass == 2 ? 118 : 80);
        long velocity = std::clamp (halfAway ((e[s].velocity * 0.15 + 0.85) * base), 1L, 127L);
        const double g = (s + 1 < 32 && e[s + 1].hit) ? 1.0 : 2.0;
        const long span = halfAway ((beatOf (s + 1, settings.swing) - beatOf (s, settings.swing)) * 960.0 * g);

        if (e[s].glitch == 1 && !settings.rateMode && period >= 1 && period < span)
        {
            for (long t = start; t < start + span && t < end; t += period)
            {
                notes.push_back (
                    { t, std::min (end, t + std::max (1L, std::min (length, period / 2))), note, int (velocity) });
                velocity = std::max (20L, velocity * 82 / 100);
            }
        }
        else
        {
            notes.push_back ({ start, std::min (end, start + length), note, int (velocity) });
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
        const long off = holder->noteOffObject != nullptr ? long (holder->noteOffObject->message.getTimeStamp()) : -1;
        notes.push_back ({ long (holder->message.getTimeStamp()), off, holder->message.getNoteNumber(),
                           holder->message.getVelocity() });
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

void expectFileMatchesModel (const Pattern& pattern, const GeneratorSettings& settings, double bpm)
{
    StepEvent events[32];
    for (int s = 0; s < 32; ++s)
        events[s] = decideStep (pattern, s, settings, false, false);

    const auto bytes = makeDragMidiFileBytes (pattern, settings, bpm);
    const auto expected = modelNotes (events, settings, bpm > 0.0 ? bpm : 120.0);
    EXPECT_EQ (notesViaJuce (readBack (bytes)), expected);

    const RawFile raw = parse (bytes);
    ASSERT_TRUE (raw.wellFormed);
    std::vector<Note> rawNotes;
    std::vector<const RawEvent*> open;
    for (const auto& e : raw.events)
    {
        if ((e.bytes[0] & 0xf0) == 0x90 && e.bytes[2] > 0)
            rawNotes.push_back ({ e.tick, -1, e.bytes[1], e.bytes[2] });
        else if ((e.bytes[0] & 0xf0) == 0x80)
        {
            EXPECT_EQ (e.bytes[2], 0);
            auto it = std::find_if (rawNotes.begin(), rawNotes.end(),
                                    [&] (const Note& n) { return n.off < 0 && n.note == e.bytes[1]; });
            ASSERT_NE (it, rawNotes.end());
            it->off = e.tick;
        }
    }
    EXPECT_EQ (rawNotes, expected);
}
} // namespace

TEST (DragMidiFile, HeaderMetaEventsAndEndOfTrack)
{
    const auto bytes = makeDragMidiFileBytes (drawnHits ({ 0, 6 }, 0.6f), plainSettings(), 120.0);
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

        const RawFile raw = parse (makeDragMidiFileBytes (drawnHits ({ 0 }, 0.6f), plainSettings(), c.bpm));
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

TEST (DragMidiFile, NotesFollowTheStepDecisions)
{
    struct Case
    {
        std::uint32_t seed;
        double swing;
        float glitch;
        bool rateMode;
        int rateTempo;
        double bpm;
    };
    const Case cases[] = {
        { 11, 50.0, 0.0f, false, 3, 120.0 }, { 12, 54.0, 0.0f, false, 3, 98.5 }, { 13, 66.0, 1.0f, false, 1, 90.0 },
        { 14, 75.0, 1.0f, false, 5, 140.0 }, { 15, 90.0, 1.0f, false, 0, 60.0 }, // swing beyond 75 % is clamped
        { 16, 58.0, 1.0f, true, 5, 120.0 },                                      // rate from a note: no repeats
        { 17, 50.0, 0.8f, false, 4, 0.0 },
    };

    int stutters = 0, opens = 0, ghosts = 0, accents = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "seed " << c.seed << " swing " << c.swing);
        Pattern pattern;
        std::uint32_t state = c.seed;
        rollPattern (pattern, state);

        GeneratorSettings settings = plainSettings();
        settings.density = 0.8f;
        settings.swing = c.swing;
        settings.glitch = c.glitch;
        settings.glitchKinds = 1; // stutter only, so glitching steps repeat
        settings.rateMode = c.rateMode;
        settings.rateBeats = rateTempoBeats (c.rateTempo);
        settings.opens = 0.9f;
        expectFileMatchesModel (pattern, settings, c.bpm);

        for (int s = 0; s < 32; ++s)
        {
            const auto e = decideStep (pattern, s, settings, false, false);
            stutters += e.hit && e.glitch == 1 && !c.rateMode;
            opens += e.hit && e.open;
            ghosts += e.hit && e.levelClass == 0;
            accents += e.hit && e.levelClass == 2;
        }
    }

    // The table must reach every rule: repeats, open hats and all three velocity bases.
    EXPECT_GT (stutters, 0);
    EXPECT_GT (opens, 0);
    EXPECT_GT (ghosts, 0);
    EXPECT_GT (accents, 0);
}

TEST (DragMidiFile, NotesEndAtTheNextHitOrTheEnd)
{
    GeneratorSettings settings = plainSettings();
    settings.decayMs = 1200.0f; // longer than any gap

    const auto notes =
        notesViaJuce (readBack (makeDragMidiFileBytes (drawnHits ({ 0, 2, 30, 31 }, 0.6f), settings, 120.0)));
    ASSERT_EQ (notes.size(), 4u);
    EXPECT_EQ (notes[0].on, 0);
    EXPECT_EQ (notes[0].off, 480); // cut at step 2
    EXPECT_EQ (notes[1].on, 480);
    EXPECT_LT (notes[1].off, 7200); // far from step 30: its own length
    EXPECT_EQ (notes[2].on, 7200);
    EXPECT_EQ (notes[2].off, 7440); // cut at step 31
    EXPECT_EQ (notes[3].on, 7440);
    EXPECT_EQ (notes[3].off, 7680); // cut at the end of the two bars

    settings.swing = 60.0; // odd steps move later by 0.1 beat
    const auto swung =
        notesViaJuce (readBack (makeDragMidiFileBytes (drawnHits ({ 1, 3, 4, 31 }, 0.6f), settings, 120.0)));
    ASSERT_EQ (swung.size(), 4u);
    EXPECT_EQ (swung[0].on, 288); // 0.3 beats
    EXPECT_EQ (swung[0].off, 768);
    EXPECT_EQ (swung[1].on, 768); // 0.8 beats
    EXPECT_EQ (swung[1].off, 960);
    EXPECT_EQ (swung[2].on, 960);
    EXPECT_EQ (swung[3].on, 7488); // 7.8 beats
    EXPECT_EQ (swung[3].off, 7680);
}

TEST (DragMidiFile, StutterRepeatsWithinTheSpan)
{
    GeneratorSettings settings = plainSettings();
    settings.rateBeats = rateTempoBeats (1); // "1/32": period 120 ticks

    Pattern pattern = drawnHits ({ 4, 5, 12 }, 0.6f);
    pattern.glitchPick[4] = Pattern::glitchStutter;
    pattern.glitchPick[12] = Pattern::glitchStutter;

    const auto e4 = decideStep (pattern, 4, settings, false, false);
    ASSERT_EQ (e4.glitch, 1);

    const auto notes = notesViaJuce (readBack (makeDragMidiFileBytes (pattern, settings, 120.0)));
    // Step 4 (followed by a hit: span 240): two strokes, 120 apart, the second at 82 %.
    ASSERT_GE (notes.size(), 3u);
    EXPECT_EQ (notes[0].on, 960);
    EXPECT_EQ (notes[1].on, 1080);
    EXPECT_EQ (notes[1].velocity, std::max (20, notes[0].velocity * 82 / 100));
    EXPECT_EQ (notes[2].on, 1200); // step 5 itself
    // Step 12 (nothing follows: span of two steps, 480): four strokes.
    ASSERT_EQ (notes.size(), 7u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (notes[3 + static_cast<size_t> (i)].on, 2880 + 120 * i);

    settings.rateMode = true;
    const auto single = notesViaJuce (readBack (makeDragMidiFileBytes (pattern, settings, 120.0)));
    EXPECT_EQ (single.size(), 3u);
}

TEST (DragMidiFile, OpenHatsUseNote46)
{
    Pattern pattern = drawnHits ({ 2, 10 }, 0.6f);
    pattern.drawnOpen[10] = true;
    const auto notes = notesViaJuce (readBack (makeDragMidiFileBytes (pattern, plainSettings(), 120.0)));
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].note, 42);
    EXPECT_EQ (notes[1].note, 46);
    expectFileMatchesModel (pattern, plainSettings(), 120.0);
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

    const auto written = writeDragMidiFile (pattern, settings, 98.5, dataFolder);
    EXPECT_EQ (written, expectedFile);
    ASSERT_TRUE (written.existsAsFile());

    juce::MemoryBlock onDisk;
    ASSERT_TRUE (written.loadFileAsData (onDisk));
    EXPECT_EQ (onDisk, makeDragMidiFileBytes (pattern, settings, 98.5));

    // Writing again replaces the file and leaves nothing else behind.
    pattern.drawnLevel[8] = 0.6f;
    EXPECT_EQ (writeDragMidiFile (pattern, settings, 98.5, dataFolder), expectedFile);
    juce::Array<juce::File> files;
    expectedFile.getParentDirectory().findChildFiles (files, juce::File::findFilesAndDirectories, false);
    EXPECT_EQ (files.size(), 1);
    onDisk.reset();
    ASSERT_TRUE (written.loadFileAsData (onDisk));
    EXPECT_EQ (onDisk, makeDragMidiFileBytes (pattern, settings, 98.5));

    // A data folder that cannot hold the folder gives an empty file.
    const auto plainFile = dataFolder.getChildFile ("not a folder");
    ASSERT_TRUE (plainFile.replaceWithText ("x"));
    EXPECT_EQ (writeDragMidiFile (pattern, settings, 98.5, plainFile), juce::File());

    dataFolder.deleteRecursively();
}
