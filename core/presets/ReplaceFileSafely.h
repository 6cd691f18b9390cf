#pragma once

#include <juce_core/juce_core.h>

namespace tw::presets
{
/** Writes `text` as UTF-8 to a hidden temporary file beside `target` (of a
    short name, so a target name of up to 255 bytes works), with each
    bare line feed turned into CR LF, and only when every byte reached the disk
    replaces `target` with it. On any failure the target is left as it was, the
    temporary file is removed and false is returned. */
bool replaceFileWithText (const juce::File& target, const juce::String& text);

/** `text` with every line feed not preceded by a carriage return made CR LF. */
juce::String withCrLfLineEnds (const juce::String& text);
} // namespace tw::presets
