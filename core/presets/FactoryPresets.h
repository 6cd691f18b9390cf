#pragma once

#include "core/presets/Preset.h"

#include <vector>

// The built-in sound presets: 25 groove, 15 fx and 9 everything presets,
// built once per process and handed out as copies.

namespace tw::presets
{
/** A factory preset with exactly these values (factory set, no file). */
Preset makeFactoryPreset (int kind, const juce::String& name, const juce::String& group,
                          std::vector<PresetValue> values);

/** The same after the switch rule: a preset that raises "verbMix" or
    "delayMix" above 0 without listing "verbOn" or "delayOn" also turns that
    block on, so a reverb preset is heard without naming the switch. */
Preset makeFactoryPresetWithSwitches (int kind, const juce::String& name, const juce::String& group,
                                      std::vector<PresetValue> values);

std::vector<Preset> makeFactoryGroovePresets();
std::vector<Preset> makeFactoryFxPresets();
std::vector<Preset> makeFactoryEverythingPresets();

/** A copy of the kind's factory list in menu order (any kind other than 0 and
    1 gives the everything list). */
std::vector<Preset> getFactoryPresets (int kind);

/** Appends (switch id, 1) for each (mix id, switch id) pair whose mix is
    listed above 0 while the switch is not listed. Shared with the factory
    fx chains. */
void addBlockSwitches (std::vector<PresetValue>& values);
} // namespace tw::presets
