#include "samples/SampleVoice.h"

#include "samples/VoiceStart.h"
#include "samples/ResamplerSinc.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace tw::core
{
double decayCoefficient (double frames) noexcept
{
    return std::exp (std::log (0.001) / std::max (1.0, frames));
}
} // namespace tw::core

// Out of line on purpose, see keepFilterState.
#if defined(__GNUC__)
    #define VOICE_NOINLINE __attribute__ ((noinline))
#else
    #define VOICE_NOINLINE
#endif

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

/** Clamp to 0..1 that reads NaN as 0. */
float clamp01 (float v) noexcept
{
    return v > 0.0f ? std::min (v, 1.0f) : 0.0f;
}

/** The coefficient of a one-pole stage at `hz`, or 0 (off) outside (lowest, 0.45 fs). */
float onePoleCoefficient (float hz, float lowest, double fs) noexcept
{
    return (hz > lowest && hz < 0.45 * fs) ? (float) std::exp (-twoPi * hz / fs) : 0.0f;
}
} // namespace

void SampleVoice::resetState() noexcept
{
    // A fresh voice: every field at its initial value, the crusher cleared with
    // freshly loaded half-band coefficients. Fixed-size, so no allocation.
    *this = SampleVoice {};
}

void SampleVoice::setPan (float newPan) noexcept
{
    const float p = newPan > -1.0f ? std::min (newPan, 1.0f) : -1.0f;
    const double angle = ((double) p + 1.0) * 0.25 * 3.14159265358979323846;
    gainLeft = (float) (std::cos (angle) * 1.4142135);
    gainRight = (float) (std::sin (angle) * 1.4142135);
}

void SampleVoice::startFade (int frames) noexcept
{
    fadeLeft = std::max (1, frames);
    fadeStep = fadeGain / (float) fadeLeft;
}

void SampleVoice::start (const VoiceStart& request, const SampleView& view, int index, double fs) noexcept
{
    resetState();

    active = true;
    sampleIndex = index;
    noChoke = request.isPedal;
    levelLane = request.lane == 1 ? 1 : 0;

    lowCutCoeff = onePoleCoefficient (request.lowCutHz, 20.0f, fs);
    highCutCoeff = onePoleCoefficient (request.highCutHz, 0.0f, fs);
    toneCoeff = (request.toneHz > 0.0f && request.toneHz < 0.45 * fs)
                    ? (float) (1.0 - std::exp (-twoPi * request.toneHz / fs))
                    : 0.0f;

    // Pitch; a pitch-follow render already holds its semitones, so take them off.
    step = view.rate / fs * (double) (request.pitchRatio > 0.01f ? request.pitchRatio : 0.01f);
    if (view.renderedSemis != 0.0f)
        step *= std::pow (2.0, -(double) view.renderedSemis / 12.0);

    level = request.gain * request.event.velocity;
    runningGain = level;
    glitch = request.event.glitch;

    {
        int first = request.startFrame >= 0 ? request.startFrame : (view.onset >= 0 ? view.onset : 0);
        startFrame = std::min (first, view.length - 2);
        position = startFrame;
    }

    double decayFrames = request.noDecay ? 1.0e9 : (double) request.event.decayMs * 0.001 * fs;
    const double glitchFrames = std::trunc (fs * request.glitchLength);

    attackLength = attackLeft = std::max (1, (int) std::ceil (0.0003 * fs));

    if (request.ratchetCount > 1 && request.ratchetSpacing >= 8.0
        && glitch != glitchStutter && glitch != glitchReverse)
    {
        ratchetsLeft = request.ratchetCount - 1;
        ratchetInterval = ratchetCountdown = request.ratchetSpacing;
    }

    decayFactor = (float) tw::core::decayCoefficient (decayFrames);

    if (glitch != glitchReverse)
    {
        const float a = request.attack;

        if (a < 0.0f)
        {
            const int n = (int) std::ceil ((double) std::min (-a, 1.0f) * 0.01 * fs);
            if (n > attackLength)
            {
                attackLength = attackLeft = n;
                smoothAttack = true;
            }
        }
        else if (a > 0.0f)
        {
            transient = 3.0f * std::min (a, 1.0f);
            transientEnv = 1.0f;
            transientFall = (float) std::exp (-1.0 / std::max (1.0, 0.002 * fs));
        }
    }

    pan = request.pan;
    panSwing = clamp01 (request.panSwing);
    setPan (pan);

    const float variation = request.event.glitchVariation;

    switch (glitch)
    {
        case glitchStutter:
        {
            stutterLeft = (int) glitchFrames;
            stutterPeriod = stutterCountdown = fs / std::max (request.stutterRateHz, 1.0);

            if (request.rateFromNote && stutterPeriod < 0.015 * fs)
            {
                // Too fast to hear as repeats: a buzz that falls 40 dB over the glitch.
                stutterBuzz = true;
                decayFactor = (float) std::exp (std::log (0.01) / std::max (1.0, glitchFrames));
            }
            else
            {
                decayFrames = std::min (0.9 * stutterPeriod, decayFrames);
                decayFactor = (float) tw::core::decayCoefficient (decayFrames);
                stutterGain = 0.82f;

                if (request.gateLength > 0.0 && ! request.noDecay)
                    decayFrames = std::min (0.9 * stutterPeriod, request.gateLength);
            }
            break;
        }

        case glitchPitch:
        {
            const double v = variation;
            const double third = 3.0 * v - std::floor (3.0 * v);
            const double semis = (v < 0.33 ? -1.0 : 1.0) * (third * 9.0 + 3.0);
            step *= std::pow (2.0, semis / 12.0);
            break;
        }

        case glitchReverse:
        {
            reverse = true;
            runningGain = level * 0.01f;
            const double span = std::min (std::max (glitchFrames, 8.0) * step,
                                          (double) (view.length - startFrame - 2));
            position = startFrame + span;
            const double w = std::trunc (span / step);
            reverseGrowth = w >= 1.0 ? (float) std::exp (std::log (100.0) / w) : 1.0f;
            decayFactor = 1.0f;
            reverseFadeAt = std::max (0, (int) w - (int) std::ceil (0.001 * fs));
            break;
        }

        case glitchCrush:
            crusher.prepare (fs, 5.0);
            crushDrive = 9.0f * variation + 3.0f;
            break;

        default:
            break;
    }

    if (! reverse && ! stutterBuzz && ! request.noDecay)
    {
        if (request.gateLength > 0.0)
        {
            if (glitch != glitchStutter)
                decayFrames = request.gateLength;

            decayShape = shapeGate;
            shapeLength = std::max (decayFrames, 2.0);
            gateRelease = std::max (1.0, std::min (0.002 * fs, shapeLength / 2.0));
            decayFactor = 1.0f;
        }
        else if (request.decayCurve > 0.0001f)
        {
            shapeLength = std::max (decayFrames, 1.0);
            const double c = std::min (request.decayCurve, 1.0f);
            const double k = c > 0.5 ? std::log (1000.0) * 2.0 * (c - 0.5) : 0.0;

            if (c < 0.5 || k < 0.001)
            {
                decayShape = shapeLinearBlend;
                shapeBlend = c < 0.5 ? (float) (2.0 * c) : 1.0f;
            }
            else
            {
                decayShape = shapeCurve;
                curveState = curveStart = std::exp (-k);
                curveGrowth = std::exp (k / shapeLength);
                curveNorm = 1.0 / (1.0 - std::exp (-k));
            }
        }
    }

    if (! reverse && ! stutterBuzz && ! request.envelope.isFlat())
    {
        envelopeOn = true;
        envelope = request.envelope;
        envelopeCursor = 0;
        envelopeSpan = std::max (1.0, (double) (view.length - 1 - startFrame));
    }

    // Pitched up: read a pre-filtered mip level with the band-limited sinc.
    sincRow = -1;
    if (step > 1.000000001)
    {
        int mipLevel = std::min (6, (int) std::floor (std::log2 (step)));
        while (mipLevel > 0 && (view.mip[mipLevel - 1] == nullptr || view.mipLength[mipLevel - 1] <= 0))
            --mipLevel;

        mipFactor = std::ldexp (1.0, mipLevel);
        mipData = mipLevel > 0 ? view.mip[mipLevel - 1] : view.data;
        mipFrames = mipLevel > 0 ? view.mipLength[mipLevel - 1] : view.length;
        sincRow = tw::core::sincTableForRatio (step / mipFactor);
    }
}

float SampleVoice::readSample (const SampleView& view) const noexcept
{
    return readAt (view, position, sincRow >= 0 ? tw::core::publishedSincRow (sincRow) : nullptr);
}

inline float SampleVoice::readAt (const SampleView& view, double at, const tw::core::SincRowTaps* sincTaps) const noexcept
{
    const auto i = (long long) at; // truncation, as the linear path expects

    if (i < 0 || i + 1 >= view.length || view.data == nullptr)
        return 0.0f;

    if (sincRow >= 0)
        return sincTaps != nullptr ? tw::core::sincInterpolateRow (mipData, mipFrames, at / mipFactor, *sincTaps) : 0.0f;

    const float* d = view.data;
    return d[i] + (float) (at - (double) i) * (d[i + 1] - d[i]);
}

void SampleVoice::readRun (const SampleView& view, int count, const tw::core::SincRowTaps* sincTaps,
                           float* out) const noexcept
{
    // The same additions as render makes to the position, frame by frame, so
    // every read lands on exactly the position render would read at
    // (subtracting the step is adding its negation, bit for bit).
    const double delta = reverse ? -step : step;
    double at = position;
    int k = 0;

    if (sincTaps != nullptr && sincRow >= 0 && view.data != nullptr)
    {
        // Sinc reads four at a time (see sincInterpolateRow4), where all four
        // frames lie inside the sample as readAt requires.
        for (; k + 4 <= count; k += 4)
        {
            double frame[4], mipPosition[4];
            bool inside = true;
            for (int j = 0; j < 4; ++j)
            {
                frame[j] = at;
                const auto i = (long long) at;
                inside = inside && i >= 0 && i + 1 < view.length;
                mipPosition[j] = at / mipFactor;
                at += delta;
            }

            if (inside)
                tw::core::sincInterpolateRow4 (mipData, mipFrames, mipPosition, *sincTaps, out + k);
            else
                for (int j = 0; j < 4; ++j)
                    out[k + j] = readAt (view, frame[j], sincTaps);
        }
    }

    for (; k < count; ++k)
    {
        out[k] = readAt (view, at, sincTaps);
        at += delta;
    }
}

void SampleVoice::restartHit() noexcept
{
    position = startFrame;
    attackLeft = attackLength;
    runningGain = level;
    if (transient != 0.0f)
        transientEnv = 1.0f;
    curveState = curveStart;
    shapeClock = 0.0;
}

VOICE_NOINLINE void SampleVoice::keepFilterState (float tone, float high0, float high1, float low0, float low1) noexcept
{
    toneState = tone;
    highCutState[0] = high0;
    highCutState[1] = high1;
    lowCutState[0] = low0;
    lowCutState[1] = low1;
}

void SampleVoice::render (const SampleView& view, float* left, float* right, int frames,
                          float laneStart, float laneStep, bool laneFlat, double fs) noexcept
{
    const double endFade = 0.005 * fs;
    const double lastFrame = (double) view.length - 1.0;
    // Further than this from the last frame the end fade cannot apply yet, so
    // such frames skip its division. The margin lies far above the rounding of
    // the product and far below one frame: every frame that reaches the fade
    // still takes the exact division.
    const double fadeZone = endFade * step * (1.0 + 1.0e-9);

    // One look-up per block: the table does not change while voices sound.
    const tw::core::SincRowTaps* sincTaps = sincRow >= 0 ? tw::core::publishedSincRow (sincRow) : nullptr;
    const bool stereo = right != nullptr && right != left;

    // The block goes in chunks, each in three passes over small buffers on the
    // stack: the samples read ahead, the frames (gains and filters), then the
    // mix into the pair. Written frame by frame into the pair, every output
    // write could alias the voice's own float members and forced them through
    // memory; the buffers on the stack cannot.
    float samples[chunkFrames], gains[chunkFrames], panLeft[chunkFrames], panRight[chunkFrames];

    // The filters' memory in locals, so that their feedback stays in registers.
    const float toneC = toneCoeff, highC = highCutCoeff, lowC = lowCutCoeff;
    float tone = toneState;
    float high0 = highCutState[0], high1 = highCutState[1];
    float low0 = lowCutState[0], low1 = lowCutState[1];

    for (int chunkStart = 0; chunkStart < frames && active; chunkStart += chunkFrames)
    {
        const int count = std::min (chunkFrames, frames - chunkStart);

        // Without a repeat to come the position only moves by the step, so the
        // chunk's reads can be made up front, where they overlap one another.
        const bool readAhead = ratchetsLeft <= 0 && ! (glitch == glitchStutter && stutterLeft > 0);
        if (readAhead)
            readRun (view, count, sincTaps, samples);

        // The frames of the chunk. Most voices need neither repeats, glitch
        // effects, an envelope nor reverse reading: for those the same loop is
        // compiled a second time with all of these left out, a shorter loop
        // without calls.
        auto frameLoop = [&] (auto plainTag) noexcept
        {
            constexpr bool plain = decltype (plainTag)::value;
            int made = 0; // frames of this chunk that sound
            while (made < count && active)
            {
                if (! plain && ratchetsLeft > 0)
                {
                    if (ratchetCountdown <= 1.0e-9)
                    {
                        --ratchetsLeft;
                        level *= 0.85f;
                        restartHit();
                        ratchetCountdown += ratchetInterval;
                    }
                    ratchetCountdown -= 1.0;
                }

                if (! plain && glitch == glitchStutter && stutterLeft > 0)
                {
                    if (stutterCountdown <= 1.0e-9)
                    {
                        stutterCountdown += stutterPeriod;
                        ++stutterCount;

                        if (stutterBuzz)
                        {
                            position = startFrame;
                        }
                        else
                        {
                            if (panSwing > 0.0f)
                                setPan ((stutterCount & 1) != 0 ? -panSwing : panSwing);

                            level *= stutterGain;
                            restartHit();
                        }
                    }
                    stutterCountdown -= 1.0;
                    --stutterLeft;
                }

                float x = plain || readAhead ? samples[made] : readAt (view, position, sincTaps);
                if (! plain && glitch == glitchCrush)
                    x = crusher.processSample (x, crushDrive);

                float g = decayGain();

                if (attackLeft > 0)
                {
                    const float u = 1.0f - (float) attackLeft / (float) attackLength;
                    g *= smoothAttack ? u * u * (3.0f - 2.0f * u) : u;
                    --attackLeft;
                }

                if (transient != 0.0f)
                {
                    g *= 1.0f + transient * transientEnv;
                    transientEnv *= transientFall;
                }

                if (fadeLeft > 0)
                {
                    fadeGain -= fadeStep;
                    --fadeLeft;

                    if (fadeLeft == 0 || fadeGain <= 0.0f)
                    {
                        active = false;
                        break;
                    }
                }
                g *= fadeGain;

                if (! plain && envelopeOn)
                    g *= envelope.valueAt ((float) ((position - startFrame) / envelopeSpan), envelopeCursor);

                if (! plain && reverse)
                {
                    if (reverseFadeAt >= 0 && framesPlayed >= reverseFadeAt && fadeLeft == 0)
                        startFade ((int) std::ceil (0.001 * fs));
                }
                else if (lastFrame - position < fadeZone)
                {
                    // The last 5 ms before the sample's end fade out, so a cut-off tail never clicks.
                    const double framesLeft = (lastFrame - position) / step;
                    if (framesLeft < endFade)
                        g *= framesLeft > 0.0 ? (float) (framesLeft / endFade) : 0.0f;
                }

                if (toneC > 0.0f)
                {
                    tone += toneC * (x - tone);
                    x = tone;
                }

                if (highC > 0.0f)
                {
                    high0 = x + highC * (high0 - x);
                    high1 = high0 + highC * (high1 - high0);
                    x = high1;
                }

                if (lowC > 0.0f)
                {
                    low0 = x + lowC * (low0 - x);
                    const float h = x - low0;
                    low1 = h + lowC * (low1 - h);
                    x = h - low1;
                }

                samples[made] = x;
                gains[made] = g;
                panLeft[made] = gainLeft;
                panRight[made] = gainRight;
                ++made;
                ++framesPlayed;

                if (! plain && reverse)
                {
                    runningGain *= reverseGrowth;
                    position -= step;
                    if (position < startFrame)
                        active = false;
                    continue;
                }

                position += step;
                runningGain *= decayFactor;

                bool shapeFinished = false;
                if (decayShape != shapeOff)
                {
                    shapeClock += 1.0;
                    if (decayShape == shapeCurve)
                        curveState *= curveGrowth;

                    shapeFinished =
                        shapeClock >= shapeLength && (decayShape != shapeLinearBlend || shapeBlend >= 1.0f);
                }

                const bool repeatDue = ! plain && ((glitch == glitchStutter && stutterLeft > 0) || ratchetsLeft > 0);
                if (! repeatDue
                    && ((long long) position + 1 >= view.length || runningGain < level * 0.0001f || shapeFinished))
                    active = false;
            }
            return made;
        };

        const bool plain = readAhead && glitch != glitchCrush && ! envelopeOn && ! reverse;
        const int made = plain ? frameLoop (std::true_type {}) : frameLoop (std::false_type {});

        for (int k = 0; k < made; ++k)
        {
            const int i = chunkStart + k;
            float y = gains[k] * samples[k];
            if (! laneFlat)
                y *= laneStart + (float) i * laneStep;

            if (stereo)
            {
                left[i] += y * panLeft[k];
                right[i] += y * panRight[k];
            }
            else
            {
                left[i] += y * (panLeft[k] + panRight[k]) * 0.5f; // mono: the fold of both sides
            }
        }
    }

    keepFilterState (tone, high0, high1, low0, low1);
}
