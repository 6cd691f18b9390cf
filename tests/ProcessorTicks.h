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
    // for no slot is taken and does nothing else. A real request already
    // waiting is left alone: the tick that takes it counts.
    constexpr int none = -1, noSlot = -2;
    auto& request = processor.requests.recallRequest;
    for (int i = 0; i < ticks; ++i)
    {
        int idle = none;
        const bool asked = request.compare_exchange_strong (idle, noSlot);
        const int waiting = asked ? noSlot : idle;
        if (!pumpUntil ([&request, waiting] { return request.load() != waiting; }))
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
