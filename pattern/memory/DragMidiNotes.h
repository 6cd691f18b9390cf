#pragma once

// The notes of the drag-out clip, taken from the player itself: a private
// PatternPlayer plays the pattern from the song's start over two bars,
// offline, and the hat notes it sends (42 closed, 46 open) become the clip.
// So ratchets, stutter repeats, swing, drawn and offbeat levels, the pump's
// velocities and the note lengths are exactly what playback sends, with no
// second copy of the note rules to drift apart from it.

#include "pattern/GeneratorSettings.h"
#include "pattern/Pattern.h"

#include <vector>

namespace tw::core
{
inline constexpr int dragMidiTicksPerQuarter = 960;
inline constexpr int dragMidiEndTick = 2 * 4 * dragMidiTicksPerQuarter; // two bars of 4/4

/** One hat note of the clip, in ticks at 960 per quarter from the song's start. */
struct DragMidiNote
{
    int note = 0;
    int velocity = 0;
    int onTick = 0;
    int offTick = 0; // after onTick, at most dragMidiEndTick
};

/** The hat notes a player sends over the first two bars from the song's start
    at `bpm` (a positive tempo), in the order it sends them. The clip is of the
    current pattern: no auto-mutation, no fills, no sequence or slot switches;
    snares and the pedal are left out. The player runs at `sampleRate`
    (48000 when not positive), moved only as far as needed to keep the two
    bars between 2^16 and 2^21 frames. A note still sounding at the end of
    the two bars ends there; a note shorter than a tick lasts one tick.
    Message thread: allocates. */
std::vector<DragMidiNote> renderDragMidiNotes (const Pattern& pattern, const GeneratorSettings& settings, double bpm,
                                               double sampleRate);
} // namespace tw::core
