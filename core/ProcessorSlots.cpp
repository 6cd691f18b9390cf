// The roll history, the memory slots and the sequence: message-thread stores,
// published to the audio thread as one slot bank.

#include "core/TickwrenAudioProcessor.h"

#include "core/DataFolder.h"
#include "pattern/memory/DragMidiFile.h"
#include "pattern/memory/PatternFiles.h"

#include <cmath>

// ---- audio thread ------------------------------------------------------------------

void TickwrenAudioProcessor::takeSlotBank() noexcept
{
    // Audio-thread side. These readers use getAudioCopy, so they see the bank as of the last
    // takeIfChanged.
    slotBankCell.takeIfChanged();
}

const Sequence* TickwrenAudioProcessor::audioSequence() const noexcept
{
    return &slotBankCell.getAudioCopy().sequence;
}

bool TickwrenAudioProcessor::isSlotUsedOnAudioSide (int slot) const noexcept
{
    // The index is checked before used[slot] is read, so an out-of-range slot reports unused.
    return tw::core::isSlotIndex (slot) && slotBankCell.getAudioCopy().used[slot];
}

bool TickwrenAudioProcessor::loadSlot (int slot, Pattern& pattern, GeneratorSettings& settings)
{
    return tw::core::loadSlotFromBank (slotBankCell.getAudioCopy(), slot, pattern, settings, recallValues);
}

// ---- message thread ------------------------------------------------------------------

void TickwrenAudioProcessor::publishSlots()
{
    const juce::ScopedLock sl (messageLock);
    // Rebuilds the whole bank from slots and sequence. Every slot and sequence change below calls
    // this to reach the audio side.
    slotBankCell.edit ([this] (SlotBank& bank) { tw::core::fillSlotBank (bank, slots, sequence); });
}

void TickwrenAudioProcessor::pushPatternHistory (const Pattern& pattern)
{
    const juce::ScopedLock sl (messageLock);
    history.push (pattern);
}

void TickwrenAudioProcessor::pushCurrentPatternToHistory()
{
    const juce::ScopedLock sl (messageLock);
    history.push (getPattern());
}

void TickwrenAudioProcessor::historyBack()
{
    const juce::ScopedLock sl (messageLock);
    // Moving through history only sets the pattern; it pushes nothing, so the history position is
    // kept. A null return leaves the pattern as it is.
    if (const auto* p = history.back())
        setPattern (*p);
}

void TickwrenAudioProcessor::historyForward()
{
    const juce::ScopedLock sl (messageLock);
    if (const auto* p = history.forward())
        setPattern (*p);
}

juce::String TickwrenAudioProcessor::getHistoryPositionText() const
{
    const juce::ScopedLock sl (messageLock);
    return history.getPositionText();
}

void TickwrenAudioProcessor::saveSlot (int index)
{
    const juce::ScopedLock sl (messageLock);
    if (!tw::core::isSlotIndex (index))
        return;
    // Stores the pattern together with the current pattern parameter values. An invalid index is
    // ignored.
    tw::core::storeInSlot (slots[index], index, getPattern(), parameterTable.readPatternValues());
    publishSlots();
}

void TickwrenAudioProcessor::recallSlot (int index)
{
    const juce::ScopedLock sl (messageLock);
    if (!tw::core::isSlotIndex (index) || !slots[index].used)
        return;

    // While the transport plays, the recall is only queued with the quantize bar count and marked
    // pending; the pattern is not touched here.
    if (status.transportPlaying.load())
    {
        recallQueue.post (index, parameterTable.recallQuantizeBars());
        status.pendingSlot.store (index);
        return;
    }

    setPattern (slots[index].pattern);
    applyPatternValues (slots[index].values);
    pushPatternHistory (slots[index].pattern);
    status.currentSlot.store (index);
}

void TickwrenAudioProcessor::clearSlot (int index)
{
    const juce::ScopedLock sl (messageLock);
    if (!tw::core::isSlotIndex (index))
        return;
    Slot empty;
    slots[index].takeFrom (empty);
    publishSlots();
}

void TickwrenAudioProcessor::setSlot (int index, const Slot& slot)
{
    const juce::ScopedLock sl (messageLock);
    if (!tw::core::isSlotIndex (index))
        return;
    slots[index].copyFrom (slot);
    publishSlots();
}

void TickwrenAudioProcessor::setSequence (const Sequence& newSequence)
{
    const juce::ScopedLock sl (messageLock);
    sequence = tw::core::withClampedCount (newSequence);
    publishSlots();
}

int TickwrenAudioProcessor::findSlotMatchingCurrent() const
{
    const juce::ScopedLock sl (messageLock);
    return tw::core::findMatchingSlot (slots, getPattern(), parameterTable.readPatternValues());
}

void TickwrenAudioProcessor::applyPatternValues (const PatternValues& values)
{
    const juce::ScopedLock sl (messageLock);
    // Each value is snapped to a legal value and normalised. Only parameters more than 1e-6 away
    // from their target are set, each inside its own gesture. Ids with no parameter are skipped.
    for (int i = 0; i < tw::core::numPatternValues; ++i)
    {
        auto* parameter = parameters.getParameter (tw::core::getPatternValueId (i));
        if (parameter == nullptr)
            continue;

        const auto& range = parameter->getNormalisableRange();
        const float target = range.convertTo0to1 (range.snapToLegalValue (values[i]));
        if (std::abs (parameter->getValue() - target) > 1e-6f)
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (target);
            parameter->endChangeGesture();
        }
    }
}

// Reads no current values: each entry is the parameter's default, clamped to 0..1, converted to
// its real range and snapped. A missing parameter gives 0.
PatternValues TickwrenAudioProcessor::getPatternValues() const
{
    const juce::ScopedLock sl (messageLock);
    PatternValues values{};
    for (int i = 0; i < tw::core::numPatternValues; ++i)
    {
        auto* parameter = parameters.getParameter (tw::core::getPatternValueId (i));
        if (parameter == nullptr)
        {
            values[i] = 0.0f;
            continue;
        }
        const auto& range = parameter->getNormalisableRange();
        values[i] =
            range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue())));
    }
    return values;
}

juce::File TickwrenAudioProcessor::writeDraggedMidiFile()
{
    const juce::ScopedLock sl (messageLock);
    const auto pattern = getPattern();
    // The MIDI file uses the playback settings, not the step-view ones, so note lengths follow the
    // gates and decay switches.
    return tw::core::writeDragMidiFile (pattern, messageSidePlaybackSettings(), status.hostBpm.load(), sampleRate,
                                        tw::core::getDataFolder());
}

namespace tw::core
{
juce::File getPatternFilesFolder()
{
    return getPatternFilesFolderIn (getDataFolder());
}
} // namespace tw::core
