#pragma once

// Tests that need the processor's own 50 ms timer to have run (the undo
// history's baseline and steps, served requests, remade audio) wait for the
// ticks themselves, not for a time in which they usually happen.

#include "PumpUntil.h"

#include "core/TickwrenAudioProcessor.h"

namespace tw::test
{
/** Runs the message loop until the processor's timer has run `ticks` more
    times, however late a busy machine runs it; false if it never did. */
inline bool waitForProcessorTicks (TickwrenAudioProcessor& processor, int ticks = 1)
{
    // Every tick takes the recall request, after its undo tracking; a request
    // for no slot is taken and does nothing else.
    constexpr int noSlot = -2;
    for (int i = 0; i < ticks; ++i)
    {
        processor.requests.recallRequest.store (noSlot);
        if (!pumpUntil ([&processor] { return processor.requests.recallRequest.load() != noSlot; }))
            return false;
    }
    return true;
}

/** Runs the message loop until the processor's timer has seen the present
    state and no undo step is open any more (one closes once the state has
    rested). */
inline bool waitUntilNoUndoStepOpen (TickwrenAudioProcessor& processor)
{
    return waitForProcessorTicks (processor) && pumpUntil ([&processor] { return !processor.isUndoStepOpen(); });
}
} // namespace tw::test
