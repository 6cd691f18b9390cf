#pragma once

// Edits of the pattern sequence as the lane makes them. Each works on a copy
// that the page then hands back to the processor whole.

#include "pattern/Sequence.h"

namespace tw::ui::sequenceEdits
{
/** The number of entries in use, clamped to 0..16. */
int countOf (const Sequence& sequence) noexcept;

/** Puts {slot, bars} in before entry `at` (clamped to 0..count); false, and
    nothing changed, when the sequence is full. */
bool insertEntry (Sequence& sequence, int at, int slot, int bars = 2) noexcept;

/** Takes entry `index` out, the later ones moving left; false when there is
    no such entry. */
bool removeEntry (Sequence& sequence, int index) noexcept;

/** Entry `from` released over gap `gap` (an insert index, or -1 away from
    the lane, which removes it). The gap was measured with the entry still in
    place, so a gap after it moves one to the left once it is taken out. */
bool dropEntry (Sequence& sequence, int from, int gap) noexcept;

/** The next length of a click on an entry's bars: 2, 4, 8, 16, then 2 again. */
int nextBars (int bars) noexcept;

/** Swaps entries a and b when both exist. */
bool swapEntries (Sequence& sequence, int a, int b) noexcept;
} // namespace tw::ui::sequenceEdits
