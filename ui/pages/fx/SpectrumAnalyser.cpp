/*
 * Turns a stream of output samples into per-bin dB levels with a falling peak hold. push writes
 * into a fixed ring and update reads it back oldest first through the precomputed window, runs the
 * in-place fft, and folds each bin into levels, which levelAt reads and clearLevels resets. push
 * and update share ring and writePosition and take no lock.
 */
#include "ui/pages/fx/SpectrumAnalyser.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

SpectrumAnalyser::SpectrumAnalyser()
    : ring ((size_t)size, 0.0f),
      window ((size_t)size, 0.0f),
      real ((size_t)size, 0.0f),
      imaginary ((size_t)size, 0.0f),
      levels ((size_t)numBins, silentDb)
{
    // Hann, with the denominator size - 1; computed once, not every frame.
    const double twoPi = juce::MathConstants<double>::twoPi;
    // With the denominator size - 1 both ends are exactly zero: i = 0 and i = 4095 give 0.5 - 0.5
    // * cos (0 or 2π) = 0.
    for (int i = 0; i < size; ++i)
        window[(size_t)i] = (float)(0.5 - 0.5 * std::cos (twoPi * i / (size - 1)));
}

// Once more than 4096 samples come in, only the newest 4096 remain; a count of zero or less
// changes nothing.
void SpectrumAnalyser::push (const float* samples, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        ring[(size_t)writePosition] = samples[i];
        // Wraps 4095 back to 0, so writePosition always points at the oldest sample, the next one
        // to be overwritten.
        writePosition = (writePosition + 1) % size;
    }
}

void SpectrumAnalyser::clearLevels() noexcept { std::fill (levels.begin(), levels.end(), silentDb); }

// Out-of-range bins read the nearest edge: -5 reads bin 0, 5000 reads bin 2047.
float SpectrumAnalyser::levelAt (int bin) const noexcept { return levels[(size_t)juce::jlimit (0, numBins - 1, bin)]; }

void SpectrumAnalyser::update (float fallDb) noexcept
{
    // Oldest sample first: the ring from the write position on, then from its start.
    const int older = size - writePosition;
    for (int i = 0; i < older; ++i)
        real[(size_t)i] = window[(size_t)i] * ring[(size_t)(writePosition + i)];
    for (int i = older; i < size; ++i)
        real[(size_t)i] = window[(size_t)i] * ring[(size_t)(i - older)];
    // The last transform left values in imaginary, and the input is real.
    std::fill (imaginary.begin(), imaginary.end(), 0.0f);
    fft (real.data(), imaginary.data(), size);

    // Bin 0 is skipped and keeps its value; only the lower half is read, since a real input's
    // upper half mirrors it.
    for (int k = 1; k < numBins; ++k)
    {
        const float re = real[(size_t)k], im = imaginary[(size_t)k];
        // A full-scale sine's bin reaches about 4096 × 0.5 (Hann's mean) / 2 = 1024, hence the
        // divisor.
        const float magnitude = std::sqrt (re * re + im * im) / 1024.0f; // a full-scale sine reads about 0 dB
        // Keeps log10 (0) out; 1e-7 would read -140 dB, the same as floorDb.
        const float level = magnitude > 1.0e-7f ? 20.0f * std::log10 (magnitude) : floorDb;
        auto& held = levels[(size_t)k];
        // Held -30, new -50, fallDb 2: held becomes -32; new -20: held jumps to -20.
        held = level > held ? level : held - fallDb;
    }
}

void SpectrumAnalyser::fft (float* re, float* im, int n) noexcept
{
    // j is the bit-reverse of i, kept by adding 1 from the top bit with carry moving down: for n =
    // 8, i = 1, 2, 3 give j = 4, 2, 6.
    for (int i = 1, j = 0; i < n; ++i)
    {
        int bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i < j exchanges each pair once, not twice.
        if (i < j)
        {
            std::swap (re[i], re[j]);
            std::swap (im[i], im[j]);
        }
    }

    for (int length = 2; length <= n; length <<= 1)
    {
        // The negative angle makes it the forward transform; passes run for length 2, 4, ..., n.
        const double angle = -juce::MathConstants<double>::twoPi / length;
        const float stepRe = (float)std::cos (angle), stepIm = (float)std::sin (angle);
        const int half = length / 2;
        for (int start = 0; start < n; start += length)
        {
            // The twiddle advances by complex multiplication from 1, not a cos and sin per k.
            float wRe = 1.0f, wIm = 0.0f;
            for (int k = 0; k < half; ++k)
            {
                const int a = start + k, b = a + half;
                const float tRe = re[b] * wRe - im[b] * wIm;
                const float tIm = re[b] * wIm + im[b] * wRe;
                re[b] = re[a] - tRe;
                im[b] = im[a] - tIm;
                re[a] += tRe;
                im[a] += tIm;
                // The old wRe is still needed to compute wIm, so the new real part waits in
                // nextRe.
                const float nextRe = wRe * stepRe - wIm * stepIm;
                wIm = wRe * stepIm + wIm * stepRe;
                wRe = nextRe;
            }
        }
    }
}
