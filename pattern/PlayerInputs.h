#pragma once

// What the audio callback hands to the pattern player for each rendered
// segment: the host's transport as the player sees it, and the controls that
// come from outside the block's settings (sequence, slot source, the queued
// recall and fill requests, the pump's beat mask).

#include <cstdint>

struct Sequence;

namespace tw::core
{
class SlotSource;
}

/** The transport of one block or segment. */
struct BlockPosition
{
    bool playing = false;
    double ppq = 0.0; // beat position (quarter notes) at the segment's first sample
    double bpm = 120.0;
    double sampleRate = 44100.0;
    int32_t numSamples = 0; // frames in the segment
    bool looping = false;
    double loopStart = 0.0; // quarter notes
    double loopEnd = 0.0;
};

/** Everything the player gets besides its settings. */
struct PlayerControls
{
    static constexpr uint32_t everyQuarterMask = 0x11111111u; // a pump beat on every quarter note

    const Sequence* sequence = nullptr;         // the audio thread's copy, null = no sequence
    tw::core::SlotSource* slotSource = nullptr; // null = slot switches fail quietly
    int32_t recallSlot = -1;                    // copy of the queued recall...
    int32_t recallBars = 1;
    int32_t recallCount = 0; // ...raised once per request
    int32_t fillCount = 0;   // raised once per fill request
    uint32_t fillSeed = 0;
    uint32_t pumpMask = everyQuarterMask;
};
