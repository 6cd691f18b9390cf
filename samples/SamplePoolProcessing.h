#pragma once

// The offline processing that makes a sample's played audio from its source:
// hard clip under the sample's own peak, then low and high cut. Taming follows
// as a separate step (peak taming of the analysis functions).

#include "samples/SampleSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tw::core
{
/** True when the settings change the audio at all (clip below -0.05 dB, low
    cut above 20.5 Hz or high cut below 19999 Hz). */
bool filtersApply (const SampleFilters& filters) noexcept;

/** Clip, low cut and high cut in place on the first channel, each only when
    it is switched on; a high cut at or above 0.45 of the rate is skipped. */
void applyClipAndFilters (juce::AudioBuffer<float>& buffer, double sampleRate, const SampleFilters& filters);
} // namespace tw::core
