// The current pattern on the message thread: reading, replacing, rolling and
// mutating it under the hand-over cell's lock.

#include "core/TickwrenAudioProcessor.h"

#include "pattern/RollAndMutate.h"
#include "pattern/capture/CaptureLoop.h"
#include "pattern/StepGenerator.h"

Pattern TickwrenAudioProcessor::getPattern() const
{
    return patternCell.read();
}

void TickwrenAudioProcessor::setPattern (const Pattern& pattern)
{
    const juce::ScopedLock sl (messageLock);
    patternCell.write (pattern);
}

void TickwrenAudioProcessor::rollPattern()
{
    const juce::ScopedLock sl (messageLock);
    Pattern rolled;
    patternCell.edit (
        [this, &rolled] (Pattern& p)
        {
            tw::core::mixClockIntoRollState (randomState, juce::Time::getMillisecondCounter());
            tw::core::rollPattern (p, randomState);
            rolled = p;
        });
    pushPatternHistory (rolled);
}

void TickwrenAudioProcessor::mutatePattern()
{
    const juce::ScopedLock sl (messageLock);
    const auto settings = parameterTable.readGeneratorSettings (SampleInputs{});
    Pattern mutated;
    patternCell.edit (
        [this, &settings, &mutated] (Pattern& p)
        {
            tw::core::mutatePatternAsUser (p, randomState, settings);
            mutated = p;
        });
    pushPatternHistory (mutated);
}

void TickwrenAudioProcessor::publishCapture()
{
    const juce::ScopedLock sl (messageLock);
    captureCell.write (capture.steps());
}

/** The generator's settings as the step views see them: the current
    parameters, the message side's sample picks and the capture. */
GeneratorSettings TickwrenAudioProcessor::messageSideSettings() const
{
    auto settings = parameterTable.readGeneratorSettings (messageSideSampleInputs());
    settings.capture = capture.valid ? &capture.steps() : nullptr;
    return settings;
}

GeneratorSettings TickwrenAudioProcessor::messageSidePlaybackSettings() const
{
    // The settings the audio callback plays with: note lengths follow the
    // gates and the samples' decay switches, which the step views leave out.
    SampleInputs inputs = messageSideSampleInputs();
    if (mapScratch != nullptr)
    {
        inputs.plays = mapScratch->plays;
        inputs.pedal = mapScratch->pedal;
    }
    auto settings = parameterTable.readBlockSettings (parameterTable.readPatternValues(), inputs);
    settings.capture = capture.valid ? &capture.steps() : nullptr;
    return settings;
}

void TickwrenAudioProcessor::getStepEvents (StepEvent (&events)[Pattern::numSteps]) const
{
    const juce::ScopedLock sl (messageLock);
    const auto pattern = patternCell.read();
    tw::core::getStepEvents (pattern, messageSideSettings(), events);
}

juce::String TickwrenAudioProcessor::loadCaptureLoop (const juce::File& file)
{
    const juce::ScopedLock sl (messageLock);
    const auto message = tw::core::loadCaptureLoop (file, formatManager, status.hostBpm.load(), capture);
    if (message.isNotEmpty())
        return message;

    publishCapture();

    // A fresh capture is heard: "capture" at 0 would ignore it.
    if (auto* amount = parameters.getParameter ("capture"); amount != nullptr && amount->getValue() <= 0.0f)
    {
        amount->beginChangeGesture();
        amount->setValueNotifyingHost (amount->convertTo0to1 (1.0f));
        amount->endChangeGesture();
    }
    return {};
}

juce::String TickwrenAudioProcessor::getCaptureSummary() const
{
    const juce::ScopedLock sl (messageLock);
    return tw::core::getCaptureSummary (capture);
}

void TickwrenAudioProcessor::unloadCapture()
{
    const juce::ScopedLock sl (messageLock);
    capture.reset();
    publishCapture();
}
