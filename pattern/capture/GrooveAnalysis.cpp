/*
 * Estimates a drum loop's bar count and tempo, then reduces its hi-hat activity to four 32-step
 * chance lists. chooseLoopBars picks 1, 2, 4 or 8 bars, first by closeness to the host tempo and
 * otherwise by closeness to 110 BPM within 70..180. analyseGroove builds a twice high-passed 1 ms
 * peak envelope and measures onset and ring-out at each sixteenth. It folds the steps into 32
 * averaged slots and maps each slot's level, relative to the loudest slot, into hit, accent, ghost
 * and open chances. It fails with a message on empty input, an unknown bar count, near silence or
 * fewer than four hits.
 */
#include "pattern/capture/GrooveAnalysis.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tw::core
{
namespace
{
constexpr int numSlots = CaptureSteps::numSteps;
constexpr int stepsPerBar = 16;
constexpr int barCandidates[] = { 1, 2, 4, 8 };
// A bar count matches the host only when its tempo lies within 4% of the host's.
constexpr double hostTolerance = 0.04;
constexpr double slowestBpm = 70.0, fastestBpm = 180.0, preferredBpm = 110.0;
constexpr double highPassTopHz = 7000.0;
constexpr float silentLoudest = 0.0001f;
constexpr int fewestHits = 4;

double loopTempo (int bars, double seconds) noexcept
{
    // Four beats per bar: 2 bars over 4.0 s give 2*4*60/4 = 120 BPM.
    return bars * 4 * 60.0 / seconds;
}

/** One 12 dB/oct high-pass section in transposed direct form, in double. */
struct HighPassSection
{
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1 = 0.0, s2 = 0.0;

    HighPassSection (double sampleRate) noexcept
    {
        // The cutoff is kept below 0.49 of the sample rate, so w stays under pi; at 44100 Hz it is
        // 7000 Hz. Dividing sin(w) by 1.414 gives a Q of about 0.707.
        const double fc = std::min (0.49 * sampleRate, highPassTopHz);
        const double w = 2.0 * 3.14159265358979323846 * fc / sampleRate;
        const double alpha = std::sin (w) / 1.414;
        const double norm = 1.0 + alpha;
        b0 = b2 = (1.0 + std::cos (w)) / 2.0 / norm;
        b1 = -(1.0 + std::cos (w)) / norm;
        a1 = -2.0 * std::cos (w) / norm;
        a2 = (1.0 - alpha) / norm;
    }

    double process (double x) noexcept
    {
        const double y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
};

/** The peak envelope of the hats: 1 ms frames of the loop high-passed twice
    (kicks and snares' bodies fall away), the last frame possibly partial. */
std::vector<float> hatEnvelope (const float* x, int count, double sampleRate)
{
    // Truncated, so frames are at most 1 ms: 44 samples at 44100 Hz, and a single sample below
    // 1000 Hz.
    const int frameSize = std::max (1, (int)(sampleRate * 0.001));
    // Ceiling division: 100 samples in frames of 44 give 3 frames.
    const int frames = (count + frameSize - 1) / frameSize;
    std::vector<float> envelope ((size_t)frames, 0.0f);

    HighPassSection first (sampleRate), second (sampleRate);

    for (int i = 0; i < count; ++i)
    {
        // Non-finite samples enter as 0 so they cannot spread through the filter state.
        const double in = std::isfinite (x[i]) ? (double)x[i] : 0.0;
        // The first section's output is kept in single precision, as a float
        // signal path between the two sections would.
        const float mid = (float)first.process (in);
        const float out = (float)std::abs (second.process ((double)mid));
        auto& frame = envelope[(size_t)(i / frameSize)];
        frame = std::max (frame, out);
    }

    return envelope;
}

struct StepMeasure
{
    double onset = 0.0;   // how strongly something starts near the step
    double sustain = 0.0; // how much of it still rings half a step later
};

/** Onset and ring-out of the step whose start lies at frame `c`. */
StepMeasure measureStep (const std::vector<float>& env, double c, double framesPerStep)
{
    const int n = (int)env.size();
    double best = 0.0, floorOfBest = 0.0;

    // The search window starts 10 frames before the step and ends 0.45 of a step after it, clipped
    // to the envelope.
    const int from = (int)std::max (0.0, c - 10.0);
    const int to = (int)std::min ((double)n, c + 0.45 * framesPerStep);

    for (int i = from; i < to; ++i)
    {
        const double v = env[(size_t)i];
        double before = 0.0;
        for (int j = std::max (0, i - 8); j <= i - 2; ++j)
            before = std::max (before, (double)env[(size_t)j]);

        // A clear jump counts whole; a rise on top of a ringing hat counts
        // only by what it adds.
        const bool jump = v >= 2.0 * before;
        // With before 0.4, v 0.9 is a jump of strength 0.9, while v 0.6 counts only 0.2.
        const double strength = jump ? v : v - before;

        if (strength > 0.0 && strength > best)
        {
            best = strength;
            // The background under a non-jump onset is remembered so the ring-out measure can
            // subtract it.
            floorOfBest = jump ? 0.0 : before;
        }
    }

    // Ring-out is averaged over 0.5..0.7 of a step after the step start, inclusive, stopping at
    // the envelope end.
    const int ringFrom = (int)(c + 0.5 * framesPerStep);
    const int ringTo = (int)(c + 0.7 * framesPerStep);
    double ringSum = 0.0;
    int ringFrames = 0;
    for (int i = ringFrom; i <= ringTo && i < n; ++i)
    {
        ringSum += env[(size_t)i];
        ++ringFrames;
    }

    StepMeasure m;
    m.onset = best;
    if (best > 1.0e-6 && ringFrames > 0)
        m.sustain = std::max (0.0, ringSum / ringFrames - floorOfBest) / best;
    return m;
}

// Smoothstep: 0 at or below 0, 1 at or above 1, 0.5 at 0.5.
float smooth (double x) noexcept
{
    const double c = std::clamp (x, 0.0, 1.0);
    return (float)(c * c * (3.0 - 2.0 * c));
}

GrooveAnalysis failed (const char* message)
{
    GrooveAnalysis result;
    result.message = message;
    return result;
}
} // namespace

LoopBars chooseLoopBars (int frameCount, double sampleRate, double hostBpm) noexcept
{
    LoopBars chosen;

    // bars stays 0 here and wherever no candidate fits, which analyseGroove treats as failure.
    if (frameCount < 1 || !(sampleRate > 0.0) || !std::isfinite (sampleRate))
        return chosen;

    const double seconds = frameCount / sampleRate;

    if (std::isfinite (hostBpm) && hostBpm > 0.0)
    {
        // Starting from the tolerance admits only candidates under 4%, and the closest one wins.
        // An 8 s loop with the host at 121 gives 4 bars at 120.
        double bestDeviation = hostTolerance;
        for (int bars : barCandidates)
        {
            const double tempo = loopTempo (bars, seconds);
            const double deviation = std::abs (tempo / hostBpm - 1.0);
            if (deviation < bestDeviation)
            {
                bestDeviation = deviation;
                chosen = { bars, tempo };
            }
        }

        if (chosen.bars != 0)
            return chosen;
    }

    // Fallback for a 3 s loop: 1 bar is 80 BPM, 2 bars 160, and 4 or 8 bars fall out of range. 80
    // is nearer 110, so the choice is 1 bar.
    double bestDistance = 0.0;
    for (int bars : barCandidates)
    {
        const double tempo = loopTempo (bars, seconds);
        const double distance = std::abs (tempo - preferredBpm);
        if (tempo >= slowestBpm && tempo <= fastestBpm && (chosen.bars == 0 || distance < bestDistance))
        {
            bestDistance = distance;
            chosen = { bars, tempo };
        }
    }

    return chosen;
}

GrooveAnalysis analyseGroove (const float* mono, int frameCount, double sampleRate, double hostBpm)
{
    if (mono == nullptr || frameCount < 1 || !(sampleRate > 0.0) || !std::isfinite (sampleRate))
        return failed ("empty");

    const auto loopBars = chooseLoopBars (frameCount, sampleRate, hostBpm);

    if (loopBars.bars == 0)
        return failed ("can't tell how many bars it is (1, 2, 4 or 8 bars at 70-180 BPM)");

    const auto env = hatEnvelope (mono, frameCount, sampleRate);
    const int steps = loopBars.bars * stepsPerBar;
    // The envelope is split evenly by the step count, so the step grid follows the loop's length
    // rather than a measured beat.
    const double framesPerStep = (double)env.size() / steps;

    double onsetSum[numSlots]{}, sustainSum[numSlots]{};
    int count[numSlots]{};

    const auto addTo = [&] (int slot, const StepMeasure& m)
    {
        onsetSum[slot] += m.onset;
        sustainSum[slot] += m.sustain;
        ++count[slot];
    };

    // Two bars map steps one-to-one onto slots; four or eight bars fold onto the 32 slots through
    // k % 32 and are averaged.
    for (int k = 0; k < steps; ++k)
    {
        const auto m = measureStep (env, k * framesPerStep, framesPerStep);
        addTo (k % numSlots, m);

        // A one-bar loop plays the same bar in both halves of the pattern.
        if (loopBars.bars == 1)
            addTo (k + stepsPerBar, m);
    }

    double onset[numSlots]{}, sustain[numSlots]{};
    double loudest = 0.0;
    for (int s = 0; s < numSlots; ++s)
    {
        if (count[s] > 0)
        {
            onset[s] = onsetSum[s] / count[s];
            sustain[s] = sustainSum[s] / count[s];
        }
        loudest = std::max (loudest, onset[s]);
    }

    // A loudest average onset under 0.0001, that is -80 dB, counts as silence.
    if (loudest < silentLoudest)
        return failed ("no hi-hats heard in it");

    GrooveAnalysis result;
    int hits = 0;

    for (int s = 0; s < numSlots; ++s)
    {
        // The level in dB relative to the loudest slot, 0 for the loudest; an empty slot reads
        // -120.
        const double d = onset[s] > 1.0e-9 ? 20.0 * std::log10 (onset[s] / loudest) : -120.0;
        // h rises from 0 at -32 dB to 1 at -24 dB, so d = -28 gives h 0.5 and a hit chance of 0.5.
        // Hit chances range 0.03..0.97.
        const float h = smooth ((d + 32.0) / 8.0);

        result.levelDb[s] = (float)d;
        result.hit[s] = 0.03f + 0.94f * h;
        // Accent rises from 0 at -7 dB to 1 at -2 dB.
        result.accent[s] = smooth ((d + 7.0) / 5.0);
        // Ghost is full at -12 dB and below and gone from -6 dB up, scaled by h so near-silent
        // slots get no ghost.
        result.ghost[s] = smooth (-(d + 6.0) / 6.0) * h;
        // Open rises from 0 at a sustain of 0.25 to its 0.8 ceiling at 0.55.
        result.open[s] = 0.8f * smooth ((sustain[s] - 0.25) / 0.3) * h;

        // A slot counts as a hit from h 0.5 up, that is at -28 dB or louder.
        if (h >= 0.5f)
            ++hits;
    }

    if (hits < fewestHits)
        return failed ("too few hi-hat hits in it");

    // Only this path sets ok and valid; failed returns differ from a default GrooveAnalysis only
    // by their message.
    result.ok = true;
    result.valid = true;
    result.bars = loopBars.bars;
    result.bpm = loopBars.bpm;
    result.hits = hits;
    return result;
}
} // namespace tw::core
