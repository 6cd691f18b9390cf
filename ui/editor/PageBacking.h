#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw::ui
{
/** An opaque stand-in for the main screen under an open page's panel, which
    covers it entirely. The window then never paints the screen's controls
    there: without it, every repaint inside a page (an analyser frame, a
    flashing row) would paint the controls beneath it too, only to be hidden. */
class PageBacking : public juce::Component
{
public:
    /** Rows left out at the panel's top and bottom, where its round corners
        let the screen show through. */
    static constexpr int cornerRows = 8;

    PageBacking()
    {
        setOpaque (true);
        setInterceptsMouseClicks (false, false);
    }

    /** Paints nothing: the page's opaque panel (or an opaque part of the page
        over it) covers every pixel, and filling them first would only double
        the work of every repaint there. */
    void paint (juce::Graphics&) override {}
};
} // namespace tw::ui
