// The hand edits of the current pattern that the step grid and the patterns
// page make: each copies the pattern, edits the copy, and stores it with a new
// version only when something changed.

#include "core/TickwrenAudioProcessor.h"

#include "pattern/GeneratorSettings.h"
#include "pattern/PatternEdits.h"
#include "pattern/SnareLevel.h"
#include "pattern/StepGenerator.h"

namespace
{
// Pulls any index into 0..numSteps-1: -3 reads step 0 and a too-large index reads the last step.
// Only the readers below use it; the setters hand their step through unclamped.
int clampStep (int step) noexcept
{
    return juce::jlimit (0, Pattern::numSteps - 1, step);
}
} // namespace

// Works on a copy taken from getPattern. When the edit returns false, nothing is written and no
// history entry is added. Callers already hold messageLock; taking it again here is fine because
// juce::CriticalSection is re-entrant.
bool TickwrenAudioProcessor::editPattern (const std::function<bool (Pattern&)>& edit, bool pushHistory)
{
    const juce::ScopedLock sl (messageLock);
    auto pattern = getPattern();
    if (!edit (pattern))
        return false;
    setPattern (pattern);
    if (pushHistory)
        pushPatternHistory (pattern);
    return true;
}

void TickwrenAudioProcessor::clearDrawing()
{
    const juce::ScopedLock sl (messageLock);
    // The history entry is pushed only if clearDrawnSteps reports a change, because editPattern
    // stops when the edit returns false.
    editPattern ([] (Pattern& p) { return tw::core::clearDrawnSteps (p); }, true);
}

void TickwrenAudioProcessor::setDrawnStep (int step, float level, bool open)
{
    const juce::ScopedLock sl (messageLock);
    // A single drawn step never adds a history entry, since pushHistory is fixed at false. The
    // lambda captures step, level and open by value.
    editPattern ([=] (Pattern& p) { return tw::core::setDrawnStep (p, step, level, open); }, false);
}

float TickwrenAudioProcessor::getDrawnLevel (int step) const
{
    const juce::ScopedLock sl (messageLock);
    return tw::core::getDrawnLevel (getPattern(), clampStep (step));
}

bool TickwrenAudioProcessor::getDrawnOpen (int step) const
{
    const juce::ScopedLock sl (messageLock);
    return tw::core::getDrawnOpen (getPattern(), clampStep (step));
}

void TickwrenAudioProcessor::setRatchets (int step, int count, bool pushHistory)
{
    const juce::ScopedLock sl (messageLock);
    editPattern ([=] (Pattern& p) { return tw::core::setRatchets (p, step, count); }, pushHistory);
}

void TickwrenAudioProcessor::clearRatchets()
{
    const juce::ScopedLock sl (messageLock);
    editPattern (
        [] (Pattern& p)
        {
            // The edit always returns true, so the pattern is rewritten and a history entry pushed
            // even when there were no ratchets to clear.
            tw::core::clearRatchets (p);
            return true;
        },
        true);
}

void TickwrenAudioProcessor::randomizeRatchets()
{
    const juce::ScopedLock sl (messageLock);
    // The events come from the current pattern before the edit, through getStepEvents with the
    // message-side settings. The edit then reads them while it runs.
    StepEvent events[Pattern::numSteps];
    getStepEvents (events);
    juce::Random random;
    editPattern (
        [&] (Pattern& p)
        {
            tw::core::randomizeRatchets (p, events, random);
            return true;
        },
        true);
}

void TickwrenAudioProcessor::setSnarePicks (const int* steps, int count, int pick, bool pushHistory)
{
    const juce::ScopedLock sl (messageLock);
    // Only the steps pointer is captured. The lambda runs synchronously inside editPattern, so the
    // array only has to live for this call.
    editPattern ([=] (Pattern& p) { return tw::core::setSnarePicks (p, steps, count, pick); }, pushHistory);
}

void TickwrenAudioProcessor::clearSnarePicks()
{
    const juce::ScopedLock sl (messageLock);
    editPattern ([] (Pattern& p) { return tw::core::clearSnarePicks (p); }, true);
}

void TickwrenAudioProcessor::setGlitchPicks (const int* steps, int count, int kind, bool pushHistory)
{
    const juce::ScopedLock sl (messageLock);
    editPattern ([=] (Pattern& p) { return tw::core::setGlitchPicks (p, steps, count, kind); }, pushHistory);
}

bool TickwrenAudioProcessor::hasLockedGlitches() const
{
    const juce::ScopedLock sl (messageLock);
    return tw::core::hasLockedGlitches (getPattern());
}

void TickwrenAudioProcessor::lockAllGlitches()
{
    const juce::ScopedLock sl (messageLock);
    // Copies the per-step glitch kinds from the atomics in status into a plain array before
    // editing, so the edit sees one snapshot.
    int played[Pattern::numSteps];
    for (int i = 0; i < Pattern::numSteps; ++i)
        played[i] = status.stepGlitches[(size_t)i].load();
    editPattern (
        [&] (Pattern& p)
        {
            tw::core::lockAllGlitches (p, played);
            return true;
        },
        true);
}

void TickwrenAudioProcessor::unlockAllGlitches()
{
    const juce::ScopedLock sl (messageLock);
    editPattern (
        [] (Pattern& p)
        {
            tw::core::unlockAllGlitches (p);
            return true;
        },
        true);
}

void TickwrenAudioProcessor::clearPickedGlitches()
{
    const juce::ScopedLock sl (messageLock);
    editPattern ([] (Pattern& p) { return tw::core::clearPickedGlitches (p); }, true);
}

bool TickwrenAudioProcessor::getLockSamples() const
{
    const juce::ScopedLock sl (messageLock);
    return getPattern().lockSamples;
}

void TickwrenAudioProcessor::setLockSamples (bool lock)
{
    const juce::ScopedLock sl (messageLock);
    // Skips editPattern: the pattern is always stored and a history entry pushed, even when the
    // lock flag is unchanged.
    auto pattern = getPattern();
    tw::core::setLockSamples (pattern, lock);
    setPattern (pattern);
    pushPatternHistory (pattern);
}

void TickwrenAudioProcessor::getStepEventsWithFill (StepEvent (&events)[Pattern::numSteps],
                                                    bool (&inFill)[Pattern::numSteps]) const
{
    const juce::ScopedLock sl (messageLock);
    tw::core::getStepEventsWithFill (getPattern(), messageSideSettings(), getFillSeed(), events, inFill);
}

float TickwrenAudioProcessor::getSnareLevelAtStep (int step, bool withFills, int* hits) const
{
    const juce::ScopedLock sl (messageLock);
    const auto pattern = getPattern();
    const auto settings = messageSideSettings();
    // Fills count only when the caller asks for them and a fill is active or playing. Otherwise
    // fillStart stays -1.
    const bool fillZone = withFills && (isFillActive() || status.fillPlaying.load());
    const int fillStart = fillZone ? tw::core::fillStartForLoop (settings.loopStart, settings.loopEnd) : -1;
    uint64_t hash = 0;
    // ratchets starts at 1, and that value reaches hits unless snareLevel overwrites it. hash is
    // received and then dropped.
    int ratchets = 1;
    const float level = tw::core::snareLevel (pattern, clampStep (step), settings.snare, &hash, fillStart,
                                              settings.fillAmount, settings.snareFillWeight, &ratchets, getFillSeed());
    if (hits != nullptr)
        *hits = ratchets;
    return level;
}
