/*
 * A tape-style stereo echo. prepare sizes two circular delay lines. process reads them at a
 * gliding, wow- and flutter-modulated fractional delay and feeds the reads back through a tone,
 * low-cut and optional saturation path. It then ducks, high-cuts, widens and mixes the reads with
 * the dry input. getTargetSeconds supplies the delay, either free milliseconds or a note length at
 * the host tempo. With the mix off the effect goes idle, resets its filters and clears its lines
 * across later blocks.
 */
#include "fx/EchoDelay.h"

#include "common/NoteLengths.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 2.0 * pi;

inline float onePole (float& memory, float x, float coef) noexcept
{
    // One-pole low pass: memory moves toward x by (1 - coef) per call, so a coef near 1 smooths
    // heavily and 0 passes x straight through.
    memory = (memory - x) * coef + x;
    return memory;
}
} // namespace

void EchoDelay::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    // 2.6 s covers the longest read: a 2 s target x 1.018 for full wow and flutter x 1.25 for full
    // spread is about 2.55 s. At 44100 Hz each line holds 114668 samples.
    const auto size = (size_t)std::ceil (2.6 * sampleRate) + 8;
    lineLeft.assign (size, 0.0f);
    lineRight.assign (size, 0.0f);
    reset();
}

void EchoDelay::reset() noexcept
{
    // Any gradual clear in progress is cancelled, since the lines are zeroed here at once.
    clearing.cancel();
    std::fill (lineLeft.begin(), lineLeft.end(), 0.0f);
    std::fill (lineRight.begin(), lineRight.end(), 0.0f);
    resetState();
}

void EchoDelay::resetState() noexcept
{
    // Leaves the lines alone, so process can clear them gradually instead of in one block. timeSet
    // false makes the next active block jump straight to its target.
    writePosition = 0;
    time = 0.0;
    timeSet = false;
    for (int c = 0; c < 2; ++c)
        toneMemory[c] = lowCutIn[c] = lowCutOut[c] = highCut1[c] = highCut2[c] = 0.0f;
    wowPhase = flutterPhase = 0.0;
    duckEnv = 0.0f;
    duckGain = 1.0f;
}

float EchoDelay::readFractional (const std::vector<float>& line, double delaySamples) const noexcept
{
    const auto size = (double)line.size();
    // Example: writePosition 10 and delay 2.5 give position 7.5, so the result is the mean of
    // line[7] and line[8]. A negative position wraps by adding the size.
    double position = (double)writePosition - delaySamples;
    while (position < 0.0)
        position += size;
    auto index = (size_t)position;
    const auto frac = (float)(position - (double)index);
    // Covers adding the size rounding position up to exactly the size.
    if (index >= line.size())
        index = 0;
    const size_t next = index + 1 < line.size() ? index + 1 : 0;
    return line[index] + (line[next] - line[index]) * frac;
}

double EchoDelay::getTargetSeconds (const DelaySettings& settings, double bpm) noexcept
{
    double seconds;
    if (settings.sync)
    {
        // Hosts that report no tempo (or a nonsense one) get 120 BPM.
        const double tempo = bpm > 20.0 ? bpm : 120.0;
        const int note = std::clamp (settings.note, 0, tw::core::numNoteLengths - 1);
        // Example: a length of 0.75 quarters at 120 BPM gives 0.375 s.
        seconds = tw::core::getNoteLengthQuarters (note) * 60.0 / tempo;
    }
    else
    {
        seconds = std::clamp ((double)settings.timeMs, 1.0, 2000.0) * 0.001;
    }
    // This also caps synced lengths: 4 quarters at 60 BPM would be 4 s and becomes 2 s, which
    // keeps reads inside the line.
    return std::clamp (seconds, 0.001, 2.0);
}

void EchoDelay::process (float* left, float* right, int numSamples, const DelaySettings& settings, double bpm) noexcept
{
    if (numSamples < 1)
        return; // an empty block is no reason to drop the echoes

    const float c = settings.mix;
    std::vector<float>* const lines[2] = { &lineLeft, &lineRight };
    // !(c > 0) also sends a NaN mix down the idle path, as do unprepared or mismatched lines.
    if (!(c > 0.0f) || left == nullptr || lineLeft.size() < 8 || lineRight.size() != lineLeft.size())
    {
        // The lines are cleared a slice per idle block (see GradualClear).
        if (active)
        {
            // Only the first idle block after sound resets the filters and starts the clear. Later
            // idle blocks just advance it by an amount tied to the block length.
            resetState();
            clearing.start();
            active = false;
        }
        clearing.advance (lines, 2, (size_t)numSamples * tw::dsp::GradualClear::floatsPerFrame);
        return;
    }
    // finish runs before any read or write of the lines in an active block.
    clearing.finish (lines, 2);
    active = true;

    const double rate = sampleRate;
    const double target = rate * getTargetSeconds (settings, bpm);
    if (!timeSet)
    {
        time = target; // no glide after a reset
        timeSet = true;
    }

    // Per-sample glide toward the target with a 60 ms time constant; at 44100 Hz each sample
    // covers about 0.038% of the remaining distance.
    const double glide = 1.0 - std::exp (-1.0 / (0.06 * rate));
    // Feedback may reach 1.1; the tanh in feedbackPath then bounds the loop.
    const float fb = std::clamp (settings.feedback, 0.0f, 1.1f);
    // Tone 0 gives 1500 Hz, 1 gives 20000 Hz and 0.5 about 5477 Hz, capped at 0.45 x rate.
    const double toneHz =
        std::min (1500.0 * std::pow (40.0 / 3.0, (double)std::clamp (settings.tone, 0.0f, 1.0f)), 0.45 * rate);
    const auto kt = (float)std::exp (-twoPi * toneHz / rate);
    const double lowCutHz = std::clamp ((double)settings.lowCut, 20.0, 1000.0);
    const auto kl = (float)std::exp (-twoPi * lowCutHz / rate);
    const double highCutHz = std::clamp ((double)settings.highCut, 1000.0, 20000.0);
    const auto kh = (float)std::exp (-twoPi * std::min (highCutHz, 0.45 * rate) / rate);
    // The high cut is skipped at its top setting. It shapes only the heard echo, never what is
    // written back into the lines.
    const bool useHighCut = settings.highCut < 19999.0f;
    const double flutterDepth = std::clamp ((double)settings.flutter, 0.0, 1.0) * 0.003;
    const double wowDepth = std::clamp ((double)settings.wow, 0.0, 1.0) * 0.015;
    const double wowStep = pi / rate;              // 0.5 Hz
    const double flutterStep = twoPi * 6.0 / rate; // 6 Hz
    const float W = std::clamp (settings.width, 0.0f, 2.0f);
    const bool useWidth = std::abs (W - 1.0f) > 1e-6f;
    const float s = std::clamp (settings.saturation, 0.0f, 1.0f);
    // Drive runs from 1 to 8. satGain divides it out, so small signals pass with gain 1 + 0.15 s,
    // about 1.15 at full saturation.
    const float drive = 1.0f + 7.0f * s;
    const float satGain = (1.0f + 0.15f * s) / drive;
    const float depth = std::clamp (settings.duckDepth, 0.0f, 1.0f);
    const float duckFloor = 1.0f - depth;
    const double releaseMs = std::clamp ((double)settings.duckRelease, 20.0, 1000.0);
    // Equal-power crossfade: a mix of 0.5 gives dry and wet gains of about 0.707 each, and a mix
    // of 1 or more is fully wet.
    const float mixAngle = std::min (c, 1.0f) * (float)pi * 0.5f;
    const float dryGain = std::cos (mixAngle);
    const float wetGain = std::sin (mixAngle);
    const auto duckAttack = (float)std::exp (-1.0 / (0.005 * rate));
    const auto duckRelease = (float)std::exp (-1.0 / (releaseMs * 0.001 * rate));
    const auto duckSmoothing = (float)std::exp (-1.0 / (0.01 * rate));
    // Spread lengthens the right delay by up to 25%.
    const double rightStretch = 1.0 + 0.25 * std::clamp ((double)settings.spread, 0.0, 1.0);
    const double maxDelay = (double)lineLeft.size() - 4.0;
    const int lineSize = (int)lineLeft.size();
    const bool stereo = right != nullptr && right != left;

    const auto feedbackPath = [&] (int ch, float x)
    {
        const float t = onePole (toneMemory[ch], x, kt);
        // One-pole high pass on the tone output: y = kl x (x - previous x + previous y).
        float y = kl * (t + lowCutOut[ch] - lowCutIn[ch]);
        lowCutIn[ch] = t;
        lowCutOut[ch] = y;
        if (s > 0.0f)
            y = std::tanh (y * drive) * satGain;
        else if (fb > 1.0f)
            y = std::tanh (y); // keeps the repeats bounded above unity feedback
        return y;
    };

    for (int n = 0; n < numSamples; ++n)
    {
        const float inL = left[n];
        const float inR = stereo ? right[n] : inL;

        // The slow wow runs on even while its depth is 0; the flutter holds still.
        double P = 1.0;
        if (wowDepth > 0.0)
            P = 1.0 + wowDepth * std::sin (wowPhase);
        wowPhase += wowStep;
        if (wowPhase >= twoPi)
            wowPhase -= twoPi;
        if (flutterDepth > 0.0)
        {
            P += flutterDepth * std::sin (flutterPhase);
            flutterPhase += flutterStep;
            if (flutterPhase >= twoPi)
                flutterPhase -= twoPi;
        }

        time += (target - time) * glide;
        // The lower clamp of one sample keeps the read off the slot written later in this
        // iteration; the upper clamp keeps it four samples short of the line length.
        const double d = std::clamp (time * P, 1.0, maxDelay);
        const double dRight = std::clamp (time * P * rightStretch, 1.0, maxDelay);
        float rawL = readFractional (lineLeft, d);
        float rawR = readFractional (lineRight, dRight);

        const float fL = feedbackPath (0, rawL);
        const float fR = feedbackPath (1, rawR);

        if (settings.pingPong)
        {
            // The left line feeds the right one, and the right returns to the
            // left, so the echoes alternate sides.
            lineLeft[(size_t)writePosition] = (inL + inR) * 0.5f + fb * fb * fR;
            lineRight[(size_t)writePosition] = rawL;
        }
        else
        {
            lineLeft[(size_t)writePosition] = inL + fb * fL;
            lineRight[(size_t)writePosition] = inR + fb * fR;
        }
        if (++writePosition >= lineSize)
            writePosition = 0;

        float duckTarget = 1.0f;
        if (settings.duck)
        {
            const float e = std::abs (inL) + std::abs (inR);
            // Envelope of the summed input levels: 5 ms attack when rising, the release setting
            // when falling.
            duckEnv = (duckEnv - e) * (duckEnv < e ? duckAttack : duckRelease) + e;
            // Example: depth 1 with an envelope of 0.1 gives 1 / (1 + 1) = 0.5. At depth 0.5 the
            // gain never drops below the floor of 0.5.
            duckTarget = std::max (duckFloor, 1.0f / (duckEnv * 10.0f * depth + 1.0f));
        }
        // Smoothed over 10 ms even while ducking is off, so turning it off glides the gain back to
        // 1.
        duckGain = (duckGain - duckTarget) * duckSmoothing + duckTarget;

        if (useHighCut)
        {
            rawL = onePole (highCut2[0], onePole (highCut1[0], rawL, kh), kh);
            rawR = onePole (highCut2[1], onePole (highCut1[1], rawR, kh), kh);
        }

        const float mid = (rawL + rawR) * 0.5f;
        float wetL = rawL, wetR = rawR;
        if (useWidth)
        {
            // Width 1 leaves the echo as read; 0 collapses it to mid and 2 doubles the side.
            const float side = (rawL - rawR) * 0.5f * W;
            wetL = mid + side;
            wetR = mid - side;
        }

        const float wet = duckGain * wetGain;
        if (stereo)
        {
            left[n] = wet * wetL + inL * dryGain;
            right[n] = wet * wetR + inR * dryGain;
        }
        else
        {
            // Mono output takes the mid of both echo reads.
            left[n] = wet * mid + inL * dryGain;
        }
    }
}
