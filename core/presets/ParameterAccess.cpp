#include "core/presets/ParameterAccess.h"

#include <cmath>
#include <limits>

namespace tw::presets
{
float getPlainValue (const juce::RangedAudioParameter& parameter)
{
    // convertFrom0to1 clamps to 0..1, maps through the range and snaps.
    return parameter.convertFrom0to1 (parameter.getValue());
}

float getPlainDefault (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}

void setNormalisedAsGesture (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}

void setPlainAsGesture (juce::RangedAudioParameter& parameter, float plainValue)
{
    // convertTo0to1 snaps to a legal value, then clamps into 0..1.
    setNormalisedAsGesture (parameter, parameter.convertTo0to1 (plainValue));
}

bool narrowToFiniteFloat (double number, float& result) noexcept
{
    // Checked before narrowing: converting a double beyond float's range is
    // undefined behaviour, not merely infinity.
    if (!std::isfinite (number) || std::abs (number) > static_cast<double> (std::numeric_limits<float>::max()))
        return false;
    result = static_cast<float> (number);
    return true;
}
} // namespace tw::presets
