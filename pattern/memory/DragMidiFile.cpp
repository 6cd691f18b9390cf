/*
 * Turns a pattern into the two-bar MIDI clip a user drags out. The player's hat notes from
 * renderDragMidiNotes become one track, with tempo and 4/4 at tick 0 and end of track at the
 * two-bar mark. That track is wrapped in a format-1 file at 960 ticks per quarter and written
 * through a temporary file, under a name built from style and tempo. Every entry point passes the
 * tempo through dragMidiTempo, so a missing or invalid host tempo becomes 120 throughout.
 */
#include "pattern/memory/DragMidiFile.h"

#include "pattern/StyleNames.h"

#include <algorithm>
#include <cmath>

namespace tw::core
{
namespace
{
// Larger values cannot be stored: at 3 BPM, round(60e6 / 3) is 20,000,000 and is clamped to this.
constexpr int maxMicrosecondsPerQuarter = 0xffffff; // the tempo event holds 24 bits

void addNote (juce::MidiMessageSequence& track, const DragMidiNote& note)
{
    track.addEvent (juce::MidiMessage::noteOn (1, note.note, static_cast<juce::uint8> (note.velocity)), note.onTick);
    track.addEvent (juce::MidiMessage::noteOff (1, note.note, static_cast<juce::uint8> (0)), note.offTick);
}

// Ties go to the even neighbour, so 120.5 gives 120 and 121.5 gives 122; any other fraction rounds
// to the nearest integer.
double roundHalfEven (double x) noexcept
{
    const double floor = std::floor (x);
    const double fraction = x - floor;
    if (fraction > 0.5)
        return floor + 1.0;
    if (fraction < 0.5)
        return floor;
    return std::fmod (floor, 2.0) == 0.0 ? floor : floor + 1.0;
}
} // namespace

double dragMidiTempo (double lastHostBpm) noexcept
{
    return (std::isfinite (lastHostBpm) && lastHostBpm > 0.0) ? lastHostBpm : 120.0;
}

int dragMidiMicrosecondsPerQuarter (double bpm) noexcept
{
    // The tempo goes through dragMidiTempo again, so zero or NaN input gives 120 BPM, which is
    // 500000 microseconds.
    const double micros = std::round (60000000.0 / dragMidiTempo (bpm));
    return static_cast<int> (std::clamp (micros, 1.0, static_cast<double> (maxMicrosecondsPerQuarter)));
}

juce::String dragMidiFileName (const Pattern& pattern, const GeneratorSettings& settings, double bpm)
{
    int style = settings.style;
    // Styles 0 and 14 name the pattern's rolled style instead, clamped to 0..12 and shifted up by
    // one: rolled style 5 gives style 6.
    if (style == 0 || style == 14)
        style = std::clamp (static_cast<int> (pattern.rolledStyle), 0, 12) + 1;

    // Clamped only so the conversion stays defined; no host gets near it.
    const double tempo = std::clamp (roundHalfEven (dragMidiTempo (bpm)), 0.0, 1.0e9);
    return "Skitterly " + juce::String (getStyleName (style)) + " " + juce::String (static_cast<int> (tempo)) +
           " BPM.mid";
}

juce::MidiMessageSequence makeDragMidiTrack (const Pattern& pattern, const GeneratorSettings& settings, double bpm,
                                             double sampleRate)
{
    const double tempo = dragMidiTempo (bpm);

    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (dragMidiMicrosecondsPerQuarter (tempo)), 0.0);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);

    // In the order played, each note-off right after its note-on: a note that
    // ends where the next of its number begins keeps its end first once sorted.
    for (const auto& note : renderDragMidiNotes (pattern, settings, tempo, sampleRate))
        addNote (track, note);

    track.addEvent (juce::MidiMessage::endOfTrack(), dragMidiEndTick);
    track.sort();
    // The sort has put every event in tick order, so each note-on can be linked here to its
    // note-off.
    track.updateMatchedPairs();
    return track;
}

juce::MemoryBlock makeDragMidiFileBytes (const Pattern& pattern, const GeneratorSettings& settings, double bpm,
                                         double sampleRate)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (dragMidiTicksPerQuarter);
    file.addTrack (makeDragMidiTrack (pattern, settings, bpm, sampleRate));

    juce::MemoryOutputStream out;
    // The 1 is the MIDI file format, the multi-track kind, here holding a single track.
    file.writeTo (out, 1);
    return out.getMemoryBlock();
}

juce::File writeDragMidiFile (const Pattern& pattern, const GeneratorSettings& settings, double lastHostBpm,
                              double sampleRate, const juce::File& dataFolder)
{
    const auto folder = dataFolder.getChildFile (draggedMidiFolderName);
    // Without the folder there is nowhere to write, and an empty File reports the failure.
    if (!folder.createDirectory())
        return {};

    const auto target = folder.getChildFile (dragMidiFileName (pattern, settings, lastHostBpm));

    // An empty folder in the way goes; anything else in the way makes the replace fail below.
    if (target.isDirectory())
        target.deleteFile();

    const auto bytes = makeDragMidiFileBytes (pattern, settings, lastHostBpm, sampleRate);

    // The temporary sits beside the target; on any early return below, its destructor removes it
    // and the target stays untouched.
    juce::TemporaryFile temporary (target);
    {
        // The stream lives in this inner block so that it is closed before the temporary replaces
        // the target.
        juce::FileOutputStream out (temporary.getFile(), 16384);
        if (!out.openedOk())
            return {};

        out.write (bytes.getData(), bytes.getSize());
        out.flush();
        if (out.getStatus().failed())
            return {};
    }

    return temporary.overwriteTargetFileWithTemporary() ? target : juce::File();
}
} // namespace tw::core
