// The patterns page's drawing and timer costs.
//
// patternsRepaint: one full repaint of the page at scale 1 (every slot used,
// a full lane, a flash and a pending recall showing), as a ratio to filling
// the same 1360 x 776 area with a flat colour in the same run ("xFlatFill").
//
// patternsTimerWhilePlaying: what the page's 66 ms timer costs while audio
// plays on another thread, with a flash and a pending recall blinking: one
// tick (its own work plus the repaint of the areas it found changed) as a
// share of one core at 15 ticks a second ("corePercent"; the budget is 3 %).

#include "AudioCost.h"
#include "core/TickwrenAudioProcessor.h"
#include "ui/pages/patterns/PatternsOverlay.h"

#include <atomic>
#include <thread>

namespace
{
constexpr int width = 1360, height = 776;
constexpr double tickSeconds = 0.066;

/** A page over a processor with everything the page can show switched on. */
struct BusyPage
{
    BusyPage()
    {
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        Sequence sequence;
        for (int i = 0; i < Slot::numSlots; ++i)
        {
            processor.rollPattern();
            processor.saveSlot (i);
            sequence.entries[sequence.count++] = { i, 2 << (i % 4) };
        }
        processor.setSequence (sequence);
        processor.status.currentSlot.store (3);
        processor.status.pendingSlot.store (6);
        processor.status.sequenceEntry.store (5);
        page = std::make_unique<PatternsOverlay> (processor);
        page->setBounds (0, 0, width, height);
        page->flashMessage ("this pattern is already in slot 9", 8);
    }

    ~BusyPage()
    {
        page.reset();
        processor.releaseResources();
    }

    TickwrenAudioProcessor processor;
    std::unique_ptr<PatternsOverlay> page;
};

double timeFlatFills (int count)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    const double start = tw::bench::threadCpuSeconds();
    for (int i = 0; i < count; ++i)
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff141517).withAlpha ((juce::uint8) (200 + i % 50)));
        benchmark::DoNotOptimize (image.getPixelData());
    }
    return tw::bench::threadCpuSeconds() - start;
}

void paintOnce (juce::Component& page, juce::Image& image)
{
    juce::Graphics g (image);
    page.paintEntireComponent (g, true);
    benchmark::DoNotOptimize (image.getPixelData());
}

void flatFillReference (benchmark::State& state)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    int i = 0;
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff141517).withAlpha ((juce::uint8) (200 + ++i % 50)));
        benchmark::DoNotOptimize (image.getPixelData());
    }
}

void patternsRepaint (benchmark::State& state)
{
    BusyPage busy;
    juce::Image image (juce::Image::ARGB, width, height, true);
    int paints = 0;
    const double start = tw::bench::threadCpuSeconds();
    for (auto _ : state)
    {
        paintOnce (*busy.page, image);
        ++paints;
    }
    const double pageSeconds = tw::bench::threadCpuSeconds() - start;
    const int references = std::max (paints, 50);
    state.counters["xFlatFill"] = (pageSeconds / paints) / (timeFlatFills (references) / references);
}

void patternsTimerWhilePlaying (benchmark::State& state)
{
    BusyPage busy;
    busy.processor.previewTransport.store (true);

    std::atomic<bool> running { true };
    std::thread audio ([&]
                       {
                           juce::AudioBuffer<float> buffer (2, 512);
                           juce::MidiBuffer midi;
                           while (running.load())
                           {
                               buffer.clear();
                               midi.clear();
                               busy.processor.processBlock (buffer, midi);
                               std::this_thread::sleep_for (std::chrono::microseconds (10667)); // 512 frames at 48 kHz
                           }
                       });

    juce::Image image (juce::Image::ARGB, width, height, true);
    int ticks = 0;
    const double start = tw::bench::threadCpuSeconds();
    for (auto _ : state)
    {
        // The tick, then the repaint it asked for, clipped as the window's
        // repaint would clip it.
        if (busy.page->getFlashText().isEmpty())
            busy.page->flashMessage ("this pattern is already in slot 9", 8); // keep it blinking
        busy.page->timerCallback();
        const auto& areas = busy.page->getLastTickRepaint();
        if (!areas.isEmpty())
        {
            juce::Graphics g (image);
            g.reduceClipRegion (areas);
            busy.page->paintEntireComponent (g, true);
            benchmark::DoNotOptimize (image.getPixelData());
        }
        ++ticks;
    }
    const double perTick = (tw::bench::threadCpuSeconds() - start) / ticks;
    running.store (false);
    audio.join();

    state.counters["corePercent"] = 100.0 * perTick / tickSeconds;
    state.counters["withinBudget"] = perTick / tickSeconds <= 0.03 ? 1.0 : 0.0;
}
} // namespace

BENCHMARK (flatFillReference)->Unit (benchmark::kMicrosecond);
BENCHMARK (patternsRepaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (patternsTimerWhilePlaying)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    juce::DeletedAtShutdown::deleteAll();
    return 0;
}
