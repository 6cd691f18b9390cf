#pragma once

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

private:
    void timerCallback() override { refresh(); }

    TickwrenAudioProcessor* processor;
    float depth = 0.0f;
    float gain = 1.0f;
    float position = -1.0f;
    uint32_t beatMask = 0x11111111u;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PumpView)
};
