#pragma once

// The undo history as the user meets it, without clocks in the test: the
// history looks at the state first thing on each tick of the processor's
// timer, so a tick that has provably run (waitForProcessorTicks) means
// everything done before it was seen. What the user did "2 s ago" is the edit
// stamp set back by 2 s.

#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"

#include <cmath>
#include <functional>
#include <vector>

namespace tw::test
{
/** Every parameter's normalised value, in the processor's order. */
inline std::vector<float> parameterValues (TickwrenAudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

/** The ids of the parameters whose values differ between two readings. */
inline juce::StringArray changedIds (TickwrenAudioProcessor& processor, const std::vector<float>& a,
                                     const std::vector<float>& b)
{
    juce::StringArray ids;
    const auto& parameters = processor.getParameters();
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (std::abs (a[i] - b[i]) > 1.0e-5f)
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) i]))
                ids.add (ranged->getParameterID());
    return ids;
}

/** The user's last edit, as if it had been made `ms` ago. */
inline void setLastEditBack (TickwrenAudioProcessor& processor, juce::uint32 ms)
{
    processor.requests.lastUserEditTime.store (juce::Time::getMillisecondCounter() - ms);
}

/** True when the last edit stamp was made at or after `since` (a millisecond counter). */
inline bool stampedSince (TickwrenAudioProcessor& processor, juce::uint32 since)
{
    const juce::uint32 stamp = processor.requests.lastUserEditTime.load();
    return stamp != 0 && stamp - since < 0x40000000u;
}
} // namespace tw::test
