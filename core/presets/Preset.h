#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace tw::presets
{
/** One stored value: a parameter id and its plain value in the parameter's
    own units (a choice or switch as its index). */
struct PresetValue
{
    juce::String id;
    float value = 0.0f;
};

/** One sound preset: factory or the user's, of kind 0 groove, 1 fx or
    2 everything. A plain value type that callers copy freely. */
struct Preset
{
    juce::String name;
    int kind = 0;
    /** In file or table order; may hold ids that no parameter has. */
    std::vector<PresetValue> values;
    /** Factory presets reset every unlisted id of their kind to its default. */
    bool factory = false;
    /** Absolute path of the user's preset file; empty for factory presets and
        for presets not saved to (or not trusted from) a file. */
    juce::String file;
    /** Menu section of a factory preset; empty for user presets. */
    juce::String group;

    /** Copies every field of `other` (as the copy constructor and copy
        assignment do). */
    void copyFrom (const Preset& other) { *this = other; }

    /** The (id, value) list that applying and matching use: for a factory
        preset every id of its kind at its default, overridden by the preset's
        values; for any other preset only its own values. A later duplicate id
        replaces the earlier value at the earlier position. */
    std::vector<PresetValue> targetValues (juce::AudioProcessorValueTreeState& parameters) const;

    /** True when every target value whose id has a parameter equals that
        parameter's current value, both snapped to legal values, within
        max(|target|, 1) x 1e-4. */
    bool matchesParameters (juce::AudioProcessorValueTreeState& parameters) const;
};

/** Sets every target value whose id is a parameter of the preset's kind (each
    inside its own gesture, changed or not). Returns "not used (from a later
    version?): " and the ids it did not set, or an empty text. */
juce::String applyPreset (const Preset& preset, juce::AudioProcessorValueTreeState& parameters);

/** A user preset of `kind` and `name` holding the current plain value of each
    id of the kind that has a parameter. */
Preset makePresetFromParameters (juce::AudioProcessorValueTreeState& parameters, int kind, const juce::String& name);
} // namespace tw::presets
