#pragma once

// One sample's settings as properties of a "Sample" tree in the host state.

#include "samples/SampleSettings.h"

#include <juce_data_structures/juce_data_structures.h>

namespace tw::core
{
/** Writes every setting as a property of `sampleTree` (a shared handle, so a
    temporary child can be passed); a flat two-point envelope writes nothing. */
void writeSampleSettings (const SampleSettings& settings, juce::ValueTree sampleTree);

/** Reads the settings of a "Sample" tree leniently: a missing property, or one
    that is not a finite number, takes its default; numbers are clamped to their
    ranges. A missing "decay" follows the older "oneShot" flag (decay = not oneShot). */
SampleSettings readSampleSettings (const juce::ValueTree& sampleTree);
} // namespace tw::core
