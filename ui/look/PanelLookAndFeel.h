#pragma once

#include "ui/look/CachedLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The program's one look-and-feel: a light grey instrument panel with
    bevelled keys, dark keys with lamps and dark displays. Serves the embedded
    Inter faces for every font of JUCE's default sans-serif name, so text
    never depends on the fonts installed on the user's machine. */
class PanelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PanelLookAndFeel();
    ~PanelLookAndFeel() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;

    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override;
    int getCallOutBoxBorderSize (const juce::CallOutBox&) override;

    /** JUCE's tooltip, its picture kept between paints: a tooltip resting
        over a live display is repainted with it. */
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    /** A vertical fader's cap centred on (cx, position); `sliderWidth` limits its width. */
    void drawFaderCap (juce::Graphics& g, float cx, float position, float sliderWidth, float alpha);

    /** The embedded faces (null only if the font data could not be read). */
    juce::Typeface::Ptr getRegularFace() const noexcept { return regularFace; }
    juce::Typeface::Ptr getBoldFace() const noexcept { return boldFace; }

private:
    juce::Typeface::Ptr regularFace;
    juce::Typeface::Ptr boldFace;

    struct TooltipText
    {
        juce::String text;
        juce::Colour colour;
        juce::TextLayout layout;
        tw::ui::CachedLayer picture;
    } tooltipText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelLookAndFeel)
};

/** Holds the look-and-feel while any editor is open: made the default (and the
    typeface cache cleared, so fonts pick up the embedded faces) by the first,
    reset and released by the last. */
struct PanelLookAndFeelInstall
{
    PanelLookAndFeelInstall();
    ~PanelLookAndFeelInstall();

    /** The process-wide instance, created when nobody holds one. */
    static std::shared_ptr<PanelLookAndFeelInstall> getInstance();

    PanelLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (PanelLookAndFeelInstall)
};
