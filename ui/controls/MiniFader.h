#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A small named horizontal level fader. Drags are relative (the value never
    jumps to the click). A right press goes to `onRightClick` when it is set,
    and then its drag and release are ignored; without a handler the right
    button drags like the left, so every press the slider sees also ends. */
class MiniFader : public juce::Slider
{
public:
    explicit MiniFader (const juce::String& name);

    std::function<void()> onRightClick;

    const juce::String& getFaderName() const noexcept { return faderName; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** Where 0 lies along the track as a proportion (outside 0..1 when the
        range does not hold 0). */
    double proportionOfZero();

private:
    juce::String faderName;
    bool rightPressTaken = false;
};
