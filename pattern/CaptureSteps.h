#pragma once

// What the generator reads of a captured groove: the four per-step lists of
// a two-bar loop and whether a loop is captured at all. It is the part of the
// capture that travels to the audio thread, so it holds no text and no heap.

struct CaptureSteps
{
    static constexpr int numSteps = 32;

    bool valid = false;
    float hit[numSteps] {};     // hit level per step, 0.03..0.97
    float accent[numSteps] {};  // accent weight per step, 0..1
    float ghost[numSteps] {};   // ghost weight per step, 0..1
    float open[numSteps] {};    // open-hat weight per step, 0..0.8
};
