#include "pattern/StepClock.h"

namespace
{
// A sixty-fourth note: playhead moves at least this far from where the last
// block ended are jumps, smaller ones are host jitter to be bridged.
constexpr double jumpThresholdBeats = 0.0625;

// Keeps rounding from pushing a step that lies exactly on a frame to the next one.
constexpr double offsetGuard = 1e-7;

// A transport we can count steps on: garbage from a host (NaN, infinities,
// positions whose step index would overflow) is treated as not playing.
bool isUsableBeat (double beat) noexcept
{
    return std::isfinite (beat) && std::abs (beat) < 1.0e12;
}
} // namespace

int StepClock::collectSteps (const BlockPosition& position, double swingPercent, StepTick* ticks, bool& jumped) noexcept
{
    jumped = false;

    if (!position.playing || position.numSamples <= 0 || !(position.bpm > 0.0) || !(position.sampleRate > 0.0) ||
        !isUsableBeat (position.ppq) || !std::isfinite (position.bpm) || !std::isfinite (position.sampleRate))
    {
        reset();
        return 0;
    }

    const double ppq = position.ppq;
    double scanStart = ppq;

    if (lastEndBeat < 0.0 || std::abs (ppq - lastEndBeat) >= jumpThresholdBeats)
    {
        jumped = true;
        lastStep = noStep;
    }
    else if (lastEndBeat < ppq)
    {
        scanStart = lastEndBeat; // the host moved on a little: steps in the gap still play
    }

    const double samplesPerBeat = position.sampleRate * 60.0 / position.bpm;
    const int64_t frames = position.numSamples;

    if (position.looping && isUsableBeat (position.loopStart) && isUsableBeat (position.loopEnd) &&
        position.loopEnd > position.loopStart && ppq < position.loopEnd &&
        ppq + static_cast<double> (frames) / samplesPerBeat > position.loopEnd)
    {
        const double beforeWrapExact = (position.loopEnd - ppq) * samplesPerBeat;
        double before = std::ceil (beforeWrapExact - offsetGuard);
        before = before < 0.0 ? 0.0 : (before > static_cast<double> (frames) ? static_cast<double> (frames) : before);
        const int64_t head = static_cast<int64_t> (before);

        int count = emitSteps (ppq, 0, head, samplesPerBeat, swingPercent, ticks, 0, scanStart);

        // The loop's first steps must play again on every pass.
        lastStep = noStep;

        const double afterWrap = position.loopStart + (static_cast<double> (head) - beforeWrapExact) / samplesPerBeat;
        count = emitSteps (afterWrap, head, frames - head, samplesPerBeat, swingPercent, ticks, count, afterWrap);
        lastEndBeat = afterWrap + static_cast<double> (frames - head) / samplesPerBeat;
        return count;
    }

    const int count = emitSteps (ppq, 0, frames, samplesPerBeat, swingPercent, ticks, 0, scanStart);
    lastEndBeat = ppq + static_cast<double> (frames) / samplesPerBeat;
    return count;
}

int StepClock::emitSteps (double spanStart, int64_t offsetBase, int64_t spanSamples, double samplesPerBeat,
                          double swingPercent, StepTick* ticks, int count, double scanStart) noexcept
{
    if (spanSamples <= 0)
        return count;

    const double x = spanStart;
    const double f = scanStart;
    const double oneSample = 1.0 / samplesPerBeat;
    const double spanEnd = x + static_cast<double> (spanSamples) / samplesPerBeat + oneSample;

    // Two steps early, so a swung step just before the scan start is not missed.
    int64_t k = static_cast<int64_t> (std::floor ((f < x ? f : x) * 4.0)) - 2;

    for (;; ++k)
    {
        const double t = tw::core::stepTimeInBeats (k, swingPercent);
        if (t >= spanEnd || count >= maxTicks)
            break;

        int64_t offset = static_cast<int64_t> (std::ceil ((t - x) * samplesPerBeat - offsetGuard));

        if (offset < 0)
        {
            // A step between the scan start and the span start was skipped by
            // the host: it plays at once rather than not at all.
            if (x > f && t > f - oneSample)
                offset = 0;
            else
                continue;
        }

        if (offset >= spanSamples)
            continue;

        if (k > lastStep && count < maxTicks)
        {
            ticks[count] = { offsetBase + offset, k, tw::core::stepLengthInBeats (k, swingPercent), t };
            lastStep = k;
            ++count;
        }
    }

    return count;
}
