// What the effect pages cost on the message thread, with JUCE's software
// renderer: the EQ graph's curve refresh (a filter redesign and the paths) and
// one analyser frame (drain, window, 4096-point transform, hold-and-fall), and
// a full repaint of each page at scale 1, each as a ratio to filling the same
// area with a flat colour in the same run ("vs_flat"). Then each page's share
// of one core while it is open and audio plays, over one second with the
// analyser fed a second of audio: "timer_share_pct" for the timers' own work
// (the budget is 3 %), "with_repaint_pct" adding the repaints they ask for
// (the EQ graph's plot after every analyser frame), which the renderer pays
// at the window's next paint.

#include "AudioCost.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/look/PanelLookAndFeel.h"
#include "ui/pages/fx/EqGraph.h"
#include "ui/pages/fx/FxChainOverlay.h"
#include "ui/pages/fx/FxOverlay.h"
#include "ui/pages/fx/SpaceOverlay.h"
#include "ui/pages/fx/SpectrumAnalyser.h"

#include <functional>
#include <memory>

namespace
{
constexpr int designWidth = 1360, designHeight = 776;

struct Stage
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::shared_ptr<PanelLookAndFeelInstall> look = PanelLookAndFeelInstall::getInstance();
    std::unique_ptr<TickwrenAudioProcessor> processor = std::make_unique<TickwrenAudioProcessor>();

    Stage()
    {
        processor->setRateAndBufferSizeDetails (tw::bench::audioRate, 512);
        processor->prepareToPlay (tw::bench::audioRate, 512);
    }
};

Stage& stage()
{
    static Stage s;
    return s;
}

/** CPU seconds per call, over at least 50 ms and 5 calls. */
double cpuSecondsPerCall (const std::function<void()>& work)
{
    int calls = 0;
    const double start = tw::bench::threadCpuSeconds();
    double now = start;
    while (now - start < 0.05 || calls < 5)
    {
        work();
        ++calls;
        now = tw::bench::threadCpuSeconds();
    }
    return (now - start) / calls;
}

/** One flat fill of an image, the reference every cost here is divided by. */
double flatFillSeconds (juce::Image& image)
{
    return cpuSecondsPerCall (
        [&image]
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::grey);
        });
}

juce::Image designImage() { return juce::Image (juce::Image::ARGB, designWidth, designHeight, true, juce::SoftwareImageType()); }

void repaintInto (juce::Image& image, juce::Component& component)
{
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
}

/** Runs `work` as the benchmark's loop and reports its cost against a flat fill of `image`. */
void reportAgainstFlat (benchmark::State& state, juce::Image& image, const std::function<void()>& work)
{
    double seconds = 0.0;
    std::int64_t calls = 0;
    for (auto _ : state)
    {
        const double start = tw::bench::threadCpuSeconds();
        work();
        seconds += tw::bench::threadCpuSeconds() - start;
        ++calls;
    }
    if (calls > 0)
        state.counters["vs_flat"] = (seconds / (double)calls) / flatFillSeconds (image);
}

void renderAudio (TickwrenAudioProcessor& processor, int frames)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int done = 0; done < frames; done += 512)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }
}

// ---- the graph --------------------------------------------------------------------

void BM_EqCurveRefresh (benchmark::State& state)
{
    auto& s = stage();
    EqGraph graph (*s.processor);
    graph.setBounds (0, 0, 1284, 638);
    auto image = juce::Image (juce::Image::ARGB, graph.getWidth(), graph.getHeight(), true, juce::SoftwareImageType());
    reportAgainstFlat (state, image, [&graph] { graph.refreshCurves(); });
}
BENCHMARK (BM_EqCurveRefresh)->Unit (benchmark::kMicrosecond);

void BM_AnalyserFrame (benchmark::State& state)
{
    SpectrumAnalyser analyser;
    const auto input = tw::bench::fixedNoise (1600, 0x2468aceu); // 33 ms at 48 kHz
    auto image = juce::Image (juce::Image::ARGB, 1284, 638, true, juce::SoftwareImageType());
    reportAgainstFlat (state, image,
                       [&]
                       {
                           analyser.push (input.data(), (int)input.size());
                           analyser.update (1.0f);
                           benchmark::DoNotOptimize (analyser.levelAt (100));
                       });
}
BENCHMARK (BM_AnalyserFrame)->Unit (benchmark::kMicrosecond);

// ---- whole pages ------------------------------------------------------------------

using PageMaker = std::function<std::unique_ptr<juce::Component> (TickwrenAudioProcessor&)>;

const std::pair<const char*, PageMaker> pages[] = {
    { "fxchain", [] (TickwrenAudioProcessor& p) { return std::make_unique<FxChainOverlay> (p); } },
    { "eq", [] (TickwrenAudioProcessor& p) { return std::make_unique<FxOverlay> (p, FxOverlay::eqMode); } },
    { "clipper", [] (TickwrenAudioProcessor& p) { return std::make_unique<FxOverlay> (p, FxOverlay::clipperMode); } },
    { "space", [] (TickwrenAudioProcessor& p) { return std::make_unique<SpaceOverlay> (p, SpaceOverlay::reverbSection); } },
};

void BM_PageRepaint (benchmark::State& state)
{
    const auto& [name, make] = pages[state.range (0)];
    state.SetLabel (name);
    auto page = make (*stage().processor);
    page->setBounds (0, 0, designWidth, designHeight);
    auto image = designImage();
    reportAgainstFlat (state, image, [&] { repaintInto (image, *page); });
}
BENCHMARK (BM_PageRepaint)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);

/** One second with the page open: every timer tick of that second and the
    repaints they ask for (the graph's plot after each analyser frame), with a
    second of audio fed to the analyser; the audio itself is not counted. */
void BM_PageTimersPerSecond (benchmark::State& state)
{
    const auto& [name, make] = pages[state.range (0)];
    state.SetLabel (name);
    auto& processor = *stage().processor;
    juce::Component parent; // a shown graph feeds the analyser only with a parent
    parent.setBounds (0, 0, designWidth, designHeight);
    auto page = make (processor);
    page->setBounds (0, 0, designWidth, designHeight);
    parent.addAndMakeVisible (*page);
    auto image = designImage();

    auto* fx = dynamic_cast<FxOverlay*> (page.get());
    auto* graph = fx != nullptr ? fx->getGraph() : nullptr;
    auto* chain = dynamic_cast<FxChainOverlay*> (page.get());
    auto* space = dynamic_cast<SpaceOverlay*> (page.get());
    if (graph != nullptr)
        graph->tick(); // switches the feed on

    double tickSeconds = 0.0, paintSeconds = 0.0;
    std::int64_t rounds = 0;
    for (auto _ : state)
    {
        for (int tick = 0; tick < 30; ++tick) // 33 ms ticks in a second
        {
            if (graph != nullptr)
                renderAudio (processor, 1600);
            const double start = tw::bench::threadCpuSeconds();
            if (graph != nullptr)
                graph->tick();
            if (chain != nullptr)
                chain->tick();
            if (fx != nullptr && tick % 3 != 2) // the page's own 50 ms timer: 20 a second
                fx->tick();
            if (space != nullptr && tick % 3 == 0) // 100 ms: 10 a second
                space->tick();
            const double ticked = tw::bench::threadCpuSeconds();
            tickSeconds += ticked - start;
            if (graph != nullptr)
            {
                juce::Graphics g (image);
                graph->paintEntireComponent (g, true);
                paintSeconds += tw::bench::threadCpuSeconds() - ticked;
            }
        }
        ++rounds;
    }
    if (rounds > 0)
    {
        state.counters["timer_share_pct"] = 100.0 * tickSeconds / (double)rounds;
        state.counters["with_repaint_pct"] = 100.0 * (tickSeconds + paintSeconds) / (double)rounds;
    }
    processor.analyserEnabled = false;
}
BENCHMARK (BM_PageTimersPerSecond)->DenseRange (0, 3)->Unit (benchmark::kMillisecond)->Iterations (5);
} // namespace

BENCHMARK_MAIN();
