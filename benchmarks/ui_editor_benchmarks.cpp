// The whole message thread with the editor open in a real window while the
// transport plays: the editor's timers (the main screen's 100 ms poll, the
// step grid's and pump view's 33 ms refreshes, an open page's own timer), the
// repaints they cause as the window's peer paints them, and the processor's
// own timer, for one second of real time, at window scale 1 and 2, on the
// main screen alone and with each page open. An audio thread renders blocks
// at real-time pace meanwhile, so the status the editor polls keeps moving.
//
// Needs a display (run it under xvfb-run). Reference, measured in the same
// run: filling the window's area (1360 x 776 at the same scale) once with a
// flat colour. Target: at most 5 % of one core (core_percent), main screen or
// any page, at either scale.

#include "UiPaintCost.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/MainViewPages.h"
#include "ui/editor/TickwrenAudioProcessorEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <thread>

namespace juce
{
// JUCE's own message loop step, as its plug-in wrappers call it: dispatches
// what is pending, else sleeps in poll() until an event or a posted message.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using tw::bench::threadCpuSeconds;
using tw::bench::wallSeconds;

/** A console program that shows windows must ready X before JUCE does: a bare
    virtual server has no window manager, and JUCE installs its X error
    handler only for whole applications. Loaded at run time so the program
    links no X library of its own. */
bool prepareDisplay()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return false;
    void* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (x11 == nullptr)
        return false;
    using InitThreads = int (*)();
    using ErrorHandler = int (*) (void*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);
    if (auto init = (InitThreads)dlsym (x11, "XInitThreads"))
        init();
    if (auto setHandler = (SetErrorHandler)dlsym (x11, "XSetErrorHandler"))
        setHandler ([] (void*, void*) { return 0; });
    return true;
}

/** A host transport that plays from bar 1; only the audio thread moves it. */
class PlayingHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (120.0);
        info.setPpqPosition (ppq.load());
        return info;
    }
    std::atomic<double> ppq { 0.0 };
};

/** Blocks of 512 frames at 48 kHz, at the pace a host's audio thread keeps. */
class RealTimeAudio
{
public:
    explicit RealTimeAudio (TickwrenAudioProcessor& p) : processor (p)
    {
        processor.setPlayHead (&head);
        thread = std::thread ([this] {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            const double blockSeconds = 512.0 / 48000.0;
            double next = wallSeconds();
            while (!stop.load())
            {
                buffer.clear();
                processor.processBlock (buffer, midi);
                head.ppq.store (head.ppq.load() + 512.0 * 120.0 / (60.0 * 48000.0));
                next += blockSeconds;
                const double wait = next - wallSeconds();
                if (wait > 0.0)
                    std::this_thread::sleep_for (std::chrono::microseconds ((int)(wait * 1.0e6)));
            }
        });
    }
    ~RealTimeAudio()
    {
        stop.store (true);
        thread.join();
        processor.setPlayHead (nullptr);
    }

private:
    TickwrenAudioProcessor& processor;
    PlayingHead head;
    std::atomic<bool> stop { false };
    std::thread thread;
};

/** The editor in a top-level window of its own, as a host shows it. */
struct EditorWindow
{
    EditorWindow (TickwrenAudioProcessor& processor, float scale)
    {
        editor = std::make_unique<TickwrenAudioProcessorEditor> (processor);
        openedScale = processor.getEditorScale();
        editor->setScale (scale);
        window.setOpaque (true);
        window.setSize (editor->getWidth(), editor->getHeight());
        window.addAndMakeVisible (*editor);
        window.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        window.setTopLeftPosition (0, 0);
        window.setVisible (true);
    }
    ~EditorWindow()
    {
        editor->setScale (openedScale);
        window.removeChildComponent (editor.get());
        editor.reset();
    }
    juce::Component window;
    std::unique_ptr<TickwrenAudioProcessorEditor> editor;
    float openedScale = 1.0f;
};

/** Runs the message loop for a while the way a host's loop runs: asleep until
    something is due. JUCE's runDispatchLoopUntil polls and naps 1 ms at a
    time instead, which alone would cost more than what is measured here. */
void runMessagesFor (int milliseconds)
{
    struct Alarm : juce::Timer
    {
        void timerCallback() override
        {
            rang = true;
            stopTimer();
        }
        bool rang = false;
    } alarm;
    alarm.startTimer (milliseconds);
    while (!alarm.rang)
        juce::dispatchNextMessageOnSystemQueue (false);
}

const char* const pageNames[] = { "main", "patterns", "samples", "eq", "clipper", "chain", "space" };

void openPage (TickwrenMainView& view, int page)
{
    switch (page)
    {
        case 1: view.openPatternsPage(); break;
        case 2: view.openSamplesPage(); break;
        case 3: view.openFxPage (0); break;
        case 4: view.openFxPage (1); break;
        case 5: view.openFxChainPage(); break;
        case 6: view.openSpacePage (0); break;
        default: break;
    }
}

void MessageThreadPlaying (benchmark::State& state)
{
    const float scale = (float)state.range (0) / 100.0f;
    const int page = (int)state.range (1);
    state.SetLabel (pageNames[page]);

    TickwrenAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    RealTimeAudio audio (processor);
    EditorWindow shown (processor, scale);
    openPage (shown.editor->getMainView(), page);

    runMessagesFor (500); // first paints and the page's first ticks

    const double reference = tw::bench::designAreaFlatFillSeconds (scale, 50);
    double spent = 0.0, elapsed = 0.0;
    for (auto _ : state)
    {
        const double wallStart = wallSeconds();
        const double start = threadCpuSeconds();
        runMessagesFor (1000);
        spent += threadCpuSeconds() - start;
        elapsed += wallSeconds() - wallStart;
    }
    const double share = spent / std::max (1.0e-9, elapsed);
    state.counters["core_percent"] = share * 100.0;
    state.counters["x_flat_fill_per_s"] = share / reference;
}
} // namespace

BENCHMARK (MessageThreadPlaying)
    ->ArgsProduct ({ { 100, 200 }, { 0, 1, 2, 3, 4, 5, 6 } })
    ->ArgNames ({ "scale", "page" })
    ->Iterations (2)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();

int main (int argc, char** argv)
{
    if (!prepareDisplay())
    {
        std::fprintf (stderr, "needs a display: run it under xvfb-run -a\n");
        return 0;
    }
    juce::ScopedJuceInitialiser_GUI gui;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    juce::DeletedAtShutdown::deleteAll();
    return 0;
}
