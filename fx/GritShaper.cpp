#include "fx/GritShaper.h"

#include "fx/HalfbandLanes.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
constexpr double twoPi = 6.283185307179586;

using tw::dsp::Float4;

// The base-rate tail of one shaper (T float), or of the chain's two shapers
// side by side in lanes (T Float4): one formula serves both, and each lane
// gives exactly what the scalar form gives.
template <typename T> struct Tail
{
    T b0, b1, b2, a1, a2;
    T hp1a, hp1b, hp2a, hp2b; // the two high-pass sections' memories
    T msDry, msOut, gain, rmsCoef, gainCoef;
};

inline float gainTarget (float msDry, float msOut) noexcept
{
    return msOut > 1e-12f ? std::clamp (std::sqrt (msDry / msOut), 0.25f, 4.0f) : 1.0f;
}

inline Float4 gainTarget (Float4 msDry, Float4 msOut) noexcept
{
    // Square roots four at a time (exact either way); the lanes that fail the
    // level test get 1, whatever their quotient was.
#if defined(__SSE__)
    const Float4 root = (Float4)_mm_sqrt_ps ((__m128)(msDry / msOut));
#else
    const Float4 q = msDry / msOut;
    const Float4 root = { std::sqrt (q[0]), std::sqrt (q[1]), std::sqrt (q[2]), std::sqrt (q[3]) };
#endif
    const Float4 low = { 0.25f, 0.25f, 0.25f, 0.25f }, high = { 4.0f, 4.0f, 4.0f, 4.0f };
    const Float4 one = { 1.0f, 1.0f, 1.0f, 1.0f };
    // std::clamp, NaN passing through.
    const Float4 clamped = tw::dsp::select (root < low, low, tw::dsp::select (high < root, high, root));
    return tw::dsp::select (msOut > 1e-12f, clamped, one);
}

// Only the distortion above 200 Hz is added back (two transposed direct form
// II high-pass sections), so the low end stays clean; then the RMS auto gain.
template <typename T> inline T tailStep (Tail<T>& s, T wet, T dry) noexcept
{
    const T u = wet - dry;
    const T y1 = s.b0 * u + s.hp1a;
    s.hp1a = s.b1 * u - s.a1 * y1 + s.hp1b;
    s.hp1b = s.b2 * u - s.a2 * y1;
    const T y2 = s.b0 * y1 + s.hp2a;
    s.hp2a = s.b1 * y1 - s.a1 * y2 + s.hp2b;
    s.hp2b = s.b2 * y1 - s.a2 * y2;
    const T out = dry + y2;

    s.msDry = (s.msDry - dry * dry) * s.rmsCoef + dry * dry;
    s.msOut = (s.msOut - out * out) * s.rmsCoef + out * out;
    const T target = gainTarget (s.msDry, s.msOut);
    s.gain = (s.gain - target) * s.gainCoef + target;
    return s.gain * out;
}

// The members of `count` shapers in lanes 0..count-1 (or the one shaper for
// T float) into a Tail, and back.
template <typename T> inline void set (T& value, int lane, float v) noexcept
{
    if constexpr (std::is_same_v<T, float>)
    {
        (void)lane;
        value = v;
    }
    else
        value[lane] = v;
}

template <typename T> inline float get (const T& value, int lane) noexcept
{
    if constexpr (std::is_same_v<T, float>)
    {
        (void)lane;
        return value;
    }
    else
        return value[lane];
}

template <typename T> Tail<T> loadTail (GritShaper* const* shapers, int count) noexcept
{
    Tail<T> t{};
    for (int lane = 0; lane < count; ++lane)
    {
        const GritShaper& s = *shapers[lane];
        set (t.b0, lane, s.b0);
        set (t.b1, lane, s.b1);
        set (t.b2, lane, s.b2);
        set (t.a1, lane, s.a1);
        set (t.a2, lane, s.a2);
        set (t.hp1a, lane, s.hp1[0]);
        set (t.hp1b, lane, s.hp1[1]);
        set (t.hp2a, lane, s.hp2[0]);
        set (t.hp2b, lane, s.hp2[1]);
        set (t.msDry, lane, s.msDry);
        set (t.msOut, lane, s.msOut);
        set (t.gain, lane, s.gain);
        set (t.rmsCoef, lane, s.rmsCoef);
        set (t.gainCoef, lane, s.gainCoef);
    }
    return t;
}

template <typename T> void storeTail (const Tail<T>& t, GritShaper* const* shapers, int count) noexcept
{
    for (int lane = 0; lane < count; ++lane)
    {
        GritShaper& s = *shapers[lane];
        s.hp1[0] = get (t.hp1a, lane);
        s.hp1[1] = get (t.hp1b, lane);
        s.hp2[0] = get (t.hp2a, lane);
        s.hp2[1] = get (t.hp2b, lane);
        s.msDry = get (t.msDry, lane);
        s.msOut = get (t.msOut, lane);
        s.gain = get (t.gain, lane);
    }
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

template <std::size_t MaxRun>
void GritShaper::shapeRun (const float* raw, int count, float c, float* shaped, float* dryPath) noexcept
{
    // In passes, so the antiderivatives are evaluated in a loop of their own and
    // the divisions after them do not each wait on the preceding calls: the
    // shaped values, the steps between them, the antiderivatives where an ADAA
    // step will use them, then the output. The arithmetic per sample is the
    // one-at-a-time form's.
    float f[MaxRun], anti[MaxRun];
    bool step[MaxRun]; // ADAA (step above 1e-4) rather than the midpoint tanh
    const int n = std::min (count, (int)MaxRun);
    for (int j = 0; j < n; ++j)
    {
        const float s = raw[j];
        f[j] = s + 0.1f * s * std::abs (s);
    }
    for (int j = 0; j < n; ++j)
        step[j] = std::abs (f[j] - (j > 0 ? f[j - 1] : prevShaped)) > 1e-4f;
    for (int j = 0; j < n; ++j)
        if (step[j] || (j + 1 < n && step[j + 1]))
            anti[j] = logCoshAntiderivative (c * f[j]);
    if (n > 0 && step[0] && antiDrive != c)
        prevAnti = logCoshAntiderivative (c * prevShaped);

    for (int j = 0; j < n; ++j)
    {
        const float previous = j > 0 ? f[j - 1] : prevShaped;
        if (step[j])
            shaped[j] = (anti[j] - (j > 0 ? anti[j - 1] : prevAnti)) / (c * c * (f[j] - previous));
        else
            shaped[j] = std::tanh (c * (previous + f[j]) * 0.5f) / c;
        // The ADAA output sits half a sample late; the dry path gets the same delay.
        dryPath[j] = (raw[j] + (j > 0 ? raw[j - 1] : prevRaw)) * 0.5f;
    }

    if (n > 0)
    {
        const bool known = step[n - 1];
        prevAnti = known ? anti[n - 1] : prevAnti;
        antiDrive = known ? c : 0.0f;
        prevShaped = f[n - 1];
        prevRaw = raw[n - 1];
    }
}

float GritShaper::finish (float wet, float dryValue) noexcept
{
    dry = dryValue;
    GritShaper* const self[1] = { this };
    auto tail = loadTail<float> (self, 1);
    const float y = tailStep (tail, wet, dryValue);
    storeTail (tail, self, 1);
    return y;
}

float GritShaper::processSample (float x, float drive) noexcept
{
    const float c = std::max (1.0f, drive);

    float raw[4], shaped[4], dryPath[4];
    up.upsample (x, raw);
    shapeRun<4> (raw, 4, c, shaped, dryPath);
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

    // The same steps as processSample, taken a stretch at a time so that the
    // half-band filters of both channels (and the wet and dry paths) run side
    // by side in one register, each lane bit-identical to the scalar filter.
    HalfbandFilter* const ups[2] = { &leftShaper.up, &rightShaper.up };
    HalfbandFilter* const downs[4] = { &leftShaper.downWet, &leftShaper.downDry, &rightShaper.downWet,
                                       &rightShaper.downDry };
    tw::dsp::HalfbandLanes upLanes, downLanes;
    upLanes.load (ups, numChannels);
    downLanes.load (downs, 2 * numChannels);
    auto tail = loadTail<Float4> (shapers, numChannels);

    constexpr int stretch = 64;
    float raw[2][4 * stretch], shaped[2][4 * stretch]{}, dryPath[2][4 * stretch]{};
    float wet[2][stretch], dryOut[2][stretch];

    for (int start = 0; start < numSamples; start += stretch)
    {
        const int m = std::min (stretch, numSamples - start);

        for (int i = 0; i < m; ++i)
        {
            const Float4 x = { left[start + i], stereo ? right[start + i] : 0.0f, 0.0f, 0.0f };
            tw::dsp::Float4 four[4];
            upLanes.upsample (x, four);
            for (int k = 0; k < 4; ++k)
            {
                raw[0][4 * i + k] = four[k][0];
                raw[1][4 * i + k] = four[k][1];
            }
        }

        for (int ch = 0; ch < numChannels; ++ch)
            shapers[ch]->shapeRun<4 * stretch> (raw[ch], 4 * m, c, shaped[ch], dryPath[ch]);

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

        for (int i = 0; i < m; ++i)
        {
            const Float4 dryPair = { dryOut[0][i], dryOut[1][i], 0.0f, 0.0f };
            const Float4 y = tailStep (tail, Float4{ wet[0][i], wet[1][i], 0.0f, 0.0f }, dryPair);
            // Blend against the aligned dry sample, not the raw input, so the
            // mix does not comb-filter against the oversampling delay.
            const Float4 blended = dryPair + (y - dryPair) * mix;
            left[start + i] = blended[0];
            if (stereo)
                right[start + i] = blended[1];
        }
        for (int ch = 0; ch < numChannels; ++ch)
            shapers[ch]->dry = dryOut[ch][m - 1];
    }

    upLanes.store (ups, numChannels);
    downLanes.store (downs, 2 * numChannels);
    storeTail (tail, shapers, numChannels);
}
