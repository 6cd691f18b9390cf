#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A dark number box dragged up and down; shows a number large with an
    optional small unit beside it ("4 bars"), or a word smaller. */
class NumBox : public juce::Slider
{
public:
    explicit NumBox (juce::Colour accent);

    void setUnit (const juce::String& unitText) { unit = unitText; repaint(); }
    const juce::String& getUnit() const noexcept { return unit; }

    /** How a value text is shown. */
    struct TextLayout
    {
        enum Kind
        {
            headAndUnit, // digits in bold 20 with the unit small beside them
            largeText, // the whole text in bold 20
            smallText // the whole text in bold 15
        } kind;
        juce::String head;
    };
    static TextLayout layoutText (const juce::String& valueText, bool hasUnit);

    void paint (juce::Graphics& g) override;

    juce::String unit;
    juce::Colour accent;
};
