#pragma once

// What the audio thread knows of the memory slots and the sequence: a plain
// fixed-size copy (no names, no heap) that the message thread publishes
// through a hand-over cell after every change, and the one slot operation
// that runs on the audio thread, loading a slot while the player plays.

#include "pattern/GeneratorSettings.h"
#include "pattern/Pattern.h"
#include "pattern/PatternValues.h"
#include "pattern/Sequence.h"
#include "pattern/memory/Slot.h"

#include <type_traits>

struct SlotBank
{
    bool used[Slot::numSlots]{};
    Pattern patterns[Slot::numSlots];
    PatternValues values[Slot::numSlots];
    Sequence sequence;
};

static_assert (std::is_trivially_copyable_v<SlotBank>, "the slot bank is handed to the audio thread as plain memory");

namespace tw::core
{
/** The sequence as it is stored: `count` clamped into 0..16, everything else
    as given (an entry's bars are the player's business: 0 or less plays 2). */
Sequence withClampedCount (const Sequence& sequence) noexcept;

/** Fills `bank` from the message side's slots and sequence (the copy that
    publishing the slots hands to the audio thread). */
void fillSlotBank (SlotBank& bank, const Slot (&slots)[Slot::numSlots], const Sequence& sequence) noexcept;

/** Loads slot `slot` of the audio thread's bank while the player plays:
    copies its pattern into `destination`, rebuilds `settings` from its
    values with the block's sample inputs, keeps the fields that do not come
    from pattern values (the capture, the fill state and the voice settings
    the audio callback set), and hands the slot's values out in
    `recallValues` for the blocks until the timer has applied them. False,
    and nothing changed, for an index outside 0..15 or a slot not in use.
    Audio thread: no allocation, no lock. */
bool loadSlotFromBank (const SlotBank& bank, int slot, Pattern& destination, GeneratorSettings& settings,
                       PatternValues& recallValues) noexcept;

/** Copies into `to` every field of `from` that the audio callback sets apart
    from the 38 pattern values: the sample inputs, the capture, the fill
    state, and the voice settings (voice mode, decay curves, gates, snare
    fills, section levels, pitches and cuts, follow switches, pan spread,
    pitch). What a slot switch must not change. */
void keepBlockSettings (const GeneratorSettings& from, GeneratorSettings& to) noexcept;
} // namespace tw::core
