/*
 * Keeps a replaceable millisecond source in a file-level pointer; each read calls that source when
 * one is set, otherwise JUCE's counter.
 */
#include "ui/look/EditorClock.h"

namespace tw::ui
{
namespace
{
MillisecondSource currentSource = nullptr;
} // namespace

juce::uint32 editorMilliseconds() noexcept
{
    return currentSource != nullptr ? currentSource() : juce::Time::getMillisecondCounter();
}

void setEditorMillisecondSource (MillisecondSource source) noexcept { currentSource = source; }
} // namespace tw::ui
