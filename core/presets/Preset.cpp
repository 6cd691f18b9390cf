#include "core/presets/Preset.h"

#include "core/presets/ParameterAccess.h"
#include "core/presets/PresetKinds.h"

#include <algorithm>
#include <cmath>

namespace tw::presets
{
namespace
{
// Sets `value` for `id`, keeping the first position of an id seen before.
void putValue (std::vector<PresetValue>& list, const PresetValue& value)
{
    const auto existing =
        std::find_if (list.begin(), list.end(), [&] (const PresetValue& entry) { return entry.id == value.id; });
    if (existing != list.end())
        existing->value = value.value;
    else
        list.push_back (value);
}
} // namespace

std::vector<PresetValue> Preset::targetValues (juce::AudioProcessorValueTreeState& parameters) const
{
    std::vector<PresetValue> targets;

    // A factory preset stands for a whole sound: whatever it does not list is
    // meant to be at its default.
    if (factory)
        for (const auto& id : getParameterIds (kind))
            if (auto* parameter = parameters.getParameter (id))
                targets.push_back ({ id, getPlainDefault (*parameter) });

    for (const auto& value : values)
        putValue (targets, value);

    return targets;
}

bool Preset::matchesParameters (juce::AudioProcessorValueTreeState& parameters) const
{
    for (const auto& target : targetValues (parameters))
    {
        auto* parameter = parameters.getParameter (target.id);
        if (parameter == nullptr)
            continue;

        const auto current = getPlainValue (*parameter);
        // The target as the parameter could actually hold it: snapped, clamped
        // into the range and back, so an out-of-range file value still matches
        // the clamped value that applying it produced.
        const auto wanted = parameter->convertFrom0to1 (parameter->convertTo0to1 (target.value));
        const auto tolerance = std::max (std::abs (wanted), 1.0f) * 0.0001f;
        if (std::abs (current - wanted) > tolerance)
            return false;
    }
    return true;
}

juce::String applyPreset (const Preset& preset, juce::AudioProcessorValueTreeState& parameters)
{
    const auto kindIds = getParameterIds (preset.kind);
    juce::StringArray unused;

    for (const auto& target : preset.targetValues (parameters))
    {
        auto* parameter = parameters.getParameter (target.id);
        if (parameter != nullptr && kindIds.contains (target.id))
            setPlainAsGesture (*parameter, target.value);
        else
            unused.add (target.id);
    }

    if (unused.isEmpty())
        return {};
    return "not used (from a later version?): " + unused.joinIntoString (", ");
}

Preset makePresetFromParameters (juce::AudioProcessorValueTreeState& parameters, int kind, const juce::String& name)
{
    Preset preset;
    preset.name = name;
    preset.kind = kind;

    for (const auto& id : getParameterIds (kind))
        if (auto* raw = parameters.getRawParameterValue (id))
            preset.values.push_back ({ id, raw->load() });

    return preset;
}
} // namespace tw::presets
