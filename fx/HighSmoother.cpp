#include "fx/HighSmoother.h"

#include <algorithm>
#include <cmath>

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

    // Radix 2, stage by stage. Each butterfly does exactly the arithmetic of
    // the textbook form; contiguous twiddles and separate arrays only let the
    // compiler run several butterflies of a stage at once.
    const float* const sines = inverse ? stageSinInverse.data() : stageSinForward.data();
    for (int half = 1; half < fftSize; half *= 2)
        for (int start = 0; start < fftSize; start += 2 * half)
            butterflies (realPart + start, imagPart + start, realPart + start + half, imagPart + start + half,
                         stageCos.data() + (half - 1), sines + (half - 1), half);
}

void HighSmoother::processFrame (int channel, float amount) noexcept
{
    auto& ch = channels[channel];
    const float a = amount;

    for (int i = 0; i < fftSize; ++i)
    {
        re[(size_t)i] = ch.inputRing[(size_t)((inputPosition + i) % fftSize)] * window[(size_t)i];
        im[(size_t)i] = 0.0f;
    }
    fft (re.data(), im.data(), false);

    prefix[0] = 0.0f;
    for (int k = 0; k < numBins; ++k)
    {
        mag[(size_t)k] = std::sqrt (re[(size_t)k] * re[(size_t)k] + im[(size_t)k] * im[(size_t)k]);
        prefix[(size_t)k + 1] = prefix[(size_t)k] + mag[(size_t)k];
    }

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

    for (int k = 0; k < numBins; ++k)
    {
        re[(size_t)k] *= ch.binGains[(size_t)k];
        im[(size_t)k] *= ch.binGains[(size_t)k];
    }
    for (int k = 1; k < numBins - 1; ++k)
    {
        re[(size_t)(fftSize - k)] *= ch.binGains[(size_t)k];
        im[(size_t)(fftSize - k)] *= ch.binGains[(size_t)k];
    }
    fft (re.data(), im.data(), true);

    for (int i = 0; i < fftSize; ++i)
        ch.accumulator[(size_t)((outputPosition + i) % fftSize)] += re[(size_t)i] * window[(size_t)i] * overlapAddScale;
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
