#pragma once

// What the processor derives for one pool sample each time the sample map is
// rebuilt: the levelling, taming, tuning and start frame that actually play.

#include <cstdint>

struct SampleAnalysis
{
    float suggestDb = 0.0f;     // Autolevel suggestion: median pool loudness minus this source's loudness
    float trimDb = 0.0f;        // trim in use
    float gainDb = 0.0f;        // gain the sample plays with
    bool cantReach = false;     // the peak ceiling cut the wanted gain by more than 0.1 dB (never set
                                // on the built-in kit's own levelling: see the map builder)
    float tameDb = 0.0f;        // taming the processed audio was made with
    float note = -1.0f;         // detected MIDI note (fractional), -1 none
    float autoTuneSemis = 0.0f; // shift to the nearest note of the scale
    int32_t start = 0;          // start frame that plays
};
