#pragma once

#include <array>

/** Tames harsh hats before the effect blocks.

    Three stages, chosen by flag bits:
    - bit 0 (band): turns the band above about 5 kHz down while it dominates;
    - bit 1 (attack): softens sharp transients in that band;
    - bit 2 (resonance): flattens narrow resonant peaks between 2.5 and 16 kHz
      with 256-point FFT frames at a hop of 64, which delays the signal by
      exactly `resonanceLatency` samples. Toggling this bit resets everything,
      so no stale frame is ever played. */
struct HighSmoother
{
    static constexpr int bandBit = 1 << 0;
    static constexpr int attackBit = 1 << 1;
    static constexpr int resonanceBit = 1 << 2;

    static constexpr int fftSize = 256;
    static constexpr int numBins = fftSize / 2 + 1;
    static constexpr int hopSize = 64;
    static constexpr int resonanceLatency = fftSize;

    /** Sample rates that are not positive count as 48000. */
    void prepare (double newSampleRate) noexcept;

    void reset() noexcept;

    /** In place; `right` null or equal to `left` is mono. Amount 0..1. */
    void process (float* left, float* right, int numSamples, float amount, int flags) noexcept;

    /** One frame of the resonance stage for one channel. */
    void processFrame (int channel, float amount) noexcept;

    /** In-place 256-point radix-2 transform; forward uses e^(-i theta),
        inverse e^(+i theta); neither scales. */
    void fft (float* re, float* im, bool inverse) const noexcept;

    /** fft for input already stored in bit-reversed order (as the frame
        processing writes it, saving the separate reordering pass). */
    void fftOfBitReversed (float* re, float* im, bool inverse) const noexcept;

    /** Samples of delay the stage adds with these flags. */
    static int getLatency (int flags) noexcept { return (flags & resonanceBit) != 0 ? resonanceLatency : 0; }

    struct Channel
    {
        float lp1 = 0.0f, lp2 = 0.0f;
        float bandEnv = 0.0f, fullEnv = 0.0f;
        float fastEnv = 0.0f, slowEnv = 0.0f;
        float stageGain = 1.0f;
        std::array<float, fftSize> inputRing{};
        std::array<float, fftSize> accumulator{};
        std::array<float, numBins> binGains{};
    };

    double sampleRate = 48000.0;
    bool prepared = false;
    Channel channels[2];

    float split = 0.0f;
    float bandAttack = 0.0f, bandRelease = 0.0f;
    float gainFall = 0.0f, gainRise = 0.0f;
    float fastAttack = 0.0f, fastRelease = 0.0f;
    float slowAttack = 0.0f, slowRelease = 0.0f;

    std::array<float, fftSize> window{};
    std::array<float, fftSize> re{}, im{};
    std::array<float, fftSize> reversedRe{}, reversedIm{}; // the inverse transform's input and output
    std::array<float, numBins> mag{};
    std::array<float, numBins + 1> prefix{};
    std::array<float, fftSize / 2> cosTable{}, sinTable{};
    // The same twiddles laid out stage by stage (1 + 2 + ... + 128 entries,
    // stage of half-size h from index h - 1), so the butterfly loops read them
    // contiguously; the imaginary parts with the sign of each direction.
    std::array<float, fftSize - 1> stageCos{}, stageSinForward{}, stageSinInverse{};
    std::array<int, fftSize> bitReverse{};
    std::array<int, numBins> lo{}, hi{};
    float lowBin = 0.0f, highBin = 0.0f;

    int inputPosition = 0;
    int outputPosition = 0;
    int hopCounter = 0;
    bool resonanceWasOn = false;
    float lowestDb = 0.0f;
};
