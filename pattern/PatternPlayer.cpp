/*
 * Implements the player's block flow. renderBlock takes the step ticks the clock finds in the
 * segment. For each tick it first emits due note-offs and repeats and renders hat audio up to the
 * tick's frame. It then settles slot changes, the loop step, mutation and fills, and plays pedal,
 * snare and hat. Snare starts are only queued during the ticks and are rendered after the pump and
 * noise pass, at their own frames. Counters in the controls (recall, fill) are compared with the
 * last seen value, so each request acts once.
 */
#include "pattern/PatternPlayer.h"

#include "pattern/memory/SlotBank.h"

#include "pattern/PatternPlayerGlitch.h"
#include "pattern/RollAndMutate.h"
#include "pattern/Sequence.h"
#include "pattern/SlotSource.h"
#include "pattern/StepGenerator.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int stepsPerBar = 16;

// A block failing any of these checks is handled as stopped: sounding notes are released and only
// voice tails render.
bool usableTransport (const BlockPosition& position) noexcept
{
    return position.playing && position.bpm > 0.0 && std::isfinite (position.bpm) && position.sampleRate > 0.0 &&
           std::isfinite (position.sampleRate) && std::isfinite (position.ppq);
}
} // namespace

void PatternPlayer::prepare (double newSampleRate)
{
    // A rate that is zero or negative falls back to 44100.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    hatVoices.prepare (sampleRate);
    snareVoices.prepare (sampleRate);

    snareNoteOn = false;
    snareOffIn = 0.0;
    snareRepeatsLeft = 0;
    snareNextRepeatIn = 0.0;
    snareRepeatInterval = 0.0;
    snareNoteLength = 0.0;
    snareRepeatVelocity = 80;

    pumpNoise.prepare (sampleRate);

    wasPlaying = false;
    clock.reset();
    currentStep = -1;
    hatNote = -1;
    hatRepeatsLeft = 0;
    flushNoteOffs = false;
    // The value is far from the early song steps, so the first mutation boundary met is not taken
    // as already done.
    lastMutateStep = -1000;
    queuedSlot = -1;
    sequenceEntry = -1;
    sequenceResync = true;
    startQueueCount = 0;
}

void PatternPlayer::stop() noexcept
{
    hatVoices.releaseAll();
    // A null start queues a release of every snare voice; it takes effect when the next segment
    // runs the queue.
    queueVoiceStart (0, nullptr);
    clock.reset();

    // There is no MIDI buffer here, so note-offs are owed to the next renderBlock through
    // flushNoteOffs.
    if (hatNote >= 0 || snareNoteOn || pedalNoteOn)
        flushNoteOffs = true;

    hatRepeatsLeft = 0;
    snareRepeatsLeft = 0;
    wasPlaying = false;
    currentStep = -1;
    sequenceResync = true;
}

void PatternPlayer::takePlayedMask (uint64_t out[2]) noexcept
{
    out[0] = playedMask[0];
    out[1] = playedMask[1];
    // Clearing right after copying hands each set bit over only once.
    playedMask[0] = playedMask[1] = 0;
}

void PatternPlayer::MidiOut::add (int64_t offset, int note, int velocity) noexcept
{
    // With no buffer or a full one, the event is dropped silently.
    if (events != nullptr && count < limit)
        events[count++] = { static_cast<int32_t> (offset), note, velocity };
}

void PatternPlayer::releaseSounding (MidiOut& out) noexcept
{
    hatVoices.releaseAll();

    if (hatNote >= 0)
        out.add (0, hatNote, 0);
    if (pedalNoteOn)
        out.add (0, tw::core::pedalHatNote, 0);
    if (snareNoteOn)
        out.add (0, tw::core::snareNote, 0);

    // The snare release goes through the queue so that it stays in frame order with snare starts
    // already queued in this segment.
    queueVoiceStart (0, nullptr);

    hatNote = -1;
    hatRepeatsLeft = 0;
    pedalNoteOn = false;
    snareNoteOn = false;
    snareRepeatsLeft = 0;
}

void PatternPlayer::queueVoiceStart (int32_t sampleOffset, const VoiceStart* start) noexcept
{
    // When 64 entries are waiting, later starts in the segment are lost.
    if (startQueueCount >= maxQueuedStarts)
        return;

    auto& entry = startQueue[startQueueCount++];
    entry.sampleOffset = sampleOffset;
    entry.releaseAll = (start == nullptr);
    if (start != nullptr)
        entry.start = *start;
}

void PatternPlayer::runVoiceQueue (float* left, float* right, int numSamples) noexcept
{
    int rendered = 0;
    for (int i = 0; i < startQueueCount; ++i)
    {
        const auto& entry = startQueue[i];
        // Offsets are clamped between what has already rendered and the segment end. With entries
        // at 100 and then 40 in 512 frames, frames 0..100 render, both trigger at 100, and then
        // 100..512 render.
        const int until = std::clamp (static_cast<int> (entry.sampleOffset), rendered, std::max (rendered, numSamples));
        if (until > rendered)
            snareVoices.render (left + rendered, right + rendered, until - rendered);
        rendered = until;

        if (entry.releaseAll)
            snareVoices.releaseAll();
        else
            snareVoices.trigger (entry.start);
    }
    startQueueCount = 0;

    if (numSamples > rendered)
        snareVoices.render (left + rendered, right + rendered, numSamples - rendered);
}

void PatternPlayer::applyPumpAndNoise (const BlockPosition& position, const GeneratorSettings& settings,
                                       const PlayerControls& controls, float* left, float* right,
                                       const int64_t* tickOffsets, const int64_t* tickSteps, int tickCount) noexcept
{
    const PumpNoise::Settings pumpSettings{ settings.pumpDepth, settings.noise,
                                            settings.level[GeneratorSettings::closedKind], settings.decayMs };
    pumpNoise.process (position, pumpSettings, sampleRate, controls.pumpMask, left, right, tickOffsets, tickSteps,
                       tickCount);
}

bool PatternPlayer::switchToSlot (int slot, const PlayerControls& controls, GeneratorSettings& settings) noexcept
{
    // Only slots 0..15 exist. Loading into temporaries leaves `pattern` and `settings` untouched
    // when the load fails.
    if (controls.slotSource == nullptr || slot < 0 || slot > 15)
        return false;

    Pattern loaded;
    GeneratorSettings merged = settings;
    if (!controls.slotSource->loadSlot (slot, loaded, merged))
        return false;

    // What does not come from the slot's values stays as the block set it.
    tw::core::keepBlockSettings (settings, merged);

    pattern = loaded;
    settings = merged;
    ++slotSwitchCount;
    currentSlot = slot;
    return true;
}

void PatternPlayer::resolveManualFill (const PlayerControls& controls, GeneratorSettings& settings, Tick& tick) noexcept
{
    // A changed counter arms a fresh fill and cancels one that is running, so a new press restarts
    // the wait.
    if (controls.fillCount != lastFillCount)
    {
        lastFillCount = controls.fillCount;
        fillArmed = true;
        fillRunning = false;
    }

    // The seed is cleared on every tick, so only manual-fill steps carry one.
    settings.fillSeed = 0;

    if (fillArmed && !fillRunning)
    {
        // A requested fill waits for the next pass to reach the fill zone.
        if (tick.step >= tick.fillStart)
        {
            fillRunning = true;
            fillLastStep = tick.step;
            tick.fill = true;
            settings.fillSeed = controls.fillSeed;
        }
    }
    else if (fillRunning)
    {
        // The fill continues while steps stay in the zone and keep rising. Without a loop, steps
        // 24..31 fill and the wrap to 0 ends it. With a loop of 4..8 the zone starts at 4, so
        // steps 4..7 fill and the wrap back to 4 ends it.
        if (tick.step >= tick.fillStart && tick.step > fillLastStep)
        {
            fillLastStep = tick.step;
            tick.fill = true;
            settings.fillSeed = controls.fillSeed;
        }
        else
        {
            // Leaving the zone (or wrapping back) ends it: a manual fill plays once.
            fillArmed = false;
            fillRunning = false;
        }
    }
}

int PatternPlayer::renderBlock (const BlockPosition& position, const GeneratorSettings& blockSettings, float* left,
                                float* right, MidiOutEvent* midi, int capacity, bool& patternChanged,
                                const PlayerControls& controls) noexcept
{
    patternChanged = false;
    const int frames = position.numSamples;
    if (frames <= 0 || left == nullptr || right == nullptr)
        return 0;

    MidiOut out;
    out.events = midi;
    out.limit = std::clamp (capacity, 0, tw::core::maxMidiEventsPerBlock);

    // This is a local copy, so slot loads and fill seeds change settings only for the rest of this
    // block.
    GeneratorSettings settings = blockSettings;

    hatVoices.levelTarget[0] = settings.level[GeneratorSettings::closedKind];
    hatVoices.levelTarget[1] = settings.level[GeneratorSettings::openKind];
    snareVoices.levelTarget[0] = snareVoices.levelTarget[1] = settings.level[GeneratorSettings::snareKind];

    // A recall is latched once per counter change. A negative bar count becomes 0, which switches
    // at the next step.
    if (controls.recallCount != lastRecallCount)
    {
        lastRecallCount = controls.recallCount;
        queuedSlot = controls.recallSlot;
        queuedBars = std::max (controls.recallBars, 0);
    }

    const Sequence* sequence = controls.sequence;
    const bool sequencePlays = sequence != nullptr && sequence->playing && sequence->count > 0;
    if (!sequencePlays)
    {
        sequenceEntry = -1;
        sequenceResync = true;
    }

    // Note-offs owed by stop() go out at the first frame of this block.
    if (flushNoteOffs)
    {
        if (hatNote >= 0)
            out.add (0, hatNote, 0);
        if (pedalNoteOn)
            out.add (0, tw::core::pedalHatNote, 0);
        if (snareNoteOn)
            out.add (0, tw::core::snareNote, 0);
        hatNote = -1;
        pedalNoteOn = false;
        snareNoteOn = false;
        snareRepeatsLeft = 0;
        flushNoteOffs = false;
    }

    float* const snareOutLeft = snareLeft != nullptr ? snareLeft : left;
    float* const snareOutRight = snareRight != nullptr ? snareRight : right;

    const bool playing = usableTransport (position);
    StepTick ticks[StepClock::maxTicks];
    bool jumped = false;
    const int tickCount = playing ? clock.collectSteps (position, settings.swing, ticks, jumped) : 0;

    // When stopped, voices still render so that released sounds fade, and the queued snare release
    // still runs.
    if (!playing)
    {
        clock.reset();
        if (wasPlaying)
            releaseSounding (out);
        wasPlaying = false;
        currentStep = -1;
        sequenceResync = true;
        hatVoices.render (left, right, frames);
        runVoiceQueue (snareOutLeft, snareOutRight, frames);
        return out.count;
    }

    // A transport jump cuts sounding notes and re-reads the sequence entry at the new position.
    if (jumped)
    {
        sequenceResync = true;
        if (wasPlaying)
            releaseSounding (out);
    }
    wasPlaying = true;

    const double secondsPerBeat = 60.0 / position.bpm;
    int64_t tickOffsets[StepClock::maxTicks];
    int64_t tickSteps[StepClock::maxTicks];
    int64_t previous = 0;

    for (int i = 0; i < tickCount; ++i)
    {
        const StepTick& stepTick = ticks[i];
        Tick tick;
        tick.offset = stepTick.sampleOffset;
        tick.absoluteStep = stepTick.step;
        tick.secondsPerBeat = secondsPerBeat;
        tick.stepSeconds = secondsPerBeat * stepTick.lengthBeats;

        // Note-offs, repeats and hat audio before this tick's frame are finished first, so events
        // stay in time order.
        emitRepeats (previous, tick.offset, out.events, out.count, out.limit);
        if (tick.offset > previous)
            hatVoices.render (left + previous, right + previous, static_cast<int> (tick.offset - previous));
        previous = tick.offset;

        const int64_t a = tick.absoluteStep;
        // Floor division keeps negative steps in negative bars: step -1 is bar -1, step 15 within
        // it.
        const int64_t bar = tw::core::floorDiv (a, stepsPerBar);

        // The sequence is checked only at bar starts or after a resync, and it loads a slot only
        // when the entry actually changes.
        if (sequencePlays && (tw::core::floorMod (a, stepsPerBar) == 0 || sequenceResync))
        {
            int64_t entryStart = 0;
            const int entry = Sequence::entryAtBar (*sequence, bar, entryStart);
            if (entry >= 0 && (entry != sequenceEntry || sequenceResync))
            {
                sequenceEntry = entry;
                entryStartBar = entryStart;
                switchToSlot (sequence->entries[entry].slot, controls, settings);
            }
            sequenceResync = false;
        }

        // The quantisation grid of a queued recall counts from the song start.
        if (queuedSlot >= 0 && (queuedBars == 0 || tw::core::floorMod (a, int64_t (queuedBars) * stepsPerBar) == 0))
        {
            // The grid counts from step 0 of the song. With 2 bars, only steps that are multiples
            // of 32 switch. The request is dropped even if the load fails.
            switchToSlot (queuedSlot, controls, settings);
            queuedSlot = -1;
        }

        currentBar = bar;

        // Example: loopStart 4 and loopEnd 12 give a span of 8. Absolute step 21 plays step 4 + 21
        // mod 8 = 9, the next step is 10, and the fill zone starts at max(4, 4) = 4. If loopEnd is
        // not past loopStart, the loop is the single step `first`.
        const bool loopSet = settings.loopStart > 0 || settings.loopEnd < Pattern::numSteps;
        if (loopSet)
        {
            const int first = std::clamp (settings.loopStart, 0, Pattern::numSteps - 1);
            const int end = std::min (settings.loopEnd, Pattern::numSteps) > first
                                ? std::min (settings.loopEnd, Pattern::numSteps)
                                : first + 1;
            tick.loopFirst = first;
            tick.loopEnd = end;
            tick.step = first + static_cast<int> (tw::core::floorMod (a, end - first));
            tick.nextStep = tick.step + 1 < end ? tick.step + 1 : first;
            tick.fillStart = std::max (first, end - 8);
        }
        else
        {
            tick.loopFirst = 0;
            tick.loopEnd = Pattern::numSteps;
            tick.step = static_cast<int> (tw::core::floorMod (a, Pattern::numSteps));
            tick.nextStep = (tick.step + 1) % Pattern::numSteps;
            tick.fillStart = 24;
        }
        settings.fillStart = tick.fillStart;

        // Only 4, 6 or 8 bars are honoured; any other value mutates every 2 bars.
        const int mutatePeriod =
            (settings.mutateEveryBars == 4 || settings.mutateEveryBars == 6 || settings.mutateEveryBars == 8)
                ? settings.mutateEveryBars
                : 2;
        // Mutation is skipped while a sequence plays. lastMutateStep stops a repeated absolute
        // step from mutating twice.
        if (!sequencePlays && settings.autoMutate &&
            tw::core::floorMod (a, int64_t (mutatePeriod) * stepsPerBar) == 0 && a != lastMutateStep)
        {
            const tw::core::StepContext context (settings, pattern.rolledStyle, false);
            tw::core::mutatePattern (pattern, mutateState, settings.mutate, context.style, settings.anchor);
            lastMutateStep = a;
            patternChanged = true;
        }

        if (settings.fillEveryBars >= 1)
        {
            // With fillEveryBars at 4, bars 3, 7, 11 and so on fill. Without a loop the whole bar
            // fills; inside a loop only the steps from fillStart do.
            const bool lastBarOfPhrase = tw::core::floorMod (bar + 1, settings.fillEveryBars) == 0;
            tick.fill = lastBarOfPhrase && (!loopSet || tick.step >= tick.fillStart);
        }

        // Manual fill only ever sets tick.fill, so a phrase fill is never cancelled by it.
        resolveManualFill (controls, settings, tick);

        currentStep = tick.step;

        playPedal (tick, settings, out);

        const Pattern* hatPattern = &pattern;
        // Glitch dice are redrawn on a copy, keyed by the pattern and the absolute step, so the
        // stored pattern keeps its genes.
        if (settings.glitch > 0.0f)
        {
            glitchCopy = pattern;
            tw::core::redrawGlitchGenes (glitchCopy, tick.step, tw::core::glitchKey (pattern), a);
            hatPattern = &glitchCopy;
        }

        playSnare (tick, settings, controls, *hatPattern, out);
        playHat (tick, settings, controls, *hatPattern, out);

        // These arrays give the pump the frame and song step of each tick.
        tickOffsets[i] = tick.offset;
        tickSteps[i] = a;
    }

    // After the last tick, repeats and hat audio run to the end of the segment.
    emitRepeats (previous, frames, out.events, out.count, out.limit);
    if (frames > previous)
        hatVoices.render (left + previous, right + previous, static_cast<int> (frames - previous));

    // The pump and noise work on the hat buffers before the snare queue renders, so snares added
    // afterwards are not shaped by them.
    applyPumpAndNoise (position, settings, controls, left, right, tickOffsets, tickSteps, tickCount);
    runVoiceQueue (snareOutLeft, snareOutRight, frames);
    return out.count;
}
