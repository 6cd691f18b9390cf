#pragma once

// The audio-thread engine that plays the current pattern against the host's
// bars. For each rendered segment it asks the step clock which sixteenths
// start there and, per step: switches sequence entries and queued slot
// recalls, maps the step onto the pattern loop, auto-mutates, runs phrase and
// manual fills, then plays the pedal, the snare and the hi-hat. Hits start on
// two voice banks (hats and pedal; snares) at their exact frame, every hit,
// ratchet, stutter repeat and note-off goes out as MIDI, and the pump and the
// noise layer finish the hat output. Fixed-size state throughout: nothing
// here allocates, locks or touches files once prepared.

#include "pattern/GeneratorSettings.h"
#include "pattern/MidiOutEvent.h"
#include "pattern/Pattern.h"
#include "pattern/PlayerInputs.h"
#include "pattern/PumpNoise.h"
#include "pattern/StepClock.h"
#include "common/StepEvent.h"
#include "samples/VoiceStart.h"
#include "samples/VoiceBank.h"

#include <cstdint>

struct PatternPlayer
{
    static constexpr int maxQueuedStarts = 64;

    /** A snare start waiting for its frame; `releaseAll` marks a fade of every snare voice. */
    struct QueuedStart
    {
        int32_t sampleOffset = 0;
        bool releaseAll = false;
        VoiceStart start;
    };

    double sampleRate = 44100.0;
    StepClock clock;
    VoiceBank hatVoices;   // closed, open and pedal hats
    VoiceBank snareVoices; // snares

    QueuedStart startQueue[maxQueuedStarts];
    int32_t startQueueCount = 0;

    // Separate output for the snare voices, set by the audio callback; null =
    // the segment's own buffers.
    float* snareLeft = nullptr;
    float* snareRight = nullptr;

    // Snare note state; times are frames from the start of the span being processed.
    bool snareNoteOn = false;
    double snareOffIn = 0.0;
    int32_t snareRepeatsLeft = 0;
    double snareNextRepeatIn = 0.0;
    double snareRepeatInterval = 0.0;
    double snareNoteLength = 0.0;
    int32_t snareRepeatVelocity = 80;

    Pattern pattern; // the audio side's copy of the current pattern
    uint32_t mutateState = 0x10f168ddu;
    int64_t lastMutateStep = -1000;
    bool wasPlaying = false;
    int32_t currentStep = -1; // pattern step playing, -1 when stopped
    Pattern glitchCopy;       // the pattern with this step's glitch dice re-drawn
    int32_t playedGlitch[Pattern::numSteps]{};

    PumpNoise pumpNoise;

    bool inFill = false;
    int32_t lastRecallCount = 0;
    int32_t queuedSlot = -1;
    int32_t queuedBars = 1;
    int32_t sequenceEntry = -1;
    bool sequenceResync = true;
    int32_t currentSlot = -1;
    int32_t slotSwitchCount = 0;
    int64_t entryStartBar = 0;
    int64_t currentBar = 0;
    uint64_t playedMask[2]{};
    int32_t lastFillCount = 0;
    bool fillArmed = false;
    bool fillRunning = false;
    int32_t fillLastStep = -1;

    // Hat and pedal note state, in frames like the snare's.
    int32_t hatNote = -1;
    double hatOffIn = 0.0;
    int32_t hatRepeatsLeft = 0;
    double hatNextRepeatIn = 0.0;
    double hatRepeatInterval = 0.0;
    double hatNoteLength = 0.0;
    int32_t hatRepeatNote = -1;
    int32_t hatRepeatVelocity = 0;
    bool flushNoteOffs = false;
    bool pedalNoteOn = false;
    double pedalOffIn = 0.0;

    /** Message thread, audio callback held off: the rate (44100 when not
        positive), both banks, the noise filter; back to the stopped state. */
    void prepare (double newSampleRate);

    /** Stops at once: hat voices fade, the snare voices fade at the next
        segment, the clock goes cold and the next block sends the note-offs of
        anything still sounding. */
    void stop() noexcept;

    /** Renders one segment, adding into left/right (numSamples frames), and
        writes at most min(capacity, 256) MIDI events with offsets inside the
        segment; returns their number. `patternChanged` is set when
        auto-mutation changed `pattern` (a slot switch shows in
        slotSwitchCount instead). */
    int renderBlock (const BlockPosition& position, const GeneratorSettings& settings, float* left, float* right,
                     MidiOutEvent* midi, int capacity, bool& patternChanged, const PlayerControls& controls) noexcept;

    /** Loads slot `slot` through the controls' slot source into `pattern`
        and `settings` (keeping the block's sample inputs and voice settings);
        false when there is no source or the slot holds nothing. */
    bool switchToSlot (int slot, const PlayerControls& controls, GeneratorSettings& settings) noexcept;

    /** Queues a snare start (or, with null, a release of every snare voice)
        at `sampleOffset`; a full queue drops it. */
    void queueVoiceStart (int32_t sampleOffset, const VoiceStart* start) noexcept;

    /** Renders the snare voices through the segment, starting each queued
        entry at its frame, then empties the queue. */
    void runVoiceQueue (float* left, float* right, int numSamples) noexcept;

    /** Note-offs and repeats due in frames [from, to) of the segment. */
    void emitRepeats (int64_t from, int64_t to, MidiOutEvent* midi, int& count, int limit) noexcept;

    /** Pump and noise over the segment's hat output. */
    void applyPumpAndNoise (const BlockPosition& position, const GeneratorSettings& settings,
                            const PlayerControls& controls, float* left, float* right, const int64_t* tickOffsets,
                            const int64_t* tickSteps, int tickCount) noexcept;

    /** The bars played in the current sequence entry. */
    int64_t barsIntoEntry() const noexcept { return currentBar - entryStartBar; }

    /** Hands over the samples started since the last call and clears the mask. */
    void takePlayedMask (uint64_t out[2]) noexcept;

private:
    /** What one step tick knows while its instruments are played. */
    struct Tick
    {
        int64_t offset = 0;       // frame in the segment
        int64_t absoluteStep = 0; // from the song start
        int step = 0;             // pattern step 0..31
        int nextStep = 0;         // the pattern step after it (within the loop)
        int loopFirst = 0;        // the loop the steps wrap in
        int loopEnd = 32;
        bool fill = false; // the step is played as part of a fill
        int fillStart = 24;
        double stepSeconds = 0.0; // this step's length
        double secondsPerBeat = 0.5;
    };

    struct MidiOut
    {
        MidiOutEvent* events = nullptr;
        int count = 0;
        int limit = 0;

        void add (int64_t offset, int note, int velocity) noexcept;
    };

    void releaseSounding (MidiOut& out) noexcept;
    void resolveManualFill (const PlayerControls& controls, GeneratorSettings& settings, Tick& tick) noexcept;
    void playPedal (const Tick& tick, const GeneratorSettings& settings, MidiOut& out) noexcept;
    void playSnare (const Tick& tick, const GeneratorSettings& settings, const PlayerControls& controls,
                    const Pattern& hatPattern, MidiOut& out) noexcept;
    void playHat (const Tick& tick, const GeneratorSettings& settings, const PlayerControls& controls,
                  const Pattern& hatPattern, MidiOut& out) noexcept;
    void sendHatMidi (const Tick& tick, const GeneratorSettings& settings, const PlayerControls& controls,
                      const StepEvent& event, const VoiceStart& start, MidiOut& out) noexcept;
    double followingStepsFrames (const Tick& tick, const GeneratorSettings& settings, bool snare) const noexcept;
    void markPlayed (int sample) noexcept;
};
