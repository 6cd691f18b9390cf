// What the samples page costs: rebuilding from a full pool of 100 samples
// (rows and thumbnails), one full repaint at scale 1, and the page's timer
// while samples play. Each is reported as CPU time and as a ratio to the
// reference measured in the same run: filling the page's 1360 x 776 area with
// one flat colour.
//
// Targets: the rebuild well under a quarter of a second; the open page at most
// 3 % of one core while the pattern plays (counter "coreShare").

#include "benchmarks/AudioCost.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/pages/samples/SamplesList.h"
#include "ui/pages/samples/SamplesOverlay.h"
#include "ui/pages/samples/SamplesOverview.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
constexpr int designWidth = 1360, designHeight = 776;

/** CPU seconds of one flat fill of the design area: the reference. */
double referenceSeconds()
{
    static const double seconds = []
    {
        juce::Image image (juce::Image::ARGB, designWidth, designHeight, true);
        constexpr int rounds = 200;
        const double start = tw::bench::threadCpuSeconds();
        for (int i = 0; i < rounds; ++i)
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff000000u | ((juce::uint32)i * 2654435761u >> 8)));
        }
        return (tw::bench::threadCpuSeconds() - start) / rounds;
    }();
    return seconds;
}

/** A processor whose pool holds 100 short decaying hits. */
std::unique_ptr<TickwrenAudioProcessor> makeFullPool()
{
    auto processor = std::make_unique<TickwrenAudioProcessor>();
    processor->setRateAndBufferSizeDetails (48000.0, 512);
    processor->prepareToPlay (48000.0, 512);

    auto pool = SamplePool::createEmpty();
    const auto noise = tw::bench::fixedNoise (48000, 17);
    for (int i = 0; i < SamplePool::poolCapacity; ++i)
    {
        const int frames = 4800 + 96 * i;
        juce::AudioBuffer<float> hit (1, frames);
        const double decay = std::log (0.01) / frames;
        for (int f = 0; f < frames; ++f)
            hit.setSample (0, f, 1.6f * noise[(size_t)f] * (float)std::exp (decay * f));
        pool->addSample ("hit " + juce::String (i + 1), "bench", std::move (hit), 48000.0, true);
    }
    pool->rebuildViews();
    processor->installPool (std::move (pool));
    return processor;
}

struct Fixture
{
    std::unique_ptr<TickwrenAudioProcessor> processor = makeFullPool();
    SamplesOverlay page{ *processor };
    Fixture() { page.setBounds (0, 0, designWidth, designHeight); }
};

void reportRatio (benchmark::State& state, double secondsPerRun)
{
    state.counters["seconds"] = secondsPerRun;
    state.counters["ratioToFlatFill"] = secondsPerRun / referenceSeconds();
}

void RebuildFromFullPool (benchmark::State& state)
{
    Fixture fixture;
    double cpu = 0.0;
    for (auto _ : state)
    {
        const double start = tw::bench::threadCpuSeconds();
        fixture.page.rebuildFromPool();
        cpu += tw::bench::threadCpuSeconds() - start;
    }
    const double perRebuild = cpu / (double)state.iterations();
    reportRatio (state, perRebuild);
    state.counters["underQuarterSecond"] = perRebuild < 0.25 ? 1.0 : 0.0;
    state.counters["thumbnails"] = (double)fixture.page.thumbnails.size();
}

void FullRepaintAtScaleOne (benchmark::State& state)
{
    Fixture fixture;
    double cpu = 0.0;
    for (auto _ : state)
    {
        const double start = tw::bench::threadCpuSeconds();
        auto image = fixture.page.createComponentSnapshot (fixture.page.getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image);
        cpu += tw::bench::threadCpuSeconds() - start;
    }
    reportRatio (state, cpu / (double)state.iterations());
}

/** One second of the open page while a pattern plays sixteenths at 120 BPM
    (8 hits a second, each a different sample): 30 timer ticks, and a paint of
    what each tick invalidates, as the window would: the dots whose flash
    started or ended with the strip, and the whole visible list every tenth tick. */
void TimerWhileSamplesPlay (benchmark::State& state)
{
    Fixture fixture;
    auto& page = fixture.page;
    juce::Image listImage (juce::Image::ARGB, page.getViewport().getWidth(), page.getViewport().getHeight(), true);
    juce::Image stripImage (juce::Image::ARGB, juce::jmax (1, page.getOverview().getWidth()),
                            juce::jmax (1, page.getOverview().getHeight()), true);
    double cpu = 0.0;
    int hit = 0;
    for (auto _ : state)
    {
        const double start = tw::bench::threadCpuSeconds();
        for (int tick = 0; tick < 30; ++tick)
        {
            if (tick % 4 == 0)
            {
                const int sample = (hit++ * 7) % SamplePool::poolCapacity;
                uint64_t played[2] = { 0, 0 };
                played[sample / 64] = uint64_t{ 1 } << (sample % 64);
                fixture.processor->status.addPlayedSamples (played);
            }
            const auto before = page.flashUntil;
            page.tick();
            const auto view = page.getViewport().getViewArea();
            const auto paintList = [&] (juce::Rectangle<int> area)
            {
                area = area.getIntersection (view);
                if (area.isEmpty())
                    return;
                juce::Graphics g (listImage);
                g.setOrigin (-view.getPosition());
                g.reduceClipRegion (area);
                page.getList().paintEntireComponent (g, false);
            };
            bool flashed = false;
            for (size_t i = 0; i < before.size(); ++i)
                if ((before[i] != 0) != (page.flashUntil[i] != 0))
                {
                    paintList (page.flashArea ((int)i));
                    flashed = true;
                }
            if (page.getTimerTicks() % 10 == 0)
                paintList (view);
            if (flashed)
            {
                juce::Graphics stripGraphics (stripImage);
                page.getOverview().paintEntireComponent (stripGraphics, false);
            }
        }
        cpu += tw::bench::threadCpuSeconds() - start;
    }
    const double perSecond = cpu / (double)state.iterations();
    reportRatio (state, perSecond);
    state.counters["coreShare"] = perSecond; // CPU seconds per second of playing
    state.counters["atMostThreePercent"] = perSecond <= 0.03 ? 1.0 : 0.0;
}

BENCHMARK (RebuildFromFullPool)->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK (FullRepaintAtScaleOne)->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK (TimerWhileSamplesPlay)->Unit (benchmark::kMillisecond)->Iterations (10);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
