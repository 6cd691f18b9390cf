/*
 * Sets up the panel look-and-feel: a V4 colour scheme and per-widget colours from the palette,
 * embedded Inter faces for the default sans-serif font, fonts sized from widget heights, and
 * labels drawn through a cached layer keyed on everything they show. PanelLookAndFeelInstall makes
 * one instance the global default for as long as any shared pointer to it is held. getInstance
 * returns the live instance or builds a new one.
 */
#include "ui/look/PanelLookAndFeel.h"

#include "InterFontData.h"
#include "ui/look/CachedLayer.h"
#include "ui/look/PanelColour.h"
#include "ui/look/Palette.h"

namespace
{
namespace palette = tw::ui::palette;

juce::LookAndFeel_V4::ColourScheme panelScheme()
{
    return { palette::panel, palette::keyFace, palette::keyFace, palette::edge, palette::ink,
             palette::selection, juce::Colour (0xffffffff), palette::selection, palette::ink };
}
} // namespace

PanelLookAndFeel::PanelLookAndFeel() : juce::LookAndFeel_V4 (panelScheme())
{
    // Each instance creates its faces once, from font data embedded in the binary, and holds them
    // until it is destroyed.
    regularFace = juce::Typeface::createSystemTypefaceFor (InterFontData::InterRegular_otf,
                                                           (size_t) InterFontData::InterRegular_otfSize);
    boldFace = juce::Typeface::createSystemTypefaceFor (InterFontData::InterBold_otf, (size_t) InterFontData::InterBold_otfSize);

    const std::pair<int, juce::Colour> widgetColours[] = {
        { juce::ResizableWindow::backgroundColourId, palette::panel },
        { juce::Label::textColourId, palette::ink },
        { juce::TextButton::textColourOffId, palette::ink },
        { juce::TextButton::textColourOnId, palette::ink },
        { juce::ToggleButton::textColourId, palette::ink },
        { juce::ToggleButton::tickColourId, palette::ink },
        { juce::ComboBox::textColourId, palette::ink },
        { juce::ComboBox::arrowColourId, palette::ink },
        { juce::ComboBox::outlineColourId, palette::edge },
        { juce::Slider::textBoxTextColourId, palette::amber },
        { juce::Slider::textBoxBackgroundColourId, palette::screenDeep },
        { juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000) },
        { juce::Slider::textBoxHighlightColourId, palette::selection },
        { juce::Slider::rotarySliderFillColourId, palette::knobFill },
        { juce::TooltipWindow::backgroundColourId, palette::keyFace },
        { juce::TooltipWindow::textColourId, palette::ink },
        { juce::TooltipWindow::outlineColourId, palette::edge },
        { juce::PopupMenu::backgroundColourId, palette::keyFace },
        { juce::PopupMenu::textColourId, palette::ink },
        { juce::PopupMenu::highlightedBackgroundColourId, palette::selection },
        { juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffffffff) },
        { juce::TabbedComponent::outlineColourId, juce::Colour (0x00000000) },
        { juce::TabbedComponent::backgroundColourId, palette::panel },
    };
    for (auto& [id, colour] : widgetColours)
        setColour (id, colour);
}

PanelLookAndFeel::~PanelLookAndFeel()
{
    // The faces are released in the destructor body, before the base class is destroyed.
    boldFace = nullptr;
    regularFace = nullptr;
}

juce::Typeface::Ptr PanelLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Only fonts asking for the default sans-serif name are mapped to the embedded faces; if the
    // needed face is null, the font falls through to the base lookup, as every other font does.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        if (auto face = font.isBold() ? boldFace : regularFace)
            return face;
    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

juce::Font PanelLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // Two-line captions get a smaller factor so both lines fit; a button 30 high gives 16.5,
    // capped to 14, for one line and 11.1 for two.
    const float factor = button.getButtonText().containsChar ('\n') ? 0.37f : 0.55f;
    return juce::Font (juce::jmin (14.0f, (float) buttonHeight * factor), juce::Font::plain);
}

juce::Font PanelLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return juce::Font (juce::jmin (14.0f, (float) box.getHeight() * 0.55f), juce::Font::plain);
}

void PanelLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // While a label is being edited, it is only a frame for its editor: the background and outline
    // are drawn, but not the text.
    if (label.isBeingEdited())
    {
        g.fillAll (label.findColour (juce::Label::backgroundColourId));
        if (label.isEnabled())
            g.setColour (label.findColour (juce::Label::outlineColourId));
        g.drawRect (label.getLocalBounds());
        return;
    }

    // Value labels are redrawn with every frame around them but change text
    // far less often: their drawing is a cached layer.
    const float alpha = label.isEnabled() ? 1.0f : 0.5f;
    const juce::Font font (getLabelFont (label));
    const auto background = label.findColour (juce::Label::backgroundColourId);
    const auto ink = tw::ui::inkFor (label, label.findColour (juce::Label::textColourId)).withMultipliedAlpha (alpha);
    const auto outline = label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha);
    const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    const auto text = label.getText();
    const auto justification = label.getJustificationType();
    const float minimumScale = label.getMinimumHorizontalScale();

    tw::ui::LayerKey key;
    // Every value the painter reads goes into the key, so any change among them repaints; draw
    // checks the label's size and the device scale itself.
    key.add (text).add (font).add (background).add (ink).add (outline).add (textArea);
    key.add (justification.getFlags()).add (minimumScale);
    // All labels share one slot name, and each label keeps its own layer under it.
    static const juce::Identifier textSlot ("tw.labelLayer");
    tw::ui::cachedLayerOf (label, textSlot)
        .draw (g, label.getLocalBounds(), key,
               [&] (juce::Graphics& layer)
               {
                   layer.fillAll (background);
                   layer.setColour (ink);
                   layer.setFont (font);
                   // The line count is as many lines as the text area fits at the font height, and
                   // never fewer than one; 40 high at font height 14 gives 2.
                   layer.drawFittedText (text, textArea, justification,
                                         juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight())),
                                         minimumScale);
                   layer.setColour (outline);
                   layer.drawRect (label.getLocalBounds());
               });
}

int PanelLookAndFeel::getTabButtonBestWidth (juce::TabBarButton& button, int)
{
    // The width is the caption's width in bold 15, rounded up, plus 46 of room around it.
    return (int) std::ceil (juce::Font (15.0f, juce::Font::bold).getStringWidthFloat (button.getButtonText())) + 46;
}

int PanelLookAndFeel::getCallOutBoxBorderSize (const juce::CallOutBox&)
{
    return 16;
}

// --- the shared instance ------------------------------------------------------

PanelLookAndFeelInstall::PanelLookAndFeelInstall()
{
    // Installing changes how fonts resolve, so the typeface cache is cleared and later fonts go
    // through getTypefaceForFont.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    juce::Typeface::clearTypefaceCache();
}

PanelLookAndFeelInstall::~PanelLookAndFeelInstall()
{
    // Uninstalling clears the default and the cache again, so no cached face from this instance
    // stays in use after it is destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}

std::shared_ptr<PanelLookAndFeelInstall> PanelLookAndFeelInstall::getInstance()
{
    // The weak pointer lets the install die with its last holder, after which the next call builds
    // a fresh one; the spin lock makes the check and the creation a single step across threads.
    static juce::SpinLock lock;
    static std::weak_ptr<PanelLookAndFeelInstall> current;

    const juce::SpinLock::ScopedLockType hold (lock);
    if (auto existing = current.lock())
        return existing;
    auto made = std::make_shared<PanelLookAndFeelInstall>();
    current = made;
    return made;
}
