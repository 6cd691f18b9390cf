// What the shared controls cost to paint with JUCE's software renderer, at
// scale 1 and 2, as a ratio to filling the same area with a flat colour in the
// same run ("vs_flat"), and the pump view's share of the message thread at its
// 33 ms tick ("pump_share_pct", a whole repaint plus the status read each tick:
// the worst case, as nothing is skipped).

#include "AudioCost.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/controls/DiceButton.h"
#include "ui/controls/DragWell.h"
#include "ui/controls/Knob.h"
#include "ui/controls/LampButton.h"
#include "ui/controls/MiniFader.h"
#include "ui/controls/NumBox.h"
#include "ui/controls/PumpView.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/look/PanelLookAndFeel.h"
#include "ui/look/Palette.h"
#include "ui/presets/PresetBar.h"

#include <functional>
#include <memory>

namespace
{
namespace palette = tw::ui::palette;

// Declaration order is construction order, so the JUCE GUI initialiser comes up before the
// look-and-feel install and the processor, and it is torn down after them.
struct Stage
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::shared_ptr<PanelLookAndFeelInstall> look = PanelLookAndFeelInstall::getInstance();
    std::unique_ptr<TickwrenAudioProcessor> processor = std::make_unique<TickwrenAudioProcessor>();
};

Stage& stage()
{
    // Built on first call and kept until the program exits, so every benchmark paints against the
    // same processor and look.
    static Stage s;
    return s;
}

/** CPU seconds per call of `work`, over at least `minimum` seconds. */
double secondsPerCall (const std::function<void()>& work, double minimum = 0.05)
{
    // The loop runs until at least `minimum` CPU seconds have passed and at least five calls are
    // made, so a call that takes microseconds is averaged over thousands of runs.
    int calls = 0;
    const double start = tw::bench::threadCpuSeconds();
    double now = start;
    while (now - start < minimum || calls < 5)
    {
        work();
        ++calls;
        now = tw::bench::threadCpuSeconds();
    }
    return (now - start) / calls;
}

void paintInto (juce::Image& image, juce::Component& component, float scale)
{
    juce::Graphics g (image);
    // The component keeps its logical size while the transform scales its drawing, so at scale 2 a
    // 70 x 99 knob fills a 140 x 198 image.
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, true);
}

void flatFill (juce::Image& image)
{
    juce::Graphics g (image);
    g.setColour (palette::panel);
    g.fillAll();
}

using Maker = std::function<std::unique_ptr<juce::Component>()>;

void paintCost (benchmark::State& state, const Maker& make, float scale)
{
    auto component = make();
    // The image is sized from the component times the scale, rounded. For a 180 x 24 fader at
    // scale 2 that gives 360 x 48, cleared to transparent.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) component->getWidth() * scale),
                       juce::roundToInt ((float) component->getHeight() * scale), true, juce::SoftwareImageType());
    // The flat fill is timed once, before the loop, on the same image, so each component gets a
    // reference of exactly its own pixel area.
    const double flat = secondsPerCall ([&] { flatFill (image); });

    double paintSeconds = 0.0;
    int paints = 0;
    // Only the paint call sits inside the timed span, so the benchmark loop's own bookkeeping does
    // not enter the sum.
    for (auto _ : state)
    {
        const double start = tw::bench::threadCpuSeconds();
        paintInto (image, *component, scale);
        paintSeconds += tw::bench::threadCpuSeconds() - start;
        ++paints;
    }
    // This is mean paint time over mean fill time. For example, 120 µs per paint against 8 µs per
    // fill reports 15.
    state.counters["vs_flat"] = (paintSeconds / paints) / flat;
    state.counters["us_per_paint"] = 1.0e6 * paintSeconds / paints;
}

// The caller's concrete type goes in and a plain Component pointer comes out, so every maker
// returns the same `Maker` result.
template <typename C>
std::unique_ptr<juce::Component> sized (std::unique_ptr<C> c, int w, int h)
{
    c->setSize (w, h);
    return c;
}

const std::pair<const char*, Maker> controls[] = {
    { "Knob", [] {
          auto knob = std::make_unique<Knob> ("density", palette::teal, "sparse", "busy");
          knob->getSlider().setRange (0.0, 1.0);
          knob->getSlider().setValue (0.6);
          // The knob's value-change handler is called by hand after `setValue`, so the first paint
          // sees whatever the knob derives from the value.
          knob->sliderValueChanged();
          return sized (std::move (knob), 70, 99);
      } },
    { "LampButtonRow", [] {
          auto lamp = std::make_unique<LampButton> ("duck", true);
          // The lamp is lit without sending a notification, so no listener runs while the
          // benchmark is being set up.
          lamp->setToggleState (true, juce::dontSendNotification);
          return sized (std::move (lamp), 90, 24);
      } },
    { "LampButtonStacked", [] { return sized (std::make_unique<LampButton> ("auto", false), 60, 64); } },
    { "DiceButton", [] { return sized (std::make_unique<DiceButton> ("roll"), 80, 28); } },
    { "ShuffleButton", [] { return sized (std::make_unique<ShuffleButton> ("mutate"), 96, 28); } },
    { "MiniFader", [] {
          auto fader = std::make_unique<MiniFader> ("closed");
          fader->setRange (0.0, 1.0);
          fader->setValue (0.7);
          return sized (std::move (fader), 180, 24);
      } },
    { "NumBox", [] {
          auto box = std::make_unique<NumBox> (palette::orange);
          box->setRange (2.0, 16.0, 1.0);
          box->setValue (4.0);
          box->setTextValueSuffix (" bars");
          box->setUnit ("bars");
          return sized (std::move (box), 70, 40);
      } },
    { "ValueWell", [] {
          auto well = std::make_unique<tw::ui::DragWell>();
          well->setSliderStyle (juce::Slider::LinearBar);
          well->setRange (0.0, 1.0);
          well->setValue (0.4);
          return sized (std::move (well), 120, 20);
      } },
    { "TextButton", [] { return sized (std::make_unique<juce::TextButton> ("reset"), 80, 26); } },
    { "ComboBox", [] {
          auto box = std::make_unique<juce::ComboBox>();
          box->addItem ("Pocket", 1);
          box->setSelectedId (1);
          return sized (std::move (box), 118, 24);
      } },
    { "PumpView", [] { return sized (std::make_unique<PumpView> (*stage().processor), 78, 87); } },
    { "PresetBar", [] { return sized (std::make_unique<PresetBar> (*stage().processor), 300, 28); } },
    { "ConfirmDialog", [] { return sized (std::make_unique<ConfirmDialog> ("Clear the samples?", "All of them.", "clear", "keep", ""), 1360, 776); } },
};

void pumpShare (benchmark::State& state, float scale)
{
    auto view = std::make_unique<PumpView> (*stage().processor);
    view->setSize (78, 87);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (78 * scale), juce::roundToInt (87 * scale), true,
                       juce::SoftwareImageType());
    auto& status = stage().processor->status;
    // The step is held fixed, so only the pump position changes from tick to tick.
    status.currentStep = 3;
    float position = 0.0f;
    double seconds = 0.0;
    int ticks = 0;
    for (auto _ : state)
    {
        position += 0.25f; // the playhead moves every tick: a repaint each time
        status.pumpPosition = position;
        const double start = tw::bench::threadCpuSeconds();
        view->refresh();
        paintInto (image, *view, scale);
        seconds += tw::bench::threadCpuSeconds() - start;
        ++ticks;
    }
    // One tick's cost is expressed as a share of the 33 ms tick period. For example, 0.66 ms per
    // tick reports 2 %.
    state.counters["pump_share_pct"] = 100.0 * (seconds / ticks) / 0.033;
}
} // namespace

int main (int argc, char** argv)
{
    // Called before any registration so that JUCE and the processor exist before the first maker
    // runs.
    stage();
    for (auto& [name, make] : controls)
        for (float scale : { 1.0f, 2.0f })
            benchmark::RegisterBenchmark ((juce::String ("Paint/") + name + "/scale" + juce::String ((int) scale)).toRawUTF8(),
                                          [make = make, scale] (benchmark::State& s) { paintCost (s, make, scale); });
    for (float scale : { 1.0f, 2.0f })
        benchmark::RegisterBenchmark ((juce::String ("PumpTick/scale") + juce::String ((int) scale)).toRawUTF8(),
                                      [scale] (benchmark::State& s) { pumpShare (s, scale); });

    // Flags such as a name filter are parsed only after every benchmark has been registered, so
    // the filter can see the full list.
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
