#include "pattern/memory/DragMidiNotes.h"

#include "pattern/MidiOutEvent.h"
#include "pattern/PatternPlayer.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace tw::core
{
namespace
{
constexpr int blockFrames = 512;
constexpr double clipBeats = 8.0;
// Enough frames for a fraction of a tick at any tempo, few enough that a
// host's very slow tempo does not keep the message thread busy.
constexpr double minClipFrames = 65536.0;
constexpr double maxClipFrames = 2097152.0;

double clipRate (double bpm, double sampleRate) noexcept
{
    const double seconds = clipBeats * 60.0 / bpm;
    const double rate = (std::isfinite (sampleRate) && sampleRate > 0.0) ? sampleRate : 48000.0;
    return std::clamp (seconds * rate, minClipFrames, maxClipFrames) / seconds;
}

bool isHatNote (int note) noexcept
{
    return note == closedHatNote || note == openHatNote;
}

/** Collects the player's hat events into notes, pairing each note-on with
    the next event of its note number. */
struct NotePairing
{
    std::vector<DragMidiNote> notes;
    int sounding[128];

    NotePairing() { std::fill (std::begin (sounding), std::end (sounding), -1); }

    void end (int note, int tick)
    {
        if (sounding[note] < 0)
            return;
        auto& played = notes[static_cast<size_t> (sounding[note])];
        played.offTick = std::clamp (tick, played.onTick + 1, dragMidiEndTick);
        sounding[note] = -1;
    }

    void add (int note, int velocity, int tick)
    {
        end (note, tick);
        if (velocity <= 0 || tick >= dragMidiEndTick)
            return;
        sounding[note] = static_cast<int> (notes.size());
        notes.push_back ({ note, std::min (velocity, 127), tick, dragMidiEndTick });
    }

    void endAll()
    {
        for (int note = 0; note < 128; ++note)
            end (note, dragMidiEndTick);
    }
};
} // namespace

std::vector<DragMidiNote> renderDragMidiNotes (const Pattern& pattern, const GeneratorSettings& settings, double bpm,
                                               double sampleRate)
{
    if (!(std::isfinite (bpm) && bpm > 0.0))
        return {};

    const double rate = clipRate (bpm, sampleRate);
    const double framesPerBeat = rate * 60.0 / bpm;
    const auto clipFrames = static_cast<int64_t> (std::ceil (clipBeats * framesPerBeat));
    const double ticksPerFrame = dragMidiTicksPerQuarter / framesPerBeat;

    auto player = std::make_unique<PatternPlayer>();
    player->prepare (rate);
    player->pattern = pattern;

    // The clip is of the pattern as it stands: nothing that would change it
    // while it plays, and no fill.
    GeneratorSettings clip = settings;
    clip.autoMutate = false;
    clip.fillEveryBars = 0;
    clip.fillSeed = 0;
    const PlayerControls controls; // no sequence, recall or fill; the pump on every quarter, as the host hears it

    std::vector<float> left (blockFrames), right (blockFrames);
    MidiOutEvent midi[maxMidiEventsPerBlock];
    NotePairing pairing;

    for (int64_t done = 0; done < clipFrames; done += blockFrames)
    {
        BlockPosition position;
        position.playing = true;
        position.ppq = static_cast<double> (done) / framesPerBeat;
        position.bpm = bpm;
        position.sampleRate = rate;
        position.numSamples = static_cast<int32_t> (std::min<int64_t> (blockFrames, clipFrames - done));

        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        bool patternChanged = false;
        const int count = player->renderBlock (position, clip, left.data(), right.data(), midi, maxMidiEventsPerBlock,
                                               patternChanged, controls);

        // The host's MIDI buffer orders a block's events by frame, keeping the
        // order of events on the same frame.
        std::stable_sort (midi, midi + count,
                          [] (const MidiOutEvent& a, const MidiOutEvent& b)
                          { return a.sampleOffset < b.sampleOffset; });
        for (int i = 0; i < count; ++i)
        {
            if (!isHatNote (midi[i].note))
                continue;
            const double frame = static_cast<double> (done + midi[i].sampleOffset);
            const int tick = static_cast<int> (std::round (frame * ticksPerFrame));
            pairing.add (midi[i].note, midi[i].velocity, tick);
        }
    }

    pairing.endAll();
    return pairing.notes;
}
} // namespace tw::core
