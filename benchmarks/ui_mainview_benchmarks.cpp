// The main screen's cost on the message thread: a full repaint at scale 1 and
// 2 with the software renderer, and one second of the view's timers (the
// 100 ms status poll, the step grid's and the pump view's 33 ms refreshes) with
// the repaints they ask for, while the transport plays and while it stands.
//
// Reference, measured in the same run: filling the whole window (1360 x 776 at
// the same scale) with a flat colour. Targets: a frame at scale 1 well under
// 16 ms; playing, the timers and their repaints at most 3 % of one core;
// stopped and unchanged, no repaint at all.

#include "UiPaintCost.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/TickwrenAudioProcessorEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using tw::bench::threadCpuSeconds;

struct Screen
{
    explicit Screen (float scale)
    {
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        editor = std::make_unique<TickwrenAudioProcessorEditor> (processor);
        openedScale = processor.getEditorScale();
        editor->setScale (scale);
        auto& view = editor->getMainView();
        // The benchmark drives every timer itself.
        view.stopTimer();
        view.patternView.stopTimer();
    }
    ~Screen()
    {
        editor->setScale (openedScale);
        editor.reset();
    }
    TickwrenAudioProcessor processor;
    std::unique_ptr<TickwrenAudioProcessorEditor> editor;
    float openedScale = 1.0f;
};

void FullRepaint (benchmark::State& state)
{
    const float scale = (float)state.range (0) / 100.0f;
    Screen screen (scale);
    auto& editor = *screen.editor;
    const double reference = tw::bench::designAreaFlatFillSeconds (scale, 50);
    double spent = 0.0;
    int frames = 0;
    for (auto _ : state)
    {
        const double start = threadCpuSeconds();
        auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
        spent += threadCpuSeconds() - start;
        ++frames;
    }
    const double perFrame = spent / std::max (1, frames);
    state.counters["ms_per_frame"] = perFrame * 1000.0;
    state.counters["x_flat_fill"] = perFrame / reference;
}

/** The step grid's share: its area repainted (what every playhead move costs). */
void GridRepaint (benchmark::State& state)
{
    Screen screen (1.0f);
    auto& view = screen.editor->getMainView();
    const auto area = view.patternView.getBounds();
    const double reference = tw::bench::designAreaFlatFillSeconds (1.0f, 50);
    double spent = 0.0;
    int frames = 0;
    for (auto _ : state)
    {
        const double start = threadCpuSeconds();
        auto image = view.createComponentSnapshot (area, true, 1.0f);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
        spent += threadCpuSeconds() - start;
        ++frames;
    }
    const double perFrame = spent / std::max (1, frames);
    state.counters["ms_per_frame"] = perFrame * 1000.0;
    state.counters["x_flat_fill"] = perFrame / reference;
}

/** One simulated second of the view's timers. Playing: the player moves eight
    sixteenths a second (120 BPM) and the pump's position follows it. Every
    repaint a timer asks for is painted as the host would: the view's area
    rendered with everything over it. */
void TimersForOneSecond (benchmark::State& state)
{
    const bool playing = state.range (0) != 0;
    Screen screen (1.0f);
    auto& view = screen.editor->getMainView();
    auto& status = screen.processor.status;
    status.transportPlaying.store (playing);
    const double reference = tw::bench::designAreaFlatFillSeconds (1.0f, 50);

    auto paintArea = [&view] (juce::Rectangle<int> area) {
        auto image = view.createComponentSnapshot (area, true, 1.0f);
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    };

    // Settle: the first ticks take in the state as it is.
    for (int i = 0; i < 3; ++i)
    {
        view.timerCallback();
        view.patternView.timerCallback();
        view.pumpView.refresh();
    }

    double spent = 0.0;
    int seconds = 0;
    int repaints = 0;
    int step = 0;
    for (auto _ : state)
    {
        const double start = threadCpuSeconds();
        for (int tick = 0; tick < 30; ++tick) // 33 ms ticks
        {
            if (playing)
            {
                const float position = (float)(step * 30 + tick) * 8.0f / 30.0f;
                status.currentStep.store ((int)position % 32);
                status.pumpPosition.store (std::fmod (position, 32.0f));
            }
            const int gridBefore = view.patternView.getRefreshRepaints();
            view.patternView.timerCallback();
            if (view.patternView.getRefreshRepaints() != gridBefore)
            {
                paintArea (view.patternView.getBounds());
                ++repaints;
            }
            if (view.pumpView.refresh())
            {
                paintArea (view.pumpView.getBounds());
                ++repaints;
            }
            if (tick % 3 == 0) // the 100 ms poll
            {
                const int before = view.timerRepaints;
                view.timerCallback();
                if (view.timerRepaints != before)
                {
                    paintArea (view.chainTextArea.getUnion (view.transportTextArea).getUnion (view.grBarArea.expanded (12, 16)));
                    repaints += view.timerRepaints - before;
                }
            }
        }
        ++step;
        spent += threadCpuSeconds() - start;
        ++seconds;
    }
    const double perSecond = spent / std::max (1, seconds);
    state.counters["core_percent"] = perSecond * 100.0;
    state.counters["x_flat_fill"] = perSecond / reference;
    state.counters["repaints_per_s"] = (double)repaints / std::max (1, seconds);
}
} // namespace

BENCHMARK (FullRepaint)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
BENCHMARK (GridRepaint)->Unit (benchmark::kMillisecond);
BENCHMARK (TimersForOneSecond)->Arg (1)->Arg (0)->ArgName ("playing")->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    juce::DeletedAtShutdown::deleteAll();
    return 0;
}
