#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// How the effect pages change parameters outside attachments: by id, with the
// plain value snapped to a legal one, the host notified, and (where the caller
// wants it) one begin/end gesture around the write so automation records one
// step. A missing id does nothing, so a page survives a layout without it.

namespace tw::ui::fx
{
/** The parameter under `id`, or null for an empty or unknown id. */
inline juce::RangedAudioParameter* findParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    return id.isEmpty() ? nullptr : tree.getParameter (id);
}

/** The current plain value, or `fallback` when the id is unknown. */
inline float plainValueOf (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float fallback = 0.0f)
{
    if (auto* parameter = findParameter (tree, id))
        return parameter->convertFrom0to1 (parameter->getValue());
    return fallback;
}

/** The parameter's current value text, empty for an unknown id. */
inline juce::String valueTextOf (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    if (auto* parameter = findParameter (tree, id))
        return parameter->getCurrentValueAsText();
    return {};
}

/** Writes a plain value without a gesture of its own. */
inline void setPlainValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float plain)
{
    if (auto* parameter = findParameter (tree, id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

/** One gesture around one plain write. */
inline void setPlainValueAsGesture (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float plain)
{
    if (auto* parameter = findParameter (tree, id))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
        parameter->endChangeGesture();
    }
}

/** One gesture that puts the parameter back to its default. */
inline void resetToDefaultAsGesture (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    if (auto* parameter = findParameter (tree, id))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
        parameter->endChangeGesture();
    }
}

/** True when a switch parameter reads as on (above 0.5). */
inline bool isSwitchOn (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    return plainValueOf (tree, id) > 0.5f;
}
} // namespace tw::ui::fx
