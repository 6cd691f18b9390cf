#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Plain-value reads and host-notifying writes of single parameters, shared by
// the sound presets and the fx-chain presets so both treat ranges alike.

namespace tw::presets
{
/** The parameter's current value in its own units, snapped to a legal value. */
float getPlainValue (const juce::RangedAudioParameter& parameter);

/** The parameter's default in its own units, snapped to a legal value. */
float getPlainDefault (const juce::RangedAudioParameter& parameter);

/** Sets a normalised value inside one begin/end gesture so the host records
    it as the user's change. */
void setNormalisedAsGesture (juce::RangedAudioParameter& parameter, float normalisedValue);

/** Sets a plain value (snapped, clamped to the range) inside one gesture. */
void setPlainAsGesture (juce::RangedAudioParameter& parameter, float plainValue);

/** Narrows a number read from a file to float; false when it is not finite
    (an overflowing "1e999" or a value beyond float's range), which readers
    then treat as a missing value rather than pass infinities on. */
bool narrowToFiniteFloat (double number, float& result) noexcept;
} // namespace tw::presets
