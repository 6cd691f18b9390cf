#pragma once

#include <juce_core/juce_core.h>

namespace tw::ui
{
/** The millisecond counter behind the editor's timed displays: flashes, texts
    shown for a while, the analyser's fall. It is JUCE's own counter unless a
    source has been set, which lets a caller that drives time itself (a test
    on a busy machine) decide what "now" is. Message thread only. */
juce::uint32 editorMilliseconds() noexcept;

using MillisecondSource = juce::uint32 (*)();

/** Replaces the counter; null goes back to JUCE's own. */
void setEditorMillisecondSource (MillisecondSource source) noexcept;
} // namespace tw::ui
