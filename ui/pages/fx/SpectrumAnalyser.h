#pragma once

#include <vector>

/** The EQ graph's spectrum: the newest 4096 output samples, Hann-windowed and
    transformed, shown per FFT bin in dB with a peak hold that falls at a
    given rate. Plain maths on the message thread, apart from the component so
    it can be measured and checked on its own. */
class SpectrumAnalyser
{
public:
    static constexpr int size = 4096;
    static constexpr int numBins = size / 2;
    static constexpr float silentDb = -120.0f;
    static constexpr float floorDb = -140.0f;

    SpectrumAnalyser();

    /** Appends samples to the ring, oldest first. */
    void push (const float* samples, int count) noexcept;
    /** One frame: window, transform, and each bin rises to its new level or
        falls by `fallDb` when the new level is lower. */
    void update (float fallDb) noexcept;
    /** Every bin back to -120 dB. */
    void clearLevels() noexcept;
    /** Held level of bin k in dB (k clamped to 0..2047; bin 0 is never updated). */
    float levelAt (int bin) const noexcept;

    /** In-place radix-2 transform of `n` (a power of two) complex values; no scaling. */
    static void fft (float* real, float* imaginary, int n) noexcept;

private:
    std::vector<float> ring, window, real, imaginary, levels;
    int writePosition = 0;
};
