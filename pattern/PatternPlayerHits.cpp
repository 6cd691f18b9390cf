// The three instruments of one step: the pedal hat, the snare and the
// hi-hat. Each builds a VoiceStart from the step's decision and the block's
// settings, starts it (hats at once, snares through the start queue) and
// sends its MIDI note.

#include "pattern/PatternPlayer.h"

#include "pattern/SnareLevel.h"
#include "pattern/StepGenerator.h"
#include "samples/SampleMap.h"

#include <algorithm>
#include <cmath>

namespace
{
// Pitch offsets whose magnitude is below this many semitones count as zero, so the pow call is
// skipped.
constexpr float pitchEpsilon = 0.0001f;
// Floor for any gate: even a gate amount of 0 leaves a 3 ms note instead of silence.
constexpr double minGateSeconds = 0.003;

// Equal-tempered ratio: 12 semitones gives 2.0, -12 gives 0.5, 0 gives 1.0.
float semitoneRatio (float semitones) noexcept
{
    return static_cast<float> (std::pow (2.0, static_cast<double> (semitones) / 12.0));
}

float clamp01 (float v) noexcept
{
    // The negated comparison sends NaN, like anything not above 0, to 0.
    return !(v > 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v);
}

bool isStutterOrReverse (int glitch) noexcept
{
    // Glitch codes 1 and 3 are the ones whose gate span is not divided by the step's ratchets.
    return glitch == 1 || glitch == 3;
}

/** The pool sample's own playback values (start, gain, tuning, envelope). */
void copyPlayValues (VoiceStart& start, const GeneratorSettings& settings, int sample) noexcept
{
    // A missing play table or an out-of-range index leaves the VoiceStart's defaults in place.
    if (settings.plays == nullptr || sample < 0 || sample >= settings.sampleCount)
        return;

    const SamplePlay& play = settings.plays[sample];
    start.startFrame = play.start;
    start.gain = play.gain;
    start.pitchRatio = play.pitchRatio;
    start.noDecay = play.noDecay;
    start.envelope = play.envelope;
}

/** The stutter rate: a note's frequency in rate mode, else the tempo-synced period. */
void setGlitchRate (VoiceStart& start, const GeneratorSettings& settings, double secondsPerBeat) noexcept
{
    const double period = settings.rateBeats * secondsPerBeat;
    // Example: rateBeats 0.25 at 0.5 seconds per beat gives a 0.125 s period, so 8 Hz; a period of
    // 0 or less falls back to 32 Hz.
    start.stutterRateHz = settings.rateMode ? settings.rateHz : (period > 0.0 ? 1.0 / period : 32.0);
    start.rateFromNote = settings.rateMode;
}

/** Stereo glitches spread stutters and reverses across the field. */
void setStereoGlitch (VoiceStart& start, const GeneratorSettings& settings) noexcept
{
    if (!settings.glitchStereo)
        return;

    const float variation = start.event.glitchVariation;
    if (start.event.glitch == 1)
    {
        // Glitch 1 in rate mode pans by the variation, 0.25 giving (0.5 - 1) * 0.6 = -0.3; without
        // rate mode it sits at 0.7 with an equal pan swing.
        if (settings.rateMode)
        {
            start.pan = (2.0f * variation - 1.0f) * 0.6f;
            start.panSwing = 0.0f;
        }
        else
        {
            start.pan = start.panSwing = 0.7f;
        }
    }
    else if (start.event.glitch == 3)
    {
        // Glitch 3 spreads wider, over -0.8..0.8.
        start.pan = (2.0f * variation - 1.0f) * 0.8f;
    }
}

int fillStartFor (const GeneratorSettings& settings, bool fill, int step, int fillStart) noexcept
{
    // The fill start reaches snareLevel only for steps at or after it while snare fills are on; -1
    // elsewhere means no fill for that step.
    return (fill && step >= fillStart && settings.snareFills) ? fillStart : -1;
}
} // namespace

void PatternPlayer::markPlayed (int sample) noexcept
{
    // Two 64-bit words cover samples 0..127: sample 70 sets bit 6 of word 1; other indices are
    // ignored.
    if (sample >= 0 && sample < 128)
        playedMask[sample >> 6] |= uint64_t (1) << (sample & 63);
}

double PatternPlayer::followingStepsFrames (const Tick& tick, const GeneratorSettings& settings,
                                            bool snare) const noexcept
{
    // A gate that reaches to the next hit of its kind: add the following steps
    // (wrapping within the loop) until one of them plays.
    double frames = 0.0;
    // Starting at the step after the current one, each step that does not play adds its own swung
    // length in frames; the first playing step stops the sum, and at most numSteps - 1 steps are
    // walked, so a pattern with no further hit cannot loop forever.
    int step = tick.nextStep;
    for (int j = 1; j < Pattern::numSteps; ++j)
    {
        const bool hits =
            snare ? tw::core::snareLevel (pattern, step, settings.snare, nullptr,
                                          fillStartFor (settings, tick.fill, step, tick.fillStart), settings.fillAmount,
                                          settings.snareFillWeight, nullptr, settings.fillSeed) > 0.0f
                  : tw::core::decideStep (pattern, step, settings, tick.fill, false).hit;
        if (hits)
            break;

        frames +=
            tw::core::stepLengthInBeats (tick.absoluteStep + j, settings.swing) * tick.secondsPerBeat * sampleRate;
        // At loopEnd the walk wraps to loopFirst, so the gate can run across the loop point.
        step = step + 1 < tick.loopEnd ? step + 1 : tick.loopFirst;
    }
    return frames;
}

void PatternPlayer::playPedal (const Tick& tick, const GeneratorSettings& settings, MidiOut& out) noexcept
{
    // The pedal plays only on steps 4 and 12 of each group of 16, and only with a pedal level
    // above 0 and a pedal sample inside the pool.
    const int beatStep = tick.step % 16;
    if (!(settings.pedal > 0.0f) || settings.pedalSample < 0 || settings.pedalSample >= settings.sampleCount ||
        (beatStep != 4 && beatStep != 12))
        return;

    VoiceStart start;
    start.event.hit = true;
    start.event.levelClass = 1;
    start.event.velocity = settings.pedal * 0.7f;
    start.event.decayMs = 35.0f;
    start.event.sample = settings.pedalSample;
    start.isPedal = true;
    copyPlayValues (start, settings, settings.pedalSample);
    if (settings.pitch != 0.0f)
        start.pitchRatio *= semitoneRatio (settings.pitch);
    if (std::abs (settings.closedPitch) > pitchEpsilon)
        start.pitchRatio *= semitoneRatio (settings.closedPitch);
    start.lowCutHz = settings.closedLowCut;
    start.highCutHz = settings.closedHighCut;

    hatVoices.trigger (start); // the hat voices were rendered up to this frame
    markPlayed (settings.pedalSample);

    // A still-sounding pedal note gets its note-off first, so each note-on stays paired with one
    // off.
    if (pedalNoteOn)
        out.add (tick.offset, tw::core::pedalHatNote, 0);
    // Pedal 1.0 gives velocity 100, 0.5 gives 70.
    const int velocity = static_cast<int> (std::lround (settings.pedal * 60.0f + 40.0f));
    out.add (tick.offset, tw::core::pedalHatNote, std::clamp (velocity, 1, 127));
    pedalNoteOn = true;
    // The note-off is due 30 ms later; emitRepeats counts this down in frames.
    pedalOffIn = 0.03 * sampleRate;
}

void PatternPlayer::playSnare (const Tick& tick, const GeneratorSettings& settings, const PlayerControls&,
                               const Pattern& hatPattern, MidiOut& out) noexcept
{
    uint64_t hash = 0;
    // snareLevel writes the hash and, only when ratchet fills are on, the ratchet count; otherwise
    // it stays 1.
    int ratchets = 1;
    const float level = tw::core::snareLevel (pattern, tick.step, settings.snare, &hash,
                                              fillStartFor (settings, tick.fill, tick.step, tick.fillStart),
                                              settings.fillAmount, settings.snareFillWeight,
                                              settings.snareFillRatchets ? &ratchets : nullptr, settings.fillSeed);
    if (!(level > 0.0f))
        return;

    VoiceStart start;
    start.event.hit = true;
    start.event.levelClass = level > 0.5f ? 2 : 0;
    start.event.velocity = level;
    start.event.decayMs = settings.snareDecayMs;

    int sample = settings.firstSnare;
    const int snareCount = std::min (settings.snareCount, static_cast<int32_t> (GeneratorSettings::maxSnares));
    // Above level 0.5 the first pool snare plays; quieter hits pick one by hash bits 40 and up,
    // e.g. (hash >> 40) % 3 with three snares.
    if (snareCount > 0)
        sample = level > 0.5f ? settings.snares[0] : settings.snares[(hash >> 40) % static_cast<uint64_t> (snareCount)];
    // No snare in the pool (-1) plays entry 0 of the snare voices' list: the fallback snare.
    start.event.sample = std::max (sample, 0);
    if (sample >= 0)
        copyPlayValues (start, settings, sample);

    // Loud snares choke fully, quiet ones at 0.4.
    start.chokeAmount = level > 0.5f ? 1.0f : 0.4f;

    if (settings.snareFollowsPitch && std::abs (settings.pitch) > pitchEpsilon)
        start.pitchRatio *= semitoneRatio (settings.pitch);
    if (std::abs (settings.snarePitch) > pitchEpsilon)
        start.pitchRatio *= semitoneRatio (settings.snarePitch);
    start.lowCutHz = settings.snareLowCut;
    start.highCutHz = settings.snareHighCut;
    start.decayCurve = settings.decayCurve[GeneratorSettings::snareKind];

    const double stepFrames = tick.stepSeconds * sampleRate;
    if (settings.gate[GeneratorSettings::snareKind])
    {
        // Ratchets split the step; otherwise gateNext lets the gate run on through the silent
        // snare steps that follow.
        double span = stepFrames;
        if (ratchets >= 2)
            span = stepFrames / ratchets;
        else if (settings.gateNext[GeneratorSettings::snareKind])
            span = stepFrames + followingStepsFrames (tick, settings, true);
        start.gateLength =
            std::max (minGateSeconds * sampleRate,
                      static_cast<double> (clamp01 (settings.gateAmount[GeneratorSettings::snareKind])) * span);
    }

    if (settings.snareGlitches)
    {
        // The snare takes the glitch that the hat pattern decides for this step, through
        // decideStep's last argument set to true.
        const StepEvent glitch = tw::core::decideStep (hatPattern, tick.step, settings, tick.fill, true);
        if (glitch.glitch != 0)
        {
            start.event.glitch = glitch.glitch;
            start.event.glitchVariation = glitch.glitchVariation;
            start.glitchLength = tick.stepSeconds;
            setGlitchRate (start, settings, tick.secondsPerBeat);
            setStereoGlitch (start, settings);
        }
    }

    if (ratchets > 1)
    {
        start.ratchetCount = ratchets;
        start.ratchetSpacing = stepFrames / ratchets;
    }

    // Snares start through the queue at the tick's offset, while hats are triggered directly.
    queueVoiceStart (static_cast<int32_t> (tick.offset), &start);
    markPlayed (sample);

    // Level 1 gives 127, 0.5 gives lround(69.5) = 70; levels above 1 count as 1.
    const int velocity = static_cast<int> (std::lround (std::min (level, 1.0f) * 115.0f + 12.0f));
    if (snareNoteOn)
        out.add (tick.offset, tw::core::snareNote, 0);
    out.add (tick.offset, tw::core::snareNote, velocity);
    snareNoteOn = true;
    snareOffIn = 0.06 * sampleRate;
    // A new hit cancels any repeats left from the previous one.
    snareRepeatsLeft = 0;

    if (ratchets > 1)
    {
        const double spacing = stepFrames / ratchets;
        snareRepeatInterval = snareNextRepeatIn = spacing;
        // Each ratchet note lasts half the spacing, at most 60 ms; emitRepeats sends the rest,
        // starting at 85% velocity (127 gives 107) with a floor of 12 once velocity * 85 falls
        // below 1300.
        snareNoteLength = snareOffIn = std::min (spacing / 2.0, 0.06 * sampleRate);
        snareRepeatsLeft = ratchets - 1;
        snareRepeatVelocity = velocity * 85 < 1300 ? 12 : velocity * 85 / 100;
    }
}

void PatternPlayer::playHat (const Tick& tick, const GeneratorSettings& settings, const PlayerControls& controls,
                             const Pattern& hatPattern, MidiOut& out) noexcept
{
    const StepEvent event = tw::core::decideStep (hatPattern, tick.step, settings, tick.fill, false);
    inFill = tick.fill && tick.step >= tick.fillStart;
    // Rests record glitch 0, so the array holds only glitches that sounded.
    playedGlitch[tick.step] = event.hit ? event.glitch : 0;
    if (!event.hit)
        return;

    const double stepSeconds = tick.stepSeconds;
    const bool nextHits = tw::core::decideStep (pattern, tick.nextStep, settings, tick.fill, false).hit;
    const int kind = event.open ? GeneratorSettings::openKind : GeneratorSettings::closedKind;

    VoiceStart start;
    start.event = event;
    setGlitchRate (start, settings, tick.secondsPerBeat);
    // A glitch may ring into a following rest.
    start.glitchLength = nextHits ? stepSeconds : stepSeconds * 2.0;
    start.lane = event.open ? 1 : 0;

    start.lowCutHz = event.open ? settings.openLowCut : settings.closedLowCut;
    start.highCutHz = event.open ? settings.openHighCut : settings.closedHighCut;

    copyPlayValues (start, settings, event.sample);

    if (!event.open && std::abs (settings.closedPitch) > pitchEpsilon)
        start.pitchRatio *= semitoneRatio (settings.closedPitch);

    if (settings.drift > 0.0f)
    {
        const float r = std::min (settings.drift, 1.0f);
        start.pitchRatio *= semitoneRatio ((2.0f * event.pitchRandom - 1.0f) * 0.3f * r);
        // Drift at r = 1 moves pitch up to 0.3 semitone either way and darkens the tone from 18
        // kHz down to 18000 * 2^-1.6, about 5.9 kHz, by toneRandom.
        start.toneHz = static_cast<float> (18000.0 * std::pow (2.0, -1.6 * r * event.toneRandom));
    }

    if (settings.pitch != 0.0f && (!event.open || settings.openFollowsPitch))
        start.pitchRatio *= semitoneRatio (settings.pitch);
    if (event.open && std::abs (settings.openPitch) > pitchEpsilon)
        start.pitchRatio *= semitoneRatio (settings.openPitch);

    start.attack = settings.bite;
    // Voice mode forces a full choke whatever the choke knob says.
    start.chokeAmount = settings.voiceMode ? 1.0f : settings.choke;
    start.decayCurve = settings.decayCurve[kind];

    if (settings.gate[kind])
    {
        double span = stepSeconds * sampleRate;
        if (event.ratchets > 1 && !isStutterOrReverse (event.glitch))
            span /= event.ratchets;
        else if (settings.gateNext[kind])
            span += followingStepsFrames (tick, settings, false);

        // The gate keeps the decay knob's shading of ghosts and accents.
        const double classFactor = event.levelClass == 0 ? 0.7 : (event.levelClass == 2 ? 1.15 : 1.0);
        const double base = event.open ? settings.openDecayMs : settings.decayMs;
        // m is the event's decay against the class-scaled knob, clamped to 0.5..1: with a 100 ms
        // knob, a ghost at 56 ms gives 56 / 70 = 0.8 of the span.
        const double m = base > 0.0 ? std::clamp (event.decayMs / (classFactor * base), 0.5, 1.0) : 1.0;
        start.gateLength = std::max (minGateSeconds * sampleRate,
                                     static_cast<double> (clamp01 (settings.gateAmount[kind])) * m * span);
    }

    if (settings.panSpread > 0.0f)
        start.pan = (2.0f * event.panRandom - 1.0f) * std::min (settings.panSpread, 1.0f);

    if (event.ratchets > 1)
    {
        start.ratchetCount = event.ratchets;
        start.ratchetSpacing = stepSeconds * sampleRate / event.ratchets;
    }

    setStereoGlitch (start, settings);

    hatVoices.trigger (start);
    markPlayed (event.sample);

    sendHatMidi (tick, settings, controls, event, start, out);
}
