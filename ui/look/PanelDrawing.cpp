/*
 * Draws the shared pieces of the instrument panel: rounded panels, light and dark keys, lamps,
 * etched lines and the logotype. fillRoundedPanel and outlineRoundedPanel both call splitAtCorners
 * to get whole-pixel lines inside the arcs. They draw the straight parts as plain rectangles, then
 * hand each corner cell to drawCorners, which repeats the full rounded draw clipped to that cell.
 * paintPageFrame chains the fill and then the outline.
 */
#include "ui/look/PanelDrawing.h"

#include "ui/look/Palette.h"
#include "ui/look/PanelColour.h"

#include <cmath>

namespace tw::ui
{
namespace
{
/** The whole-pixel lines just inside a rounded rectangle's corner arcs: left
    of xs[0] and right of xs[1], above ys[0] and below ys[1] lie the corners;
    between them every edge is straight. Empty when the arcs meet. */
struct CornerSplit
{
    float xs[2], ys[2];
    bool valid;
};

CornerSplit splitAtCorners (juce::Rectangle<float> area, float radius)
{
    // Capping the radius at half the smaller side keeps the split lines from crossing the middle;
    // for x 0, width 100 and radius 8.3, the lines fall at ceil(8.3) = 9 and floor(91.7) = 91.
    const float r = juce::jmin (radius, area.getWidth() / 2.0f, area.getHeight() / 2.0f);
    CornerSplit split { { std::ceil (area.getX() + r), std::floor (area.getRight() - r) },
                        { std::ceil (area.getY() + r), std::floor (area.getBottom() - r) }, false };
    // The split is invalid when the lines meet or cross, as for a panel no wider than twice the
    // radius; callers then fall back to one plain rounded draw.
    split.valid = split.xs[0] < split.xs[1] && split.ys[0] < split.ys[1];
    return split;
}

/** Runs `draw` once per corner with the clip reduced to that corner's cell of
    `outer` (the drawing's whole extent), skipping corners outside the clip. */
template <typename Draw>
void drawCorners (juce::Graphics& g, juce::Rectangle<float> outer, const CornerSplit& split, Draw&& draw)
{
    const auto whole = outer.getSmallestIntegerContainer();
    // The split lines are already whole numbers, so these casts do not round.
    const int xs[2] = { (int) split.xs[0], (int) split.xs[1] }, ys[2] = { (int) split.ys[0], (int) split.ys[1] };
    // The cells run from the outer bounds to the split lines: top-left, top-right, bottom-left,
    // bottom-right.
    const juce::Rectangle<int> corners[] = {
        juce::Rectangle<int>::leftTopRightBottom (whole.getX(), whole.getY(), xs[0], ys[0]),
        juce::Rectangle<int>::leftTopRightBottom (xs[1], whole.getY(), whole.getRight(), ys[0]),
        juce::Rectangle<int>::leftTopRightBottom (whole.getX(), ys[1], xs[0], whole.getBottom()),
        juce::Rectangle<int>::leftTopRightBottom (xs[1], ys[1], whole.getRight(), whole.getBottom()),
    };
    for (const auto& corner : corners)
    {
        // A corner the clip misses costs nothing; otherwise the full draw sees only its own cell,
        // which no strip covers.
        if (corner.isEmpty() || ! g.clipRegionIntersects (corner))
            continue;
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (corner);
        draw();
    }
}
} // namespace

void fillRoundedPanel (juce::Graphics& g, juce::Rectangle<float> area, float radius)
{
    const auto split = splitAtCorners (area, radius);
    if (! split.valid)
    {
        g.fillRoundedRectangle (area, radius);
        return;
    }
    using R = juce::Rectangle<float>;
    const float x0 = split.xs[0], x1 = split.xs[1], y0 = split.ys[0], y1 = split.ys[1];
    // The middle strip spans the full width between y0 and y1, and the top and bottom strips span
    // only x0 to x1, so the three never overlap and leave exactly the four corner cells.
    g.fillRect (R::leftTopRightBottom (area.getX(), y0, area.getRight(), y1));
    g.fillRect (R::leftTopRightBottom (x0, area.getY(), x1, y0));
    g.fillRect (R::leftTopRightBottom (x0, y1, x1, area.getBottom()));
    drawCorners (g, area, split, [&] { g.fillRoundedRectangle (area, radius); });
}

void paintPageFrame (juce::Graphics& g, const juce::Component& page, juce::Rectangle<int> panel)
{
    // The dimming wash covers everything the context can reach before the panel is drawn over it.
    g.fillAll (palette::screenDeep.withAlpha ((juce::uint8) 0x99));
    const auto area = panel.toFloat();
    g.setColour (panelColourOf (page));
    fillRoundedPanel (g, area, 8.0f);
    g.setColour (palette::screenDeep);
    outlineRoundedPanel (g, area, 8.0f, 2.0f);
}

void outlineRoundedPanel (juce::Graphics& g, juce::Rectangle<float> area, float radius, float thickness)
{
    const auto split = splitAtCorners (area, radius);
    const float half = thickness / 2.0f;
    // An outline thicker than twice the radius would reach past the split lines, so it too is
    // drawn whole.
    if (! split.valid || half > radius)
    {
        g.drawRoundedRectangle (area, radius, thickness);
        return;
    }
    using R = juce::Rectangle<float>;
    const float x0 = split.xs[0], x1 = split.xs[1], y0 = split.ys[0], y1 = split.ys[1];
    const float left = area.getX(), right = area.getRight(), top = area.getY(), bottom = area.getBottom();
    // Each straight edge is a band one thickness wide centred on the edge line; the top and bottom
    // run from x0 to x1, the sides from y0 to y1.
    g.fillRect (R::leftTopRightBottom (x0, top - half, x1, top + half));
    g.fillRect (R::leftTopRightBottom (x0, bottom - half, x1, bottom + half));
    g.fillRect (R::leftTopRightBottom (left - half, y0, left + half, y1));
    g.fillRect (R::leftTopRightBottom (right - half, y0, right + half, y1));
    // The corner cells come from the area grown by half the thickness, so they also hold the outer
    // half of the stroke.
    drawCorners (g, area.expanded (half), split, [&] { g.drawRoundedRectangle (area, radius, thickness); });
}

void drawKeyFace (juce::Graphics& g, juce::Rectangle<float> area, bool down, bool hover, float alpha, juce::Colour tint)
{
    // A pressed key uses the shade at both ends, a little darker at the bottom; hover only
    // brightens a raised face more, by 0.12 against 0.05.
    auto top = down ? palette::keyShade : palette::keyFace.brighter (hover ? 0.12f : 0.05f);
    auto bottom = down ? palette::keyShade.darker (0.06f) : palette::keyShade;
    // A fully transparent tint, the default, leaves the face untinted.
    if (tint.getAlpha() != 0)
    {
        top = top.interpolatedWith (tint, 0.28f);
        bottom = bottom.interpolatedWith (tint, 0.28f);
    }
    // Alpha is applied after tinting, so a faded key fades its tint as well.
    top = top.withMultipliedAlpha (alpha);
    bottom = bottom.withMultipliedAlpha (alpha);

    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    g.setGradientFill (juce::ColourGradient (top, 0.0f, y, bottom, 0.0f, y + h, false));
    g.fillRoundedRectangle (area, 4.0f);

    if (! down)
    {
        g.setColour (juce::Colours::white.withAlpha (0.45f * alpha));
        // Only a raised key gets this highlight, inset 4 from each side so it stays clear of the
        // corners.
        g.drawLine (x + 4.0f, y + 1.5f, x + w - 4.0f, y + 1.5f, 1.0f);
    }

    g.setColour (palette::edge.darker (0.25f).withMultipliedAlpha (alpha));
    // The half-unit inset keeps the 1-wide outline inside the area, and jmax stops a tiny key from
    // getting a negative size.
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 4.0f, 1.0f);
}

void drawDarkKey (juce::Graphics& g, juce::Rectangle<float> area, bool down, bool hover)
{
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x38));
    // The shadow is one unit wider on each side and shifted one unit down, so it shows below and
    // beside the face.
    g.fillRoundedRectangle (area.getX() - 1.0f, area.getY() + 1.0f, area.getWidth() + 2.0f, area.getHeight() + 2.0f, 3.5f);

    const auto face = down ? area.translated (0.0f, 1.0f) : area;
    const float x = face.getX(), y = face.getY(), w = face.getWidth(), h = face.getHeight();

    g.setGradientFill (juce::ColourGradient (palette::darkKey.brighter (hover ? 0.25f : 0.12f), 0.0f, y,
                                             palette::darkKey.darker (0.2f), 0.0f, y + h, false));
    g.fillRoundedRectangle (face, 3.0f);

    // The lip covers the bottom 24 % of the face, or 10 % when pressed; at h 20 it starts at y +
    // 15.2.
    const float k = down ? 0.1f : 0.24f;
    const float lipTop = y + h - k * h;
    g.setColour (palette::darkKey.brighter (0.55f));
    // The lip stops 1.5 units above the face's bottom and stays 1.5 units in from each side.
    g.fillRoundedRectangle (x + 1.5f, lipTop, juce::jmax (0.0f, w - 3.0f), juce::jmax (0.0f, (y + h - 1.5f) - lipTop), 2.0f);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xb2));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 3.0f, 1.0f);
}

void drawLamp (juce::Graphics& g, juce::Point<float> centre, float diameter, bool lit)
{
    const float c = diameter * 0.5f;
    const auto disc = [&g, centre] (float radius) {
        g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    };

    if (lit)
    {
        g.setColour (palette::lampLit.withAlpha ((juce::uint8) 0x47));
        // Two translucent halos, 1.9 and 1.35 times the radius, are drawn before the body, so the
        // body paints over their centres.
        disc (1.9f * c);
        g.setColour (palette::lampLit.withAlpha ((juce::uint8) 0x59));
        disc (1.35f * c);
    }

    const auto inner = lit ? palette::lampLit.brighter (0.6f) : palette::lampDark.brighter (0.25f);
    const auto outer = lit ? palette::lampLit : palette::lampDark.darker (0.4f);
    // The radial gradient is centred up and to the left of the middle and reaches the outer colour
    // at the lower-right edge, which shades the lamp as a lit sphere.
    g.setGradientFill (juce::ColourGradient (inner, centre.x - 0.4f * c, centre.y - 0.4f * c,
                                             outer, centre.x + c, centre.y + c, true));
    disc (c);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.drawEllipse (centre.x - c, centre.y - c, 2.0f * c, 2.0f * c, 1.0f);

    g.setColour (juce::Colours::white.withAlpha (lit ? 0.75f : 0.3f));
    // A small soft highlight up and to the left, brighter when the lamp is lit.
    g.fillEllipse (centre.x - 0.45f * c, centre.y - 0.55f * c, 0.5f * c, 0.4f * c);
}

void drawEtchedLine (juce::Graphics& g, float x1, float x2, float y)
{
    g.setColour (palette::edge);
    g.drawLine (x1, y, x2, y, 1.0f);
    g.setColour (palette::etchLight);
    g.drawLine (x1, y + 1.0f, x2, y + 1.0f, 1.0f);
}

void drawLogotype (juce::Graphics& g, juce::Rectangle<float> area, float size, juce::Justification justification)
{
    // Clamping keeps the fonts valid when the size is zero, negative or huge.
    size = juce::jlimit (0.1f, 10000.0f, size);
    // The first line is 17/15 of size high, cut to fit the area; at size 15 it is 17 units high,
    // and the second word starts there in a 12.5-unit font.
    const float firstHeight = juce::jmin (area.getHeight(), size * 17.0f / 15.0f);

    g.setColour (palette::logoInk);
    g.setFont (juce::Font (size, juce::Font::bold).withExtraKerningFactor (0.42f));
    g.drawText ("VORN", area.withHeight (firstHeight), justification, false);

    g.setColour (palette::logoInkMuted);
    g.setFont (juce::Font (size * 12.5f / 15.0f, juce::Font::plain).withExtraKerningFactor (0.42f));
    g.drawText ("AUDIO", area.withY (area.getY() + firstHeight).withHeight (juce::jmin (area.getHeight() - firstHeight, size)),
                justification, false);
}

juce::Font smallFont()
{
    return juce::Font (12.0f, juce::Font::plain);
}
} // namespace tw::ui
