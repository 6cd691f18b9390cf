#pragma once

// The full-window pages the main view opens over itself. Each lives in its
// own folder under ui/pages; a tree without one gets an empty page in its
// place, so the view builds and closes the same way.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TickwrenAudioProcessor;

namespace tw::ui
{
/** An empty page: what the view holds where a page is not part of the tree. */
struct EmptyPage : juce::Component
{
    std::function<void()> onClose, onChange;
};
} // namespace tw::ui

#if __has_include("ui/pages/patterns/PatternsOverlay.h")
#include "ui/pages/patterns/PatternsOverlay.h"
#else
struct PatternsOverlay : tw::ui::EmptyPage
{
    explicit PatternsOverlay (TickwrenAudioProcessor&) {}
};
#endif

#if __has_include("ui/pages/samples/SamplesOverlay.h")
#include "ui/pages/samples/SamplesOverlay.h"
#else
struct SamplesOverlay : tw::ui::EmptyPage
{
    explicit SamplesOverlay (TickwrenAudioProcessor&) {}
};
#endif

#if __has_include("ui/pages/fx/FxOverlay.h")
#include "ui/pages/fx/FxOverlay.h"
#else
struct FxOverlay : tw::ui::EmptyPage
{
    FxOverlay (TickwrenAudioProcessor&, int pageMode) : mode (pageMode) {}
    int getMode() const noexcept { return mode; }
    int mode;
};
#endif

#if __has_include("ui/pages/fx/FxChainOverlay.h")
#include "ui/pages/fx/FxChainOverlay.h"
#else
struct FxChainOverlay : tw::ui::EmptyPage
{
    explicit FxChainOverlay (TickwrenAudioProcessor&) {}
};
#endif

#if __has_include("ui/pages/fx/SpaceOverlay.h")
#include "ui/pages/fx/SpaceOverlay.h"
#else
struct SpaceOverlay : tw::ui::EmptyPage
{
    SpaceOverlay (TickwrenAudioProcessor&, int shownSection) : section (shownSection) {}
    void showSection (int s) { section = s; }
    int section;
};
#endif
