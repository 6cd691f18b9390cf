#pragma once

#include "fx/EffectSettings.h"
#include "fx/GradualClear.h"

#include <vector>

/** Stereo tape-style echo: tempo-synced or free time with a glide on time
    changes, feedback up to 1.1 held bounded by tanh, tone, low cut and
    optional saturation inside the feedback path, wow and flutter on the read
    position, a high cut on the output, width, ping-pong, a ducker and an
    equal-power mix. */
struct EchoDelay
{
    /** Sample rates that are not positive count as 44100. Allocates. */
    void prepare (double newSampleRate);

    /** Clears both lines and every memory; the next block jumps straight to its time. */
    void reset() noexcept;

    /** The line read at (write position - delay) with linear interpolation. */
    float readFractional (const std::vector<float>& line, double delaySamples) const noexcept;

    /** In place; `right` null or equal to `left` is mono. A mix of 0 or below
        leaves the audio untouched and clears the lines once when it stops, so
        a switched-off delay never rings out or resumes an old tail: the
        memories at once, the lines over this and the following idle blocks
        (GradualClear), finished at once if the delay comes back sooner. */
    void process (float* left, float* right, int numSamples, const DelaySettings& settings, double bpm) noexcept;

    /** The target delay time in seconds for these settings and tempo. */
    static double getTargetSeconds (const DelaySettings& settings, double bpm) noexcept;

    double sampleRate = 44100.0;
    std::vector<float> lineLeft, lineRight;
    int writePosition = 0;

    double time = 0.0; // smoothed delay in samples
    bool timeSet = false;

    // Per channel: feedback tone low-pass, low cut (previous input and
    // output), and the output high cut's two one-poles.
    float toneMemory[2]{};
    float lowCutIn[2]{}, lowCutOut[2]{};
    float highCut1[2]{}, highCut2[2]{};

    double wowPhase = 0.0, flutterPhase = 0.0;
    float duckEnv = 0.0f, duckGain = 1.0f;
    bool active = false;
    tw::dsp::GradualClear clearing;

private:
    /** Everything but the lines. */
    void resetState() noexcept;
};
