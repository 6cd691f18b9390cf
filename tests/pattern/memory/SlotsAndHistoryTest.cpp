// The roll history, the slots, the sequence clamp and the slot bank that the
// audio thread loads slots from.

#include "pattern/CaptureSteps.h"
#include "pattern/memory/PatternHistory.h"
#include "pattern/memory/SlotBank.h"

#include "FixturePatterns.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace tw::core;

namespace
{
/** A pattern told apart by its style number (and one gene). */
Pattern numbered (int n)
{
    // The gene value n / 100 (0.05 for 5) makes patterns with different numbers unequal under
    // Pattern::equals as well.
    Pattern p;
    p.rolledStyle = n;
    p.steps[0][0] = static_cast<float> (n) / 100.0f;
    return p;
}

// Returns -1 for a null result, so a missing pattern can be compared in expectations.
int numberOf (const Pattern* p)
{
    return p == nullptr ? -1 : p->rolledStyle;
}
} // namespace

TEST (PatternHistory, StartsEmpty)
{
    PatternHistory history;
    EXPECT_EQ (history.size(), 0);
    // The cursor is -1 with no entries. The position text shows cursor + 1 of size, so an empty
    // history reads "pattern 0 of 0".
    EXPECT_EQ (history.getCursor(), -1);
    EXPECT_EQ (history.getPositionText(), "pattern 0 of 0");
    EXPECT_EQ (history.back(), nullptr);
    EXPECT_EQ (history.forward(), nullptr);
}

TEST (PatternHistory, KeepsTheLastThirtyTwo)
{
    PatternHistory history;
    // After 33 pushes the history keeps at most 32 entries, dropping the oldest.
    for (int n = 0; n < 33; ++n)
        history.push (numbered (n));

    EXPECT_EQ (history.size(), 32);
    EXPECT_EQ (history.getCursor(), 31);
    EXPECT_EQ (history.getPositionText(), "pattern 32 of 32");

    // Walk back to the oldest: pattern 0 is gone, 1 is the first.
    int last = -1;
    // back() returns null at the oldest entry, which ends the loop. last then holds the pattern at
    // cursor 0.
    while (const Pattern* p = history.back())
        last = numberOf (p);
    EXPECT_EQ (last, 1);
    EXPECT_EQ (history.getCursor(), 0);
    EXPECT_EQ (history.getPositionText(), "pattern 1 of 32");
}

TEST (PatternHistory, BackAndForwardMoveWithinTheEntries)
{
    PatternHistory history;
    for (int n = 0; n < 12; ++n)
        history.push (numbered (n));

    struct Move
    {
        char direction; // 'b' back, 'f' forward
        int expected;   // the pattern returned, -1 for nothing
        const char* text;
    };
    // back and forward return the pattern they move onto. At the last entry, forward returns null
    // and the cursor stays.
    const Move moves[] = {
        { 'f', -1, "pattern 12 of 12" }, // at the last entry: nothing
        { 'b', 10, "pattern 11 of 12" }, { 'b', 9, "pattern 10 of 12" },  { 'f', 10, "pattern 11 of 12" },
        { 'f', 11, "pattern 12 of 12" }, { 'f', -1, "pattern 12 of 12" },
    };

    for (const auto& m : moves)
    {
        const Pattern* p = m.direction == 'b' ? history.back() : history.forward();
        EXPECT_EQ (numberOf (p), m.expected);
        EXPECT_EQ (history.getPositionText(), m.text);
        EXPECT_EQ (history.size(), 12);
    }

    // The cursor ends the moves at 11, so 11 steps back reach 0. One more back returns null and
    // does not move the cursor.
    for (int i = 0; i < 11; ++i)
        history.back();
    EXPECT_EQ (history.getCursor(), 0);
    EXPECT_EQ (history.back(), nullptr);
    EXPECT_EQ (history.getCursor(), 0);
}

TEST (PatternHistory, APushAfterMovingBackDropsTheNewerEntries)
{
    PatternHistory history;
    for (int n = 0; n < 5; ++n)
        history.push (numbered (n));
    history.back();
    history.back(); // on pattern 2

    // A push from cursor 2 drops entries 3 and 4 and then appends: 0, 1, 2, 50.
    history.push (numbered (50));
    EXPECT_EQ (history.size(), 4);
    EXPECT_EQ (history.getCursor(), 3);
    EXPECT_FALSE (history.canGoForward());
    EXPECT_EQ (numberOf (history.back()), 2);
    EXPECT_EQ (numberOf (history.forward()), 50);

    history.clear();
    EXPECT_EQ (history.getPositionText(), "pattern 0 of 0");
    history.push (numbered (7));
    EXPECT_EQ (history.getPositionText(), "pattern 1 of 1");
}

// Undo puts a pattern back without a push; the cursor then stands on it (the
// nearest copy when the history holds it twice), and stays put for a pattern
// the history does not hold.
TEST (PatternHistory, TheCursorFollowsAPatternPutBack)
{
    // The entries are 0, 1, 2, 1, 4, 5, with a copy of 1 at positions 1 and 3.
    PatternHistory history;
    for (int n : { 0, 1, 2, 1, 4, 5 })
        history.push (numbered (n));
    history.back(); // on 4, the fifth entry

    struct Case
    {
        int pattern;
        bool found;
        int cursor;
        const char* text;
    };
    // From cursor 5, the copies of 1 lie 4 and 2 steps away, so 3 is chosen. From cursor 0 they
    // lie 1 and 3 steps away, so 1 is chosen.
    const Case cases[] = {
        { 4, true, 4, "pattern 5 of 6" },  // already there
        { 5, true, 5, "pattern 6 of 6" },
        { 1, true, 3, "pattern 4 of 6" },  // the nearer of the two copies
        { 0, true, 0, "pattern 1 of 6" },
        { 1, true, 1, "pattern 2 of 6" },  // from the start, the other copy is the nearer
        { 9, false, 1, "pattern 2 of 6" }, // not in the history: no move
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (history.moveCursorTo (numbered (c.pattern)), c.found) << c.pattern;
        EXPECT_EQ (history.getCursor(), c.cursor) << c.pattern;
        EXPECT_EQ (history.getPositionText(), c.text) << c.pattern;
        EXPECT_EQ (history.size(), 6);
    }
    EXPECT_EQ (numberOf (history.back()), 0);
    EXPECT_EQ (numberOf (history.forward()), 1);

    PatternHistory empty;
    EXPECT_FALSE (empty.moveCursorTo (numbered (1)));
    EXPECT_EQ (empty.getCursor(), -1);
}

// Two copies as near either way: the earlier one.
TEST (PatternHistory, ATieGoesToTheEarlierCopy)
{
    // From cursor 1, the copies at 0 and 2 are both one step away.
    PatternHistory history;
    for (int n : { 3, 7, 3 })
        history.push (numbered (n));
    history.back(); // on 7
    EXPECT_TRUE (history.moveCursorTo (numbered (3)));
    EXPECT_EQ (history.getCursor(), 0);
}

TEST (PatternHistory, EntriesAreCopies)
{
    PatternHistory history;
    Pattern p = numbered (1);
    history.push (p);
    // This changes only the local variable. The history keeps its own pattern with style 1.
    p.rolledStyle = 99;
    history.push (numbered (2));
    EXPECT_EQ (numberOf (history.back()), 1);
}

TEST (Slots, TakeFromSwapsNamesAndCopiesTheRest)
{
    Slot a;
    a.used = true;
    a.name = "Alpha";
    a.pattern = fixtures::distinctPattern();
    a.values = fixtures::distinctValues();

    Slot b;
    b.name = "Beta";
    // takeFrom exchanges the names but copies used, pattern and values. a therefore ends with
    // "Beta" and keeps its own pattern.
    b.takeFrom (a);
    EXPECT_EQ (b.name, "Alpha");
    EXPECT_EQ (a.name, "Beta");
    EXPECT_TRUE (b.used);
    EXPECT_TRUE (Pattern::equals (b.pattern, a.pattern));

    Slot c;
    // copyFrom copies the name too and leaves the source unchanged.
    c.copyFrom (b);
    EXPECT_EQ (c.name, "Alpha");
    EXPECT_EQ (b.name, "Alpha");
    EXPECT_EQ (c.values[37], b.values[37]);

    // A default slot is unused, unnamed, holds the default pattern and has all values at zero.
    const Slot empty;
    EXPECT_FALSE (empty.used);
    EXPECT_TRUE (empty.name.isEmpty());
    EXPECT_TRUE (Pattern::equals (empty.pattern, Pattern()));
    for (int i = 0; i < PatternValues::count; ++i)
        EXPECT_EQ (empty.values[i], 0.0f);
}

TEST (Slots, StoringNamesOnlyUnnamedSlots)
{
    struct Case
    {
        bool used;
        const char* name;
        int index;
        const char* expected;
    };
    // A slot that is unused, or used but unnamed, is named "Pattern N" with N = index + 1, so
    // index 4 gives "Pattern 5". Only a used slot keeps its own name.
    const Case cases[] = {
        { false, "", 4, "Pattern 5" },   { false, "stale", 4, "Pattern 5" }, // an empty slot's leftover name does not
                                                                             // count
        { true, "Mine", 4, "Mine" },     { true, "", 4, "Pattern 5" },       { false, "", 0, "Pattern 1" },
        { false, "", 15, "Pattern 16" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        Slot slot;
        slot.used = c.used;
        slot.name = c.name;
        storeInSlot (slot, c.index, numbered (3), fixtures::distinctValues());
        EXPECT_TRUE (slot.used);
        EXPECT_EQ (slot.name, juce::String (c.expected));
        EXPECT_EQ (slot.pattern.rolledStyle, 3);
        EXPECT_EQ (slot.values[2], fixtures::distinctValues()[2]);
    }
}

TEST (Slots, MatchingWantsThePatternAndValuesWithinTolerance)
{
    Slot slots[16];
    const PatternValues values = fixtures::distinctValues();
    storeInSlot (slots[3], 3, numbered (5), values);
    storeInSlot (slots[9], 9, numbered (5), values);
    storeInSlot (slots[1], 1, numbered (6), values);

    // The shift is added in double and then narrowed back to float.
    auto shifted = [&] (int index, float by)
    {
        PatternValues v = values;
        v[index] = static_cast<float> (static_cast<double> (v[index]) + by);
        return v;
    };

    // Both slots 3 and 9 match, and the lowest index wins. Slot 1 holds a different pattern.
    EXPECT_EQ (findMatchingSlot (slots, numbered (5), values), 3); // the lowest of two
    EXPECT_EQ (findMatchingSlot (slots, numbered (6), values), 1);
    EXPECT_EQ (findMatchingSlot (slots, numbered (7), values), -1);
    // The tolerance lies between 5e-6 and 2e-5 in either direction, and it applies to the last
    // value as well as the first.
    EXPECT_EQ (findMatchingSlot (slots, numbered (5), shifted (0, 5.0e-6f)), 3);
    EXPECT_EQ (findMatchingSlot (slots, numbered (5), shifted (0, 2.0e-5f)), -1);
    EXPECT_EQ (findMatchingSlot (slots, numbered (5), shifted (37, -2.0e-5f)), -1);
    // A NaN value never matches.
    EXPECT_EQ (findMatchingSlot (slots, numbered (5), shifted (4, std::numeric_limits<float>::quiet_NaN())), -1);

    // Unused slots are skipped, so the search moves on to 9.
    slots[3].used = false;
    EXPECT_EQ (findMatchingSlot (slots, numbered (5), values), 9);
}

TEST (Sequence, CountIsClampedWhenStored)
{
    // Pairs of (given count, stored count): the count is clamped to 0..16 and the entries are
    // copied unchanged.
    const std::pair<int, int> cases[] = { { 20, 16 }, { 16, 16 }, { 7, 7 }, { 0, 0 }, { -3, 0 } };
    for (const auto& [given, stored] : cases)
    {
        Sequence s;
        s.count = given;
        s.entries[2] = { 5, 8 };
        const Sequence kept = withClampedCount (s);
        EXPECT_EQ (kept.count, stored);
        EXPECT_EQ (kept.entries[2].slot, 5);
        EXPECT_EQ (kept.entries[2].bars, 8);
    }
}

TEST (SlotBank, CarriesUsedFlagsPatternsValuesAndTheSequence)
{
    Slot slots[16];
    storeInSlot (slots[2], 2, numbered (8), fixtures::distinctValues());
    Sequence sequence;
    sequence.count = 2;
    sequence.entries[1] = { 2, 4 };

    SlotBank bank;
    // fillSlotBank must overwrite every used flag and not only set those of used slots.
    bank.used[5] = true; // stale state is overwritten
    fillSlotBank (bank, slots, sequence);

    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (bank.used[i], i == 2);
    EXPECT_TRUE (Pattern::equals (bank.patterns[2], slots[2].pattern));
    EXPECT_TRUE (Pattern::equals (bank.patterns[5], Pattern()));
    EXPECT_EQ (bank.values[2][10], fixtures::distinctValues()[10]);
    EXPECT_EQ (bank.sequence.count, 2);
    EXPECT_EQ (bank.sequence.entries[1].bars, 4);
}

TEST (SlotBank, LoadingASlotOnTheAudioThread)
{
    SlotBank bank;
    bank.used[3] = true;
    bank.patterns[3] = numbered (4);
    PatternValues slotValues;
    // NaN marks a value as missing, so that setting keeps its default.
    for (int i = 0; i < PatternValues::count; ++i)
        slotValues[i] = std::numeric_limits<float>::quiet_NaN(); // missing: the settings keep defaults
    slotValues[pvDensity] = 0.9f;
    slotValues[pvSwing] = 61.0f;
    slotValues[pvStyle] = 5.0f;
    bank.values[3] = slotValues;

    const CaptureSteps capture{};
    GeneratorSettings current;
    current.density = 0.1f;
    current.swing = 50.0;
    current.style = 2;
    current.sampleCount = 12;
    current.firstSnare = 7;
    current.snares[0] = 7;
    current.snares[1] = 8;
    current.snareCount = 2;
    current.capture = &capture;
    current.voiceMode = true;
    current.level[1] = 0.25f;
    current.pitch = -3.0f;
    current.fillStart = 20;

    // Refused loads change nothing.
    for (int slot : { -1, 16, 0, 4 })
    {
        Pattern destination = numbered (1);
        GeneratorSettings settings = current;
        PatternValues recall = fixtures::distinctValues();
        EXPECT_FALSE (loadSlotFromBank (bank, slot, destination, settings, recall));
        EXPECT_EQ (destination.rolledStyle, 1);
        EXPECT_EQ (settings.density, 0.1f);
        EXPECT_EQ (recall[0], fixtures::distinctValues()[0]);
    }

    Pattern destination = numbered (1);
    GeneratorSettings settings = current;
    PatternValues recall;
    // A load copies the slot's pattern and sets from its finite values the settings they govern.
    ASSERT_TRUE (loadSlotFromBank (bank, 3, destination, settings, recall));
    EXPECT_EQ (destination.rolledStyle, 4);

    // From the slot's values...
    EXPECT_EQ (settings.density, 0.9f);
    EXPECT_EQ (settings.swing, 61.0);
    EXPECT_EQ (settings.style, 5);
    EXPECT_EQ (settings.groove, GeneratorSettings().groove); // missing value: the default
    // ...while the block's own inputs stay.
    EXPECT_EQ (settings.sampleCount, 12);
    EXPECT_EQ (settings.firstSnare, 7);
    EXPECT_EQ (settings.snareCount, 2);
    EXPECT_EQ (settings.snares[1], 8);
    EXPECT_EQ (settings.capture, &capture);
    EXPECT_TRUE (settings.voiceMode);
    EXPECT_EQ (settings.level[1], 0.25f);
    EXPECT_EQ (settings.pitch, -3.0f);
    EXPECT_EQ (settings.fillStart, 20);

    // recall receives the slot's values as stored.
    EXPECT_EQ (recall[pvDensity], 0.9f);
    EXPECT_EQ (recall[pvSwing], 61.0f);
}
