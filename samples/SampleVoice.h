#pragma once

// One sounding hit: reads a pool sample at a pitch, shapes it with a decay, an
// envelope, fades, filters and glitches, and adds it into a stereo pair. All
// state is fixed-size; a voice is reset by each trigger and runs on the audio
// thread only.

#include "fx/GritShaper.h"
#include "samples/EnvelopeCurve.h"
#include "samples/ResamplerSinc.h"
#include "samples/SampleView.h"

#include <algorithm>

struct VoiceStart;

namespace tw::core
{
/** The per-frame factor that falls 60 dB over `frames` frames (at least 1). */
double decayCoefficient (double frames) noexcept;
} // namespace tw::core

struct SampleVoice
{
    enum DecayShape : int
    {
        shapeOff = 0,
        shapeLinearBlend = 1,
        shapeCurve = 2,
        shapeGate = 3
    };

    enum Glitch : int
    {
        glitchNone = 0,
        glitchStutter = 1,
        glitchPitch = 2,
        glitchReverse = 3,
        glitchCrush = 4
    };

    bool active = false;
    int sampleIndex = 0;

    int sincRow = -1; // -1 = linear reading of the sample itself
    const float* mipData = nullptr;
    int mipFrames = 0;
    double mipFactor = 1.0;

    double position = 0.0; // frames of the sample itself
    double step = 1.0;
    bool reverse = false;

    bool envelopeOn = false;
    EnvelopeCurve envelope;
    int envelopeCursor = 0;
    double envelopeSpan = 1.0;

    float level = 0.0f;
    float runningGain = 0.0f;
    float decayFactor = 1.0f;

    int decayShape = shapeOff;
    float shapeBlend = 0.0f;
    double shapeLength = 1.0;
    double shapeClock = 0.0;
    double curveState = 0.0, curveStart = 0.0, curveGrowth = 1.0, curveNorm = 1.0;
    double gateRelease = 1.0;

    int attackLeft = 0;
    int attackLength = 1;

    float reverseGrowth = 1.0f;

    int fadeLeft = 0;
    float fadeStep = 0.0f;
    float fadeGain = 1.0f;

    int reverseFadeAt = -1;
    int framesPlayed = 0;

    int glitch = glitchNone;
    double stutterPeriod = 0.0, stutterCountdown = 0.0;
    int stutterLeft = 0;
    int stutterCount = 0;
    bool stutterBuzz = false;
    float stutterGain = 1.0f;

    int ratchetsLeft = 0;
    double ratchetInterval = 0.0, ratchetCountdown = 0.0;

    GritShaper crusher;
    float crushDrive = 0.0f;

    int levelLane = 0;

    float lowCutCoeff = 0.0f, highCutCoeff = 0.0f;
    float lowCutState[2] {}, highCutState[2] {};

    float pan = 0.0f;
    float panSwing = 0.0f;
    float gainLeft = 1.0f, gainRight = 1.0f;

    int startFrame = 0;

    float toneCoeff = 0.0f;
    float toneState = 0.0f;

    bool noChoke = false;

    float transient = 0.0f;
    float transientEnv = 0.0f;
    float transientFall = 0.0f;

    bool smoothAttack = false;

    /** Back to the initial values of a trigger, silent. The crusher's filter
        state is cleared too; its coefficients stay as loaded. */
    void resetState() noexcept;

    /** Starts the hit of `request` on `view` (index `index` of the bank's list)
        at the output rate. The view must hold at least two frames. */
    void start (const VoiceStart& request, const SampleView& view, int index, double sampleRate) noexcept;

    /** Equal-power pan: both sides 1 at the centre, 1.4142135 on a hard side. */
    void setPan (float newPan) noexcept;

    /** The interpolated sample value at the read position; 0 outside the sample. */
    float readSample (const SampleView& view) const noexcept;

    /** The gain of the decay shape at the present frame. Inline: render asks
        for it on every frame. */
    float decayGain() const noexcept;

    /** Starts a linear fade from the present fade gain to silence over `frames`. */
    void startFade (int frames) noexcept;

    /** Adds `frames` frames of this voice into the pair and advances it; the
        lane scales the voice from `laneStart` by `laneStep` per frame unless
        `laneFlat`. `right` null or equal to `left` is mono: the voice adds
        the mean of its two sides. Stops the voice at its end. */
    void render (const SampleView& view, float* left, float* right, int frames,
                 float laneStart, float laneStep, bool laneFlat, double sampleRate) noexcept;

private:
    /** What a ratchet and a stutter repeat share: back to the start frame with
        the attack, the transient, the decay shape and the envelope restarting. */
    void restartHit() noexcept;

    /** Longest run of frames render handles in one go (buffers on the stack). */
    static constexpr int chunkFrames = 32;

    /** readSample at position `at`, through the sinc row already looked up
        (null when the table is missing). */
    float readAt (const SampleView& view, double at, const tw::core::SincRowTaps* sincTaps) const noexcept;

    /** readAt for `count` (at most chunkFrames) frames from the present
        position on, moving by the step in the playing direction, into `out`. */
    void readRun (const SampleView& view, int count, const tw::core::SincRowTaps* sincTaps,
                  float* out) const noexcept;

    /** Stores the filters' memory, kept in locals while render runs. Not
        inlined: inlined, the compiler packs the adjacent stores into one
        vector store and then carries the filter values as a vector through
        the frame loop, with shuffles on every frame that cost more than the
        filters themselves. */
    void keepFilterState (float tone, float high0, float high1, float low0, float low1) noexcept;
};

inline float SampleVoice::decayGain() const noexcept
{
    const double k = shapeClock, length = shapeLength;

    switch (decayShape)
    {
        case shapeLinearBlend:
            if (k >= length)
                return (1.0f - shapeBlend) * runningGain;
            return (float) (1.0 - k / length) * shapeBlend * level + (1.0f - shapeBlend) * runningGain;

        case shapeCurve:
            if (k >= length)
                return 0.0f;
            return (float) std::clamp ((1.0 - curveState) * curveNorm, 0.0, 1.0) * level;

        case shapeGate:
            if (k >= length)
                return 0.0f;
            return length - k >= gateRelease ? level : (float) ((length - k) / gateRelease) * level;

        default:
            return runningGain;
    }
}
