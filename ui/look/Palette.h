/*
 * Names every colour of the editor as inline constants built from ARGB values, plus a table of EQ
 * band colours with a clamped lookup.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Every colour of the editor, by name. JUCE 7's juce::Colour has no constexpr
// constructor, so these are inline constants initialised before main; nothing
// reads them during static initialisation.

namespace tw::ui::palette
{
// inkFor in PanelColour recognises these two by their RGB and swaps them for the two light inks on
// a dark panel, so changing one value changes that mapping too.
inline const juce::Colour ink { 0xff1f2023 };
inline const juce::Colour inkMuted { 0xff6c6f74 };
inline const juce::Colour inkLight { 0xfff2f1ec };
inline const juce::Colour inkMutedLight { 0xffc4c6ca };
// The surfaces of the light panel and its keys; panel is also the fallback that panelColourOf
// returns when no component sets a panel colour.
inline const juce::Colour panel { 0xffc3c5c7 };
inline const juce::Colour edge { 0xff95989c };
inline const juce::Colour etchLight { 0xffdfe1e3 };
inline const juce::Colour keyFace { 0xffd3d5d7 };
inline const juce::Colour keyShade { 0xffb2b4b7 };
inline const juce::Colour selection { 0xff2c63c6 };
// The dark display surfaces and the inks drawn on them.
inline const juce::Colour screen { 0xff1c1d20 };
inline const juce::Colour screenDeep { 0xff141517 };
inline const juce::Colour screenInk { 0xffd8dade };
inline const juce::Colour screenInkMuted { 0xff7d818b };
inline const juce::Colour screenInkBright { 0xffe8e8e8 };
inline const juce::Colour screenStripe { 0xff222327 };
// Unlike the rest, this constant has an alpha below full, so it tints whatever lies beneath it
// rather than covering it.
inline const juce::Colour screenVeil { 0xcc141518 };
inline const juce::Colour stepCell { 0xff2a2c31 };
inline const juce::Colour grid { 0xff4a4d55 };
inline const juce::Colour gridBar { 0xff5a5e68 };
inline const juce::Colour gridFaint { 0xff34363c };
// PanelLookAndFeel uses this for slider text-box text, over screenDeep.
inline const juce::Colour amber { 0xfff2b33d };
inline const juce::Colour shine { 0xfff4f4f1 };
inline const juce::Colour darkKey { 0xff2b2c2f };
inline const juce::Colour knobRing { 0xff27282b };
inline const juce::Colour knobFill { 0xff8e8b86 };
// drawLamp uses lampLit for the body and glow of a lit lamp and lampDark for an unlit one.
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
// Plain named hues that carry no tie to any one control.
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

/** The EQ bands' colours, band 0 first. */
inline const std::array<juce::Colour, 11> bandColours {
    juce::Colour (0xff5aa0e6), juce::Colour (0xff4fbf8f), juce::Colour (0xfff2b33d), juce::Colour (0xffe8834a),
    juce::Colour (0xffb58ae0), juce::Colour (0xff6fd0d8), juce::Colour (0xffe07aa8), juce::Colour (0xffc9d45a),
    juce::Colour (0xff8f9bf0), juce::Colour (0xffd9a066), juce::Colour (0xff7fd67a)
};

/** A band's colour; indices outside the table take the nearer end. */
inline juce::Colour bandColour (int index) noexcept
{
    // The index is clamped before lookup, so -3 gives band 0 and 20 gives band 10, the last of the
    // eleven.
    return bandColours[(size_t) juce::jlimit (0, (int) bandColours.size() - 1, index)];
}
} // namespace tw::ui::palette
