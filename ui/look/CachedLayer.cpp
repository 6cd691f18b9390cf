/*
 * Supplies the parts of the layer cache that are not templates: a running 64-bit hash that each
 * drawing input is folded into, the device-scale test that decides whether caching can be used,
 * the scan for inked rows of a painted image, and the clipped blit that copies those rows back.
 * CachedLayer::draw calls wholeDeviceScale first; after each repaint it calls findInk, and it
 * calls blit on every draw. findInk has to follow every repaint because blit copies only the bands
 * it recorded.
 */
#include "ui/look/CachedLayer.h"

#include <cmath>
#include <cstring>

namespace tw::ui
{
LayerKey& LayerKey::add (std::uint64_t value) noexcept
{
    // Each of the eight bytes, lowest first, is XORed in and then multiplied, so both the byte
    // order and the order of add calls change the result.
    for (int byte = 0; byte < 8; ++byte)
    {
        hash ^= (value >> (8 * byte)) & 0xffu;
        hash *= 1099511628211ull;
    }
    return *this;
}

LayerKey& LayerKey::add (float value) noexcept
{
    // The bit pattern is hashed rather than the value, so 0.0f and -0.0f give different keys, and
    // any change of bits repaints.
    std::uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return add ((std::uint64_t) bits);
}

LayerKey& LayerKey::add (const juce::String& text) noexcept
{
    // Adding the length after the 64-bit hash means two texts whose hashes collide still differ
    // when their lengths differ.
    add ((std::uint64_t) text.hashCode64());
    return add (text.length());
}

LayerKey& LayerKey::add (const juce::Font& font) noexcept
{
    add (font.getTypefaceName());
    add (font.getTypefaceStyle());
    add (font.getHeight());
    add (font.getHorizontalScale());
    add (font.getExtraKerningFactor());
    return add (font.getStyleFlags());
}

LayerKey& LayerKey::add (juce::Rectangle<int> area) noexcept
{
    return add (area.getX()).add (area.getY()).add (area.getWidth()).add (area.getHeight());
}

int CachedLayer::wholeDeviceScale (const juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int whole = juce::roundToInt (scale);
    // A fractional scale such as 1.5, or one above 8, gives 0, which makes draw paint directly;
    // 2.0004 rounds to 2 and passes the 0.001 tolerance.
    return whole >= 1 && whole <= 8 && std::abs (scale - (float) whole) < 0.001f ? whole : 0;
}

void CachedLayer::findInk()
{
    // Rows with ink close together share a band, so a line of text is one blit.
    constexpr int joinGap = 3;
    inkBands.clear();
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    juce::Rectangle<int> band;
    // Starting this far back means the first inked row can never count as close to an earlier one.
    int lastInkRow = -joinGap - 2;
    for (int y = 0; y < pixels.height; ++y)
    {
        int left = pixels.width, right = -1;
        const auto* alpha = pixels.getLinePointer (y) + juce::PixelARGB::indexA;
        for (int x = 0; x < pixels.width; ++x)
            if (alpha[x * pixels.pixelStride] != 0)
            {
                left = juce::jmin (left, x);
                right = x;
            }
        if (right < 0)
            continue;
        const juce::Rectangle<int> row (left, y, right + 1 - left, 1);
        // Rows with at most joinGap blank rows between them merge: ink at rows 10 and 14 (three
        // blank rows) joins one band, while ink at 10 and 15 starts a new one.
        if (! band.isEmpty() && y - lastInkRow <= joinGap + 1)
        {
            band = band.getUnion (row);
        }
        else
        {
            if (! band.isEmpty())
                inkBands.push_back (band);
            band = row;
        }
        lastInkRow = y;
    }
    if (! band.isEmpty())
        inkBands.push_back (band);
}

void CachedLayer::blit (juce::Graphics& g, juce::Point<int> origin, int scale) const
{
    // Only what the clip lets through is blitted: a partial repaint pays for
    // its own pixels, not for the layer's.
    const auto clip = (g.getClipBounds() - origin) * scale;
    // The clip is moved to the layer's origin and scaled into image pixels, the same space as the
    // bands, so the two can be intersected.
    if (clip.isEmpty())
        return;

    // Images are drawn at the context's opacity: the layer carries its own.
    // Each band lands on whole device pixels, so it is a plain copy with blending.
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // Each image pixel is drawn 1/scale units wide; at scale 2, a band starting at image x 10
    // lands at origin.x + 5.
    const float unit = 1.0f / (float) scale;
    for (const auto& band : inkBands)
    {
        const auto part = band.getIntersection (clip);
        if (part.isEmpty())
            continue;
        g.drawImageTransformed (image.getClippedImage (part),
                                juce::AffineTransform::scale (unit).translated ((float) origin.x + (float) part.getX() * unit,
                                                                                (float) origin.y + (float) part.getY() * unit));
    }
}

namespace
{
struct LayerHolder : juce::ReferenceCountedObject
{
    CachedLayer layer;
};
} // namespace

CachedLayer& cachedLayerOf (juce::Component& component, const juce::Identifier& slot)
{
    auto& properties = component.getProperties();
    if (auto* holder = dynamic_cast<LayerHolder*> (properties[slot].getObject()))
        return holder->layer;
    // A missing or different object under the slot is replaced by a new holder; the var keeps it
    // alive by reference count, so the layer lasts as long as the property does.
    auto* holder = new LayerHolder();
    properties.set (slot, juce::var (holder));
    return holder->layer;
}
} // namespace tw::ui
