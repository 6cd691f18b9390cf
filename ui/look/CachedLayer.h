#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

// Drawing that stays the same from frame to frame is painted once into an
// image at the device resolution it is shown at, and blitted from then on.
// Every input of that drawing goes into a key, so a layer can never show a
// stale state: a new size, scale, colour, text or state simply repaints it.

namespace tw::ui
{
/** A 64-bit fingerprint of everything a layer's drawing depends on. */
class LayerKey
{
public:
    LayerKey& add (std::uint64_t value) noexcept;
    LayerKey& add (int value) noexcept { return add ((std::uint64_t) (std::uint32_t) value); }
    LayerKey& add (bool value) noexcept { return add ((std::uint64_t) (value ? 1 : 2)); }
    LayerKey& add (float value) noexcept;
    LayerKey& add (juce::Colour colour) noexcept { return add ((std::uint64_t) colour.getARGB()); }
    LayerKey& add (const juce::String& text) noexcept;
    LayerKey& add (const juce::Font& font) noexcept;
    LayerKey& add (juce::Rectangle<int> area) noexcept;
    /** Which object (a look-and-feel) did the drawing, by address. */
    LayerKey& addIdentity (const void* object) noexcept { return add ((std::uint64_t) (juce::pointer_sized_uint) object); }

    std::uint64_t get() const noexcept { return hash; }

private:
    std::uint64_t hash = 1469598103934665603ull;
};

/** One cached layer of a component's drawing. */
class CachedLayer
{
public:
    /** Draws the layer over `area` of `g` (the painter draws with `area`'s top
        left at its origin), repainting the image first when `key`, the area's
        size or the device scale changed. At a scale that is not a whole number
        of device pixels per unit the painter draws straight into `g`, since a
        blit could not land on the same pixels. */
    template <typename Painter>
    void draw (juce::Graphics& g, juce::Rectangle<int> area, const LayerKey& key, Painter&& painter)
    {
        const int scale = directDrawing > 0 ? 0 : wholeDeviceScale (g);
        if (scale == 0 || area.isEmpty())
        {
            const juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (area.getPosition());
            painter (g);
            return;
        }
        if (! image.isValid() || key.get() != heldKey || scale != heldScale || area.getWidth() != heldWidth
            || area.getHeight() != heldHeight)
        {
            image = juce::Image (juce::Image::ARGB, area.getWidth() * scale, area.getHeight() * scale, true,
                                 juce::SoftwareImageType());
            {
                juce::Graphics layer (image);
                layer.addTransform (juce::AffineTransform::scale ((float) scale));
                painter (layer);
            }
            findInk();
            heldKey = key.get();
            heldScale = scale;
            heldWidth = area.getWidth();
            heldHeight = area.getHeight();
            ++repaints;
        }
        blit (g, area.getPosition(), scale);
    }

    /** Forgets the image (the next draw repaints it). */
    void clear() noexcept { image = {}; }
    /** How often the image was painted (not blitted) so far. */
    int getRepaintCount() const noexcept { return repaints; }

    /** The scale of `g` in device pixels per unit when it is a whole number
        from 1 to 8, else 0. */
    static int wholeDeviceScale (const juce::Graphics& g);

    /** While one exists, every layer draws straight into its target, as if
        there were no cache (to hold the cached drawing against the direct one). */
    struct ScopedDirectDrawing
    {
        ScopedDirectDrawing() noexcept { ++directDrawing; }
        ~ScopedDirectDrawing() { --directDrawing; }
        JUCE_DECLARE_NON_COPYABLE (ScopedDirectDrawing)
    };

private:
    void findInk();
    void blit (juce::Graphics& g, juce::Point<int> origin, int scale) const;

    inline static int directDrawing = 0;

    juce::Image image;
    /** The parts of the image with anything drawn, in image pixels: blending
        costs per pixel, and most layers are sparse (a caption, a dial in its
        square). */
    std::vector<juce::Rectangle<int>> inkBands;
    std::uint64_t heldKey = 0;
    int heldScale = 0, heldWidth = 0, heldHeight = 0;
    int repaints = 0;
};

/** A layer kept in a component's properties under `slot`, for drawing code
    that does not own the component (the look-and-feel); it lives and dies
    with the component. */
CachedLayer& cachedLayerOf (juce::Component& component, const juce::Identifier& slot);
} // namespace tw::ui
