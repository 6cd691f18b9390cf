#include "pattern/memory/DragMidiFile.h"

#include "pattern/StepClock.h"
#include "pattern/StepGenerator.h"
#include "pattern/StyleNames.h"

#include <algorithm>
#include <cmath>

namespace tw::core
{
namespace
{
constexpr int numSteps = Pattern::numSteps;
constexpr int maxMicrosecondsPerQuarter = 0xffffff; // the tempo event holds 24 bits

/** Nearest integer with halves away from zero, as the file's ticks and
    velocities use; kept within a range where the conversion is defined. */
int roundToTick (double value) noexcept
{
    if (!std::isfinite (value))
        return 0;
    return static_cast<int> (std::clamp (std::round (value), -1.0e9, 1.0e9));
}

/** The tick of pattern step s (0..32) under swing. */
int stepTick (int s, double swing) noexcept
{
    return roundToTick (stepTimeInBeats (s, swing) * dragMidiTicksPerQuarter);
}

int noteVelocity (const StepEvent& event) noexcept
{
    static constexpr double baseByClass[] = { 40.0, 80.0, 118.0 }; // ghost, normal, accent
    const double base = baseByClass[std::clamp (static_cast<int> (event.levelClass), 0, 2)];
    const double velocity = static_cast<double> (event.velocity) * 0.15 + 0.85;
    return std::isfinite (velocity) ? std::clamp (roundToTick (velocity * base), 1, 127) : 1;
}

/** The note's length in ticks at the file's tempo, at least 1 and never past the two bars. */
int noteLengthTicks (const StepEvent& event, double msPerTick) noexcept
{
    const double ticks = std::round (static_cast<double> (event.decayMs) / msPerTick);
    if (!std::isfinite (ticks))
        return 1;
    return static_cast<int> (std::clamp (ticks, 1.0, static_cast<double> (dragMidiEndTick)));
}

void addNote (juce::MidiMessageSequence& track, int note, int velocity, int onTick, int offTick)
{
    track.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (velocity)), onTick);
    track.addEvent (juce::MidiMessage::noteOff (1, note, static_cast<juce::uint8> (0)), offTick);
}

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
    const double micros = std::round (60000000.0 / dragMidiTempo (bpm));
    return static_cast<int> (std::clamp (micros, 1.0, static_cast<double> (maxMicrosecondsPerQuarter)));
}

juce::String dragMidiFileName (const Pattern& pattern, const GeneratorSettings& settings, double bpm)
{
    int style = settings.style;
    if (style == 0 || style == 14)
        style = std::clamp (static_cast<int> (pattern.rolledStyle), 0, 12) + 1;

    // Clamped only so the conversion stays defined; no host gets near it.
    const double tempo = std::clamp (roundHalfEven (dragMidiTempo (bpm)), 0.0, 1.0e9);
    return "Skitterly " + juce::String (getStyleName (style)) + " " + juce::String (static_cast<int> (tempo)) +
           " BPM.mid";
}

juce::MidiMessageSequence makeDragMidiTrack (const Pattern& pattern, const GeneratorSettings& settings, double bpm)
{
    const double tempo = dragMidiTempo (bpm);
    const double msPerTick = 60000.0 / tempo / dragMidiTicksPerQuarter;
    const double swing = settings.swing;
    const int period = roundToTick (settings.rateBeats * dragMidiTicksPerQuarter);

    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (dragMidiMicrosecondsPerQuarter (tempo)), 0.0);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);

    StepEvent events[numSteps];
    getStepEvents (pattern, settings, events);

    for (int s = 0; s < numSteps; ++s)
    {
        const StepEvent& event = events[s];
        if (!event.hit)
            continue;

        int next = s + 1;
        while (next < numSteps && !events[next].hit)
            ++next;

        const int start = stepTick (s, swing);
        const int end = stepTick (next, swing);
        const int length = noteLengthTicks (event, msPerTick);
        const int note = event.open ? dragMidiOpenNote : dragMidiClosedNote;
        int velocity = noteVelocity (event);

        // A stutter repeats within the room up to the next hit (two steps when
        // the following step rests), as the player repeats it.
        const bool nextStepHits = s + 1 < numSteps && events[s + 1].hit;
        const int span = roundToTick (stepLengthInBeats (s, swing) * dragMidiTicksPerQuarter * (nextStepHits ? 1 : 2));

        if (event.glitch == 1 && !settings.rateMode && period >= 1 && period < span)
        {
            const int repeatLength = std::max (1, std::min (length, period / 2));
            for (int t = start; t < start + span && t < end; t += period)
            {
                addNote (track, note, velocity, t, std::min (end, t + repeatLength));
                velocity = std::max (20, velocity * 82 / 100);
            }
        }
        else
        {
            addNote (track, note, velocity, start, std::min (end, start + length));
        }
    }

    track.addEvent (juce::MidiMessage::endOfTrack(), dragMidiEndTick);
    track.sort();
    track.updateMatchedPairs();
    return track;
}

juce::MemoryBlock makeDragMidiFileBytes (const Pattern& pattern, const GeneratorSettings& settings, double bpm)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (dragMidiTicksPerQuarter);
    file.addTrack (makeDragMidiTrack (pattern, settings, bpm));

    juce::MemoryOutputStream out;
    file.writeTo (out, 1);
    return out.getMemoryBlock();
}

juce::File writeDragMidiFile (const Pattern& pattern, const GeneratorSettings& settings, double lastHostBpm,
                              const juce::File& dataFolder)
{
    const auto folder = dataFolder.getChildFile (draggedMidiFolderName);
    if (!folder.createDirectory())
        return {};

    const auto target = folder.getChildFile (dragMidiFileName (pattern, settings, lastHostBpm));

    // An empty folder in the way goes; anything else in the way makes the replace fail below.
    if (target.isDirectory())
        target.deleteFile();

    const auto bytes = makeDragMidiFileBytes (pattern, settings, lastHostBpm);

    juce::TemporaryFile temporary (target);
    {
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
