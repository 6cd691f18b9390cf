// The current pattern on the message thread: reading, replacing, rolling and
// mutating it under the hand-over cell's lock.

#include "core/TickwrenAudioProcessor.h"

#include "pattern/RollAndMutate.h"
#include "pattern/StepGenerator.h"

Pattern TickwrenAudioProcessor::getPattern() const
{
    return patternCell.read();
}

void TickwrenAudioProcessor::setPattern (const Pattern& pattern)
{
    patternCell.write (pattern);
}

void TickwrenAudioProcessor::rollPattern()
{
    patternCell.edit ([this] (Pattern& p) {
        tw::core::mixClockIntoRollState (randomState, juce::Time::getMillisecondCounter());
        tw::core::rollPattern (p, randomState);
    });
}

void TickwrenAudioProcessor::mutatePattern()
{
    const auto settings = parameterTable.readGeneratorSettings (SampleInputs {});
    patternCell.edit ([this, &settings] (Pattern& p) { tw::core::mutatePatternAsUser (p, randomState, settings); });
}

void TickwrenAudioProcessor::getStepEvents (StepEvent (&events)[Pattern::numSteps]) const
{
    const auto pattern = patternCell.read();
    auto settings = parameterTable.readGeneratorSettings (SampleInputs {});
    tw::core::getStepEvents (pattern, settings, events);
}
