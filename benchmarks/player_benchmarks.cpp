// CPU cost of the pattern player on a busy pattern at 120 BPM and 48 kHz, as
// seconds of CPU per second of audio ("cpuShare": 0.002 is 0.2 % of one core)
// and as a ratio to the biquad reference of AudioCost.h ("xBiquad").
//
// Busy means: every step plays (density 1), hand-set ratchets on a quarter of
// the steps, glitches of all four kinds at 0.8, a phrase fill every 2 bars,
// snares at 0.8 with fill ratchets and glitches, the pedal, the pump and the
// noise layer. Without voices the banks hold no sample views, so they render
// nothing and what is left is the player's own work (clock, generator, fills,
// glitch dice, MIDI, pump and noise). Target: below 0.2 % of one core. With
// voices both banks play the synthesized kit.

#include "AudioCost.h"

#include "pattern/GeneratorSettings.h"
#include "pattern/MidiOutEvent.h"
#include "pattern/PatternPlayer.h"
#include "pattern/PatternValues.h"
#include "pattern/RollAndMutate.h"
#include "samples/SampleAnalysis.h"
#include "samples/SampleMap.h"
#include "samples/SampleMapBuilder.h"
#include "samples/SamplePool.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using tw::bench::audioRate;

constexpr double tempo = 120.0;

/** The kit, the playback map built from it and the settings the player reads. */
struct BusySetup
{
    std::unique_ptr<SamplePool> kit = SamplePool::createBuiltInKit();
    std::unique_ptr<SampleMap> map = std::make_unique<SampleMap>();
    std::vector<SampleSettings> sampleSettings;
    std::vector<SampleAnalysis> analysis;
    tw::core::SampleProcessingRequest request;
    GeneratorSettings settings;
    Pattern pattern;

    BusySetup()
    {
        tw::core::buildSampleMap (kit.get(), sampleSettings, tw::core::SampleMapParameters{}, analysis, *map, request);

        SampleInputs inputs;
        inputs.sampleCount = map->count;
        inputs.picks = map->picks;
        inputs.plays = map->plays;
        inputs.pedal = map->pedal;
        inputs.mainOpen = map->mainOpen;
        inputs.firstSnare = map->firstSnare;
        inputs.snares = map->snares;
        inputs.snareCount = map->snareCount;
        settings = tw::core::makeGeneratorSettings (busyValues(), inputs);

        // Fields the processor takes from parameters outside the 38 pattern values.
        settings.snareFills = true;
        settings.snareFillRatchets = true;
        settings.snareGlitches = true;
        settings.fillRatchetWeight = 1.0f;

        std::uint32_t state = tw::core::seededRandomState (2024u);
        tw::core::rollPattern (pattern, state);
        for (int s = 0; s < Pattern::numSteps; ++s)
            if (s % 4 == 2)
                pattern.ratchets[s] = (std::uint8_t) (2 + (s / 4) % 3); // 2 to 4 strokes
    }

    static PatternValues busyValues()
    {
        using namespace tw::core;
        PatternValues v;
        for (auto& value : v.values)
            value = std::numeric_limits<float>::quiet_NaN(); // missing: the engine's default

        v[pvStyle] = 1.0f;
        v[pvDensity] = 1.0f;
        v[pvGroove] = 0.5f;
        v[pvSwing] = 56.0f;
        v[pvDecay] = 60.0f;
        v[pvSpread] = 0.5f;
        v[pvFillEvery] = 1.0f; // "2 bars"
        v[pvFillAmount] = 0.8f;
        v[pvGlitch] = 0.8f;
        v[pvGlitchStutter] = 1.0f;
        v[pvGlitchPitch] = 1.0f;
        v[pvGlitchReverse] = 1.0f;
        v[pvGlitchCrush] = 1.0f;
        v[pvGlitchStereo] = 1.0f;
        v[pvDrift] = 0.3f;
        v[pvPedal] = 0.7f;
        v[pvOffbeatOpen] = 0.5f;
        v[pvOpens] = 0.7f;
        v[pvPump] = 0.6f;
        v[pvNoise] = 0.5f;
        v[pvSnare] = 0.8f;
        return v;
    }
};

/** Renders the busy pattern block after block with the transport moving at 120 BPM. */
void renderBusyPattern (benchmark::State& state, bool withVoices)
{
    const int blockSize = (int)state.range (0);
    const juce::ScopedNoDenormals noDenormals;

    BusySetup setup;
    auto player = std::make_unique<PatternPlayer>();
    player->prepare (audioRate);
    player->pattern = setup.pattern;
    if (withVoices)
    {
        player->hatVoices.setSamples (setup.kit->views.data(), setup.kit->size());
        player->snareVoices.setSamples (setup.kit->views.data(), setup.kit->size());
    }

    const PlayerControls controls;
    BlockPosition position;
    position.playing = true;
    position.bpm = tempo;
    position.sampleRate = audioRate;
    position.numSamples = blockSize;
    const double beatsPerBlock = blockSize * tempo / (60.0 * audioRate);

    std::vector<float> left ((size_t)blockSize), right ((size_t)blockSize);
    MidiOutEvent midi[tw::core::maxMidiEventsPerBlock];
    std::int64_t frames = 0, midiEvents = 0, blocks = 0, soundingVoices = 0, fillBlocks = 0, glitchSteps = 0;

    const double start = tw::bench::threadCpuSeconds();
    for (auto _ : state)
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        bool changed = false;
        midiEvents += player->renderBlock (position, setup.settings, left.data(), right.data(), midi,
                                           tw::core::maxMidiEventsPerBlock, changed, controls);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
        position.ppq += beatsPerBlock;
        frames += blockSize;
        ++blocks;
        soundingVoices += player->hatVoices.activeVoiceCount() + player->snareVoices.activeVoiceCount();
        fillBlocks += player->inFill ? 1 : 0;
        for (const auto glitch : player->playedGlitch)
            glitchSteps += glitch != 0 ? 1 : 0;
    }
    const double cpuSeconds = tw::bench::threadCpuSeconds() - start;

    tw::bench::reportAudioCost (state, frames, cpuSeconds, blockSize);
    // Shows that the pattern is as busy as meant: MIDI events per second, and
    // per block the mean number of voices sounding at its end, the share of
    // blocks inside a fill and the mean number of the 32 steps that last
    // played a glitch.
    const double perBlock = blocks > 0 ? 1.0 / (double)blocks : 0.0;
    state.counters["midiPerSecond"] = frames > 0 ? (double)midiEvents / ((double)frames / audioRate) : 0.0;
    state.counters["voices"] = (double)soundingVoices * perBlock;
    state.counters["fillShare"] = (double)fillBlocks * perBlock;
    state.counters["glitchSteps"] = (double)glitchSteps * perBlock;
}

void biquadReference (benchmark::State& state)
{
    tw::bench::runBiquadReference (state);
}

void playerWithoutVoices (benchmark::State& state)
{
    renderBusyPattern (state, false);
}

void playerWithVoices (benchmark::State& state)
{
    renderBusyPattern (state, true);
}
} // namespace

BENCHMARK (biquadReference)->Arg (128)->Arg (512)->MinTime (0.3);
BENCHMARK (playerWithoutVoices)->Arg (128)->Arg (512)->MinTime (0.3);
BENCHMARK (playerWithVoices)->Arg (128)->Arg (512)->MinTime (0.3);

BENCHMARK_MAIN();
