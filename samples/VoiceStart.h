#pragma once

// One hit request for a voice bank. The player fills one per hat, pedal or
// snare hit and hands it to VoiceBank::trigger; the bank copies what it needs,
// so the record is plain and lives on the stack or in the player's fixed queue.

#include "common/StepEvent.h"
#include "samples/EnvelopeCurve.h"

#include <cstdint>

struct VoiceStart
{
    StepEvent event; // the step's decision; the voice reads hit, decayMs, sample, velocity, glitch, glitchVariation
    double glitchLength = 0.1;   // seconds that a stutter or reverse glitch fills
    double stutterRateHz = 32.0; // stutter repeat rate
    bool rateFromNote = false;   // the rate comes from a note: fast rates may buzz
    float pan = 0.0f;            // -1..1
    float panSwing = 0.0f;       // 0..1: stutter repeats alternate the pan between -x and +x
    int32_t startFrame = -1;     // start frame in the sample, -1 = the sample's onset
    float gain = 1.0f;           // linear
    float pitchRatio = 1.0f;     // playback rate
    float toneHz = 0.0f;         // one-pole low-pass cut-off, 0 = off
    bool isPedal = false;        // pedal hits choke everything and are spared by ordinary chokes
    float attack = 0.0f;         // -1..1: below 0 a soft fade-in, above 0 a transient boost
    float chokeAmount = 1.0f;    // 0..1: how fast this hit chokes sounding voices
    int32_t ratchetCount = 1;    // strokes of the hit
    double ratchetSpacing = 0.0; // frames between strokes
    int32_t lane = 0;            // level lane: 1 open hats, 0 everything else
    float lowCutHz = 0.0f;       // 0 = off
    float highCutHz = 0.0f;      // 0 = off
    bool noDecay = false;        // the sample rings out without the decay
    EnvelopeCurve envelope;      // the sample's level envelope (default: flat)
    float decayCurve = 0.0f;     // decay shape 0..1
    double gateLength = 0.0;     // frames, 0 = no gate
};
