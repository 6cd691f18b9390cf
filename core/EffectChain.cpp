/*
 * Runs everything after the voices on the audio thread. The table slots it reads are found at
 * compile time. prepare sizes every block and both gain ramps for the host's rate; reset clears
 * their state without allocating. processBlocks walks the user's effect order and dispatches each
 * unit. applyOutputGain and processLimiter apply two separate ramps: output volume, and make-up
 * gain ahead of the limiter. A lock-free FIFO carries a mono mix from feedAnalyser (audio thread)
 * to readAnalyserSamples (message thread).
 */
#include "core/EffectChain.h"

#include "core/ParameterBorders.h"
#include "core/ParameterIds.h"
#include "core/ParameterTable.h"
#include "fx/StereoWidth.h"

#include <cmath>

namespace tw::core
{
namespace
{
// Together with the static_assert below, a misspelt id stops the build instead of reading slot -1.
constexpr int outputSlot = parameterTableSlotOf ("output");
constexpr int hfSmoothSlot = parameterTableSlotOf ("hfSmooth");
constexpr int limiterOnSlot = parameterTableSlotOf ("limiterOn");
constexpr int limiterMakeupSlot = parameterTableSlotOf ("limiterMakeup");
constexpr int limiterCeilingSlot = parameterTableSlotOf ("limiterCeiling");
static_assert (outputSlot >= 0 && hfSmoothSlot >= 0 && limiterOnSlot >= 0 && limiterMakeupSlot >= 0 &&
               limiterCeilingSlot >= 0);

// Used for the ramp lengths and for the blocks prepared with `rate`; the other blocks get the
// host's rate unchanged.
double cleanRate (double rate) noexcept
{
    return rate > 0.0 ? rate : 44100.0;
}
} // namespace

EffectChain::EffectChain() = default;

float EffectChain::outputGainFor (float outputDb) noexcept
{
    // The output stage falls silent only at its -60 dB floor (its text shows
    // "-inf" from -59.9, where the gain is already about 0.001).
    return outputDb > -60.0f ? (float)std::pow (10.0, (double)outputDb / 20.0) : 0.0f;
}

void EffectChain::prepare (double hostRate, float outputDb)
{
    const double rate = cleanRate (hostRate);

    eqDynamics.prepare (hostRate);
    GritShaper::prepareBoth (gritShapers[0], gritShapers[1], hostRate);
    smearDiffuser.prepare (rate);
    fdnReverb.prepare (hostRate);
    outputLimiter.prepare (hostRate);
    echoDelay.prepare (rate);
    highSmoother.prepare (hostRate);

    // A 50 ms make-up ramp: 2400 frames at 48 kHz.
    makeupGain.setRampLength ((int)std::floor (rate * 0.05));
    // Make-up starts at unity and the limiter counts as off, so its first enabled block resets it.
    makeupGain.reset (1.0f);
    limiterWasOn = false;

    outputGain.setRampLength ((int)std::floor (rate * 0.02));
    // The output gain starts at its target, so the first block does not fade in from silence.
    outputGain.reset (outputGainFor (outputDb));

    // Drops any analyser samples left over from before.
    analyserFifo.reset();
}

void EffectChain::reset() noexcept
{
    highSmoother.reset();
    eqDynamics.reset();
    for (auto& shaper : gritShapers)
        shaper.reset();
    smearDiffuser.reset();
    fdnReverb.reset();
    echoDelay.reset();
    outputLimiter.reset();
    makeupGain.reset (1.0f);
    limiterWasOn = false;
}

int EffectChain::processSmoother (float* left, float* right, int numSamples, const ParameterTable& table) noexcept
{
    // The flags are read once, so the smoother and the caller see the same value.
    const int flags = table.readSmootherFlags();
    highSmoother.process (left, right, numSamples, table.read (hfSmoothSlot), flags);
    return flags;
}

void EffectChain::processBlocks (float* left, float* right, int numSamples, const ParameterTable& table,
                                 const FxOrder& order, double hostBpm) noexcept
{
    // Mono runs each block on the left channel alone.
    float* const right2 = right != nullptr ? right : left;
    // One read serves the EQ, dynamics, width and clipper units, so they all use the same settings
    // in a block.
    const auto eq = table.readEqSettings();

    for (int position = 0; position < FxOrder::numUnits; ++position)
    {
        const int unit = order[position];
        // An order entry outside the eight units (such as -1) is skipped.
        if (unit < 0 || unit > 7)
            continue;

        const bool on = table.isFxOn (unit);
        switch (unit)
        {
            case FxOrder::grit:
                if (on)
                    GritShaper::processBlock (gritShapers[0], gritShapers[1], left, right2, numSamples,
                                              table.readGritAmount());
                break;
            case FxOrder::smear:
                if (on)
                    smearDiffuser.process (left, right2, numSamples, table.readSmearAmount());
                break;
            case FxOrder::reverb:
            {
                // Off still runs with no mix, so the block clears its lines once
                // and a later switch-on plays no stale tail.
                auto settings = table.readReverbSettings();
                if (!on)
                    settings.mix = 0.0f;
                fdnReverb.process (left, right2, numSamples, settings);
                break;
            }
            case FxOrder::eq:
                if (on)
                    eqDynamics.processEq (left, right2, numSamples, eq);
                break;
            case FxOrder::dynamics:
                if (on)
                    eqDynamics.processDynamics (left, right2, numSamples, eq);
                break;
            case FxOrder::width:
                if (on)
                    tw::dsp::processWidth (left, right2, numSamples, eq);
                break;
            case FxOrder::clipper:
                if (on)
                    eqDynamics.processClipper (left, right2, numSamples, eq);
                break;
            case FxOrder::delay:
            {
                // As with the reverb, an off delay still runs with zero mix rather than being
                // skipped.
                auto settings = table.readDelaySettings();
                if (!on)
                    settings.mix = 0.0f;
                echoDelay.process (left, right2, numSamples, settings, hostBpm);
                break;
            }
            default:
                break;
        }
    }
}

void EffectChain::applyOutputGain (float* const* channels, int numChannels, int numSamples,
                                   const ParameterTable& table) noexcept
{
    // The target is set every block; isRamping then decides between the per-frame path and the
    // constant path.
    outputGain.setTarget (outputGainFor (table.read (outputSlot)));

    if (outputGain.isRamping())
    {
        // Every channel follows the same ramp: step it once per frame.
        for (int i = 0; i < numSamples; ++i)
        {
            const float g = outputGain.next();
            for (int c = 0; c < numChannels; ++c)
                channels[c][i] *= g;
        }
        return;
    }

    // Settled: unity leaves the audio untouched, zero clears it, and any other gain is a single
    // vector multiply per channel.
    const float g = outputGain.target;
    if (g == 1.0f)
        return;

    for (int c = 0; c < numChannels; ++c)
    {
        if (g == 0.0f)
            juce::FloatVectorOperations::clear (channels[c], numSamples);
        else
            juce::FloatVectorOperations::multiply (channels[c], g, numSamples);
    }
}

float EffectChain::processLimiter (float* left, float* right, int numSamples, const ParameterTable& table) noexcept
{
    if (!isSwitchOn (table.read (limiterOnSlot)))
    {
        // Forgetting the on-state makes the next enabled block reset the limiter, so no stale gain
        // reduction carries over.
        limiterWasOn = false;
        return 0.0f;
    }

    if (!limiterWasOn)
        outputLimiter.reset();
    limiterWasOn = true;

    const bool makeup = isSwitchOn (table.read (limiterMakeupSlot));
    const float ceilingDb = table.read (limiterCeilingSlot);
    // Make-up raises the signal by the distance from the ceiling to -0.1 dB: a ceiling of -6 dB
    // gives 10^(5.9/20), about 1.97. A ceiling above 0 is clamped to 0, giving about 0.989.
    makeupGain.setTarget (makeup ? (float)std::pow (10.0, (-0.1 - (double)std::min (ceilingDb, 0.0f)) / 20.0) : 1.0f);

    // The per-frame loop is skipped only once the gain has settled within 1e-6 of unity.
    if (makeupGain.isRamping() || std::abs (makeupGain.current - 1.0f) > 0.000001f)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float g = makeupGain.next();
            left[i] *= g;
            // In mono, right may alias left; scaling it again would apply the gain twice.
            if (right != nullptr && right != left)
                right[i] *= g;
        }
    }

    // With make-up on, the ceiling is fixed at -0.1 dB, the same level the make-up formula aims
    // at.
    outputLimiter.process (left, right, numSamples, makeup ? -0.1f : ceilingDb);
    return outputLimiter.meterDb;
}

void EffectChain::feedAnalyser (const float* left, const float* right, int numSamples) noexcept
{
    if (!analyserWanted.load())
        return;

    // Only the free space is written; when the reader lags, the rest of the block is dropped
    // rather than waiting.
    const int n = std::min (numSamples, analyserFifo.getFreeSpace());
    if (n <= 0)
        return;

    int start1, size1, start2, size2;
    // The ring may wrap, giving a second region whose source frames start at offset size1.
    analyserFifo.prepareToWrite (n, start1, size1, start2, size2);
    const auto mixInto = [&] (int destStart, int count, int sourceOffset)
    {
        for (int i = 0; i < count; ++i)
        {
            const int s = sourceOffset + i;
            analyserBuffer[(size_t)(destStart + i)] = right != nullptr ? (left[s] + right[s]) * 0.5f : left[s];
        }
    };
    mixInto (start1, size1, 0);
    mixInto (start2, size2, size1);
    analyserFifo.finishedWrite (size1 + size2);
}

int EffectChain::readAnalyserSamples (float* destination) noexcept
{
    // At most 4096 samples per call, so `destination` must hold at least that many.
    const int n = std::min (4096, analyserFifo.getNumReady());
    if (n <= 0)
        return 0;

    int start1, size1, start2, size2;
    analyserFifo.prepareToRead (n, start1, size1, start2, size2);
    // Two copies, because the ready samples may wrap around the end of the buffer.
    std::copy_n (analyserBuffer.data() + start1, size1, destination);
    std::copy_n (analyserBuffer.data() + start2, size2, destination + size1);
    analyserFifo.finishedRead (size1 + size2);
    return size1 + size2;
}
} // namespace tw::core
