// MIDI note control and the request cells (audio thread, and the fill request
// from either thread).

#include "core/TickwrenAudioProcessor.h"

#include "core/ParameterBorders.h"
#include "core/ParameterIds.h"

#include <cmath>

namespace
{
// Slots are resolved at compile time; the static_assert fails the build if any name yields a
// negative slot.
constexpr int midiControlSlot = tw::core::parameterTableSlotOf ("midiControl");
constexpr int gateModeSlot = tw::core::parameterTableSlotOf ("gateMode");
constexpr int noteSlotsSlot = tw::core::parameterTableSlotOf ("noteSlots");
static_assert (midiControlSlot >= 0 && gateModeSlot >= 0 && noteSlotsSlot >= 0);

/** A choice index: nearest integer, ties to even. */
int roundedChoice (float value) noexcept
{
    // Non-finite values give 0. Under the default rounding mode, 1.5 rounds to 2 and 2.5 also
    // rounds to 2.
    return std::isfinite (value) ? (int)std::nearbyint (value) : 0;
}
} // namespace

void TickwrenAudioProcessor::handleIncomingMidi (juce::MidiBuffer& midi) noexcept
{
    // Gate events start empty each block, while held notes carry over. The switches are read once
    // for the whole buffer.
    gate.eventCount = 0;
    const bool control = tw::core::isSwitchOn (parameterTable.read (midiControlSlot));
    const int gateMode = roundedChoice (parameterTable.read (gateModeSlot));
    const bool slotNotes = tw::core::isSwitchOn (parameterTable.read (noteSlotsSlot));

    for (const auto meta : midi)
    {
        const auto* data = meta.data;
        if (meta.numBytes < 3)
            continue;

        const int statusByte = data[0] & 0xf0;
        const int note = data[1] & 0x7f;
        const bool noteOn = statusByte == 0x90 && data[2] > 0;
        // A note-on with velocity 0 counts as a note-off. Other message types are skipped.
        const bool noteOff = statusByte == 0x80 || (statusByte == 0x90 && data[2] == 0);
        if (!noteOn && !noteOff)
            continue;

        const int frame = meta.samplePosition;
        auto toGate = [&]
        {
            if (gateMode != 0)
                addGateEvent (note, noteOn, frame, -1);
        };

        if (!control)
        {
            toGate();
            continue;
        }

        // With control on, 36 rolls, 37 mutates, 38–44 pick styles 0–6 and 47 asks for the next
        // style. These notes never reach the gate.
        if (note >= 36 && note <= 47 && note != 45 && note != 46)
        {
            if (noteOn)
            {
                if (note == 36)
                    requests.rollCount.fetch_add (1);
                else if (note == 37)
                    requests.mutateCount.fetch_add (1);
                else if (note == 47)
                    requests.styleRequest.store (tw::core::ControlRequests::nextStyle);
                else
                    requests.styleRequest.store (note - 38);
            }
            continue;
        }

        if (note == 45)
        {
            if (noteOn)
                requestFill();
            continue;
        }

        if (note == 46)
        {
            if (noteOn)
            {
                // Holding 46 and pressing a slot note saves to that slot. Releasing 46 without
                // choosing one saves to the first free slot.
                requests.saveSlotChosen = false;
                requests.saveNoteHeld = true;
            }
            else
            {
                if (requests.saveNoteHeld && !requests.saveSlotChosen)
                    requests.saveRequest.store (tw::core::ControlRequests::firstFreeSlot);
                requests.saveNoteHeld = false;
            }
            continue;
        }

        if (note >= 48 && note <= 63 && slotNotes)
        {
            const int slot = note - 48;
            if (noteOn && requests.saveNoteHeld)
            {
                requests.saveRequest.store (slot);
                requests.saveSlotChosen = true;
                continue;
            }

            // With the gate off, a slot note asks for a recall of a used slot. With the gate on,
            // it becomes a gate event carrying the slot, or -1 if the slot is unused.
            if (gateMode == 0)
            {
                if (noteOn && isSlotUsedOnAudioSide (slot))
                    requests.recallRequest.store (slot);
                continue;
            }

            addGateEvent (note, noteOn, frame, noteOn && isSlotUsedOnAudioSide (slot) ? slot : -1);
            continue;
        }

        toGate();
    }

    // Switching the gate off forgets the held notes.
    if (gateMode == 0 && gate.heldNoteCount > 0)
    {
        gate.heldNotes.fill (false);
        gate.heldNoteCount = 0;
    }

    // Cleared so the host's incoming notes do not pass through. processBlock then writes the
    // generated notes into this same buffer.
    midi.clear();
}

void TickwrenAudioProcessor::addGateEvent (int note, bool noteOn, int frame, int slot) noexcept
{
    // The per-note flag keeps duplicates from double counting: two note-ons for note 60 count as
    // one held note.
    auto& held = gate.heldNotes[(size_t)(note & 0x7f)];
    if (noteOn && !held)
    {
        held = true;
        ++gate.heldNoteCount;
    }
    else if (!noteOn && held)
    {
        held = false;
        --gate.heldNoteCount;
    }

    // Events past the block's capacity are dropped; the held state above still
    // counts, so the next block's segments start right.
    if (gate.eventCount < tw::core::GateState::maxEvents)
        gate.events[(size_t)gate.eventCount++] = { frame, gate.heldNoteCount > 0, noteOn, slot };
}

void TickwrenAudioProcessor::requestFill()
{
    uint32_t seed = 0;
    // A first press uses seed 0. A press within 249 ms of the last one, or while a fill is pending
    // but not yet playing, gets a hashed seed that is never 0.
    if (isFillActive() && !status.fillPlaying.load())
    {
        // A further press while the fill waits asks for a different fill.
        const auto n = (uint32_t)requests.fillSeedCount.fetch_add (1);
        uint32_t x = juce::Time::getMillisecondCounter() ^ ((n + 1u) * 0x9E3779B9u);
        x ^= x >> 16;
        x *= 0x85EBCA6Bu;
        x ^= x >> 13;
        seed = x != 0 ? x : 1u;
    }

    requests.fillSeed.store (seed);
    const auto now = juce::Time::getMillisecondCounter();
    // The time is never stored as 0.
    requests.fillTime.store (now != 0 ? now : 1u);
    requests.fillCount.fetch_add (1);
}

bool TickwrenAudioProcessor::isFillActive() const noexcept
{
    if (status.fillPending.load())
        return true;
    // Unsigned subtraction stays correct across counter wraparound: a request at 4294967200
    // checked at 50 gives 146 ms.
    const uint32_t since = juce::Time::getMillisecondCounter() - requests.fillTime.load();
    return since <= 249;
}

uint32_t TickwrenAudioProcessor::getFillSeed() const noexcept
{
    // Outside an active or playing fill the seed reads as 0.
    return isFillActive() || status.fillPlaying.load() ? requests.fillSeed.load() : 0u;
}

void TickwrenAudioProcessor::holdSequenceForEdit()
{
    // The sequence is held for an edit only when both the sequence and editPauses switches are on.
    if (tw::core::isSwitchOn (parameterTable.read (tw::core::parameterTableSlotOf ("sequence"))) &&
        tw::core::isSwitchOn (parameterTable.read (tw::core::parameterTableSlotOf ("editPauses"))))
        requests.sequenceHold.store (true);
}

void TickwrenAudioProcessor::releaseSequenceHold()
{
    requests.sequenceHold.store (false);
}

void TickwrenAudioProcessor::stampUserEdit()
{
    requests.lastUserEditTime.store (juce::Time::getMillisecondCounter());
}

void TickwrenAudioProcessor::previewSample (int poolIndex)
{
    // The index is stored before the count rises; startRequestedPreview reads the count first and
    // then the index.
    requests.previewIndex.store (poolIndex);
    requests.previewCount.fetch_add (1);
}
