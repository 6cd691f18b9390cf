#pragma once

// The two-bar Standard MIDI File that the user drags from the main window into
// a host track: closed hats on note 42 and open hats on 46, placed with the
// swing, velocities, lengths and stutter repeats that playback would give.
// Every note comes from the generator's own step decision (no fills), so the
// file always matches what the step grid shows and the player plays.

#include "pattern/GeneratorSettings.h"
#include "pattern/Pattern.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace tw::core
{
inline constexpr int dragMidiTicksPerQuarter = 960;
inline constexpr int dragMidiEndTick = 2 * 4 * dragMidiTicksPerQuarter; // two bars of 4/4
inline constexpr int dragMidiClosedNote = 42;
inline constexpr int dragMidiOpenNote = 46;
inline const char* const draggedMidiFolderName = "Dragged MIDI";

/** The tempo the file is written at: the host's last tempo, or 120 when the
    host never reported one (a value that is not a positive finite number). */
double dragMidiTempo (double lastHostBpm) noexcept;

/** The tempo meta event's microseconds per quarter note, round(60e6 / bpm),
    kept within the event's 24 bits (very slow tempos are clamped). */
int dragMidiMicrosecondsPerQuarter (double bpm) noexcept;

/** "Skitterly <style> <bpm> BPM.mid": the style setting's name, or for "Any"
    the pattern's rolled style; the tempo rounded to an integer (halves to even). */
juce::String dragMidiFileName (const Pattern& pattern, const GeneratorSettings& settings, double bpm);

/** The single track: tempo and 4/4 at tick 0, the notes, end of track at
    7680; note-ons paired with their note-offs. Ticks at 960 per quarter. */
juce::MidiMessageSequence makeDragMidiTrack (const Pattern& pattern, const GeneratorSettings& settings, double bpm);

/** The whole file (format 1, one track, 960 ticks per quarter) as bytes. */
juce::MemoryBlock makeDragMidiFileBytes (const Pattern& pattern, const GeneratorSettings& settings, double bpm);

/** Writes the file into `dataFolder`'s "Dragged MIDI" (created when missing)
    under dragMidiFileName, replacing a file of that name, and returns it; an
    empty File when it could not be written. The data goes to a temporary file
    first, so a failed write leaves no half-written file behind. */
juce::File writeDragMidiFile (const Pattern& pattern, const GeneratorSettings& settings, double lastHostBpm,
                              const juce::File& dataFolder);
} // namespace tw::core
