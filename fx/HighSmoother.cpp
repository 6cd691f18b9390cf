#include "fx/HighSmoother.h"

#include "fx/SimdTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
constexpr double twoPi = 6.283185307179586;

// Overlap-add scale: the FFT size times the sum of squared Hann windows at a
// hop of a quarter frame (1.5), so the analysis and synthesis windows together
// with the unscaled inverse transform give unity gain.
constexpr float overlapAddScale = 1.0f / 384.0f;

inline float follow (float env, float input, float coef) noexcept
{
    return (env - input) * coef + input;
}

// One stage's butterflies over a group: a and b are the group's two halves.
inline void butterflies (float* __restrict ra, float* __restrict ia, float* __restrict rb, float* __restrict ib,
                         const float* __restrict wrs, const float* __restrict wis, int half) noexcept
{
    for (int j = 0; j < half; ++j)
    {
        const float wr = wrs[j];
        const float wi = wis[j];
        const float tr = rb[j] * wr - ib[j] * wi;
        const float ti = rb[j] * wi + ib[j] * wr;
        rb[j] = ra[j] - tr;
        ib[j] = ia[j] - ti;
        ra[j] += tr;
        ia[j] += ti;
    }
}

// Four IEEE square roots at once; the library call per value also checks for
// negative input to set errno, which keeps the compiler from vectorising it.
inline tw::dsp::Float4 squareRoot4 (tw::dsp::Float4 x) noexcept
{
#if defined(__SSE__)
    return (tw::dsp::Float4)_mm_sqrt_ps ((__m128)x);
#else
    return tw::dsp::Float4{ std::sqrt (x[0]), std::sqrt (x[1]), std::sqrt (x[2]), std::sqrt (x[3]) };
#endif
}

// The stages of half-size 1 and 2, whose groups are too short for the loop
// above to run several butterflies at once: here eight values at a time are
// rearranged so that four butterflies (the same arithmetic) share registers.
inline void firstTwoStages (float* re, float* im, const float* stageCos, const float* sines) noexcept
{
    using tw::dsp::Float4;
    const auto butterfly = [] (Float4& ra, Float4& ia, Float4& rb, Float4& ib, Float4 wr, Float4 wi)
    {
        const Float4 tr = rb * wr - ib * wi;
        const Float4 ti = rb * wi + ib * wr;
        rb = ra - tr;
        ib = ia - ti;
        ra += tr;
        ia += ti;
    };

    // Half-size 1 (twiddles at index 0): pairs (0,1), (2,3), ...
    const Float4 wr1 = { stageCos[0], stageCos[0], stageCos[0], stageCos[0] };
    const Float4 wi1 = { sines[0], sines[0], sines[0], sines[0] };
    for (int base = 0; base < HighSmoother::fftSize; base += 8)
    {
        float* r = re + base;
        float* i = im + base;
        Float4 ra = { r[0], r[2], r[4], r[6] }, rb = { r[1], r[3], r[5], r[7] };
        Float4 ia = { i[0], i[2], i[4], i[6] }, ib = { i[1], i[3], i[5], i[7] };
        butterfly (ra, ia, rb, ib, wr1, wi1);
        for (int k = 0; k < 4; ++k)
        {
            r[2 * k] = ra[k];
            r[2 * k + 1] = rb[k];
            i[2 * k] = ia[k];
            i[2 * k + 1] = ib[k];
        }
    }

    // Half-size 2 (twiddles at indices 1 and 2): (0,2), (1,3), (4,6), (5,7), ...
    const Float4 wr2 = { stageCos[1], stageCos[2], stageCos[1], stageCos[2] };
    const Float4 wi2 = { sines[1], sines[2], sines[1], sines[2] };
    for (int base = 0; base < HighSmoother::fftSize; base += 8)
    {
        float* r = re + base;
        float* i = im + base;
        Float4 ra = { r[0], r[1], r[4], r[5] }, rb = { r[2], r[3], r[6], r[7] };
        Float4 ia = { i[0], i[1], i[4], i[5] }, ib = { i[2], i[3], i[6], i[7] };
        butterfly (ra, ia, rb, ib, wr2, wi2);
        for (int k = 0; k < 2; ++k)
        {
            r[k] = ra[k];
            r[k + 2] = rb[k];
            r[k + 4] = ra[k + 2];
            r[k + 6] = rb[k + 2];
            i[k] = ia[k];
            i[k + 2] = ib[k];
            i[k + 4] = ia[k + 2];
            i[k + 6] = ib[k + 2];
        }
    }
}

inline float coefficientFor (double seconds, double rate) noexcept
{
    return (float)std::exp (-1.0 / (seconds * rate));
}
} // namespace

void HighSmoother::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
    const double rate = sampleRate;

    split = (float)std::exp (-twoPi * 5000.0 / rate);
    bandAttack = coefficientFor (0.0005, rate);
    bandRelease = coefficientFor (0.04, rate);
    gainFall = coefficientFor (0.0003, rate);
    gainRise = coefficientFor (0.03, rate);
    fastAttack = coefficientFor (0.0002, rate);
    fastRelease = coefficientFor (0.008, rate);
    slowAttack = coefficientFor (0.006, rate);
    slowRelease = coefficientFor (0.06, rate);

    for (int j = 0; j < fftSize; ++j)
        window[(size_t)j] = (float)(0.5 - 0.5 * std::cos (twoPi * j / fftSize));
    for (int j = 0; j < fftSize / 2; ++j)
    {
        cosTable[(size_t)j] = (float)std::cos (twoPi * j / fftSize);
        sinTable[(size_t)j] = (float)std::sin (twoPi * j / fftSize);
    }
    for (int half = 1; half < fftSize; half *= 2)
    {
        const int step = fftSize / (2 * half);
        for (int j = 0; j < half; ++j)
        {
            const auto index = (size_t)(half - 1 + j);
            stageCos[index] = cosTable[(size_t)(j * step)];
            stageSinForward[index] = -1.0f * sinTable[(size_t)(j * step)];
            stageSinInverse[index] = 1.0f * sinTable[(size_t)(j * step)];
        }
    }
    for (int j = 0; j < fftSize; ++j)
    {
        int reversed = 0;
        for (int bit = 0; bit < 8; ++bit)
            if ((j & (1 << bit)) != 0)
                reversed |= 1 << (7 - bit);
        bitReverse[(size_t)j] = reversed;
    }
    for (int k = 0; k < numBins; ++k)
    {
        // Each bin's local mean spans about +-12 % of its frequency, at least two bins.
        const int u = std::max ((int)std::lround (0.12 * k), 2);
        lo[(size_t)k] = std::max (k - u, 1);
        hi[(size_t)k] = std::min (k + u, numBins - 1);
    }
    const double binWidth = rate / fftSize;
    lowBin = (float)(2500.0 / binWidth);
    highBin = (float)(std::min (0.45 * rate, 16000.0) / binWidth);

    prepared = true;
    reset();
}

void HighSmoother::reset() noexcept
{
    for (auto& ch : channels)
    {
        ch.lp1 = ch.lp2 = 0.0f;
        ch.bandEnv = ch.fullEnv = 0.0f;
        ch.fastEnv = ch.slowEnv = 0.0f;
        ch.stageGain = 1.0f;
        ch.inputRing.fill (0.0f);
        ch.accumulator.fill (0.0f);
        ch.binGains.fill (1.0f);
    }
    inputPosition = outputPosition = hopCounter = 0;
    lowestDb = 0.0f;
}

void HighSmoother::fft (float* realPart, float* imagPart, bool inverse) const noexcept
{
    for (int i = 0; i < fftSize; ++i)
    {
        const int j = bitReverse[(size_t)i];
        if (j > i)
        {
            std::swap (realPart[i], realPart[j]);
            std::swap (imagPart[i], imagPart[j]);
        }
    }
    fftOfBitReversed (realPart, imagPart, inverse);
}

void HighSmoother::fftOfBitReversed (float* realPart, float* imagPart, bool inverse) const noexcept
{
    // Radix 2, stage by stage. Each butterfly does exactly the arithmetic of
    // the textbook form; contiguous twiddles and separate arrays only let the
    // compiler run several butterflies of a stage at once.
    const float* const sines = inverse ? stageSinInverse.data() : stageSinForward.data();
    firstTwoStages (realPart, imagPart, stageCos.data(), sines);
    for (int half = 4; half < fftSize; half *= 2)
        for (int start = 0; start < fftSize; start += 2 * half)
            butterflies (realPart + start, imagPart + start, realPart + start + half, imagPart + start + half,
                         stageCos.data() + (half - 1), sines + (half - 1), half);
}

void HighSmoother::processFrame (int channel, float amount) noexcept
{
    auto& ch = channels[channel];
    const float a = amount;

    // The ring read from its oldest sample on, as two straight runs, and
    // stored in bit-reversed order, so the transform needs no reordering pass.
    const int firstRun = fftSize - inputPosition;
    for (int i = 0; i < firstRun; ++i)
        re[(size_t)bitReverse[(size_t)i]] = ch.inputRing[(size_t)(inputPosition + i)] * window[(size_t)i];
    for (int i = firstRun; i < fftSize; ++i)
        re[(size_t)bitReverse[(size_t)i]] = ch.inputRing[(size_t)(i - firstRun)] * window[(size_t)i];
    im.fill (0.0f);
    fftOfBitReversed (re.data(), im.data(), false);

    // Magnitudes four at a time (the square root is exact either way), then
    // their running sums.
    int k4 = 0;
    for (; k4 + 4 <= numBins; k4 += 4)
    {
        tw::dsp::Float4 r, i;
        std::memcpy (&r, re.data() + k4, sizeof r);
        std::memcpy (&i, im.data() + k4, sizeof i);
        const tw::dsp::Float4 m = squareRoot4 (r * r + i * i);
        std::memcpy (mag.data() + k4, &m, sizeof m);
    }
    for (; k4 < numBins; ++k4)
        mag[(size_t)k4] = std::sqrt (re[(size_t)k4] * re[(size_t)k4] + im[(size_t)k4] * im[(size_t)k4]);
    prefix[0] = 0.0f;
    for (int k = 0; k < numBins; ++k)
        prefix[(size_t)k + 1] = prefix[(size_t)k] + mag[(size_t)k];

    const float threshold = 2.2f - a;
    const float exponent = 0.5f * a + 0.5f;
    const float floorGain = (float)std::pow (10.0, -12.0 * a / 20.0);
    const float fadeStart = 0.8f * lowBin;
    float lowestGain = 1.0f;

    for (int k = 0; k < numBins; ++k)
    {
        float gain = 1.0f;
        const auto bin = (float)k;
        if (a > 0.0f && bin >= fadeStart && bin <= highBin)
        {
            const int l = lo[(size_t)k], h = hi[(size_t)k];
            const float mean = (prefix[(size_t)h + 1] - prefix[(size_t)l]) / (float)(h - l + 1) + 1e-9f;
            const float peakRatio = mag[(size_t)k] / mean;
            float v = 1.0f;
            if (peakRatio > threshold && mag[(size_t)k] > 1e-5f)
                v = std::max (std::pow (threshold / peakRatio, exponent), floorGain);
            // Fade the stage in over the 20 % below the band so it has no hard edge.
            const float fade = bin >= lowBin ? 1.0f : (bin - fadeStart) / (0.2f * lowBin);
            gain = 1.0f - (1.0f - v) * fade;
        }

        // Cuts act at once; recoveries move 30 % of the way per frame.
        const float old = ch.binGains[(size_t)k];
        if (gain > old)
            gain = old + (gain - old) * 0.3f;
        ch.binGains[(size_t)k] = gain;
        lowestGain = std::min (lowestGain, gain);
    }
    // The logarithm is monotonic: the lowest gain gives the lowest level, with
    // one logarithm per frame instead of one per bin.
    lowestDb = std::min (lowestDb, 20.0f * std::log10 (std::max (lowestGain, 1e-4f)));

    // The gains on both halves of the spectrum (bin k and its mirror
    // fftSize - k), written in bit-reversed order for the inverse transform.
    for (int k = 0; k < fftSize; ++k)
    {
        const float g = ch.binGains[(size_t)(k < numBins ? k : fftSize - k)];
        const auto to = (size_t)bitReverse[(size_t)k];
        reversedRe[to] = re[(size_t)k] * g;
        reversedIm[to] = im[(size_t)k] * g;
    }
    fftOfBitReversed (reversedRe.data(), reversedIm.data(), true);

    const int outputRun = fftSize - outputPosition;
    for (int i = 0; i < outputRun; ++i)
        ch.accumulator[(size_t)(outputPosition + i)] += reversedRe[(size_t)i] * window[(size_t)i] * overlapAddScale;
    for (int i = outputRun; i < fftSize; ++i)
        ch.accumulator[(size_t)(i - outputRun)] += reversedRe[(size_t)i] * window[(size_t)i] * overlapAddScale;
}

void HighSmoother::process (float* left, float* right, int numSamples, float amount, int flags) noexcept
{
    if (left == nullptr || !prepared)
        return;

    const float a = amount > 0.0f ? std::min (amount, 1.0f) : 0.0f; // NaN counts as 0
    const bool band = (flags & bandBit) != 0;
    const bool attack = (flags & attackBit) != 0;
    const bool resonance = (flags & resonanceBit) != 0;

    if (resonance != resonanceWasOn)
    {
        reset();
        resonanceWasOn = resonance;
    }

    lowestDb = 0.0f;
    float lowest = 1.0f;

    const float bandFloor = (float)std::pow (10.0, -12.0 * a / 20.0);
    const float attackFloor = (float)std::pow (10.0, -15.0 * a / 20.0);
    const float bandExp = 1.0f + 2.0f * a;
    const float bandThreshold = 0.55f - 0.3f * a;

    const bool stereo = right != nullptr && right != left;
    const int numChannels = stereo ? 2 : 1;
    float* const buffers[2] = { left, right };

    for (int n = 0; n < numSamples; ++n)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            auto& ch = channels[c];
            float x = buffers[c][n];

            if (band || attack)
            {
                ch.lp1 = (ch.lp1 - x) * split + x;
                ch.lp2 = (ch.lp2 - ch.lp1) * split + ch.lp1;
                const float low = ch.lp2;
                const float high = x - low;
                const float t = std::abs (high);
                float g = 1.0f;

                if (band)
                {
                    const float full = std::abs (x);
                    ch.bandEnv = follow (ch.bandEnv, t, t > ch.bandEnv ? bandAttack : bandRelease);
                    ch.fullEnv = follow (ch.fullEnv, full, full > ch.fullEnv ? bandAttack : bandRelease);
                    float target = 1.0f;
                    if (a > 0.0f)
                    {
                        const float ratio = ch.bandEnv / (ch.fullEnv + 1e-9f);
                        if (ratio > bandThreshold && ch.bandEnv > 1e-4f)
                            target = std::max (std::pow (bandThreshold / ratio, bandExp), bandFloor);
                    }
                    ch.stageGain = follow (ch.stageGain, target, target < ch.stageGain ? gainFall : gainRise);
                    g = ch.stageGain;
                }

                if (attack)
                {
                    ch.fastEnv = follow (ch.fastEnv, t, t > ch.fastEnv ? fastAttack : fastRelease);
                    ch.slowEnv = follow (ch.slowEnv, t, t > ch.slowEnv ? slowAttack : slowRelease);
                    if (a > 0.0f)
                    {
                        const float ratio = ch.fastEnv / (ch.slowEnv + 1e-9f);
                        if (ratio > 1.0f && ch.fastEnv > 1e-4f)
                            g *= std::max (std::pow (1.0f / ratio, 0.8f * a), attackFloor);
                    }
                }

                if (a > 0.0f)
                {
                    lowest = std::min (lowest, g);
                    x = g * high + low;
                }
            }

            if (resonance)
            {
                const float old = ch.inputRing[(size_t)inputPosition];
                float& acc = ch.accumulator[(size_t)outputPosition];
                const float delayed = acc;
                acc = 0.0f;
                ch.inputRing[(size_t)inputPosition] = x;
                // At amount 0 the frames are skipped in effect: the plain delay keeps the latency constant.
                x = a > 0.0f ? delayed : old;
            }

            buffers[c][n] = x;
        }

        if (resonance)
        {
            inputPosition = (inputPosition + 1) % fftSize;
            outputPosition = (outputPosition + 1) % fftSize;
            if (++hopCounter >= hopSize)
            {
                hopCounter = 0;
                for (int c = 0; c < numChannels; ++c)
                    processFrame (c, a);
            }
        }
    }

    lowestDb = std::min (lowestDb, 20.0f * std::log10 (std::max (lowest, 1e-4f)));
}
