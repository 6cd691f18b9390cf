/*
 * Supplies the editor's palette, panel drawing and panel colour helpers. Each is taken from
 * ui/look when its header exists; otherwise plain inline versions with the same names are defined,
 * so code that includes this header builds either way. inkFor finds the panel colour up the
 * component tree and lightens dark inks on dark panels.
 */
#pragma once

// The look the editor draws with. The shared palette and drawing functions live in
// ui/look; while a tree lacks them, the plain versions below stand in so the
// screen still builds and draws.

#include <juce_gui_basics/juce_gui_basics.h>

#if __has_include("ui/look/Palette.h")
#include "ui/look/Palette.h"
#else
namespace tw::ui::palette
{
// Colours are ARGB, and all are fully opaque except screenVeil.
inline const juce::Colour ink { 0xff1f2023 };
inline const juce::Colour inkMuted { 0xff6c6f74 };
inline const juce::Colour inkLight { 0xfff2f1ec };
inline const juce::Colour inkMutedLight { 0xffc4c6ca };
inline const juce::Colour panel { 0xffc3c5c7 };
inline const juce::Colour edge { 0xff95989c };
inline const juce::Colour etchLight { 0xffdfe1e3 };
inline const juce::Colour keyFace { 0xffd3d5d7 };
inline const juce::Colour keyShade { 0xffb2b4b7 };
inline const juce::Colour selection { 0xff2c63c6 };
inline const juce::Colour screen { 0xff1c1d20 };
inline const juce::Colour screenDeep { 0xff141517 };
inline const juce::Colour screenInk { 0xffd8dade };
inline const juce::Colour screenInkMuted { 0xff7d818b };
inline const juce::Colour screenInkBright { 0xffe8e8e8 };
inline const juce::Colour screenStripe { 0xff222327 };
inline const juce::Colour screenVeil { 0xcc141518 };
inline const juce::Colour stepCell { 0xff2a2c31 };
inline const juce::Colour grid { 0xff4a4d55 };
inline const juce::Colour gridBar { 0xff5a5e68 };
inline const juce::Colour gridFaint { 0xff34363c };
inline const juce::Colour amber { 0xfff2b33d };
inline const juce::Colour shine { 0xfff4f4f1 };
inline const juce::Colour darkKey { 0xff2b2c2f };
inline const juce::Colour knobRing { 0xff27282b };
inline const juce::Colour knobFill { 0xff8e8b86 };
inline const juce::Colour lampLit { 0xffff5424 };
inline const juce::Colour lampDark { 0xff3c2925 };
inline const juce::Colour logoInk { 0xff90a0b8 };
inline const juce::Colour logoInkMuted { 0xff607088 };
inline const juce::Colour coral { 0xffe36b5a };
inline const juce::Colour cream { 0xffe8e2d0 };
inline const juce::Colour glitchStutter { 0xffe8913a };
inline const juce::Colour glitchPitch { 0xffa77ae6 };
inline const juce::Colour glitchReverse { 0xff3fc0b0 };
inline const juce::Colour glitchCrush { 0xffe5534b };
inline const juce::Colour pumpCurve { 0xff2a9fc4 };
inline const juce::Colour pumpBeat { 0xff58a6e0 };
inline const juce::Colour teal { 0xff1f8f8a };
inline const juce::Colour sky { 0xff5fa3ea };
inline const juce::Colour green { 0xff3f9a3a };
inline const juce::Colour violet { 0xff7a4cc2 };
inline const juce::Colour rose { 0xffc2477a };
inline const juce::Colour navy { 0xff1d5f99 };
inline const juce::Colour umber { 0xff94603c };
inline const juce::Colour indigo { 0xff3a4a96 };
inline const juce::Colour slate { 0xff4d5868 };
inline const juce::Colour olive { 0xff7f9a2a };
inline const juce::Colour orange { 0xffd9772a };
inline const juce::Colour gold { 0xffc29a1e };
inline const juce::Colour red { 0xffcc3330 };
} // namespace tw::ui::palette
#endif
#if __has_include("ui/look/PanelDrawing.h")
#include "ui/look/PanelDrawing.h"
#else
namespace tw::ui
{
inline void drawDarkKey (juce::Graphics& g, juce::Rectangle<float> area, bool down, bool hover)
{
    // Hover brightens more than rest, and a pressed key is drawn one pixel lower.
    g.setColour (hover ? palette::darkKey.brighter (0.25f) : palette::darkKey.brighter (0.12f));
    g.fillRoundedRectangle (area.translated (0.0f, down ? 1.0f : 0.0f), 3.0f);
}
inline void drawEtchedLine (juce::Graphics& g, float x1, float x2, float y)
{
    // A dark line with a light one a pixel below gives the etched look.
    g.setColour (palette::edge);
    g.drawLine (x1, y, x2, y, 1.0f);
    g.setColour (palette::etchLight);
    g.drawLine (x1, y + 1.0f, x2, y + 1.0f, 1.0f);
}
inline void drawLogotype (juce::Graphics& g, juce::Rectangle<float> area, float size, juce::Justification justification)
{
    g.setColour (palette::logoInk);
    g.setFont (juce::Font (size, juce::Font::bold));
    // The first line takes a row of size × 17/15, which is 17 pixels at size 15. The second line
    // uses font size 12.5 at that size and is drawn in what remains.
    g.drawText ("VORN", area.removeFromTop (size * 17.0f / 15.0f), justification, false);
    g.setColour (palette::logoInkMuted);
    g.setFont (juce::Font (size * 12.5f / 15.0f));
    g.drawText ("AUDIO", area, justification, false);
}
inline juce::Font smallFont()
{
    return juce::Font (12.0f);
}
} // namespace tw::ui
#endif

#if __has_include("ui/look/PanelColour.h")
#include "ui/look/PanelColour.h"
#else
namespace tw::ui
{
inline juce::Colour panelColourOf (const juce::Component* component)
{
    // Walks from the component up through its parents. The first one with a twPanelColour property
    // wins, and its int value is read as an ARGB colour. With no such property, or a null
    // component, the result is palette::panel.
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (c->getProperties().contains ("twPanelColour"))
            return juce::Colour ((juce::uint32)(int)c->getProperties()["twPanelColour"]);
    return palette::panel;
}
inline juce::Colour inkFor (const juce::Component* component, juce::Colour colour)
{
    const auto p = panelColourOf (component);
    const float r = p.getFloatRed(), gr = p.getFloatGreen(), b = p.getFloatBlue();
    // Weighted brightness of the panel: palette::panel gives about 0.77, so the colour is kept,
    // while palette::screen gives about 0.11, so dark inks are swapped.
    if (std::sqrt (0.241f * r * r + 0.691f * gr * gr + 0.068f * b * b) >= 0.5f)
        return colour;
    // Only ink and inkMuted are swapped, compared with their alpha ignored, and the replacement
    // keeps the given alpha; any other colour passes through unchanged.
    if (colour.withAlpha (1.0f) == palette::ink)
        return palette::inkLight.withAlpha (colour.getAlpha());
    if (colour.withAlpha (1.0f) == palette::inkMuted)
        return palette::inkMutedLight.withAlpha (colour.getAlpha());
    return colour;
}
// The reference overloads forward to the pointer versions.
inline juce::Colour inkFor (const juce::Component& component, juce::Colour colour) { return inkFor (&component, colour); }
inline juce::Colour panelColourOf (const juce::Component& component) { return panelColourOf (&component); }
} // namespace tw::ui
#endif
