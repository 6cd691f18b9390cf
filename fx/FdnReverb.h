#pragma once

#include "fx/EffectSettings.h"
#include "fx/GradualClear.h"

#include <vector>

/** The reverb block: predelay, an optional spring chirp, four diffusing
    allpasses per channel, an eight-line feedback delay network with per-line
    damping and slow modulation, low and high cuts on the wet signal, width,
    a ducker driven by the dry signal and an equal-power mix.

    The expensive set-up (line lengths, gains, allpass lengths) reruns only
    when type, size, decay or tone change; everything else follows per block. */
struct FdnReverb
{
    static constexpr int numLines = 8;
    static constexpr int numInputAllpasses = 4;
    static constexpr int numChirpSections = 12;

    struct Line
    {
        std::vector<float> buffer;
        int position = 0;
        int length = 2;
        float damping = 0.0f; // damping filter memory

        // Modulation oscillator: a unit vector rotated once per sample.
        double oscCos = 1.0, oscSin = 0.0;
        double rotCos = 1.0, rotSin = 0.0;
        double startPhase = 0.0;
    };

    struct Allpass
    {
        std::vector<float> buffer;
        int position = 0;
        int length = 1;
    };

    /** Sample rates that are not positive count as 44100. Allocates. */
    void prepare (double newSampleRate);

    /** Clears every line, filter and duck memory and puts the modulation
        oscillators back at their start phases. */
    void reset() noexcept;

    /** Number of buffers the network holds (lines, predelays, allpasses). */
    static constexpr int numBuffers = numLines + 2 + 2 * numInputAllpasses;

    /** The set-up of line lengths, gains, damping, allpass lengths and chirp;
        caches the settings. */
    void setParameters (const ReverbSettings& settings) noexcept;

    /** In place; `right` null or equal to `left` is mono (both network
        channels run from the left input; only the left output is written).
        A mix of 0 or below leaves the audio untouched and clears the network
        once: the filters at once, the long buffers over this and the following
        idle blocks (GradualClear), finished at once if the reverb comes back
        sooner, so it never resumes an old tail. */
    void process (float* left, float* right, int numSamples, const ReverbSettings& settings) noexcept;

    double sampleRate = 44100.0;
    Line lines[numLines];
    float feedbackGain[numLines]{};
    float dampingCoef[numLines]{};

    Allpass inputAllpasses[2][numInputAllpasses];

    float chirpCoef = 0.0f;
    float chirp[2][numChirpSections]{};

    std::vector<float> predelayLeft, predelayRight;
    int predelayPosition = 0;

    float lowCutMemory[2][2]{};
    float highCutMemory[2][2]{};

    float duckEnv = 0.0f;
    float duckGain = 1.0f;
    int modCounter = 0;

    ReverbSettings cached;
    bool cacheValid = false;
    bool active = false;

    tw::dsp::GradualClear clearing;

private:
    void resetOscillators() noexcept;
    /** Everything but the long buffers. */
    void resetState() noexcept;
    /** Pointers to the long buffers, in a fixed order; returns numBuffers. */
    int gatherBuffers (std::vector<float>** buffers) noexcept;
};
