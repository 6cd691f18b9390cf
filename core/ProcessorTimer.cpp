// The 50 ms timer on the message thread: serves what the audio thread and the
// MIDI input asked for, reports latency and retires old pools.

#include "core/TickwrenAudioProcessor.h"

#include "core/ParameterBorders.h"
#include "core/ParameterIds.h"

#include <cmath>

namespace
{
constexpr int limiterOnSlot = tw::core::parameterTableSlotOf ("limiterOn");
constexpr int sequenceSlot = tw::core::parameterTableSlotOf ("sequence");
constexpr int emptyPoolSlot = tw::core::parameterTableSlotOf ("emptyPool");
static_assert (limiterOnSlot >= 0 && sequenceSlot >= 0 && emptyPoolSlot >= 0);
} // namespace

// Runs every 50 ms, as started by the constructor's ticker. It takes requests and counters left by
// other threads and acts on them here, where the message-side state may be changed.
void TickwrenAudioProcessor::timerCallback()
{
    // The host may call state, prepare or release from another thread, so each tick is serialised
    // with those calls. A tick that starts after the destructor has raised shuttingDown does
    // nothing.
    const juce::ScopedLock sl (messageLock);
    if (shuttingDown.load())
        return;

    undoHistory.track();
    updatePitchFollow();

    // A recall the player performed: the parameters follow the slot's values.
    const int posted = recallPostedCount.load();
    // The counters are compared rather than queued. If several recalls were posted between two
    // ticks, only the newest recalledSlot is applied, and it is applied once.
    if (posted != recallServedCount)
    {
        const int slot = recalledSlot.load();
        if (tw::core::isSlotIndex (slot) && slots[slot].used)
            applyPatternValues (slots[slot].values);
        recallServedCount = posted;
        // Published atomically so other threads can see which posted recall the timer has caught
        // up with.
        recallAppliedCount.store (posted);
    }

    // Tuning and levelling parameters that the map depends on.
    if (mapParametersChanged())
        rebuildSampleMap();

    // An emptied pool gives way to the built-in kit unless empty pools are allowed.
    if (const auto* pool = pools.getCurrent();
        pool != nullptr && pool->size() == 0 && !tw::core::isSwitchOn (parameterTable.read (emptyPoolSlot)))
    {
        // The pool change is noted for undo before anything is replaced. The old settings and any
        // pending processing request belong to the emptied pool.
        undoHistory.notePoolChange (false);
        sampleSettings.clear();
        processingPending = false;
        installPool (SamplePool::createBuiltInKit());
    }

    refreshProcessedAudio();

    serveControlRequests();
    updateLatency();

    // Turning the sequence off always releases a hold taken for editing.
    if (!tw::core::isSwitchOn (parameterTable.read (sequenceSlot)))
        requests.sequenceHold.store (false);

    // This runs every 20th tick, which is about once a second at 50 ms per tick.
    if (++timerTicks % 20 == 0)
        pools.retire();
}

void TickwrenAudioProcessor::serveControlRequests()
{
    // Swapping in -1 consumes the request, so it is served exactly once. A second request made
    // before this tick replaces the first.
    const int recall = requests.recallRequest.exchange (-1);
    if (tw::core::isSlotIndex (recall) && slots[recall].used)
        recallSlot (recall);

    int save = requests.saveRequest.exchange (tw::core::ControlRequests::noSave);
    if (save != tw::core::ControlRequests::noSave)
    {
        // firstFreeSlot asks for the lowest unused slot. If every slot is used, save keeps the
        // sentinel, nothing is saved, and the sentinel is reported as the result.
        if (save == tw::core::ControlRequests::firstFreeSlot)
        {
            save = tw::core::ControlRequests::firstFreeSlot;
            for (int i = 0; i < Slot::numSlots; ++i)
                if (!slots[i].used)
                {
                    save = i;
                    break;
                }
        }
        if (!tw::core::isSlotIndex (save))
            save = tw::core::ControlRequests::firstFreeSlot;
        else
            saveSlot (save);

        requests.saveResult.exchange (save);
        // The count is raised even when the slot number repeats, so a reader can tell a new result
        // from an old one.
        requests.saveResultCount.fetch_add (1);
    }

    // Counters are used here rather than flags. Several presses between ticks add up to one roll,
    // and the served count is updated before the roll.
    const int rolls = requests.rollCount.load();
    if (rolls != requests.rollServed)
    {
        requests.rollServed = rolls;
        rollPattern();
    }

    const int mutations = requests.mutateCount.load();
    if (mutations != requests.mutateServed)
    {
        requests.mutateServed = mutations;
        mutatePattern();
    }

    const int style = requests.styleRequest.exchange (-1);
    if (style >= 0)
        applyStyleRequest (style);
}

void TickwrenAudioProcessor::applyStyleRequest (int request)
{
    auto* parameter = parameters.getParameter ("style");
    if (parameter == nullptr)
        return;

    const auto& range = parameters.getParameterRange ("style");
    int index = request;
    // nextStyle steps from the current snapped style index and wraps after 13. For example, 13
    // becomes (13+1)%14 = 0 and 5 becomes 6.
    if (request == tw::core::ControlRequests::nextStyle)
    {
        const float current = range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue()));
        index = ((int)std::nearbyint (range.snapToLegalValue (current)) + 1) % 14;
    }

    // The begin and end gesture calls around the change let the host record it as one user edit.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue ((float)index)));
    parameter->endChangeGesture();
}

void TickwrenAudioProcessor::updateLatency()
{
    if (shuttingDown.load())
        return;

    const bool limiterOn = tw::core::isSwitchOn (parameterTable.read (limiterOnSlot));
    // This reads the bit worth 4 in the smoother flags. Together with the limiter switch it gives
    // a key from 0 to 3, so nothing is reported unless one of the two switches changed.
    const bool resonance = (parameterTable.readSmootherFlags() & 4) != 0;
    const int key = (limiterOn ? 1 : 0) + (resonance ? 2 : 0);
    if (key == latencyKey)
        return;

    latencyKey = key;
    // For example, with both on the latency is 256 plus the limiter's lookahead. With only the
    // limiter on, it is the lookahead alone, and with neither it is 0.
    const int latency = (resonance ? 256 : 0) + (limiterOn ? effects.getLimiterLookahead() : 0);
    if (latency != getLatencySamples())
        setLatencySamples (latency);
}
