#pragma once

#include "core/presets/Preset.h"

#include <optional>

// The preset XML: root "TickwrenPreset" with "version", "kind" and "name",
// one "Param" child (id, value) per stored value. The same text is a user
// preset file's content and the host state's copy of the loaded preset.

namespace tw::presets
{
/** The preset as XML text in JUCE's default text format (declaration, two-space
    indent, attribute wrap after 60 characters, CR LF line ends). */
juce::String presetToXml (const Preset& preset);

/** Reads a preset from the host state's XML text, checking values against the
    parameters' ranges. On refusal returns nothing and sets `errorText` to
    "not a Tickwren preset", "unknown kind \"...\"", "<id>: \"...\" is not a
    number" or "<id>: ... is outside <start> .. <end>". The result is a user
    preset with no file and no group; the caller fills those. */
std::optional<Preset> parsePreset (const juce::String& xmlText, juce::AudioProcessorValueTreeState& parameters,
                                   juce::String& errorText);

/** A value as preset files write it: fixed notation, exactly six decimals,
    independent of the process locale. */
juce::String formatPresetValue (float value);

/** Reads a "value" text (already trimmed). False when it is empty, holds a
    character outside "0123456789.-+eE" (a decimal comma, say) or does not give
    a finite float; such a value counts as missing. */
bool readPresetValue (const juce::String& text, float& value);

/** The kind whose key is exactly `key`, or -1. */
int findKindForKey (const juce::String& key);

/** True when `element` is a preset root (tag compared without regard to case). */
bool isPresetRoot (const juce::XmlElement& element);

/** True when `element` is a "Param" child (tag compared without regard to case). */
bool isParamElement (const juce::XmlElement& element);
} // namespace tw::presets
