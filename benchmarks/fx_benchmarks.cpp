// Cost of the effect blocks per 512-frame stereo block at 48 kHz.
//
// Absolute times depend on the machine, so every benchmark also reports
// "xCopy": its time per block divided by the time of a plain copy loop over the
// same frames, measured in the same run. Compare those ratios between runs.

#include "fx/EchoDelay.h"
#include "fx/EqDynamics.h"
#include "fx/FdnReverb.h"
#include "fx/GritShaper.h"
#include "fx/HalfbandFilter.h"
#include "fx/HighSmoother.h"
#include "fx/OutputLimiter.h"
#include "fx/SmearDiffuser.h"
#include "fx/StereoWidth.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

using Clock = std::chrono::steady_clock;

// Holds one fixed 512-frame stereo input and the working buffers the effects write into; the
// sources are made once and never change, while left and right are overwritten by each refill.
struct StereoBlock
{
    std::vector<float> sourceLeft, sourceRight, left, right;

    StereoBlock() : sourceLeft (blockSize), sourceRight (blockSize), left (blockSize), right (blockSize)
    {
        // A fixed xorshift seed gives the same input on every run, so ratios from different runs
        // compare like with like.
        std::uint32_t seed = 0x1234567u;
        for (int i = 0; i < blockSize; ++i)
        {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            // The top 24 bits over 2^23 lie in 0..2, so the value lands in -0.5..0.5; for example,
            // seed >> 8 equal to 8388608 gives 0.
            sourceLeft[(size_t)i] = 0.5f * ((float)(seed >> 8) / 8388608.0f - 1.0f);
            // The right channel is the left scaled by 0.9, so the two channels are correlated but
            // not identical.
            sourceRight[(size_t)i] = 0.9f * sourceLeft[(size_t)i];
        }
    }

    // Fresh input each block, so that no block works on its own output.
    void refill() noexcept
    {
        std::copy (sourceLeft.begin(), sourceLeft.end(), left.begin());
        std::copy (sourceRight.begin(), sourceRight.end(), right.begin());
    }
};

/** Nanoseconds per block of the reference: the plain copy of both channels. */
double copyReferenceNs()
{
    // The static lambda runs only on the first call, so every benchmark divides by the same
    // reference; that first call costs 20 rounds of 20000 refills.
    static const double reference = []
    {
        StereoBlock block;
        double best = 1e30;
        // Keeping the minimum of 20 rounds takes the least disturbed round, which is steadier than
        // the mean on a busy machine.
        for (int round = 0; round < 20; ++round)
        {
            constexpr int repeats = 20000;
            const auto start = Clock::now();
            for (int i = 0; i < repeats; ++i)
            {
                block.refill();
                benchmark::DoNotOptimize (block.left.data());
                benchmark::DoNotOptimize (block.right.data());
                benchmark::ClobberMemory();
            }
            // The round's total time divided by the repeat count gives nanoseconds per block, the
            // same unit as the per-block mean in runBlocks.
            const double ns = std::chrono::duration<double, std::nano> (Clock::now() - start).count() / repeats;
            best = std::min (best, ns);
        }
        return best;
    }();
    return reference;
}

/** Runs `processBlock (left, right)` per iteration and reports the ratio. */
template <typename Process> void runBlocks (benchmark::State& state, Process&& processBlock)
{
    // The reference is fetched before the loop, so its one-time measurement falls outside any
    // timed iteration.
    const double reference = copyReferenceNs();
    StereoBlock block;
    double totalNs = 0.0;
    std::int64_t blocks = 0;

    for (auto _ : state)
    {
        // The timed span includes refill, so the copyReference benchmark times the same copy that
        // the reference measures.
        const auto start = Clock::now();
        block.refill();
        processBlock (block.left.data(), block.right.data());
        benchmark::DoNotOptimize (block.left.data());
        benchmark::ClobberMemory();
        totalNs += std::chrono::duration<double, std::nano> (Clock::now() - start).count();
        ++blocks;
    }

    // The mean time per block is divided by the reference; a state with no iterations reports 0
    // instead of dividing by zero.
    state.counters["xCopy"] = blocks > 0 ? (totalNs / (double)blocks) / reference : 0.0;
    // Counting frames rather than blocks makes the reported items-per-second a frame rate.
    state.SetItemsProcessed (blocks * blockSize);
}

void copyReference (benchmark::State& state)
{
    // The empty process leaves only refill and the timing overhead, which gives the baseline
    // ratio.
    runBlocks (state, [] (float*, float*) {});
}

void halfbandUpDown (benchmark::State& state)
{
    HalfbandFilter up, down;
    runBlocks (state,
               [&] (float* left, float*)
               {
                   // Each input sample is upsampled into four values and then brought back to one,
                   // so the whole round trip is timed; the right channel is left untouched.
                   float four[4];
                   for (int i = 0; i < blockSize; ++i)
                   {
                       up.upsample (left[i], four);
                       left[i] = down.downsample (four);
                   }
               });
}

void grit (benchmark::State& state)
{
    GritShaper shapers[2];
    // Both shapers are prepared together by one call, and the block call then processes them as a
    // pair.
    GritShaper::prepareBoth (shapers[0], shapers[1], sampleRate);
    runBlocks (state, [&] (float* left, float* right)
               { GritShaper::processBlock (shapers[0], shapers[1], left, right, blockSize, 0.8f); });
}

void smear (benchmark::State& state)
{
    SmearDiffuser diffuser;
    diffuser.prepare (sampleRate);
    runBlocks (state, [&] (float* left, float* right) { diffuser.process (left, right, blockSize, 0.8f); });
}

void reverb (benchmark::State& state)
{
    auto fdn = std::make_unique<FdnReverb>();
    fdn->prepare (sampleRate);
    ReverbSettings settings;
    settings.mix = 0.4f;
    // The reverb type comes from the benchmark argument, which is registered as 0 and 3.
    settings.type = (int)state.range (0);
    settings.mod = 0.5f;
    settings.predelay = 20.0f;
    settings.lowCut = 150.0f;
    settings.highCut = 9000.0f;
    runBlocks (state, [&] (float* left, float* right) { fdn->process (left, right, blockSize, settings); });
}

void echo (benchmark::State& state)
{
    auto delay = std::make_unique<EchoDelay>();
    delay->prepare (sampleRate);
    DelaySettings settings;
    settings.mix = 0.4f;
    settings.wow = 0.5f;
    settings.flutter = 0.5f;
    settings.saturation = 0.3f;
    settings.duck = true;
    settings.highCut = 8000.0f;
    runBlocks (state, [&] (float* left, float* right) { delay->process (left, right, blockSize, settings, 120.0); });
}

// Every band is on with a nonzero gain, and both cut bands are set to slope 48, so the equaliser
// does the work of all its bands.
EqSettings busyEq()
{
    EqSettings settings;
    for (auto& band : settings.bands)
    {
        band.on = true;
        band.gain = 3.0f;
    }
    settings.bands[EqSettings::lowCutBand].slope = 48;
    settings.bands[EqSettings::highCutBand].slope = 48;
    return settings;
}

void equaliser (benchmark::State& state)
{
    EqDynamics eq;
    eq.prepare (sampleRate);
    const auto settings = busyEq();
    runBlocks (state, [&] (float* left, float* right) { eq.processEq (left, right, blockSize, settings); });
}

void dynamics (benchmark::State& state)
{
    EqDynamics eq;
    eq.prepare (sampleRate);
    EqSettings settings;
    settings.compUp = 0.6f;
    settings.compDown = 0.6f;
    runBlocks (state, [&] (float* left, float* right) { eq.processDynamics (left, right, blockSize, settings); });
}

void width (benchmark::State& state)
{
    EqSettings settings;
    settings.width = 1.5f;
    runBlocks (state, [&] (float* left, float* right) { tw::dsp::processWidth (left, right, blockSize, settings); });
}

void clipper (benchmark::State& state)
{
    EqDynamics eq;
    eq.prepare (sampleRate);
    EqSettings settings;
    settings.clipOn = true;
    settings.clipDrive = 9.0f;
    // Argument 0 times the clipper without clipHq and argument 1 times it with clipHq.
    settings.clipHq = state.range (0) != 0;
    settings.clipAuto = true;
    runBlocks (state, [&] (float* left, float* right) { eq.processClipper (left, right, blockSize, settings); });
}

void limiter (benchmark::State& state)
{
    OutputLimiter outputLimiter;
    outputLimiter.prepare (sampleRate);
    runBlocks (state, [&] (float* left, float* right) { outputLimiter.process (left, right, blockSize, -6.0f); });
}

void smoother (benchmark::State& state)
{
    auto highSmoother = std::make_unique<HighSmoother>();
    highSmoother->prepare (sampleRate);
    // The flags are passed through unchanged from the benchmark argument, which is registered as 3
    // and 7.
    const int flags = (int)state.range (0);
    runBlocks (state, [&] (float* left, float* right) { highSmoother->process (left, right, blockSize, 0.7f, flags); });
}
} // namespace

// Each registration runs once for each of its Arg values, and every run reports its own xCopy.
BENCHMARK (copyReference);
BENCHMARK (halfbandUpDown);
BENCHMARK (grit);
BENCHMARK (smear);
BENCHMARK (reverb)->Arg (0)->Arg (3);
BENCHMARK (echo);
BENCHMARK (equaliser);
BENCHMARK (dynamics);
BENCHMARK (width);
BENCHMARK (clipper)->Arg (0)->Arg (1);
BENCHMARK (limiter);
BENCHMARK (smoother)->Arg (3)->Arg (7);

// Provides main, which parses the benchmark command-line flags and then runs every registered
// benchmark.
BENCHMARK_MAIN();
