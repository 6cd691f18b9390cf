// The audio thread's view of the memory slots and the sequence.

#include "core/TickwrenAudioProcessor.h"

void TickwrenAudioProcessor::takeSlotBank() noexcept {}

const Sequence* TickwrenAudioProcessor::audioSequence() const noexcept
{
    return nullptr;
}

bool TickwrenAudioProcessor::isSlotUsedOnAudioSide (int) const noexcept
{
    return false;
}

bool TickwrenAudioProcessor::loadSlot (int, Pattern&, GeneratorSettings&)
{
    return false;
}
