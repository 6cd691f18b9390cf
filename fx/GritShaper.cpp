#include "fx/GritShaper.h"

#include "fx/HalfbandLanes.h"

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
    prevAnti = antiDrive = 0.0f;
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

void GritShaper::shapeFour (const float* raw, float c, float* shaped, float* dryPath) noexcept
{
    for (int k = 0; k < 4; ++k)
    {
        const float s = raw[k];
        const float f = s + 0.1f * s * std::abs (s);
        const float delta = f - prevShaped;
        if (std::abs (delta) > 1e-4f)
        {
            const float anti = logCoshAntiderivative (c * f);
            if (antiDrive != c)
                prevAnti = logCoshAntiderivative (c * prevShaped);
            shaped[k] = (anti - prevAnti) / (c * c * delta);
            prevAnti = anti;
            antiDrive = c;
        }
        else
        {
            shaped[k] = std::tanh (c * (prevShaped + f) * 0.5f) / c;
            antiDrive = 0.0f;
        }
        // The ADAA output sits half a sample late; the dry path gets the same delay.
        dryPath[k] = (s + prevRaw) * 0.5f;
        prevShaped = f;
        prevRaw = s;
    }
}

float GritShaper::finish (float wet, float dryValue) noexcept
{
    dry = dryValue;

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

float GritShaper::processSample (float x, float drive) noexcept
{
    const float c = std::max (1.0f, drive);

    float raw[4], shaped[4], dryPath[4];
    up.upsample (x, raw);
    shapeFour (raw, c, shaped, dryPath);
    const float dryValue = downDry.downsample (dryPath);
    return finish (downWet.downsample (shaped), dryValue);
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
    const float c = std::max (1.0f, drive);
    const float mix = a < 0.5f ? 2.0f * a : 1.0f;

    const bool stereo = right != nullptr && right != left;
    const int numChannels = stereo ? 2 : 1;
    GritShaper* const shapers[2] = { &leftShaper, &rightShaper };
    float* const channels[2] = { left, right };

    // The same steps as processSample, taken a stretch at a time so that the
    // half-band filters of both channels (and the wet and dry paths) run side
    // by side in one register, each lane bit-identical to the scalar filter.
    HalfbandFilter* const ups[2] = { &leftShaper.up, &rightShaper.up };
    HalfbandFilter* const downs[4] = { &leftShaper.downWet, &leftShaper.downDry, &rightShaper.downWet,
                                       &rightShaper.downDry };
    tw::dsp::HalfbandLanes upLanes, downLanes;
    upLanes.load (ups, numChannels);
    downLanes.load (downs, 2 * numChannels);

    constexpr int stretch = 64;
    float raw[2][4 * stretch], shaped[2][4 * stretch]{}, dryPath[2][4 * stretch]{};
    float wet[2][stretch], dryOut[2][stretch];

    for (int start = 0; start < numSamples; start += stretch)
    {
        const int m = std::min (stretch, numSamples - start);

        for (int i = 0; i < m; ++i)
        {
            const tw::dsp::Float4 x = { left[start + i], stereo ? right[start + i] : 0.0f, 0.0f, 0.0f };
            tw::dsp::Float4 four[4];
            upLanes.upsample (x, four);
            for (int k = 0; k < 4; ++k)
            {
                raw[0][4 * i + k] = four[k][0];
                raw[1][4 * i + k] = four[k][1];
            }
        }

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < m; ++i)
                shapers[ch]->shapeFour (&raw[ch][4 * i], c, &shaped[ch][4 * i], &dryPath[ch][4 * i]);

        for (int i = 0; i < m; ++i)
        {
            tw::dsp::Float4 four[4];
            for (int k = 0; k < 4; ++k)
                four[k] = tw::dsp::Float4{ shaped[0][4 * i + k], dryPath[0][4 * i + k], shaped[1][4 * i + k],
                                           dryPath[1][4 * i + k] };
            const tw::dsp::Float4 result = downLanes.downsample (four);
            wet[0][i] = result[0];
            dryOut[0][i] = result[1];
            wet[1][i] = result[2];
            dryOut[1][i] = result[3];
        }

        for (int ch = 0; ch < numChannels; ++ch)
        {
            GritShaper& shaper = *shapers[ch];
            float* const samples = channels[ch] + start;
            for (int i = 0; i < m; ++i)
            {
                const float y = shaper.finish (wet[ch][i], dryOut[ch][i]);
                // Blend against the aligned dry sample, not the raw input, so the
                // mix does not comb-filter against the oversampling delay.
                samples[i] = shaper.dry + (y - shaper.dry) * mix;
            }
        }
    }

    upLanes.store (ups, numChannels);
    downLanes.store (downs, 2 * numChannels);
}
