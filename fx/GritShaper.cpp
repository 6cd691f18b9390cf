#include "fx/GritShaper.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;

// Transposed direct form II; m holds the section's two memories.
inline float highPassSection (const GritShaper& s, float u, float* m) noexcept
{
    const float y = s.b0 * u + m[0];
    m[0] = s.b1 * u - s.a1 * y + m[1];
    m[1] = s.b2 * u - s.a2 * y;
    return y;
}
} // namespace

void GritShaper::prepare (double sampleRate, double rmsTimeMs) noexcept
{
    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;

    const double w = twoPi * 200.0 / rate;
    const double cs = std::cos (w);
    const double alpha = std::sin (w) / 1.41421356;
    const double a0 = 1.0 + alpha;
    b0 = (float)((1.0 + cs) / 2.0 / a0);
    b1 = (float)(-(1.0 + cs) / a0);
    b2 = b0;
    a1 = (float)(-2.0 * cs / a0);
    a2 = (float)((1.0 - alpha) / a0);

    rmsCoef = (float)std::exp (-1.0 / (rmsTimeMs * 0.001 * rate));
    gainCoef = (float)std::exp (-1.0 / (0.002 * rate));
    reset();
}

void GritShaper::prepareBoth (GritShaper& leftShaper, GritShaper& rightShaper, double sampleRate) noexcept
{
    leftShaper.prepare (sampleRate, 30.0);
    rightShaper.prepare (sampleRate, 30.0);
}

void GritShaper::reset() noexcept
{
    dry = prevShaped = prevRaw = 0.0f;
    hp1[0] = hp1[1] = hp2[0] = hp2[1] = 0.0f;
    msDry = msOut = 0.0f;
    gain = 1.0f;
    up.reset();
    downWet.reset();
    downDry.reset();
}

float GritShaper::logCoshAntiderivative (float u) noexcept
{
    const float a = std::abs (u);
    return a + std::log (1.0f + std::exp (-2.0f * a)) - 0.6931472f;
}

float GritShaper::processSample (float x, float drive) noexcept
{
    const float c = std::max (1.0f, drive);

    float raw[4], shaped[4], dryPath[4];
    up.upsample (x, raw);

    for (int k = 0; k < 4; ++k)
    {
        const float s = raw[k];
        const float f = s + 0.1f * s * std::abs (s);
        const float delta = f - prevShaped;
        shaped[k] = std::abs (delta) > 1e-4f
                        ? (logCoshAntiderivative (c * f) - logCoshAntiderivative (c * prevShaped)) / (c * c * delta)
                        : std::tanh (c * (prevShaped + f) * 0.5f) / c;
        // The ADAA output sits half a sample late; the dry path gets the same delay.
        dryPath[k] = (s + prevRaw) * 0.5f;
        prevShaped = f;
        prevRaw = s;
    }

    dry = downDry.downsample (dryPath);
    const float wet = downWet.downsample (shaped);

    // Only the distortion above 200 Hz is added back, so the low end stays clean.
    const float diff = highPassSection (*this, highPassSection (*this, wet - dry, hp1), hp2);
    const float out = dry + diff;

    msDry = (msDry - dry * dry) * rmsCoef + dry * dry;
    msOut = (msOut - out * out) * rmsCoef + out * out;

    float target = 1.0f;
    if (msOut > 1e-12f)
        target = std::clamp (std::sqrt (msDry / msOut), 0.25f, 4.0f);

    gain = (gain - target) * gainCoef + target;
    return gain * out;
}

void GritShaper::processBlock (GritShaper& leftShaper, GritShaper& rightShaper, float* left, float* right,
                               int numSamples, float amount) noexcept
{
    // Written so that NaN takes the reset path as well.
    if (!(amount > 0.0f) || left == nullptr)
    {
        leftShaper.reset();
        rightShaper.reset();
        return;
    }

    const float a = std::min (amount, 1.0f);
    const float drive = 1.0f + 11.0f * a * a;
    const float mix = a < 0.5f ? 2.0f * a : 1.0f;

    const auto run = [drive, mix, numSamples] (GritShaper& shaper, float* channel)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float y = shaper.processSample (channel[i], drive);
            // Blend against the aligned dry sample, not the raw input, so the
            // mix does not comb-filter against the oversampling delay.
            channel[i] = shaper.dry + (y - shaper.dry) * mix;
        }
    };

    run (leftShaper, left);
    if (right != nullptr && right != left)
        run (rightShaper, right);
}
