#pragma once

// The synthesized snare that stands in when the pool holds no snare, so that
// snares the pattern chooses always sound. It is made at the output rate and
// remade whenever the rate changes; its view stays at the same address, so a
// snare bank pointed at it keeps working across rebuilds.

#include "samples/SampleView.h"

#include <vector>

namespace tw::core
{
struct FallbackSnare
{
    std::vector<float> audio;
    SampleView view;

    /** Re-synthesizes the hit at `sampleRate` (48000 when not positive) and
        points the view at it. Allocates: call only while the audio callback is
        held off (in prepareToPlay). */
    void build (double sampleRate);
};

/** Fills `audio` with the fallback snare at the rate: trunc(0.35 x rate) frames. */
void synthFallbackSnare (std::vector<float>& audio, double sampleRate);
} // namespace tw::core
