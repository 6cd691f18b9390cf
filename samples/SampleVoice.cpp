#include "samples/SampleVoice.h"

#include "pattern/VoiceStart.h"
#include "samples/ResamplerSinc.h"

#include <algorithm>
#include <cmath>

namespace tw::core
{
double decayCoefficient (double frames) noexcept
{
    return std::exp (std::log (0.001) / std::max (1.0, frames));
}
} // namespace tw::core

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
    const auto i = (long long) position; // truncation, as the linear path expects

    if (i < 0 || i + 1 >= view.length || view.data == nullptr)
        return 0.0f;

    if (sincRow >= 0)
        return tw::core::sincInterpolate (mipData, mipFrames, position / mipFactor, sincRow);

    const float* d = view.data;
    return d[i] + (float) (position - (double) i) * (d[i + 1] - d[i]);
}

float SampleVoice::decayGain() const noexcept
{
    const double k = shapeClock, length = shapeLength;

    switch (decayShape)
    {
        case shapeLinearBlend:
            if (k >= length)
                return (1.0f - shapeBlend) * runningGain;
            return (float) (1.0 - k / length) * shapeBlend * level + (1.0f - shapeBlend) * runningGain;

        case shapeCurve:
            if (k >= length)
                return 0.0f;
            return (float) std::clamp ((1.0 - curveState) * curveNorm, 0.0, 1.0) * level;

        case shapeGate:
            if (k >= length)
                return 0.0f;
            return length - k >= gateRelease ? level : (float) ((length - k) / gateRelease) * level;

        default:
            return runningGain;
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

void SampleVoice::render (const SampleView& view, float* left, float* right, int frames,
                          float laneStart, float laneStep, bool laneFlat, double fs) noexcept
{
    const double endFade = 0.005 * fs;

    for (int i = 0; i < frames && active; ++i)
    {
        if (ratchetsLeft > 0)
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

        if (glitch == glitchStutter && stutterLeft > 0)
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

        float x = readSample (view);
        if (glitch == glitchCrush)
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

        if (envelopeOn)
            g *= envelope.valueAt ((float) ((position - startFrame) / envelopeSpan), envelopeCursor);

        if (reverse)
        {
            if (reverseFadeAt >= 0 && framesPlayed >= reverseFadeAt && fadeLeft == 0)
                startFade ((int) std::ceil (0.001 * fs));
        }
        else
        {
            // The last 5 ms before the sample's end fade out, so a cut-off tail never clicks.
            const double framesLeft = ((double) view.length - 1.0 - position) / step;
            if (framesLeft < endFade)
                g *= framesLeft > 0.0 ? (float) (framesLeft / endFade) : 0.0f;
        }

        if (toneCoeff > 0.0f)
        {
            toneState += toneCoeff * (x - toneState);
            x = toneState;
        }

        if (highCutCoeff > 0.0f)
        {
            const float c = highCutCoeff;
            highCutState[0] = x + c * (highCutState[0] - x);
            highCutState[1] = highCutState[0] + c * (highCutState[1] - highCutState[0]);
            x = highCutState[1];
        }

        if (lowCutCoeff > 0.0f)
        {
            const float c = lowCutCoeff;
            lowCutState[0] = x + c * (lowCutState[0] - x);
            const float h = x - lowCutState[0];
            lowCutState[1] = h + c * (lowCutState[1] - h);
            x = h - lowCutState[1];
        }

        float y = g * x;
        if (! laneFlat)
            y *= laneStart + (float) i * laneStep;

        if (right != nullptr && right != left)
        {
            left[i] += y * gainLeft;
            right[i] += y * gainRight;
        }
        else
        {
            left[i] += y * (gainLeft + gainRight) * 0.5f; // mono: the fold of both sides
        }
        ++framesPlayed;

        if (reverse)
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

            shapeFinished = shapeClock >= shapeLength && (decayShape != shapeLinearBlend || shapeBlend >= 1.0f);
        }

        const bool repeatDue = (glitch == glitchStutter && stutterLeft > 0) || ratchetsLeft > 0;
        if (! repeatDue
            && ((long long) position + 1 >= view.length || runningGain < level * 0.0001f || shapeFinished))
            active = false;
    }
}
