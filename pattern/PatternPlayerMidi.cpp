// The player's MIDI notes: the hat note of each hit with its velocity and
// length, ratchet and stutter repeats, and the scheduler that sends repeats
// and note-offs when they fall due. Times are frames from the start of the
// span being processed; an event due exactly at a span's end waits for the
// next span, so the same notes land on the same frames whatever the host's
// block size.

#include "pattern/PatternPlayer.h"

#include "pattern/PumpGain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Infinity stands for a timer that is off, so it never wins a min and never falls due.
constexpr double never = std::numeric_limits<double>::infinity();

// Repeats fade: each one keeps a share of the last velocity, down to a floor.
int fadedVelocity (int velocity, int percent, int floorVelocity, int threshold) noexcept
{
    // Example: 127 at 85% gives 107; 24 at 85% gives 2040, below 2100, so the floor 20.
    return velocity * percent < threshold ? floorVelocity : velocity * percent / 100;
}

// A time that is not a number would never compare as due nor as not due;
// treating it as "now" keeps the scheduler moving.
void clearNaN (double& value) noexcept
{
    if (std::isnan (value))
        value = 0.0;
}

int64_t dueFrame (int64_t from, int64_t to, double t) noexcept
{
    // Negative times clamp to the span's first frame, and the result is kept at or before to - 1
    // so the event stays in this span.
    const int64_t frame = from + static_cast<int64_t> (std::max (t, 0.0));
    return std::min (frame, to - 1);
}
} // namespace

void PatternPlayer::sendHatMidi (const Tick& tick, const GeneratorSettings& settings, const PlayerControls& controls,
                                 const StepEvent& event, const VoiceStart& start, MidiOut& out) noexcept
{
    // hatNote >= 0 means a hat note is sounding: it is ended before the new one, and pending
    // repeats are cancelled.
    if (hatNote >= 0)
        out.add (tick.offset, hatNote, 0);
    hatRepeatsLeft = 0;

    double velocity = 0.0;
    // An explicit level maps 0..1 to 1..127; otherwise the class sets the base (ghost 40, normal
    // 80, accent 118) and velocity shades it between 85% and 100%.
    if (event.level >= 0.0f)
    {
        velocity = event.level * 126.0 + 1.0;
    }
    else
    {
        const double classVelocity = event.levelClass == 0 ? 40.0 : (event.levelClass == 2 ? 118.0 : 80.0);
        velocity = (0.85 + 0.15 * event.velocity) * classVelocity;
    }
    velocity = std::round (velocity);
    if (settings.pumpDepth > 0.0f)
        velocity = std::round (velocity * tw::dsp::pumpGain (static_cast<double> (tick.absoluteStep), controls.pumpMask,
                                                             settings.pumpDepth));
    const int noteVelocity = static_cast<int> (std::clamp (velocity, 1.0, 127.0));

    const int note = event.open ? tw::core::openHatNote : tw::core::closedHatNote;
    out.add (tick.offset, note, noteVelocity);
    hatNote = note;

    // Gated hits use the gate length unless noDecay is set; otherwise the decay time in frames,
    // and never less than one frame.
    const double length = (start.gateLength > 0.0 && !start.noDecay)
                              ? start.gateLength
                              : static_cast<double> (event.decayMs) * 0.001 * sampleRate;
    hatOffIn = length > 1.0 ? length : 1.0;

    if (event.ratchets > 1 && event.glitch != 1 && event.glitch != 3)
    {
        const double spacing = tick.stepSeconds * sampleRate / event.ratchets;
        // Ratchet notes last half the spacing, or less if the hit itself is shorter.
        hatNoteLength = hatOffIn = std::min (spacing / 2.0, length);
        hatNextRepeatIn = hatRepeatInterval = spacing;
        hatRepeatNote = note;
        hatRepeatsLeft = event.ratchets - 1;
        hatRepeatVelocity = fadedVelocity (noteVelocity, 85, 20, 2100);
    }
    else if (event.glitch == 1 && !settings.rateMode)
    {
        const double period = settings.rateBeats * tick.secondsPerBeat * sampleRate;
        const double glitchFrames = start.glitchLength * sampleRate;
        // Tempo stutters repeat once per period inside the glitch: at 44.1 kHz, 120 bpm and
        // rateBeats 0.25 the period is 5512.5 frames, and an 11025-frame glitch gives 11024 /
        // 5512.5 truncated, so 1 repeat.
        if (period >= 1.0 && period < glitchFrames)
        {
            hatNoteLength = hatOffIn = std::min (period / 2.0, length);
            hatNextRepeatIn = hatRepeatInterval = period;
            hatRepeatNote = note;
            hatRepeatsLeft = static_cast<int32_t> ((glitchFrames - 1.0) / period);
            hatRepeatVelocity = fadedVelocity (noteVelocity, 82, 20, 2100);
        }
    }
}

void PatternPlayer::emitRepeats (int64_t from, int64_t to, MidiOutEvent* midi, int& count, int limit) noexcept
{
    // A span of zero or less sends nothing and leaves every timer as it is.
    const int64_t span64 = to - from;
    if (span64 <= 0)
        return;
    const double span = static_cast<double> (span64);

    for (double* value : { &snareOffIn, &snareNextRepeatIn, &snareRepeatInterval, &snareNoteLength, &hatOffIn,
                           &hatNextRepeatIn, &hatRepeatInterval, &hatNoteLength, &pedalOffIn })
        clearNaN (*value);

    MidiOut out;
    out.events = midi;
    out.count = count;
    out.limit = limit;

    // Each pass sends the earliest due snare event; when nothing falls due inside the span, the
    // snare timers move on by the span and the loop ends.
    for (;;)
    {
        const double offDue = snareNoteOn ? snareOffIn : never;
        const double repeatDue = snareRepeatsLeft > 0 ? snareNextRepeatIn : never;
        const double t = std::min (offDue, repeatDue);
        if (span <= t)
        {
            snareOffIn -= span;
            snareNextRepeatIn -= span;
            break;
        }

        const int64_t frame = dueFrame (from, to, t);
        // On a tie the note-off goes first.
        if (offDue <= repeatDue)
        {
            out.add (frame, tw::core::snareNote, 0);
            snareNoteOn = false;
        }
        else
        {
            if (snareNoteOn)
                out.add (frame, tw::core::snareNote, 0);
            out.add (frame, tw::core::snareNote, snareRepeatVelocity);
            --snareRepeatsLeft;
            snareNoteOn = true;
            // The next off and repeat are measured from t, the time of this repeat within the
            // span.
            snareOffIn = t + snareNoteLength;
            snareNextRepeatIn = t + snareRepeatInterval;
            snareRepeatVelocity = fadedVelocity (snareRepeatVelocity, 82, 12, 1300);
        }
    }

    for (;;)
    {
        const double offDue = hatNote >= 0 ? hatOffIn : never;
        const double repeatDue = hatRepeatsLeft > 0 ? hatNextRepeatIn : never;
        const double pedalDue = pedalNoteOn ? pedalOffIn : never;
        const double t = std::min ({ offDue, repeatDue, pedalDue });
        if (span <= t)
            break;

        const int64_t frame = dueFrame (from, to, t);
        // On ties the pedal off goes first, then the hat off, then a repeat.
        if (pedalDue <= offDue && pedalDue <= repeatDue)
        {
            out.add (frame, tw::core::pedalHatNote, 0);
            pedalNoteOn = false;
        }
        else if (offDue <= repeatDue)
        {
            out.add (frame, hatNote, 0);
            hatNote = -1;
        }
        else
        {
            if (hatNote >= 0)
                out.add (frame, hatNote, 0);
            out.add (frame, hatRepeatNote, hatRepeatVelocity);
            --hatRepeatsLeft;
            hatNote = hatRepeatNote;
            hatOffIn = t + hatNoteLength;
            hatNextRepeatIn = t + hatRepeatInterval;
            hatRepeatVelocity = fadedVelocity (hatRepeatVelocity, 82, 20, 2100);
        }
    }

    // The hat loop leaves its timers alone when it exits, so they move on by the span here.
    hatOffIn -= span;
    hatNextRepeatIn -= span;
    pedalOffIn -= span;

    // The count is handed back so the caller sees the events added here.
    count = out.count;
}
