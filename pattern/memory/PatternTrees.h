#pragma once

// The memory slots and the sequence as value trees: one "Slot" tree per
// stored slot and the "Patterns" tree that the host state carries (the used
// slots, then one "Sequence" child of "Entry" children). Readers never fail
// loudly: foreign children are ignored, bad numbers clamped, and a slot
// whose genes cannot be read stays empty.

#include "pattern/Sequence.h"
#include "pattern/memory/Slot.h"

#include <juce_data_structures/juce_data_structures.h>

namespace tw::core
{
/** A "Slot" tree with "index", "name", "genes" (gene stream) and "values" (values text). */
juce::ValueTree makeSlotTree (const Slot& slot, int index);

/** Reads a "Slot" tree into `slot`: its name (missing: empty), its pattern,
    its values merged over the slot's own values; marks it used. False, and
    the slot left as it was, when the genes cannot be read. */
bool readSlotTree (const juce::ValueTree& tree, Slot& slot);

/** The "Patterns" tree: a "Slot" child per used slot in index order, then a
    "Sequence" child with an "Entry" ("slot", "bars") per entry below the count. */
juce::ValueTree writePatternsTree (const Slot (&slots)[Slot::numSlots], const Sequence& sequence);

/** Resets every slot (empty, values = `defaults`) and the sequence (default),
    then reads a "Patterns" tree over them: slots with an index in 0..15 (a
    later duplicate wins), and up to 16 sequence entries with bars 2, 4, 8 or
    16 (anything else 2) and the slot clamped to 0..15. An invalid or foreign
    tree leaves the reset state. */
void readPatternsTree (Slot (&slots)[Slot::numSlots], Sequence& sequence, const juce::ValueTree& tree,
                       const PatternValues& defaults);
} // namespace tw::core
