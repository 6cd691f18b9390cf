// CPU cost of the whole instrument and of the effect chain, as seconds of CPU
// per second of 48 kHz stereo audio ("cpuShare": 0.02 is 2 % of one core) and
// as a ratio to a reference measured in the same run ("xBiquad": an 8-section
// double-precision biquad cascade per channel over the same audio).
//
// Targets: the whole chain with all eight blocks, the smoother and the limiter
// at most 2 % of one core; the whole instrument (player, voices, chain) at most
// 3 % at 128-frame blocks.

#include "AudioCost.h"
#include "core/TickwrenAudioProcessor.h"
#include "core/ProcessorTestTransport.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <cmath>

namespace
{
constexpr double rate = 48000.0;

void setPlain (TickwrenAudioProcessor& p, const char* id, float value)
{
    if (auto* parameter = p.getParameterTree().getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Every effect block on at a heavy setting. */
void switchEverythingOn (TickwrenAudioProcessor& p)
{
    for (const char* id : { "gritOn", "smearOn", "verbOn", "delayOn", "eqOn", "dynamicsOn", "widthOn", "clipOn",
                            "clipHq", "limiterOn", "lowCutOn", "highCutOn", "bell2On", "bell3On", "smoothBand",
                            "smoothAttack", "smoothResonance" })
        setPlain (p, id, 1.0f);
    setPlain (p, "grit", 0.6f);
    setPlain (p, "smear", 0.6f);
    setPlain (p, "verbMix", 0.4f);
    setPlain (p, "delayMix", 0.4f);
    setPlain (p, "compUp", 0.5f);
    setPlain (p, "compDown", 0.5f);
    setPlain (p, "width", 1.5f);
    setPlain (p, "clipDrive", 12.0f);
    setPlain (p, "hfSmooth", 0.5f);
    setPlain (p, "midGain", 6.0f);
}

void runInstrument (benchmark::State& state, bool effectsOn)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const int blockSize = (int) state.range (0);
    TickwrenAudioProcessor processor;
    TestPlayHead head;
    processor.setPlayHead (&head);
    if (effectsOn)
        switchEverythingOn (processor);
    setPlain (processor, "density", 1.0f);
    setPlain (processor, "snare", 0.8f);
    setPlain (processor, "glitch", 0.5f);
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int64_t frames = 0;
    for (auto _ : state)
    {
        midi.clear();
        processor.processBlock (buffer, midi);
        head.advance (blockSize, rate);
        frames += blockSize;
    }

    const double seconds = state.iterations() > 0 ? 1.0 : 0.0;
    juce::ignoreUnused (seconds);
    state.counters["cpuShare"] = benchmark::Counter ((double) frames / rate,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["refShare"] = tw::bench::biquadShare (blockSize, frames);
    processor.releaseResources();
}

void wholeInstrument (benchmark::State& state) { runInstrument (state, true); }
void instrumentWithoutEffects (benchmark::State& state) { runInstrument (state, false); }

/** Two seconds of stereo sixteenth-note hats at 120 BPM: decaying noise bursts
    with a quieter offbeat, the right channel slightly different. */
juce::AudioBuffer<float> hatLoop()
{
    const int length = (int) (rate * 2.0);
    const int sixteenth = (int) (rate * 0.125);
    juce::AudioBuffer<float> loop (2, length);
    uint32_t seed = 0x2468aceu;
    for (int i = 0; i < length; ++i)
    {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        const float white = (float) (seed >> 8) / 8388608.0f - 1.0f;
        const int step = i / sixteenth;
        const float accent = step % 2 == 0 ? 0.6f : 0.3f;
        const float envelope = accent * std::exp (-(float) (i % sixteenth) / (0.02f * (float) rate));
        loop.setSample (0, i, white * envelope);
        loop.setSample (1, i, white * envelope * 0.9f);
    }
    return loop;
}

/** The effect chain alone (smoother, the eight blocks, output gain, limiter)
    with every block on at the heavy setting, on stereo hats. */
void chainOnly (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const int blockSize = (int) state.range (0);
    TickwrenAudioProcessor processor;
    switchEverythingOn (processor);
    const auto& table = processor.getParameterTable();
    const auto order = processor.getFxOrder();

    auto chain = std::make_unique<tw::core::EffectChain>();
    chain->prepare (rate, 0.0f);

    const auto loop = hatLoop();
    juce::AudioBuffer<float> buffer (2, blockSize);
    int position = 0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            buffer.setSample (0, i, loop.getSample (0, position));
            buffer.setSample (1, i, loop.getSample (1, position));
            position = position + 1 < loop.getNumSamples() ? position + 1 : 0;
        }
        float* left = buffer.getWritePointer (0);
        float* right = buffer.getWritePointer (1);
        chain->processSmoother (left, right, blockSize, table);
        chain->processBlocks (left, right, blockSize, table, order, 120.0);
        chain->applyOutputGain (buffer.getArrayOfWritePointers(), 2, blockSize, table);
        chain->processLimiter (left, right, blockSize, table);
        benchmark::DoNotOptimize (left);
        frames += blockSize;
    }

    state.counters["cpuShare"] = benchmark::Counter ((double) frames / rate,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["refShare"] = tw::bench::biquadShare (blockSize, frames);
}
} // namespace

BENCHMARK (wholeInstrument)->Arg (64)->Arg (128)->Arg (512)->Arg (2048)->Unit (benchmark::kMicrosecond);
BENCHMARK (instrumentWithoutEffects)->Arg (128)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK (chainOnly)->Arg (64)->Arg (512)->Arg (2048)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
