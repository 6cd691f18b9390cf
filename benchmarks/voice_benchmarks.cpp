// CPU cost of sixteen sounding voices (two banks of eight: hats and snares) at
// 48 kHz, every voice pitched (ratios other than 1, up and down, so both the
// mip levels and the sinc reader work) and running both of its cut filters.
// Reported as seconds of CPU per second of audio ("cpuShare": 0.01 is 1 % of
// one core) and as a ratio to the biquad reference of AudioCost.h ("xBiquad").
// Target: below 1 % of one core for all sixteen.
//
// Also the memory of a pool of 100 one-second samples: every buffer the pool
// holds (source, processed, mip levels and, after a pitch-follow render, the
// pitched audio), in MB.

#include "AudioCost.h"

#include "samples/VoiceStart.h"
#include "samples/PitchShift.h"
#include "samples/SamplePool.h"
#include "samples/VoiceBank.h"
#include "samples/editing/PitchRender.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using tw::bench::audioRate;

constexpr int poolSamples = 100;

/** One second of a noise burst at 48 kHz: a 1 ms rise, then a slow fall, each sample its own noise. */
juce::AudioBuffer<float> noiseBurst (int index)
{
    const int frames = (int)audioRate;
    const auto noise = tw::bench::fixedNoise (frames, 0x9e3779b9u + 7919u * (std::uint32_t)index);
    juce::AudioBuffer<float> burst (1, frames);
    const double fall = std::log (0.01) / frames; // 40 dB over the second
    for (int i = 0; i < frames; ++i)
    {
        const double rise = std::min (1.0, i / (0.001 * audioRate));
        burst.setSample (0, i, (float)(2.0 * noise[(size_t)i] * rise * std::exp (fall * i)));
    }
    return burst;
}

/** 100 one-second samples made from noise bursts, views built. */
std::unique_ptr<SamplePool> makeNoisePool()
{
    auto pool = std::make_unique<SamplePool>();
    for (int i = 0; i < poolSamples; ++i)
        pool->addSample ("burst " + juce::String (i), "bench", noiseBurst (i), audioRate, false);
    pool->rebuildViews();
    return pool;
}

/** The pool's audio memory: what each kind of buffer holds, in bytes. */
struct PoolBytes
{
    double source = 0.0, processed = 0.0, mips = 0.0, pitched = 0.0;

    double total() const noexcept { return source + processed + mips + pitched; }
};

double bufferBytes (const juce::AudioBuffer<float>& buffer)
{
    return (double)buffer.getNumChannels() * (double)buffer.getNumSamples() * sizeof (float);
}

PoolBytes measurePool (const SamplePool& pool)
{
    PoolBytes bytes;
    for (const auto& sample : pool.samples)
    {
        bytes.source += bufferBytes (sample->source);
        bytes.processed += bufferBytes (sample->processed);
        bytes.pitched += bufferBytes (sample->pitched);
        for (const auto& level : sample->mipLevels)
            bytes.mips += (double)level.capacity() * sizeof (float);
    }
    return bytes;
}

/** What the voices do besides playing: bit 0 a pitch ratio other than 1 (above
    and below), bit 1 both cut filters. The target is for both; the others show
    what each costs. */
enum VoiceLoad : int
{
    plainVoices = 0,
    pitchedVoices = 1,
    filteredVoices = 2,
    pitchedFilteredVoices = 3
};

/** The request of voice `v` of a bank: a long decay, a pan, and pitch and
    filters as `load` asks. */
VoiceStart voiceRequest (int v, int sample, bool snare, int load)
{
    const bool pitched = (load & pitchedVoices) != 0;
    const bool filtered = (load & filteredVoices) != 0;
    static constexpr float ratios[VoiceBank::numVoices]{ 0.71f, 0.84f, 0.94f, 1.12f, 1.26f, 1.5f, 1.78f, 2.3f };

    VoiceStart request;
    request.event.hit = true;
    request.event.sample = sample;
    request.event.velocity = 0.8f;
    request.event.decayMs = snare ? 400.0f : 250.0f;
    request.pitchRatio = pitched ? ratios[v] : 1.0f;
    request.lowCutHz = filtered ? (snare ? 150.0f : 400.0f) : 0.0f;
    request.highCutHz = filtered ? (snare ? 9000.0f : 12000.0f) : 0.0f;
    request.pan = -0.8f + 0.2f * (float)v;
    request.lane = v % 2;
    return request;
}

/** Restarts each voice that has ended, on its own sample, so that all eight
    sound. The voices are started directly rather than through trigger, which
    would choke the others as a hi-hat must. */
void keepSounding (VoiceBank& bank, int firstSample, bool snare, int load)
{
    for (int v = 0; v < VoiceBank::numVoices; ++v)
        if (!bank.voices[v].active)
        {
            const int sample = (firstSample + v) % bank.viewCount;
            bank.voices[v].start (voiceRequest (v, sample, snare, load), bank.views[sample], sample, bank.sampleRate);
        }
}

/** Arguments: the block size and the VoiceLoad. */
void sixteenVoices (benchmark::State& state)
{
    const int blockSize = (int)state.range (0);
    const int load = (int)state.range (1);
    const juce::ScopedNoDenormals noDenormals;

    static const auto pool = makeNoisePool();
    auto hats = std::make_unique<VoiceBank>();
    auto snares = std::make_unique<VoiceBank>();
    hats->prepare (audioRate);
    snares->prepare (audioRate);
    hats->setSamples (pool->views.data(), pool->size());
    snares->setSamples (pool->views.data(), pool->size());

    std::vector<float> left ((size_t)blockSize), right ((size_t)blockSize);
    std::int64_t frames = 0, blocks = 0, sounding = 0;

    const double start = tw::bench::threadCpuSeconds();
    for (auto _ : state)
    {
        keepSounding (*hats, 0, false, load);
        keepSounding (*snares, 50, true, load);
        sounding += hats->activeVoiceCount() + snares->activeVoiceCount();

        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        hats->render (left.data(), right.data(), blockSize);
        snares->render (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
        frames += blockSize;
        ++blocks;
    }
    const double cpuSeconds = tw::bench::threadCpuSeconds() - start;

    tw::bench::reportAudioCost (state, frames, cpuSeconds, blockSize);
    state.counters["voices"] = blocks > 0 ? (double)sounding / (double)blocks : 0.0; // sounding at each block's start
}

/** Memory of the pool of 100 one-second samples; with argument 1 after a
    pitch-follow render of +7 semitones has given every sample a pitched copy. */
void poolMemory (benchmark::State& state)
{
    const bool pitched = state.range (0) != 0;
    PoolBytes bytes;
    for (auto _ : state)
    {
        auto pool = makeNoisePool();
        if (pitched)
        {
            const std::vector<bool> follows ((size_t)pool->size(), true);
            const int threads =
                tw::core::pitchRenderExtraThreads ((int)std::thread::hardware_concurrency(), pool->size());
            tw::core::renderPitched (
                *pool, 7.0f, (int)tw::core::PitchAlgorithm::keepLength, follows, [] { return false; }, threads);
            pool->rebuildViews();
        }
        bytes = measurePool (*pool);
        benchmark::DoNotOptimize (pool.get());
    }

    constexpr double mb = 1024.0 * 1024.0;
    state.counters["poolMB"] = bytes.total() / mb;
    state.counters["sourceMB"] = bytes.source / mb;
    state.counters["processedMB"] = bytes.processed / mb;
    state.counters["mipMB"] = bytes.mips / mb;
    state.counters["pitchedMB"] = bytes.pitched / mb;
}

void biquadReference (benchmark::State& state)
{
    tw::bench::runBiquadReference (state);
}
} // namespace

BENCHMARK (biquadReference)->Arg (128)->Arg (512)->MinTime (0.3);
BENCHMARK (sixteenVoices)
    ->ArgsProduct ({ { 128, 512 }, { pitchedFilteredVoices, plainVoices, pitchedVoices, filteredVoices } })
    ->ArgNames ({ "block", "load" })
    ->MinTime (0.3);
BENCHMARK (poolMemory)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
