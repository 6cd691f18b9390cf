// The pattern player as the host drives it: the same notes at the same song
// positions whatever the block size, passes that repeat, host loops, stops
// that end sounding notes, and the MIDI velocities, lengths and repeats that
// the note rules give.

#include "pattern/PatternPlayer.h"
#include "pattern/RollAndMutate.h"
#include "pattern/Sequence.h"
#include "pattern/SlotSource.h"
#include "pattern/SnareLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

namespace
{
// At 120 bpm a beat is 24000 frames, a step 6000, a bar 96000, and the 32-step pattern 192000.
constexpr double rate = 48000.0;
constexpr double bpm = 120.0;
constexpr double framesPerBeat = rate * 60.0 / bpm; // 24000
constexpr int64_t framesPerStep = 6000;             // straight sixteenths

// One MIDI event at its absolute song frame; the tests treat velocity 0 as a note-off. Equality
// compares all three fields, so comparing vectors also checks the order of events.
struct Note
{
    int64_t frame;
    int note;
    int velocity;

    bool operator== (const Note& o) const { return frame == o.frame && note == o.note && velocity == o.velocity; }
};

// Lets gtest print a Note in failure messages.
std::ostream& operator<< (std::ostream& os, const Note& n)
{
    return os << "{" << n.frame << ", " << n.note << ", " << n.velocity << "}";
}

// The pattern comes only from the seed through seededRandomState and rollPattern, so a test can
// name its pattern by a seed.
Pattern rolledPattern (uint32_t seed)
{
    Pattern pattern;
    uint32_t state = tw::core::seededRandomState (seed);
    tw::core::rollPattern (pattern, state);
    return pattern;
}

// prepare runs before the pattern is assigned; each call gives a test its own fresh player.
std::unique_ptr<PatternPlayer> makePlayer (const Pattern& pattern)
{
    auto player = std::make_unique<PatternPlayer>();
    player->prepare (rate);
    player->pattern = pattern;
    return player;
}

// bpm and the sample rate are fixed to the file's constants, so a ppq computed from a frame count
// lands on the matching frame.
BlockPosition positionAt (double ppq, int frames, bool playing = true)
{
    BlockPosition p;
    p.playing = playing;
    p.ppq = ppq;
    p.bpm = bpm;
    p.sampleRate = rate;
    p.numSamples = frames;
    return p;
}

/** Renders `total` frames of the song from frame `start` in blocks of
    `blockSize`, returning every MIDI event at its absolute frame. */
struct Renderer
{
    PatternPlayer& player;
    GeneratorSettings settings;
    PlayerControls controls;
    std::vector<float> left, right;
    // Counts the blocks in which renderBlock set changed.
    int changedBlocks = 0;
    // Start frame of each block that reported a change.
    std::vector<int64_t> changedAtFrames;

    Renderer (PatternPlayer& p, const GeneratorSettings& s) : player (p), settings (s) {}

    // Blocks of blockSize frames, with a shorter last one: total 1000 in blocks of 333 gives 333,
    // 333, 333 and 1. capacity goes to renderBlock unchanged, but midi holds only 256 events.
    std::vector<Note> render (int64_t start, int64_t total, int blockSize, int capacity = 256)
    {
        std::vector<Note> notes;
        MidiOutEvent midi[256];
        for (int64_t done = 0; done < total; done += blockSize)
        {
            const int n = static_cast<int> (std::min<int64_t> (blockSize, total - done));
            left.assign (static_cast<size_t> (n), 0.0f);
            right.assign (static_cast<size_t> (n), 0.0f);
            bool changed = false;
            const int64_t frame = start + done;
            // ppq is taken from the absolute frame of each block, so a call that starts at 0 again
            // moves the player back to the song start.
            const int count = player.renderBlock (positionAt (frame / framesPerBeat, n), settings, left.data(),
                                                  right.data(), midi, capacity, changed, controls);
            // The player must never return more events than the capacity or the 256-entry buffer.
            EXPECT_LE (count, std::min (capacity, 256));
            if (changed)
            {
                ++changedBlocks;
                changedAtFrames.push_back (frame);
            }
            for (int i = 0; i < count; ++i)
            {
                // Every offset must fall inside the block that reported it.
                EXPECT_GE (midi[i].sampleOffset, 0);
                EXPECT_LT (midi[i].sampleOffset, n);
                notes.push_back ({ frame + midi[i].sampleOffset, midi[i].note, midi[i].velocity });
            }
        }
        // The host's MIDI buffer orders events by time; events of one frame keep their order.
        std::stable_sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.frame < b.frame; });
        return notes;
    }
};

// Turns on most features at once, so the block-size test covers swing, pedal, snare fills and fill
// ratchets, glitches, pump, noise and gates together.
GeneratorSettings busySettings()
{
    GeneratorSettings s;
    s.style = 6; // a dense style
    s.swing = 58.0;
    s.sampleCount = 4; // no pick or play tables: indices only
    s.pedal = 1.0f;
    s.pedalSample = 3;
    s.snare = 0.9f;
    s.snareFillRatchets = true;
    s.fillEveryBars = 2;
    s.fillAmount = 0.9f;
    s.glitch = 0.8f;
    s.glitchKinds = 0xf;
    s.rateBeats = 1.0 / 16.0;
    s.pumpDepth = 0.4f;
    s.noise = 0.5f;
    s.gate[GeneratorSettings::closedKind] = true;
    s.gateNext[GeneratorSettings::openKind] = true;
    s.gate[GeneratorSettings::openKind] = true;
    return s;
}

// Filters the events by note number; these tests read 42 as the hat, 44 as the pedal and 38 as the
// snare.
std::vector<Note> notesOf (const std::vector<Note>& notes, int note)
{
    std::vector<Note> out;
    std::copy_if (notes.begin(), notes.end(), std::back_inserter (out),
                  [note] (const Note& n) { return n.note == note; });
    return out;
}
} // namespace

// Each case renders 4.5 bars with block sizes 1, 64, 511 and 4096. Every size must give exactly
// the note list of the first one, so any timing or random draw that depends on the block edges
// shows up as a mismatch.
TEST (PatternPlayer, SameNotesAtTheSameSongPositionsForEveryBlockSize)
{
    struct Case
    {
        const char* name;
        GeneratorSettings settings;
        uint32_t seed;
        bool autoMutate;
    };
    GeneratorSettings plain;
    plain.snare = 0.3f;
    GeneratorSettings mutating = busySettings();
    mutating.autoMutate = true;
    mutating.mutate = 0.5f;
    mutating.glitch = 0.0f;
    const Case cases[] = {
        { "busy", busySettings(), 7, false },
        { "plain", plain, 1234, false },
        { "auto mutate", mutating, 99, true },
    };
    const int blockSizes[] = { 1, 64, 511, 4096 };
    // 24000 × 4 × 4.5 = 432000 frames, which is 72 steps, so steps 32 and 64 both fall inside.
    const int64_t total = static_cast<int64_t> (framesPerBeat * 4 * 4.5); // four and a half bars

    for (const auto& c : cases)
    {
        Pattern pattern = rolledPattern (c.seed);
        // Hand-set ratchets put repeated strokes across block edges as well.
        pattern.ratchets[6] = 3; // hand-set ratchets repeat the note
        pattern.ratchets[22] = 4;
        std::vector<Note> reference;
        for (int blockSize : blockSizes)
        {
            auto player = makePlayer (pattern);
            Renderer renderer (*player, c.settings);
            const auto notes = renderer.render (0, total, blockSize);
            if (c.autoMutate)
            {
                // Auto-mutation fires on steps 0, 32 and 64: the blocks that hold them.
                ASSERT_EQ (renderer.changedAtFrames.size(), 3u) << c.name << " block " << blockSize;
                EXPECT_EQ (renderer.changedAtFrames[0], 0);
                // The change is reported for the block that holds the step, so block indices are
                // compared. With blocks of 511, step 32 at frame 192000 lies in block 375 (192000
                // / 511 = 375.7).
                EXPECT_EQ (renderer.changedAtFrames[1] / blockSize, (32 * framesPerStep) / blockSize);
                EXPECT_EQ (renderer.changedAtFrames[2] / blockSize, (64 * framesPerStep) / blockSize);
            }
            if (reference.empty())
            {
                reference = notes;
                // The first block size, 1, sets the reference; more than 40 events gives the
                // comparison something to check.
                ASSERT_GT (reference.size(), 40u) << c.name;
                continue;
            }
            ASSERT_EQ (notes.size(), reference.size()) << c.name << " block " << blockSize;
            for (size_t i = 0; i < notes.size(); ++i)
                ASSERT_EQ (notes[i], reference[i]) << c.name << " block " << blockSize << " event " << i;
        }
    }
}

TEST (PatternPlayer, ChanceGlitchesRepeatAtTheSameSongPosition)
{
    auto settings = busySettings();
    const Pattern pattern = rolledPattern (31);
    // 24000 × 8 = 192000 frames, the 32 steps of the pattern.
    const int64_t span = static_cast<int64_t> (framesPerBeat * 8); // one two-bar pass

    auto player = makePlayer (pattern);
    Renderer renderer (*player, settings);
    const auto twoPasses = renderer.render (0, 2 * span, 512);

    // The same player jumps back to the song start and plays the first pass again.
    const auto replay = renderer.render (0, span, 300);

    // Keeps only note-ons and shifts them to pass-relative frames, so note-offs carried across a
    // pass edge do not count.
    auto noteOnsIn = [] (const std::vector<Note>& notes, int64_t from, int64_t to)
    {
        std::vector<Note> out;
        for (const auto& n : notes)
            if (n.velocity > 0 && n.frame >= from && n.frame < to)
                out.push_back ({ n.frame - from, n.note, n.velocity });
        return out;
    };
    const auto firstPass = noteOnsIn (twoPasses, 0, span);
    const auto secondPass = noteOnsIn (twoPasses, span, 2 * span);
    ASSERT_FALSE (firstPass.empty());

    // The dice change with the song position, so the passes differ...
    EXPECT_NE (firstPass, secondPass);
    // ...but the same position plays the same glitches again.
    EXPECT_EQ (noteOnsIn (replay, 0, span), firstPass);
}

// With default settings, passes two and three must match exactly, note-offs included; pass one
// must match in its note-ons only.
TEST (PatternPlayer, APatternPlaysTheSameOnEveryPass)
{
    GeneratorSettings settings;
    settings.snare = 0.8f;
    settings.swing = 62.0;
    const Pattern pattern = rolledPattern (4242);
    auto player = makePlayer (pattern);
    Renderer renderer (*player, settings);
    const int64_t pass = static_cast<int64_t> (framesPerBeat * 8); // two bars
    const auto notes = renderer.render (0, pass * 3, 1000);

    std::vector<Note> passes[3];
    for (const auto& n : notes)
        passes[n.frame / pass].push_back ({ n.frame % pass, n.note, n.velocity });
    ASSERT_FALSE (passes[1].empty());
    EXPECT_EQ (passes[1], passes[2]);
    // The first pass differs only by the note-offs that carry over from a previous pass.
    std::vector<Note> onsFirst, onsSecond;
    std::copy_if (passes[0].begin(), passes[0].end(), std::back_inserter (onsFirst),
                  [] (const Note& n) { return n.velocity > 0; });
    std::copy_if (passes[1].begin(), passes[1].end(), std::back_inserter (onsSecond),
                  [] (const Note& n) { return n.velocity > 0; });
    EXPECT_EQ (onsFirst, onsSecond);
}

// Every other step is drawn at -1, so only steps 0 and 15 play. The host loop must restart at step
// 0 each time ppq wraps.
TEST (PatternPlayer, HostLoopPlaysTheLoopAgainFromItsFirstStep)
{
    GeneratorSettings settings;
    settings.swing = 50.0;
    Pattern pattern;
    pattern.drawnLevel[0] = 1.0f;  // a hit on the loop's first step
    pattern.drawnLevel[15] = 0.5f; // and on its last
    for (int s = 1; s < 32; ++s)
        if (s != 15)
            pattern.drawnLevel[s] = -1.0f;

    for (int blockSize : { 1000, 4096 })
    {
        auto player = makePlayer (pattern);
        MidiOutEvent midi[256];
        std::vector<Note> notes;
        int64_t songFrame = 0;
        double ppq = 0.0;
        // Host loop over beats 0..4 (one bar), played for 2.5 bars.
        for (int64_t done = 0; done < static_cast<int64_t> (framesPerBeat * 10); done += blockSize)
        {
            std::vector<float> l (static_cast<size_t> (blockSize)), r (static_cast<size_t> (blockSize));
            auto position = positionAt (ppq, blockSize);
            position.looping = true;
            position.loopStart = 0.0;
            position.loopEnd = 4.0;
            bool changed = false;
            const int count =
                player->renderBlock (position, settings, l.data(), r.data(), midi, 256, changed, PlayerControls());
            for (int i = 0; i < count; ++i)
                if (midi[i].velocity > 0)
                    notes.push_back ({ songFrame + midi[i].sampleOffset, midi[i].note, midi[i].velocity });
            songFrame += blockSize;
            ppq += blockSize / framesPerBeat;
            // With 4096-frame blocks, the block from frame 94208 starts at ppq 3.925 and covers
            // frame 96000 before the host wraps, so the step-0 note at 96000 has to come from the
            // player applying loopEnd inside that block.
            if (ppq >= 4.0)
                ppq -= 4.0; // the host wraps like this at its block edges
        }
        // Step 0 at every loop start (0, 96000, 192000), step 15 at 90000 and 186000.
        const std::vector<Note> expected = {
            { 0, 42, 127 }, { 90000, 42, 64 }, { 96000, 42, 127 }, { 186000, 42, 64 }, { 192000, 42, 127 }
        };
        EXPECT_EQ (notes, expected) << "block " << blockSize;
    }
}

// Step 4 is the only hat hit; with pedal and snare on it also gets a pedal note and a snare. All
// three are still sounding when the stop block arrives.
TEST (PatternPlayer, TransportStopEndsSoundingNotesAtOffsetZero)
{
    GeneratorSettings settings;
    settings.swing = 50.0;
    settings.decayMs = 1000.0f; // long hat notes
    settings.snare = 1.0f;
    settings.pedal = 1.0f;
    settings.pedalSample = 0;
    settings.sampleCount = 1;
    Pattern pattern;
    for (int s = 0; s < 32; ++s)
        pattern.drawnLevel[s] = s == 4 ? 0.5f : -1.0f; // the hat, pedal and snare all play step 4

    auto player = makePlayer (pattern);
    Renderer renderer (*player, settings);
    // One 25000-frame block covers step 4 at frame 24000.
    const auto playing = renderer.render (0, 25000, 25000);
    ASSERT_EQ (notesOf (playing, 42).size(), 1u);
    ASSERT_EQ (notesOf (playing, 44).size(), 1u);
    ASSERT_EQ (notesOf (playing, 38).size(), 1u);

    MidiOutEvent midi[256];
    std::vector<float> l (512), r (512);
    bool changed = false;
    // playing = false marks the transport as stopped in this block.
    const int count = player->renderBlock (positionAt (25000 / framesPerBeat, 512, false), settings, l.data(), r.data(),
                                           midi, 256, changed, PlayerControls());
    std::vector<std::tuple<int, int, int>> offs;
    for (int i = 0; i < count; ++i)
        offs.emplace_back (midi[i].sampleOffset, midi[i].note, midi[i].velocity);
    // 25000 - 24000 = 1000 frames after the hit: the pedal (1440) and snare (2880) notes still sound.
    const std::vector<std::tuple<int, int, int>> expected = { { 0, 42, 0 }, { 0, 44, 0 }, { 0, 38, 0 } };
    EXPECT_EQ (offs, expected);
    // A stopped player reports no current step.
    EXPECT_EQ (player->currentStep, -1);

    // Nothing more while stopped.
    EXPECT_EQ (player->renderBlock (positionAt (0.0, 512, false), settings, l.data(), r.data(), midi, 256, changed,
                                    PlayerControls()),
               0);
}

// The hat on step 0 lasts 1000 ms (48000 frames), so it is still sounding at frame 2000.
TEST (PatternPlayer, StopSendsTheNoteOffsInTheNextBlock)
{
    GeneratorSettings settings;
    settings.decayMs = 1000.0f;
    Pattern pattern;
    pattern.drawnLevel[0] = 1.0f;
    auto player = makePlayer (pattern);
    Renderer renderer (*player, settings);
    renderer.render (0, 1000, 1000);
    player->stop();
    // stop() only sets this flag; the note-offs go out in the next renderBlock.
    EXPECT_TRUE (player->flushNoteOffs);

    const auto next = renderer.render (2000, 512, 512);
    ASSERT_FALSE (next.empty());
    // The off comes first, at the first frame of the next block, even though that block starts
    // 1000 frames after the last one.
    EXPECT_EQ (next.front(), (Note{ 2000, 42, 0 }));
}

// Each pedal note lands on beats 2 and 4 (steps 4, 12, 20 and 28, at 24000, 72000, 120000 and
// 168000) at velocity 100. Each lasts 1440 frames, 30 ms at 48 kHz.
TEST (PatternPlayer, PedalNotesOnTheSecondAndFourthBeat)
{
    GeneratorSettings settings;
    settings.pedal = 1.0f;
    settings.pedalSample = 0;
    settings.sampleCount = 1;
    settings.swing = 66.0; // even steps do not swing
    auto player = makePlayer (rolledPattern (5));
    Renderer renderer (*player, settings);
    const auto pedal = notesOf (renderer.render (0, static_cast<int64_t> (framesPerBeat * 8), 700), 44);
    const std::vector<Note> expected = {
        { 24000, 44, 100 },  { 24000 + 1440, 44, 0 },  { 72000, 44, 100 },  { 72000 + 1440, 44, 0 },
        { 120000, 44, 100 }, { 120000 + 1440, 44, 0 }, { 168000, 44, 100 }, { 168000 + 1440, 44, 0 },
    };
    EXPECT_EQ (pedal, expected);
}

TEST (PatternPlayer, NoPedalWithoutAValidPedalSample)
{
    struct Case
    {
        float pedal;
        int sample;
        int count;
    };
    // Pedal amount 0; pedal sample -1; and pedal sample 1 with only one sample, an index out of
    // range. Each case renders one bar.
    const Case cases[] = { { 0.0f, 0, 1 }, { 1.0f, -1, 1 }, { 1.0f, 1, 1 } };
    for (const auto& c : cases)
    {
        GeneratorSettings settings;
        settings.pedal = c.pedal;
        settings.pedalSample = c.sample;
        settings.sampleCount = c.count;
        auto player = makePlayer (rolledPattern (5));
        Renderer renderer (*player, settings);
        EXPECT_TRUE (notesOf (renderer.render (0, 96000, 4096), 44).empty());
    }
}

// In the figures the cases quote, the velocity is round(level × 126 + 1) times the pump gain 1 -
// (1 - x^0.7) × depth. Here x is how far the step lies into its quarter note: step 6 is 2 of 4
// steps in, so x = 0.5.
TEST (PatternPlayer, HatVelocitiesFromDrawnLevelsAndThePump)
{
    struct Case
    {
        float drawn;
        float pump;
        int step;
        int velocity;
    };
    const Case cases[] = {
        { 1.0f, 0.0f, 2, 127 }, // a drawn level of 1.0 sends 127
        { 0.5f, 0.0f, 2, 64 },  // 0.5 x 126 + 1 = 64
        { 1.0f, 1.0f, 4, 1 },   // full pump on a quarter note: gain 0, at least velocity 1
        { 1.0f, 1.0f, 2, 78 },  // half way between quarters: round (127 x 0.6156)
        { 1.0f, 0.5f, 6, 103 }, // half way at half depth: round (127 x (1 - (1 - 0.5^0.7) x 0.5))
        { 1.0f, 0.5f, 7, 115 }, // three quarters of the way: round (127 x (1 - (1 - 0.75^0.7) x 0.5))
    };
    for (const auto& c : cases)
    {
        GeneratorSettings settings;
        settings.swing = 50.0;
        settings.pumpDepth = c.pump;
        Pattern pattern;
        for (int s = 0; s < 32; ++s)
            pattern.drawnLevel[s] = s == c.step ? c.drawn : -1.0f;
        auto player = makePlayer (pattern);
        Renderer renderer (*player, settings);
        const auto notes = renderer.render (0, 48000, 4096);
        ASSERT_GE (notes.size(), 1u);
        // With swing 50 a step is not shifted, so the note-on sits at step × 6000.
        EXPECT_EQ (notes.front(), (Note{ c.step * framesPerStep, 42, c.velocity }))
            << "drawn " << c.drawn << " pump " << c.pump;
    }
}

TEST (PatternPlayer, HatNoteLengthFollowsTheDecay)
{
    GeneratorSettings settings;
    settings.swing = 50.0;
    settings.spread = 0.0f; // no decay variation
    settings.decayMs = 50.0f;
    Pattern pattern;
    for (int s = 0; s < 32; ++s)
        pattern.drawnLevel[s] = s == 1 ? 0.6f : -1.0f; // a normal-class hit
    auto player = makePlayer (pattern);
    Renderer renderer (*player, settings);
    // Blocks of 333 divide neither 6000 nor 8400, so the note-on and note-off both land inside a
    // block.
    const auto notes = renderer.render (0, 48000, 333);
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0], (Note{ 6000, 42, 77 }));       // round (0.6 x 126 + 1)
    EXPECT_EQ (notes[1], (Note{ 6000 + 2400, 42, 0 })); // 50 ms at 48 kHz
}

TEST (PatternPlayer, HatRatchetsRepeatTheNote)
{
    GeneratorSettings settings;
    settings.swing = 50.0;
    settings.spread = 0.0f;
    settings.decayMs = 100.0f;
    Pattern pattern;
    for (int s = 0; s < 32; ++s)
        pattern.drawnLevel[s] = s == 8 ? 1.0f : -1.0f;
    pattern.ratchets[8] = 3;
    auto player = makePlayer (pattern);
    Renderer renderer (*player, settings);
    // 6000 / 3 = 2000 frames per stroke. The 100 ms decay would last 4800 frames, so the offs at
    // 1000 show each stroke is cut to half its spacing.
    const auto notes = renderer.render (0, 96000, 1024);
    // 3 strokes 2000 frames apart, each 1000 long; velocities 127, trunc (127 x 0.85) = 107, trunc (107 x 0.82) = 87.
    const std::vector<Note> expected = {
        { 48000, 42, 127 }, { 49000, 42, 0 }, { 50000, 42, 107 }, { 51000, 42, 0 }, { 52000, 42, 87 }, { 53000, 42, 0 },
    };
    EXPECT_EQ (notes, expected);
}

// Sweeps the ghost gene of step 30 upward in steps of 1e-5 until snareLevel reports three strokes.
// It then plays the pattern and compares the last six snare events with the velocities derived
// from that level.
TEST (PatternPlayer, SnareRatchetsRepeatTheNote)
{
    // Find ghost genes that make step 30 a fill snare with three strokes.
    GeneratorSettings settings;
    settings.swing = 50.0;
    settings.snare = 0.4f;
    settings.fillEveryBars = 2;
    settings.fillAmount = 0.6f;
    settings.snareFillRatchets = true;
    Pattern pattern;
    for (int s = 0; s < 32; ++s)
        pattern.drawnLevel[s] = -1.0f; // no hats
    float level = 0.0f;
    int ratchets = 1;
    for (int i = 0; i < 100000 && ratchets != 3; ++i)
    {
        pattern.steps[30][tw::core::gene::ghost] = static_cast<float> (i) / 100000.0f;
        // Called with the same snare amount, fill amount and fill weight the player gets, so the
        // level and stroke count found here should match what the player computes for step 30.
        level = tw::core::snareLevel (pattern, 30, settings.snare, nullptr, 24, settings.fillAmount,
                                      settings.snareFillWeight, &ratchets, 0);
    }
    // Stops the test if no value in the sweep gives three strokes.
    ASSERT_EQ (ratchets, 3);
    ASSERT_GT (level, 0.0f);

    // Mute the other fill steps so only step 30 (and the backbeats) play.
    for (int s = 24; s < 32; ++s)
        if (s != 30 && s != 28)
            pattern.snarePick[s] = Pattern::snareNone;
    pattern.snarePick[28] = Pattern::snareNone;

    auto player = makePlayer (pattern);
    Renderer renderer (*player, settings);
    const auto snares = notesOf (renderer.render (0, 8 * static_cast<int64_t> (framesPerBeat), 555), 38);

    // The level, capped at 1, is mapped onto 12..127. Example: a level of 0.5 gives lround(57.5 +
    // 12) = 70.
    const int q = static_cast<int> (std::lround (std::min (level, 1.0f) * 115.0f + 12.0f));
    // Continuing the example: the second stroke is 70 × 85 / 100 = 59, kept at 12 or more.
    const int second = std::max (12, q * 85 / 100);
    // The third stroke is 82 % of the second unless that would fall below 13, when it is 12. For
    // 59: 4838 / 100 = 48.
    const int third = second * 82 < 1300 ? 12 : second * 82 / 100;
    // 30 × 6000 = 180000.
    const int64_t at = 30 * framesPerStep;
    const std::vector<Note> expected = {
        { at, 38, q },        { at + 1000, 38, 0 },     { at + 2000, 38, second },
        { at + 3000, 38, 0 }, { at + 4000, 38, third }, { at + 5000, 38, 0 },
    };
    // The backbeats (steps 4, 12, 20) come first.
    ASSERT_GE (snares.size(), expected.size());
    // The last six events must be the three strokes of step 30 with their offs.
    const std::vector<Note> tail (snares.end() - static_cast<long> (expected.size()), snares.end());
    EXPECT_EQ (tail, expected);
}

// Every step is drawn at full level with 8 ratchets, over two bars in one 192000-frame block. That
// is 32 × 8 strokes, each with an on and an off: 512 events. The count must stop at the capacity,
// never go above 256, and be 0 for a capacity of zero or less.
TEST (PatternPlayer, AtMostTheCapacityAndTwoHundredFiftySixEventsPerBlock)
{
    GeneratorSettings settings = busySettings();
    Pattern pattern = rolledPattern (77);
    for (int s = 0; s < 32; ++s)
    {
        pattern.drawnLevel[s] = 1.0f;
        pattern.ratchets[s] = 8;
    }
    struct Case
    {
        int capacity;
        int expected;
    };
    const Case cases[] = { { 3, 3 }, { 256, 256 }, { 1000, 256 }, { 0, 0 }, { -5, 0 } };
    for (const auto& c : cases)
    {
        auto player = makePlayer (pattern);
        MidiOutEvent midi[256];
        // Two bars in one block: 32 hits of 8 strokes each, far more than 256 events.
        std::vector<float> l (192000), r (192000);
        bool changed = false;
        const int count = player->renderBlock (positionAt (0.0, 192000), settings, l.data(), r.data(), midi, c.capacity,
                                               changed, PlayerControls());
        EXPECT_EQ (count, c.expected) << "capacity " << c.capacity;
    }
}

// The queue takes 64 starts. The 65th, with offset 64, is dropped, and slot 63 keeps offset 63, so
// the queue does not overwrite its last entry.
TEST (PatternPlayer, SixtyFifthQueuedSnareStartIsDropped)
{
    auto player = makePlayer (Pattern());
    VoiceStart start;
    for (int i = 0; i < 65; ++i)
        player->queueVoiceStart (i, &start);
    EXPECT_EQ (player->startQueueCount, 64);
    EXPECT_EQ (player->startQueue[63].sampleOffset, 63);
}

namespace
{
/** A slot store of two patterns: slot 0 plays a hit on step 0, slot 1 on step 2. */
struct FakeSlots : tw::core::SlotSource
{
    // Counts successful loads only; slots outside 0..1 return false before counting.
    int loads = 0;

    bool loadSlot (int slot, Pattern& pattern, GeneratorSettings& settings) override
    {
        if (slot < 0 || slot > 1)
            return false;
        ++loads;
        pattern = Pattern();
        for (int s = 0; s < 32; ++s)
            pattern.drawnLevel[s] = (s % 16) == slot * 2 ? 1.0f : -1.0f;
        // Swing 50 keeps the slot's hits on exact step frames.
        settings.swing = 50.0;
        return true;
    }
};

// Frames of the hat note-ons only.
std::vector<int64_t> hatFrames (const std::vector<Note>& notes)
{
    std::vector<int64_t> frames;
    for (const auto& n : notes)
        if (n.note == 42 && n.velocity > 0)
            frames.push_back (n.frame);
    return frames;
}
} // namespace

// The starting pattern is silent, so every hat note comes from slot 1. Each one must fall at or
// after switchStep × 6000.
TEST (PatternPlayer, QueuedRecallSwitchesOnItsBarGrid)
{
    struct Case
    {
        int bars;
        int64_t switchStep;
    };
    // The request arrives at step 5 (frame 30000): 0 bars switch at step 6, 1 at step 16, 2 at step 32.
    const Case cases[] = { { 0, 6 }, { 1, 16 }, { 2, 32 } };
    for (const auto& c : cases)
    {
        FakeSlots slots;
        Pattern start;
        for (int s = 0; s < 32; ++s)
            start.drawnLevel[s] = -1.0f; // silent until the switch
        auto player = makePlayer (start);
        GeneratorSettings settings;
        settings.swing = 50.0;
        Renderer renderer (*player, settings);
        renderer.controls.slotSource = &slots;
        renderer.render (0, 30000, 1000);
        renderer.controls.recallSlot = 1;
        renderer.controls.recallBars = c.bars;
        renderer.controls.recallCount = 1;
        // 40 steps from step 5 reach step 45, past step 32, the latest switch in the table.
        const auto notes = renderer.render (30000, 6000 * 40, 1000);
        const auto frames = hatFrames (notes);
        ASSERT_FALSE (frames.empty()) << "bars " << c.bars;
        // Slot 1 hits steps 2 and 18 of its pattern: the first one at or after the switch.
        const int64_t switchFrame = c.switchStep * framesPerStep;
        for (int64_t f : frames)
            EXPECT_GE (f, switchFrame) << "bars " << c.bars;
        // After the switch the player plays slot 1, has switched exactly once and has no slot
        // queued.
        EXPECT_EQ (player->currentSlot, 1);
        EXPECT_EQ (player->slotSwitchCount, 1);
        EXPECT_EQ (player->queuedSlot, -1);
    }
}

// Entries are slot 0 for 0 bars, played as two, and slot 1 for one bar: three bars that repeat.
// Six bars play the cycle twice.
TEST (PatternPlayer, SequenceEntriesOfZeroBarsPlayTwoBars)
{
    FakeSlots slots;
    Sequence sequence;
    sequence.playing = true;
    sequence.count = 2;
    sequence.entries[0] = { 0, 0 };
    sequence.entries[1] = { 1, 1 };
    auto player = makePlayer (Pattern());
    GeneratorSettings settings;
    // changedBlocks must stay 0, so auto-mutation must not run while the sequence plays.
    settings.autoMutate = true; // never while the sequence plays
    Renderer renderer (*player, settings);
    renderer.controls.slotSource = &slots;
    renderer.controls.sequence = &sequence;

    const int64_t bar = 16 * framesPerStep;
    const auto frames = hatFrames (renderer.render (0, bar * 6, 2048));
    // Slot 0 (step 0 of each bar) for bars 0-1, slot 1 (step 2) for bar 2, then slot 0 again.
    const std::vector<int64_t> expected = { 0,       bar,     2 * bar + 2 * framesPerStep,
                                            3 * bar, 4 * bar, 5 * bar + 2 * framesPerStep };
    EXPECT_EQ (frames, expected);
    EXPECT_EQ (renderer.changedBlocks, 0);
    // The last rendered bar is bar 5, the one-bar entry 1, so the player is in entry 1 with no
    // bars completed in it.
    EXPECT_EQ (player->sequenceEntry, 1);
    EXPECT_EQ (player->barsIntoEntry(), 0);
}

// Bars of 2, 0 (counted as 2) and 4 give a total of 8. entryAtBar wraps bars into that cycle. Bar
// 21 is 21 mod 8 = 5, entry 2, which starts at 16 + 4 = 20. Bar -1 falls in the cycle that starts
// at -8, so entry 2 starts at -4. An empty sequence returns -1.
TEST (PatternPlayer, SequenceTotalsAndEntries)
{
    Sequence sequence;
    sequence.count = 3;
    sequence.entries[0] = { 4, 2 };
    sequence.entries[1] = { 5, 0 };
    sequence.entries[2] = { 6, 4 };
    EXPECT_EQ (Sequence::totalBars (sequence), 8);
    struct Case
    {
        int64_t bar;
        int entry;
        int64_t start;
    };
    const Case cases[] = { { 0, 0, 0 }, { 1, 0, 0 }, { 2, 1, 2 },   { 3, 1, 2 },  { 4, 2, 4 },
                           { 7, 2, 4 }, { 8, 0, 8 }, { 21, 2, 20 }, { -1, 2, -4 } };
    for (const auto& c : cases)
    {
        int64_t start = -99;
        EXPECT_EQ (Sequence::entryAtBar (sequence, c.bar, start), c.entry) << c.bar;
        EXPECT_EQ (start, c.start) << c.bar;
    }
    Sequence empty;
    int64_t start = 0;
    EXPECT_EQ (Sequence::entryAtBar (empty, 3, start), -1);
}

// fillCount 1 requests one manual fill. One step is rendered per block, and the flags are recorded
// after each. The fill stays armed on steps 0..23, runs over the zone 24..31, and is no longer
// armed from step 32.
TEST (PatternPlayer, ManualFillPlaysOnceOverTheNextFillZone)
{
    GeneratorSettings settings;
    Pattern pattern = rolledPattern (3);
    auto player = makePlayer (pattern);
    Renderer renderer (*player, settings);
    renderer.controls.fillCount = 1;
    renderer.controls.fillSeed = 1234;

    std::vector<bool> armed, running;
    for (int64_t step = 0; step < 64; ++step)
    {
        renderer.render (step * framesPerStep, framesPerStep, static_cast<int> (framesPerStep));
        armed.push_back (player->fillArmed);
        running.push_back (player->fillRunning);
    }
    for (int s = 0; s < 24; ++s)
    {
        EXPECT_TRUE (armed[static_cast<size_t> (s)]) << s;
        EXPECT_FALSE (running[static_cast<size_t> (s)]) << s;
    }
    for (int s = 24; s < 32; ++s)
        EXPECT_TRUE (running[static_cast<size_t> (s)]) << s;
    for (int s = 32; s < 64; ++s)
        EXPECT_FALSE (armed[static_cast<size_t> (s)]) << s; // over after one pass
}

// One 1000-frame block covers only step 0, a hit with the crush pick.
TEST (PatternPlayer, PlayedMaskAndGlitchRecord)
{
    GeneratorSettings settings;
    settings.sampleCount = 100;
    Pattern pattern;
    for (int s = 0; s < 32; ++s)
        pattern.drawnLevel[s] = -1.0f;
    pattern.drawnLevel[0] = 1.0f;
    pattern.glitchPick[0] = Pattern::glitchCrush;
    auto player = makePlayer (pattern);
    Renderer renderer (*player, settings);
    renderer.render (0, 1000, 1000);
    uint64_t mask[2] = {};
    // takePlayedMask hands out a nonzero mask and leaves the player's own mask at zero.
    player->takePlayedMask (mask);
    EXPECT_NE (mask[0] | mask[1], 0u);
    EXPECT_EQ (player->playedMask[0] | player->playedMask[1], 0u);
    EXPECT_EQ (player->playedGlitch[0], 4);
    EXPECT_EQ (player->currentStep, 0);
}

// loopStart and loopEnd limit the steps that play. One step is rendered per block for ten blocks,
// and currentStep is recorded after each. The manual fill must be running by the first block that
// reaches the start of the fill zone.
TEST (PatternPlayer, PatternLoopMapsTheSongOntoItsSteps)
{
    struct Case
    {
        int loopStart;
        int loopEnd;
        std::vector<int> steps;
        int fillStart;
    };
    const Case cases[] = {
        { 4, 12, { 4, 5, 6, 7, 8, 9, 10, 11, 4, 5 }, 4 }, // plays 4..11, fill zone 4..11
        { 0, 32, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, 24 },  // no loop
        { 30, 32, { 30, 31, 30, 31, 30, 31, 30, 31, 30, 31 }, 30 },
        { 8, 4, { 8, 8, 8, 8, 8, 8, 8, 8, 8, 8 }, 8 }, // an end before the start plays one step
    };
    for (const auto& c : cases)
    {
        GeneratorSettings settings;
        settings.loopStart = c.loopStart;
        settings.loopEnd = c.loopEnd;
        auto player = makePlayer (rolledPattern (8));
        Renderer renderer (*player, settings);
        renderer.controls.fillCount = 1; // a manual fill starts on the first step of the zone
        std::vector<int> steps;
        bool zoneReached = false;
        for (int64_t k = 0; k < 10; ++k)
        {
            renderer.render (k * framesPerStep, framesPerStep, static_cast<int> (framesPerStep));
            steps.push_back (player->currentStep);
            if (!zoneReached && player->currentStep >= c.fillStart)
            {
                zoneReached = true;
                EXPECT_TRUE (player->fillRunning) << "loop " << c.loopStart << ".." << c.loopEnd << " step " << k;
            }
        }
        EXPECT_EQ (steps, c.steps) << "loop " << c.loopStart << ".." << c.loopEnd;
    }
}

namespace
{
/** One constant-level sample that every bank plays. */
struct TestSample
{
    // One second of constant 0.5; view points into this vector, so the TestSample must live as
    // long as the voices use it.
    std::vector<float> audio = std::vector<float> (48000, 0.5f);
    SampleView view;

    TestSample()
    {
        view.data = audio.data();
        view.length = static_cast<int32_t> (audio.size());
        view.rate = rate;
        view.onset = 0;
    }
};

// Sum of squares, used to compare how loud two renders are.
double energy (const std::vector<float>& buffer)
{
    double sum = 0.0;
    for (float v : buffer)
        sum += static_cast<double> (v) * v;
    return sum;
}
} // namespace

// One case has a hat on step 5 only; the other has snares only. Each renders once without pump and
// once at full depth. Hats must lose more than 10 % of their energy, while the snares must stay
// exactly the same.
TEST (PatternPlayer, PumpDucksTheHatsButNotTheSnares)
{
    TestSample sample;
    struct Case
    {
        bool hats;
        bool snares;
        bool pumpChangesIt;
    };
    const Case cases[] = { { true, false, true }, { false, true, false } };
    for (const auto& c : cases)
    {
        double energies[2]{};
        for (int pumped = 0; pumped < 2; ++pumped)
        {
            GeneratorSettings settings;
            settings.swing = 50.0;
            settings.sampleCount = 1;
            settings.snare = c.snares ? 1.0f : 0.0f;
            settings.pumpDepth = pumped ? 1.0f : 0.0f;
            settings.decayMs = 200.0f;
            Pattern pattern;
            for (int s = 0; s < 32; ++s)
                pattern.drawnLevel[s] = (c.hats && s == 5) ? 1.0f : -1.0f;
            auto player = makePlayer (pattern);
            // Both banks play the same constant sample, so the renders produce audio whose energy
            // can be compared.
            player->hatVoices.setSamples (&sample.view, 1);
            player->snareVoices.setSamples (&sample.view, 1);
            Renderer renderer (*player, settings);
            // left and right keep only the last block, so the energy measured covers frames
            // 24000..36000, steps 4 and 5.
            renderer.render (0, 24000, 24000); // up to step 4
            renderer.render (24000, 12000, 12000);
            energies[pumped] = energy (renderer.left) + energy (renderer.right);
        }
        EXPECT_GT (energies[0], 1.0);
        if (c.pumpChangesIt)
        {
            EXPECT_LT (energies[1], energies[0] * 0.9) << "hats " << c.hats;
        }
        else
        {
            EXPECT_DOUBLE_EQ (energies[1], energies[0]) << "snares " << c.snares;
        }
    }
}

// With no hats, the main outputs must stay silent while the separate snare buffers receive the
// backbeat on step 4.
TEST (PatternPlayer, SeparateSnareOutputsTakeOnlyTheSnares)
{
    TestSample sample;
    GeneratorSettings settings;
    settings.swing = 50.0;
    settings.sampleCount = 1;
    settings.snare = 1.0f;
    Pattern pattern;
    for (int s = 0; s < 32; ++s)
        pattern.drawnLevel[s] = -1.0f; // no hats
    auto player = makePlayer (pattern);
    player->hatVoices.setSamples (&sample.view, 1);
    player->snareVoices.setSamples (&sample.view, 1);
    std::vector<float> snareL (12000, 0.0f), snareR (12000, 0.0f);
    player->snareLeft = snareL.data();
    player->snareRight = snareR.data();

    Renderer renderer (*player, settings);
    renderer.render (0, 24000, 24000);
    renderer.render (24000, 12000, 12000); // step 4's backbeat
    EXPECT_EQ (energy (renderer.left) + energy (renderer.right), 0.0);
    EXPECT_GT (energy (snareL) + energy (snareR), 1.0);
}

// gateAmount scales a span: one step (6000 frames) without gateNext, or the distance to the next
// hit (3 × 6000 = 18000) with it, so 0.25 gives 4500. The 3 ms floor is 144 frames at 48 kHz.
TEST (PatternPlayer, HatGateSetsTheNoteLength)
{
    // A normal hit on step 0 (drawn 0.6) and the next hit on step 3, swing 50, no decay spread.
    struct Case
    {
        bool gate;
        bool gateNext;
        float amount;
        int ratchets;
        int64_t offAt;
    };
    // clang-format off
    const Case cases[] = {
        { false, false, 0.5f, 1, 2400 },  // no gate: the 50 ms decay
        { true, false, 0.5f, 1, 3000 },   // half of one step
        { true, true, 1.0f, 1, 18000 },   // up to the next hit, three steps later
        { true, true, 0.25f, 1, 4500 },
        { true, false, 0.0f, 1, 144 },    // never shorter than 3 ms
        { true, true, 1.0f, 2, 1500 },    // ratchets: the gate spans one stroke, the note half a stroke
    };
    // clang-format on
    for (const auto& c : cases)
    {
        GeneratorSettings settings;
        settings.swing = 50.0;
        settings.spread = 0.0f;
        settings.decayMs = 50.0f;
        settings.gate[GeneratorSettings::closedKind] = c.gate;
        settings.gateNext[GeneratorSettings::closedKind] = c.gateNext;
        settings.gateAmount[GeneratorSettings::closedKind] = c.amount;
        Pattern pattern;
        for (int s = 0; s < 32; ++s)
            pattern.drawnLevel[s] = (s == 0 || s == 3) ? 0.6f : -1.0f;
        pattern.ratchets[0] = static_cast<uint8_t> (c.ratchets);
        auto player = makePlayer (pattern);
        Renderer renderer (*player, settings);
        // One beat covers both hits. In the 18000 case the off and the next note-on share a frame,
        // and the stable sort keeps the player's order, so the off must be emitted first.
        const auto notes = renderer.render (0, 24000, 1000);
        ASSERT_GE (notes.size(), 2u);
        EXPECT_EQ (notes[0], (Note{ 0, 42, 77 }));
        EXPECT_EQ (notes[1], (Note{ c.offAt, 42, 0 }))
            << "gate " << c.gate << " next " << c.gateNext << " amount " << c.amount;
    }
}
