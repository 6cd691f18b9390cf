#pragma once

// Cutting a loop into its hits: one slice per detected onset, from just
// before the hit to just before the next (at most 1.5 s), with short fades
// so that no slice clicks. Pure functions, message thread.

#include <vector>

namespace tw::core
{
struct LoopSlice
{
    int start = 0;     // first frame in the loop
    int length = 0;    // frames
    float peak = 0.0f; // largest absolute sample, to keep the loudest hits
};

/** The slices of a mono loop in time order. Slices shorter than 15 ms and
    those 50 dB or more below the loudest are dropped; when more than
    `mostSlices` remain only the loudest are kept (in time order). A negative
    `mostSlices` keeps all. */
std::vector<LoopSlice> cutSlices (const float* mono, int frameCount, double sampleRate, int mostSlices);

/** Fades one channel of a slice in place: a 0.5 ms linear fade-in from 0 and
    a 5 ms raised-cosine fade-out to 0, each shortened for very short slices. */
void fadeSlice (float* channel, int frameCount, double sampleRate) noexcept;
} // namespace tw::core
