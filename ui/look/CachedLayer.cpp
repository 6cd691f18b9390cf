#include "ui/look/CachedLayer.h"

#include <cmath>
#include <cstring>

namespace tw::ui
{
LayerKey& LayerKey::add (std::uint64_t value) noexcept
{
    for (int byte = 0; byte < 8; ++byte)
    {
        hash ^= (value >> (8 * byte)) & 0xffu;
        hash *= 1099511628211ull;
    }
    return *this;
}

LayerKey& LayerKey::add (float value) noexcept
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return add ((std::uint64_t) bits);
}

LayerKey& LayerKey::add (const juce::String& text) noexcept
{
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
    return whole >= 1 && whole <= 8 && std::abs (scale - (float) whole) < 0.001f ? whole : 0;
}

void CachedLayer::blit (juce::Graphics& g, juce::Point<int> origin, int scale) const
{
    // Images are drawn at the context's opacity: the layer carries its own.
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / (float) scale)
                                       .translated ((float) origin.x, (float) origin.y));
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
    auto* holder = new LayerHolder();
    properties.set (slot, juce::var (holder));
    return holder->layer;
}
} // namespace tw::ui
