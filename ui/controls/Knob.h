#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/look/CachedLayer.h"

#include <functional>

/** The knob's rotary slider. A right press that `onRightClick` handles (a
    context menu) is swallowed whole: neither the press, the drag nor the
    release reaches the slider, so no value moves and no gesture starts. */
class KnobSlider : public juce::Slider
{
public:
    KnobSlider() = default;

    /** Called on a right-button press; returns true when it handled it. */
    std::function<bool()> onRightClick;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    bool swallowed = false;
};

/** The program's rotary value control: a name above the dial, two end labels
    under it and an editable value text at the bottom. The owner binds the
    slider to a parameter and then calls sliderValueChanged once. */
class Knob : public juce::Component, public juce::Slider::Listener
{
public:
    Knob (const juce::String& name, juce::Colour accent, const juce::String& lowText, const juce::String& highText);
    ~Knob() override;

    KnobSlider& getSlider() noexcept { return slider; }
    juce::Label& getValueLabel() noexcept { return valueLabel; }
    /** The dial's square in the knob's coordinates (set by resized). */
    juce::Rectangle<int> getKnobSquare() const noexcept { return { squareX, squareY, squareW, squareH }; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    /** Refreshes the value text from the slider (the owner calls it after binding). */
    void sliderValueChanged() { sliderValueChanged (&slider); }

    /** The value label's text went through the parameter's parser into the slider. */
    void commitTypedValue();

    /** Where the two end labels are drawn, in the knob's coordinates, and their font. */
    struct EndLabels
    {
        juce::Font font;
        juce::Rectangle<float> low, high; // each as wide as its text
    };
    EndLabels getEndLabels() const;

    KnobSlider slider;

private:
    void paintCaptions (juce::Graphics& g, juce::Colour colour) const;

    juce::String name, lowText, highText;
    juce::Label valueLabel;
    int squareX = 0, squareY = 0, squareW = 0, squareH = 0;
    tw::ui::CachedLayer captionLayer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
