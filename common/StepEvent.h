#pragma once

#include <cstdint>

// The generator's decision for one step. A step that does not play keeps the
// defaults below, except `inFill` and (for a generated step) `levelClass`,
// which hold their decided values. Plain and fixed-size: the player copies
// these on the audio thread.

struct StepEvent
{
    bool hit = false;             // the step plays
    std::int32_t levelClass = 1;  // 0 ghost, 1 normal, 2 accent
    bool open = false;            // open hat instead of closed
    float decayMs = 45.0f;        // 5..1200 once decided
    std::int32_t sample = 0;      // index into the pick table, -1 when no sample qualifies
    float velocity = 1.0f;        // 0..1
    std::int32_t glitch = 0;      // 0 none, 1 stutter, 2 pitch, 3 reverse, 4 crush
    float glitchVariation = 0.0f; // the glitch's depth (gene 9 of the step)
    bool inFill = false;          // played inside a fill
    float pitchRandom = 0.5f;     // 0..1, drives pitch drift
    float toneRandom = 0.0f;      // 0..1, drives tone drift
    float panRandom = 0.5f;       // 0..1, drives pan spread and stereo glitches
    float level = -1.0f;          // clamped level of a drawn or offbeat-open hit, -1 for generated hits
    std::int32_t ratchets = 1;    // strokes of the hit
};
