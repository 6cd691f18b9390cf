/*
 * Holds the undo-tracked ranged parameters in the processor's order and moves their normalised
 * values to and from a plain vector indexed the same way, so a stored vector lines up with the
 * list that build collected.
 */
#include "core/undo/TrackedParameters.h"

#include "core/undo/UndoExclusions.h"

#include <algorithm>
#include <cmath>

namespace tw::core
{
void TrackedParameters::build (const juce::AudioProcessor& processor)
{
    // A processor with no tracked parameter leaves the list empty, so a later call collects again.
    if (isBuilt())
        return;

    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (!isExcludedFromUndo (ranged->getParameterID()))
                parameters.push_back (ranged);
}

void TrackedParameters::read (std::vector<float>& values) const
{
    values.resize (parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i)
        values[i] = parameters[i]->getValue();
}

void TrackedParameters::write (const std::vector<float>& values) const
{
    const size_t common = std::min (values.size(), parameters.size());
    for (size_t i = 0; i < common; ++i)
    {
        auto* parameter = parameters[i];
        if (std::abs ((double)parameter->getValue() - (double)values[i]) <= restoreTolerance)
            continue;

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (values[i]);
        parameter->endChangeGesture();
    }
}
} // namespace tw::core
