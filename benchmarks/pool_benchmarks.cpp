// Time of the pool's heavy message-side and worker jobs on 100 one-second
// samples, each as a ratio to reading the same 100 files with JUCE's readers
// alone (a reader per file, every frame read into a buffer), measured in the
// same run:
// - adding the 100 files to the pool (reading, cutting, measuring),
// - saving the pool into the host state and restoring it from there,
// - the pitch-follow render of the pool at +7 semitones (keep-length algorithm),
//   on the calling thread alone and with the render's own helper threads.
//
// "xRead" divides wall-clock times, "xReadCpu" the CPU time of the calling
// thread (given only for jobs that run on that thread alone; it is the steadier
// figure on a busy machine). Both take the best iteration against the best of
// three reference rounds run right after it: the least disturbed run of each.

#include "AudioCost.h"

#include "samples/PitchShift.h"
#include "samples/SamplePool.h"
#include "samples/SampleSettings.h"
#include "samples/editing/PitchRender.h"
#include "samples/editing/PoolEdits.h"
#include "samples/editing/SamplesState.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using tw::bench::audioRate;

constexpr int fileCount = 100;
constexpr float renderSemis = 7.0f;

/** One-second stereo 24-bit WAV files of noise bursts in a fresh temporary
    folder, written once per run and removed when the program ends. */
class SampleFolder
{
public:
    SampleFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("skitterly-pool-bench", "", false))
    {
        folder.createDirectory();
        for (int i = 0; i < fileCount; ++i)
        {
            const auto file = folder.getChildFile ("hit " + juce::String (i + 1).paddedLeft ('0', 3) + ".wav");
            if (writeBurst (file, i))
                paths.add (file.getFullPathName());
        }
    }

    ~SampleFolder() { folder.deleteRecursively(); }

    SampleFolder (const SampleFolder&) = delete;
    SampleFolder& operator= (const SampleFolder&) = delete;

    static const SampleFolder& get()
    {
        static const SampleFolder instance;
        return instance;
    }

    juce::File folder;
    juce::StringArray paths;

private:
    static bool writeBurst (const juce::File& file, int index)
    {
        const int frames = (int)audioRate;
        const auto noise = tw::bench::fixedNoise (2 * frames, 0x51ed270bu + 7919u * (std::uint32_t)index);
        juce::AudioBuffer<float> burst (2, frames);
        const double fall = std::log (0.01) / frames; // 40 dB over the second
        for (int i = 0; i < frames; ++i)
        {
            const double shape = 1.6 * std::min (1.0, i / (0.001 * audioRate)) * std::exp (fall * i);
            burst.setSample (0, i, (float)(shape * noise[(size_t)(2 * i)]));
            burst.setSample (1, i, (float)(shape * noise[(size_t)(2 * i + 1)]));
        }

        auto stream = std::make_unique<juce::FileOutputStream> (file);
        if (!stream->openedOk())
            return false;
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), audioRate, 2, 24, {}, 0));
        if (writer == nullptr)
            return false;
        stream.release(); // the writer owns it now
        return writer->writeFromAudioSampleBuffer (burst, 0, frames);
    }
};

juce::AudioFormatManager& formats()
{
    static juce::AudioFormatManager manager;
    if (manager.getNumKnownFormats() == 0)
        manager.registerBasicFormats();
    return manager;
}

/** The reference job: every file opened by JUCE and read whole into a buffer. */
void readAllFiles (const juce::StringArray& paths)
{
    juce::AudioBuffer<float> buffer;
    for (const auto& path : paths)
    {
        std::unique_ptr<juce::AudioFormatReader> reader (formats().createReaderFor (juce::File (path)));
        if (reader == nullptr)
            continue;
        const int frames = (int)reader->lengthInSamples;
        buffer.setSize ((int)reader->numChannels, frames, false, false, true);
        reader->read (&buffer, 0, frames, 0, true, true);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}

/** Wall and thread CPU seconds of one job. */
struct JobTime
{
    double wall = 1.0e30, cpu = 1.0e30;

    void keepBest (const JobTime& other) noexcept
    {
        wall = std::min (wall, other.wall);
        cpu = std::min (cpu, other.cpu);
    }
};

template <typename Job> JobTime timeJob (Job&& job)
{
    const double wallStart = tw::bench::wallSeconds();
    const double cpuStart = tw::bench::threadCpuSeconds();
    job();
    return { tw::bench::wallSeconds() - wallStart, tw::bench::threadCpuSeconds() - cpuStart };
}

/** The best of three reference rounds. Measured right after each job it is
    compared with, so that both see the same load on the machine. */
JobTime readReference()
{
    const auto& paths = SampleFolder::get().paths;
    JobTime best;
    for (int round = 0; round < 3; ++round)
        best.keepBest (timeJob ([&] { readAllFiles (paths); }));
    return best;
}

/** Runs `job` once per iteration under manual (wall-clock) timing and sets
    the ratios of its best iteration to the reference. `prepare` runs untimed
    before each job and hands it what it works on. */
template <typename Prepare, typename Job>
void runJob (benchmark::State& state, bool reportCpu, Prepare&& prepare, Job&& job)
{
    JobTime best;
    for (auto _ : state)
    {
        auto input = prepare();
        const auto time = timeJob ([&] { job (input); });
        state.SetIterationTime (time.wall);
        best.keepBest (time);
    }
    const JobTime reference = readReference();
    state.counters["xRead"] = best.wall / reference.wall;
    if (reportCpu)
        state.counters["xReadCpu"] = best.cpu / reference.cpu;
}

/** The 100 files as the pool holds them, with their settings, made once. */
const tw::core::PoolEdit& loadedPool()
{
    static const tw::core::PoolEdit edit =
        tw::core::addSampleFiles (nullptr, {}, SampleFolder::get().paths, formats(), tw::core::AddMode::replaceAll, -1);
    return edit;
}

void readFilesReference (benchmark::State& state)
{
    const auto& paths = SampleFolder::get().paths;
    const auto nothing = [] { return 0; };
    runJob (state, true, nothing, [&] (int) { readAllFiles (paths); });
    state.counters["files"] = paths.size();
}

void addFiles (benchmark::State& state)
{
    const auto& paths = SampleFolder::get().paths;
    int added = 0;
    const auto noEdit = [] { return tw::core::PoolEdit{}; };
    const auto add = [&] (tw::core::PoolEdit& edit)
    {
        edit = tw::core::addSampleFiles (nullptr, {}, paths, formats(), tw::core::AddMode::replaceAll, -1);
        added = edit.pool != nullptr ? edit.pool->size() : 0;
    };
    runJob (state, true, noEdit, add);
    state.counters["samples"] = added;
}

void saveState (benchmark::State& state)
{
    const auto& edit = loadedPool();
    if (edit.pool == nullptr)
    {
        state.SkipWithError ("the files did not load");
        return;
    }
    const auto noTree = [] { return juce::ValueTree{}; };
    const auto save = [&] (juce::ValueTree& tree) { tree = tw::core::saveSamplesState (*edit.pool, edit.settings); };
    runJob (state, true, noTree, save);
}

void restoreState (benchmark::State& state)
{
    const auto& edit = loadedPool();
    if (edit.pool == nullptr)
    {
        state.SkipWithError ("the files did not load");
        return;
    }
    const auto tree = tw::core::saveSamplesState (*edit.pool, edit.settings);
    int restored = 0;
    const auto noPool = [] { return std::unique_ptr<SamplePool>{}; };
    const auto restore = [&] (std::unique_ptr<SamplePool>& pool)
    {
        std::vector<SampleSettings> settings;
        pool = tw::core::restoreSamplesState (tree, settings);
        restored = pool != nullptr ? pool->size() : 0;
    };
    runJob (state, true, noPool, restore);
    state.counters["samples"] = restored;
}

/** Argument 0: the calling thread alone; 1: with the helper threads the
    render itself would start on this machine. */
void pitchRender (benchmark::State& state)
{
    const auto& edit = loadedPool();
    if (edit.pool == nullptr)
    {
        state.SkipWithError ("the files did not load");
        return;
    }
    const bool helpers = state.range (0) != 0;
    const int extraThreads =
        helpers ? tw::core::pitchRenderExtraThreads ((int)std::thread::hardware_concurrency(), edit.pool->size()) : 0;
    const std::vector<bool> follows ((size_t)edit.pool->size(), true);

    const auto workingCopy = [&] { return edit.pool->clone(); };
    const auto neverCancelled = [] { return false; };
    const auto render = [&] (std::unique_ptr<SamplePool>& pool)
    {
        tw::core::renderPitched (*pool, renderSemis, (int)tw::core::PitchAlgorithm::keepLength, follows, neverCancelled,
                                 extraThreads);
    };
    runJob (state, !helpers, workingCopy, render);
    state.counters["extraThreads"] = extraThreads;
}
} // namespace

BENCHMARK (readFilesReference)->Iterations (5)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (addFiles)->Iterations (3)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (saveState)->Iterations (3)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (restoreState)->Iterations (3)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (pitchRender)->Arg (0)->Arg (1)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
