#pragma once

#include "core/SmoothedGain.h"
#include "fx/EchoDelay.h"
#include "fx/EqDynamics.h"
#include "fx/FdnReverb.h"
#include "fx/FxOrder.h"
#include "fx/GritShaper.h"
#include "fx/HighSmoother.h"
#include "fx/OutputLimiter.h"
#include "fx/SmearDiffuser.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

class ParameterTable;

namespace tw::core
{
/** The processing after the voices: the high smoother ahead of everything, the
    eight reorderable blocks in the user's order, the output volume, the limiter
    with its make-up gain, and the analyser feed. Owned by the processor; its
    process calls run on the audio thread and never allocate. */
class EffectChain
{
public:
    static constexpr int analyserSize = 16384;

    EffectChain();

    /** Message thread, with the audio callback held off. `hostRate` as the host
        gave it (0 or less counts as 44100); `outputDb` the "output" parameter. */
    void prepare (double hostRate, float outputDb);

    /** Clears every block's lines and state and restarts the make-up gain and
        the limiter, without allocating (audio thread). */
    void reset() noexcept;

    /** The high smoother on the voices' output. Returns the flags it ran with. */
    int processSmoother (float* left, float* right, int numSamples, const ParameterTable& table) noexcept;

    /** The eight blocks in `order`, each while its switch is on. `right` null is
        mono. */
    void processBlocks (float* left, float* right, int numSamples, const ParameterTable& table, const FxOrder& order,
                        double hostBpm) noexcept;

    /** Output volume on every channel: a 20 ms ramp to each new target. */
    void applyOutputGain (float* const* channels, int numChannels, int numSamples,
                          const ParameterTable& table) noexcept;

    /** The limiter with its make-up gain. Returns the block's reduction in dB
        (0 when the limiter is off). */
    float processLimiter (float* left, float* right, int numSamples, const ParameterTable& table) noexcept;

    /** Feeds (L + R) / 2 (or L) to the analyser while it is wanted. */
    void feedAnalyser (const float* left, const float* right, int numSamples) noexcept;

    /** Message thread: up to 4096 waiting analyser samples; returns the count. */
    int readAnalyserSamples (float* destination) noexcept;

    std::atomic<bool> analyserWanted{ false };

    int getLimiterLookahead() const noexcept { return outputLimiter.getLookahead(); }

    static float outputGainFor (float outputDb) noexcept;

    EqDynamics eqDynamics;
    std::array<GritShaper, 2> gritShapers;
    SmearDiffuser smearDiffuser;
    FdnReverb fdnReverb;
    EchoDelay echoDelay;
    HighSmoother highSmoother;
    OutputLimiter outputLimiter;

private:
    LinearRamp outputGain;
    MultiplicativeRamp makeupGain;
    bool limiterWasOn = false;

    juce::AbstractFifo analyserFifo{ analyserSize };
    std::array<float, analyserSize> analyserBuffer{};
};
} // namespace tw::core
