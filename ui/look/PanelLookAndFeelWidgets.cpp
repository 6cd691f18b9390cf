// How JUCE's own widgets look on the panel: scrollbars, keys, combo boxes,
// value bars, faders, knob dials, tabs, call-out boxes and tooltips.

#include "ui/look/PanelLookAndFeel.h"

#include "ui/look/CachedLayer.h"
#include "ui/look/PanelColour.h"
#include "ui/look/PanelDrawing.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace
{
namespace palette = tw::ui::palette;

// Angles run clockwise from straight up, since screen y grows downward. Angle 0 at distance 10
// gives (cx, cy - 10); π/2 gives (cx + 10, cy).
juce::Point<float> pointAt (juce::Point<float> centre, float angle, float distance)
{
    return centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * distance;
}

// Curved joints and rounded caps, so short strokes such as the chevron and the dial pointer end in
// round tips.
void strokeRound (juce::Graphics& g, const juce::Path& path, float thickness)
{
    g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

// The track is filled first; the thumb sits inside it with a 2.5 px margin all round.
void PanelLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                      bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                                      bool isMouseDown)
{
    g.setColour (juce::Colour (0xff1d1e21));
    g.fillRect (x, y, width, height);
    // With no thumb to show, only the track is painted.
    if (thumbSize < 1)
        return;

    // The 5 px taken off is the two margins. A vertical bar 12 wide with a 40 px thumb gives a
    // thumb 35 long and 7 across; the floors of 0 keep tiny thumbs from going negative.
    const float length = juce::jmax (0.0f, (float) thumbSize - 5.0f);
    const float breadth = juce::jmax (0.0f, (float) (isScrollbarVertical ? width : height) - 5.0f);
    const auto thumb = isScrollbarVertical
                           ? juce::Rectangle<float> ((float) x + 2.5f, (float) thumbStartPosition + 2.5f, breadth, length)
                           : juce::Rectangle<float> ((float) thumbStartPosition + 2.5f, (float) y + 2.5f, length, breadth);
    // A pressed thumb wins over a hovered one.
    g.setColour (isMouseDown ? palette::keyShade : isMouseOver ? palette::keyFace : palette::panel.darker (0.05f));
    g.fillRoundedRectangle (thumb, 3.0f);

    g.setColour (palette::inkMuted);
    const auto c = thumb.getCentre();
    for (float offset : { -3.0f, 0.0f, 3.0f })
    {
        if (isScrollbarVertical)
            g.drawLine (c.x - 4.0f, c.y + offset, c.x + 4.0f, c.y + offset, 1.0f);
        else
            g.drawLine (c.x + offset, c.y - 4.0f, c.x + offset, c.y + 4.0f, 1.0f);
    }
}

void PanelLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                             bool highlighted, bool down)
{
    // The area is inset half a pixel at the sides and one pixel at top and bottom, floored at zero
    // for tiny buttons.
    const float w = (float) button.getWidth(), h = (float) button.getHeight();
    const juce::Rectangle<float> area (0.5f, 1.0f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 2.0f));
    const float alpha = button.isEnabled() ? 1.0f : 0.5f;
    // A toggled-on button is drawn held down, so a latching key stays pressed.
    down = down || button.getToggleState();

    // Only buttons still using the default button colour get the bevelled key face; a button given
    // its own colour is drawn as a flat rounded fill with a dark outline.
    if (backgroundColour == findColour (juce::TextButton::buttonColourId))
    {
        const auto tintText = button.getProperties()["keyTint"].toString();
        // The tint comes from the button's "keyTint" property as a colour string; without one,
        // transparent black leaves the key untinted.
        const auto tint = tintText.isNotEmpty() ? juce::Colour::fromString (tintText) : juce::Colours::transparentBlack;
        tw::ui::drawKeyFace (g, area, down, highlighted, alpha, tint);
        return;
    }

    g.setColour (backgroundColour.withMultipliedAlpha (alpha));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f * alpha));
    // The outline is inset half a pixel more than the fill, so its 1 px stroke stays inside the
    // filled shape.
    g.drawRoundedRectangle (1.0f, 1.5f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 3.0f), 4.0f, 1.0f);
}

// The arrow-button rectangle is ignored: the whole box is one key face, and hover counts the box's
// children too.
void PanelLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int,
                                     juce::ComboBox& box)
{
    const float alpha = box.isEnabled() ? 1.0f : 0.5f;
    const float w = (float) width, h = (float) height;
    tw::ui::drawKeyFace (g, { 0.5f, 1.0f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 2.0f) }, isButtonDown,
                         box.isMouseOver (true), alpha, juce::Colours::transparentBlack);

    juce::Path chevron;
    // The chevron is 8 px wide, ends 8 px from the right edge and is centred vertically. A 100 ×
    // 24 box gives (84, 10), (88, 14.5), (92, 10).
    chevron.startNewSubPath (w - 16.0f, h / 2.0f - 2.0f);
    chevron.lineTo (w - 12.0f, h / 2.0f + 2.5f);
    chevron.lineTo (w - 8.0f, h / 2.0f - 2.0f);
    g.setColour (palette::ink.withMultipliedAlpha (alpha));
    strokeRound (g, chevron, 1.6f);
}

void PanelLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                         float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle style,
                                         juce::Slider& slider)
{
    const float alpha = slider.isEnabled() ? 1.0f : 0.45f;
    const float fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    // Bar styles are drawn as a dark display with a faint amber fill, vertical styles as a fader,
    // and any other style falls through to `LookAndFeel_V4`.
    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
    {
        g.setColour (palette::screenDeep.withMultipliedAlpha (alpha));
        g.fillRoundedRectangle (fx, fy, fw, fh, 3.0f);

        g.setColour (palette::amber.withAlpha (0.2f * alpha));
        if (style == juce::Slider::LinearBar)
        {
            // The fill runs from 2 px in to `sliderPos`, in the component's own coordinates; a
            // `sliderPos` left of 2 gives zero width. At `sliderPos` 50 it is 48 wide.
            const float left = juce::jmin (sliderPos, 2.0f);
            g.fillRoundedRectangle (left, 2.0f, juce::jmax (0.0f, juce::jmax (sliderPos, 2.0f) - 2.0f),
                                    juce::jmax (0.0f, fh - 4.0f), 2.0f);
        }
        else
        {
            // The fill runs from `sliderPos` down to 2 px above the bottom. With fh = 100 and
            // `sliderPos` = 30 it is 68 high.
            g.fillRoundedRectangle (2.0f, sliderPos, juce::jmax (0.0f, fw - 4.0f),
                                    juce::jmax (0.0f, (fh - 4.0f) + 2.0f - sliderPos), 2.0f);
        }

        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1a));
        g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, fw - 1.0f), juce::jmax (0.0f, fh - 1.0f), 3.0f, 1.0f);
        return;
    }

    if (style == juce::Slider::LinearVertical || style == juce::Slider::TwoValueVertical)
    {
        const float cx = fx + fw / 2.0f;
        g.setColour (palette::screenDeep.withMultipliedAlpha (alpha));
        // The 4 px slot reaches 2 px past both ends of the travel, with an etched highlight just
        // to its right.
        g.fillRoundedRectangle (cx - 2.0f, fy - 2.0f, 4.0f, fh + 4.0f, 2.0f);
        g.setColour (palette::etchLight.withMultipliedAlpha (alpha));
        g.drawLine (cx + 2.5f, fy, cx + 2.5f, fy + fh, 1.0f);

        // Screen y grows downward, so a two-value fader's max position is its upper end; a single
        // fader lights from its cap down to the slot's bottom.
        const float trackTop = style == juce::Slider::LinearVertical ? sliderPos : maxSliderPos;
        const float trackBottom = style == juce::Slider::LinearVertical ? fy + fh + 2.0f : minSliderPos;
        g.setColour (slider.findColour (juce::Slider::trackColourId).withMultipliedAlpha (alpha));
        g.fillRoundedRectangle (cx - 1.5f, trackTop, 3.0f, juce::jmax (0.0f, trackBottom - trackTop), 1.5f);

        // The cap's width is limited by the whole slider's width, not by the track area passed in.
        const float sliderWidth = (float) slider.getWidth();
        if (style == juce::Slider::LinearVertical)
        {
            drawFaderCap (g, cx, sliderPos, sliderWidth, alpha);
        }
        else
        {
            drawFaderCap (g, cx, minSliderPos, sliderWidth, alpha);
            drawFaderCap (g, cx, maxSliderPos, sliderWidth, alpha);
        }
        return;
    }

    juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void PanelLookAndFeel::drawFaderCap (juce::Graphics& g, float cx, float p, float sliderWidth, float alpha)
{
    // The cap is 10 px tall and at most 22 wide: a 30 px slider gives 22, a 10 px one gives 8.
    const float w = juce::jmin (22.0f, sliderWidth - 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.25f * alpha));
    // The shadow is the cap's shape moved 1.5 px down, drawn before the cap so it shows only
    // below.
    g.fillRoundedRectangle (cx - w / 2.0f, p - 5.0f + 1.5f, w, 10.0f, 2.5f);

    g.setGradientFill (juce::ColourGradient (palette::darkKey.brighter (0.3f).withMultipliedAlpha (alpha), 0.0f, p - 5.0f,
                                             palette::darkKey.withMultipliedAlpha (alpha), 0.0f, p + 5.0f, false));
    g.fillRoundedRectangle (cx - w / 2.0f, p - 5.0f, w, 10.0f, 2.5f);

    g.setColour (palette::shine.withMultipliedAlpha (alpha));
    // The shine line across the middle stops 3 px short of each end.
    g.drawLine (cx - w / 2.0f + 3.0f, p, cx + w / 2.0f - 3.0f, p, 1.5f);
}

void PanelLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                         float startAngle, float endAngle, juce::Slider& slider)
{
    const juce::Point<float> centre ((float) x + (float) width / 2.0f, (float) y + (float) height / 2.0f);
    // The ring radius is 0.4 of the shorter side and the body 0.84 of that: 50 × 60 gives r = 20
    // and b = 16.8.
    const float r = 0.4f * (float) juce::jmin (width, height);
    const float alpha = slider.isEnabled() ? 1.0f : 0.45f;
    const auto accent = slider.findColour (juce::Slider::rotarySliderFillColourId);
    const auto ink = tw::ui::inkFor (slider, palette::ink);
    const float b = 0.84f * r;

    // Only the pointer turns: the scale ticks, shadows, ring and body are one
    // cached layer.
    tw::ui::LayerKey key;
    // The key holds everything the static layer depends on; the slider's value is not in it, so
    // turning the knob redraws only the pointer.
    key.add (juce::Rectangle<int> (x, y, width, height)).add (alpha).add (accent).add (ink).add (startAngle).add (endAngle);
    // The layer is kept on each slider under this identifier.
    static const juce::Identifier dialSlot ("tw.dialLayer");
    tw::ui::cachedLayerOf (slider, dialSlot)
        .draw (g, slider.getLocalBounds(), key,
               [&] (juce::Graphics& layer)
               {
                   layer.setColour (ink.withMultipliedAlpha (0.8f * alpha));
                   // End ticks sit at the start and end angles, just outside the ring, from 1.06 r
                   // to 1.22 r.
                   for (float angle : { startAngle, endAngle })
                       layer.drawLine ({ pointAt (centre, angle, 1.06f * r), pointAt (centre, angle, 1.22f * r) },
                                       juce::jmax (0.05f * r, 1.2f));

                   // Two soft shadows: one slightly wider and taller than the ring, one the ring's
                   // size moved 0.07 r down.
                   layer.setColour (juce::Colours::black.withAlpha (0.16f * alpha));
                   layer.fillEllipse (centre.x - 1.04f * r, centre.y - 0.96f * r, 2.08f * r, 2.12f * r);
                   layer.setColour (juce::Colours::black.withAlpha (0.18f * alpha));
                   layer.fillEllipse (centre.x - r, centre.y - r + 0.07f * r, 2.0f * r, 2.0f * r);

                   layer.setColour (palette::knobRing.withMultipliedAlpha (alpha));
                   layer.fillEllipse (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r);

                   // The body is lit from the top left: brighter accent there, darker at the
                   // bottom right.
                   layer.setGradientFill (juce::ColourGradient (
                       accent.brighter (0.22f).withMultipliedAlpha (alpha), centre.x - 0.6f * b, centre.y - 0.7f * b,
                       accent.darker (0.18f).withMultipliedAlpha (alpha), centre.x + 0.6f * b, centre.y + 0.8f * b, false));
                   layer.fillEllipse (centre.x - b, centre.y - b, 2.0f * b, 2.0f * b);

                   layer.setColour (juce::Colours::white.withAlpha (0.18f * alpha));
                   layer.drawEllipse (centre.x - b + 0.5f, centre.y - b + 0.5f, 2.0f * b - 1.0f, 2.0f * b - 1.0f, 1.0f);
               });

    // The value is spread linearly between the end angles. With ends at -2.4 and 2.4 rad, a
    // half-way value points straight up.
    const float angle = startAngle + sliderPos * (endAngle - startAngle);
    juce::Path pointer;
    pointer.startNewSubPath (pointAt (centre, angle, 0.18f * b));
    pointer.lineTo (pointAt (centre, angle, 0.86f * b));
    g.setColour (palette::shine.withMultipliedAlpha (alpha));
    // The pointer runs from 0.18 b to 0.86 b and is never thinner than 2 px.
    strokeRound (g, pointer, juce::jmax (0.1f * r, 2.0f));
}

void PanelLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool)
{
    const auto area = button.getActiveArea().toFloat();
    const float x = area.getX(), top = area.getY() + 2.0f;
    const float s = juce::jmax (0.0f, area.getHeight() - 2.0f);
    const float u = juce::jmax (0.0f, area.getWidth() - 4.0f);
    // Corner radii are capped at 5 px and at half the tab's size, so the two top corners never
    // overlap; `k` sets how far each cubic's control points sit from the corner's ends.
    const float rx = juce::jmin (5.0f, u / 2.0f), ry = juce::jmin (5.0f, (s + 4.0f) / 2.0f);
    // The outline is open at the bottom and reaches 4 px below the active area.
    const float left = x + 2.0f, right = x + 2.0f + u, bottom = top + s + 4.0f;
    const float k = 0.45f;

    juce::Path tab;
    tab.startNewSubPath (left, bottom);
    tab.lineTo (left, top + ry);
    tab.cubicTo (left, top + ry - k * ry, left + rx - k * rx, top, left + rx, top);
    tab.lineTo (right - rx, top);
    tab.cubicTo (right - rx + k * rx, top, right, top + ry - k * ry, right, top + ry);
    tab.lineTo (right, bottom);

    const bool front = button.isFrontTab();
    g.setColour (front ? palette::panel : isMouseOver ? palette::keyShade.brighter (0.08f) : palette::keyShade);
    g.fillPath (tab);
    g.setColour (palette::edge);
    g.strokePath (tab, juce::PathStrokeType (1.0f));

    // The lamp at 16 px from the tab's left is lit only on the front tab; text starts 10 px past
    // it.
    tw::ui::drawLamp (g, { x + 16.0f, top + s / 2.0f }, 7.0f, front);

    g.setColour (front ? palette::ink : palette::inkMuted);
    g.setFont (juce::Font (15.0f, front ? juce::Font::bold : juce::Font::plain));
    g.drawText (button.getButtonText(), juce::Rectangle<float> (x + 26.0f, top, juce::jmax (0.0f, u - 24.0f), s),
                juce::Justification::centredLeft, true);
}

void PanelLookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics& g, int w, int h)
{
    // An etched line along the bar's last pixel row.
    tw::ui::drawEtchedLine (g, 0.0f, (float) w, (float) h - 1.0f);
}

void PanelLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path, juce::Image&)
{
    // The shadow is drawn before the fill, so only its part outside the box shows.
    juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0x59), 10, { 0, 3 }).drawForPath (g, path);
    g.setColour (tw::ui::panelColourOf (box));
    g.fillPath (path);
    g.setColour (palette::edge.darker (0.3f));
    g.strokePath (path, juce::PathStrokeType (1.2f));
}

void PanelLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // A tooltip resting over a live display (the analyser, the step grid) is
    // repainted with it many times a second: its picture is kept, and its
    // text laid out once per text.
    const auto background = findColour (juce::TooltipWindow::backgroundColourId);
    const auto outline = findColour (juce::TooltipWindow::outlineColourId);
    const auto ink = findColour (juce::TooltipWindow::textColourId);
    tw::ui::LayerKey key;
    // The picture is rebuilt when this look-and-feel, the text or any of the three colours
    // changes.
    key.addIdentity (this).add (text).add (background).add (outline).add (ink);
    tooltipText.picture.draw (g, { 0, 0, width, height }, key, [&] (juce::Graphics& layer) {
        const auto bounds = juce::Rectangle<int> (width, height).toFloat();
        const float cornerSize = 5.0f;
        layer.setColour (background);
        layer.fillRoundedRectangle (bounds, cornerSize);
        layer.setColour (outline);
        layer.drawRoundedRectangle (bounds.reduced (0.5f, 0.5f), cornerSize, 1.0f);

        // The same layout JUCE's tooltip bounds are measured with: 13 pt bold,
        // centred, lines balanced within 400 units.
        if (text != tooltipText.text || ink != tooltipText.colour || tooltipText.layout.getNumLines() == 0)
        {
            juce::AttributedString attributed;
            attributed.setJustification (juce::Justification::centred);
            attributed.append (text, juce::Font (13.0f, juce::Font::bold), ink);
            tooltipText.layout.createLayoutWithBalancedLineLengths (attributed, 400.0f);
            tooltipText.text = text;
            tooltipText.colour = ink;
        }
        // Drawn into the full bounds, so the centred text sits in the middle of the box.
        tooltipText.layout.draw (layer, bounds);
    });
}
