#pragma once

// The roll history: the last 32 patterns the user rolled, mutated, drew or
// recalled, oldest first, with a cursor on the one that is current, so the
// patterns page can step back and forth. Message thread only.

#include "pattern/Pattern.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace tw::core
{
class PatternHistory
{
public:
    static constexpr int maxEntries = 32;

    PatternHistory();

    /** Appends a copy after the cursor: entries ahead of a cursor that was
        moved back are dropped first, the oldest goes when more than 32 are
        held, and the cursor lands on the new entry. */
    void push (const Pattern& pattern);

    /** Moves the cursor one back and returns that entry; null (nothing moved)
        at the first entry or with an empty history. */
    const Pattern* back() noexcept;

    /** Moves the cursor one forward and returns that entry; null (nothing
        moved) at the last entry. */
    const Pattern* forward() noexcept;

    /** Puts the cursor on the entry equal to `pattern` that lies nearest to
        it (the earlier of two as near), when the history holds one; true
        then. Undo puts a pattern back without a push: the cursor follows it,
        so back and forward step from the pattern that plays. */
    bool moveCursorTo (const Pattern& pattern) noexcept;

    /** Empties the history (cursor -1), as a restored host state does before
        it pushes its pattern. */
    void clear() noexcept;

    int size() const noexcept { return static_cast<int> (entries.size()); }

    /** Index of the current entry; -1 exactly when the history is empty. */
    int getCursor() const noexcept { return cursor; }

    bool canGoBack() const noexcept { return cursor > 0; }
    bool canGoForward() const noexcept { return cursor + 1 < size(); }

    /** "pattern 3 of 12"; an empty history reads "pattern 0 of 0". */
    juce::String getPositionText() const;

private:
    std::vector<Pattern> entries;
    int cursor = -1;
};
} // namespace tw::core
