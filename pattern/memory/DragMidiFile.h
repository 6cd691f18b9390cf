#pragma once

// The two-bar Standard MIDI File that the user drags from the main window into
// a host track: closed hats on note 42 and open hats on 46, note for note what
// the player sends over the first two bars from the song's start (swing,
// velocities, lengths, ratchets and stutter repeats; no fills), taken from
// the player itself (DragMidiNotes).

#include "pattern/GeneratorSettings.h"
#include "pattern/Pattern.h"
#include "pattern/memory/DragMidiNotes.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace tw::core
{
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

/** The single track: tempo and 4/4 at tick 0, the notes the player sends at
    that tempo (renderDragMidiNotes at `sampleRate`, the rate the audio runs
    at), end of track at 7680; note-ons paired with their note-offs. Ticks at
    960 per quarter. */
juce::MidiMessageSequence makeDragMidiTrack (const Pattern& pattern, const GeneratorSettings& settings, double bpm,
                                             double sampleRate);

/** The whole file (format 1, one track, 960 ticks per quarter) as bytes. */
juce::MemoryBlock makeDragMidiFileBytes (const Pattern& pattern, const GeneratorSettings& settings, double bpm,
                                         double sampleRate);

/** Writes the file into `dataFolder`'s "Dragged MIDI" (created when missing)
    under dragMidiFileName, replacing a file of that name, and returns it; an
    empty File when it could not be written. The data goes to a temporary file
    first, so a failed write leaves no half-written file behind. */
juce::File writeDragMidiFile (const Pattern& pattern, const GeneratorSettings& settings, double lastHostBpm,
                              double sampleRate, const juce::File& dataFolder);
} // namespace tw::core
