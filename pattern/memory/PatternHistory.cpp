/*
 * Keeps past patterns in a vector, oldest first, with an int cursor that push sets to the newest
 * entry, that back, forward and moveCursorTo move, and that clear resets to -1.
 */
#include "pattern/memory/PatternHistory.h"

namespace tw::core
{
PatternHistory::PatternHistory()
{
    // One spare place: a push briefly holds 33 before the oldest goes.
    entries.reserve (maxEntries + 1);
}

void PatternHistory::push (const Pattern& pattern)
{
    // Pushing after stepping back discards the entries ahead: with 5 entries and cursor 1, entries
    // 2..4 are erased before the append.
    if (cursor + 1 < size())
        entries.erase (entries.begin() + (cursor + 1), entries.end());

    entries.push_back (pattern);

    if (size() > maxEntries)
        entries.erase (entries.begin());

    cursor = size() - 1;
}

const Pattern* PatternHistory::back() noexcept
{
    if (!canGoBack())
        return nullptr;

    --cursor;
    return &entries[static_cast<size_t> (cursor)];
}

const Pattern* PatternHistory::forward() noexcept
{
    if (!canGoForward())
        return nullptr;

    ++cursor;
    return &entries[static_cast<size_t> (cursor)];
}

bool PatternHistory::moveCursorTo (const Pattern& pattern) noexcept
{
    const auto matches = [this, &pattern] (int index)
    { return index >= 0 && index < size() && Pattern::equals (entries[static_cast<size_t> (index)], pattern); };

    // Searches outward from the cursor, testing cursor-distance before cursor+distance, so the
    // nearer match wins and a tie goes to the earlier entry; at distance 0 the cursor is tested
    // twice.
    for (int distance = 0; distance < size(); ++distance)
        for (const int index : { cursor - distance, cursor + distance })
            if (matches (index))
            {
                cursor = index;
                return true;
            }
    return false;
}

void PatternHistory::clear() noexcept
{
    entries.clear();
    cursor = -1;
}

juce::String PatternHistory::getPositionText() const
{
    return "pattern " + juce::String (cursor + 1) + " of " + juce::String (size());
}
} // namespace tw::core
