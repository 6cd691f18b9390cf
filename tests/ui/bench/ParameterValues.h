#pragma once

// Reading and writing the processor's parameters in plain units, as the tests
// of the pages check what a control did.

#include "core/TickwrenAudioProcessor.h"

#include <cmath>

namespace tw::test
{
inline void setPlain (TickwrenAudioProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline float plain (TickwrenAudioProcessor& p, const juce::String& id)
{
    auto* parameter = p.getParameterTree().getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

inline bool atDefault (TickwrenAudioProcessor& p, const juce::String& id)
{
    auto* parameter = p.getParameterTree().getParameter (id);
    return std::abs (parameter->getValue() - parameter->getDefaultValue()) < 1.0e-6f;
}

/** Moves a parameter away from its default (the other end of its range). */
inline void moveAway (TickwrenAudioProcessor& p, const juce::String& id)
{
    auto* parameter = p.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->getDefaultValue() > 0.5f ? 0.0f : 1.0f);
}
} // namespace tw::test
