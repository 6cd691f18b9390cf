#pragma once

#include "fx/Biquad.h"
#include "fx/EffectSettings.h"
#include "fx/HalfbandFilter.h"

/** The state of the equaliser, dynamics and clipper blocks, which share one
    settings record (EqSettings).

    The processor owns one for the audio; the EQ graph owns a second, fed with
    the same settings, and draws from its response queries, so the drawn curve
    is the response of exactly the filters that run on the audio. Filters are
    designed only when a band's settings change. */
struct EqDynamics
{
    EqDynamics() noexcept;

    /** Sample rates that are not positive count as 44100. The next block
        designs every filter. */
    void prepare (double newSampleRate) noexcept;

    /** Clears every filter state and the dynamics and clipper levels. */
    void reset() noexcept;

    /** The change-driven filter design. */
    void updateFilters (const EqSettings& settings) noexcept;

    // The four blocks, in place. `right` null or equal to `left` is mono:
    // each block then processes the left channel once.
    void processEq (float* left, float* right, int numSamples, const EqSettings& settings) noexcept;
    void processDynamics (float* left, float* right, int numSamples, const EqSettings& settings) noexcept;
    void processClipper (float* left, float* right, int numSamples, const EqSettings& settings) noexcept;

    /** EQ, dynamics, width and clipper in that order; the EQ graph calls it to
        bring its copy's filters up to date. */
    void processPreview (float* left, float* right, int numSamples, const EqSettings& settings) noexcept;

    /** Longest run clipRun takes. */
    static constexpr int maxClipRun = 256;

    /** The clipper's ADAA blend of tanh and hard clipping, with its -0.1 dB
        ceiling, over `count` (up to maxClipRun) consecutive samples of one
        channel, in place. `memory` is the previous driven input and
        `memoryLogCosh` its ln(cosh), carried from run to run so that every
        driven sample has its antiderivative evaluated once. */
    void clipRun (float* samples, int count, double& memory, double& memoryLogCosh) const noexcept;

    /** Response in dB of one band's filter (0 low cut .. 10 bell 7), whether
        or not it is active; other indices give 0. */
    double bandResponseDb (int band, double frequency) const noexcept;

    /** Sum of the active bands' responses; 0 while the equaliser is flat. */
    double responseDb (double frequency) const noexcept;

    /** Designs a low or high cut chain from its band's slope, frequency and q. */
    static void designCut (BiquadChain& chain, bool high, double sampleRate, const EqBand& band) noexcept;

    /** Back to the record defaults (not yet designed). */
    void initBands() noexcept;

    double sampleRate = 44100.0;

    // Equaliser.
    EqSettings applied;
    bool valid = false;
    bool eqActive = false;
    BiquadChain lowCutChain, highCutChain;
    Biquad lowShelf, mid, highShelf;
    Biquad bells[EqSettings::numBells];
    bool bandActive[EqSettings::numBands]{};

    // Dynamics.
    float env = 0.0f;
    int hold = 0;
    float gainDb = 0.0f;
    float releaseCoef = 0.999f;
    float smoothCoef = 0.99f;
    int holdSamples = 1;

    // Clipper.
    double clipMemory[2]{};             // plain mode, left and right
    double clipMemoryOversampled[2]{};  // oversampled mode, left and right
    double clipLogCosh[2]{};            // ln(cosh) of clipMemory
    double clipLogCoshOversampled[2]{}; // ln(cosh) of clipMemoryOversampled
    float driveGain = 1.0f;
    float curve = 0.3f;
    bool hqApplied = false;
    double dryPower = 0.0, wetPower = 0.0;
    float autoGain = 1.0f;
    double powerCoef = 0.0;
    float autoCoef = 0.999f;
    HalfbandFilter upFilters[2], downFilters[2];

private:
    Biquad* bandSection (int band) noexcept;
    void clearBandState (int band) noexcept;
    void clearAllFilterStates() noexcept;
    void resetClipperPath() noexcept;
};
