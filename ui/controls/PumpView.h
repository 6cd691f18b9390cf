#pragma once

#include "ui/look/CachedLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class TickwrenAudioProcessor;

/** The small dark display of the pump: the hats' level over one bar as the
    player applies it, the beats it dips on, a playhead while the host plays,
    a meter of the gain applied now and a caption. It only reads: every 33 ms
    it takes the "pump" and "rush" values and the published status, and
    repaints only when something moved beyond what the eye can see. */
class PumpView : public juce::Component, public juce::SettableTooltipClient, private juce::Timer
{
public:
    explicit PumpView (TickwrenAudioProcessor& processor);
    ~PumpView() override;

    void paint (juce::Graphics& g) override;

    /** One read of the processor (the timer's tick); true when it repainted. */
    bool refresh();

    /** "pump N %  -  dips on the beats", or "pump off" at depth 0. */
    static juce::String captionFor (float depth);

    float getDepth() const noexcept { return depth; }
    float getGain() const noexcept { return gain; }
    float getPosition() const noexcept { return position; }
    uint32_t getBeatMask() const noexcept { return beatMask; }
    /** The areas the last refresh repainted (empty when nothing moved). */
    const juce::RectangleList<int>& getLastRepaint() const noexcept { return lastRepaint; }

private:
    void timerCallback() override { refresh(); }

    /** Where the graph and the meter sit at the present size. */
    struct Geometry
    {
        float iw, ih, meterSpace, mw, mx, mh, gx, gy, gw, gh, gb;
    };
    Geometry geometry() const noexcept;
    /** The first step of the bar shown: 0 in odd bars, 16 in even ones. */
    static int shownBarStart (float position) noexcept;
    /** The playhead's one-pixel column, empty while stopped. */
    juce::Rectangle<int> playheadArea (const Geometry& geo, float at) const noexcept;
    /** Everything but the playhead and the meter's level: it changes only with
        the depth, the beats and the bar shown. */
    void paintStill (juce::Graphics& g, const Geometry& geo, int barStart) const;

    tw::ui::CachedLayer still;
    juce::RectangleList<int> lastRepaint;

    TickwrenAudioProcessor* processor;
    float depth = 0.0f;
    float gain = 1.0f;
    float position = -1.0f;
    uint32_t beatMask = 0x11111111u;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PumpView)
};
