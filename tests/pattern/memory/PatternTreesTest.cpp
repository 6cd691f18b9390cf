// The "Slot" and "Patterns" trees of the host state.

#include "pattern/memory/PatternTrees.h"

#include "pattern/memory/GeneStream.h"
#include "pattern/memory/PatternValuesText.h"

#include "FixturePatterns.h"

#include <gtest/gtest.h>

using namespace tw::core;

namespace
{
// Fills all PatternValues::count entries with one value, so a later read shows which entries it
// set and which it kept.
PatternValues defaultsOf (float v)
{
    PatternValues values;
    for (int i = 0; i < PatternValues::count; ++i)
        values[i] = v;
    return values;
}

// Builds a used slot from the fixture pattern and values. styleSeed overwrites rolledStyle, so two
// slots built from the same fixture still differ and a test can tell which one was read.
Slot storedSlot (const juce::String& name, int styleSeed)
{
    Slot slot;
    slot.used = true;
    slot.name = name;
    slot.pattern = fixtures::distinctPattern();
    slot.pattern.rolledStyle = styleSeed;
    slot.values = fixtures::distinctValues();
    return slot;
}

// A void var leaves that property out of the Entry, so the clamp cases can test a missing slot or
// bar count as well as bad values.
juce::ValueTree entryTree (const juce::var& slot, const juce::var& bars)
{
    juce::ValueTree entry ("Entry");
    if (!slot.isVoid())
        entry.setProperty ("slot", slot, nullptr);
    if (!bars.isVoid())
        entry.setProperty ("bars", bars, nullptr);
    return entry;
}

// The Patterns root holds no Slot children, so a read sees only this sequence.
juce::ValueTree patternsWithSequence (juce::ValueTree sequence)
{
    juce::ValueTree tree ("Patterns");
    tree.appendChild (sequence, nullptr);
    return tree;
}
} // namespace

// The properties are checked by position, so makeSlotTree must set them in the order index, name,
// genes, values. genes and values must equal the writers' text exactly.
TEST (PatternTrees, SlotTreeHoldsItsFourPropertiesInOrder)
{
    const Slot slot = storedSlot ("Groove A", 3);
    const auto tree = makeSlotTree (slot, 5);

    EXPECT_TRUE (tree.hasType ("Slot"));
    ASSERT_EQ (tree.getNumProperties(), 4);
    EXPECT_EQ (tree.getPropertyName (0).toString(), "index");
    EXPECT_EQ (tree.getPropertyName (1).toString(), "name");
    EXPECT_EQ (tree.getPropertyName (2).toString(), "genes");
    EXPECT_EQ (tree.getPropertyName (3).toString(), "values");
    EXPECT_EQ (static_cast<int> (tree["index"]), 5);
    EXPECT_EQ (tree["name"].toString(), "Groove A");
    EXPECT_EQ (tree["genes"].toString(), writeGeneStream (slot.pattern));
    EXPECT_EQ (tree["values"].toString(), writePatternValues (slot.values));
}

TEST (PatternTrees, ReadingASlotTreeMergesValuesAndRefusesBadGenes)
{
    // The tree has no "index" and no "name", yet readSlotTree still succeeds, so it does not need
    // either one.
    juce::ValueTree tree ("Slot");
    tree.setProperty ("genes", writeGeneStream (fixtures::distinctPattern()), nullptr);
    // Only density, the second id, is given. It lands in values[1] as 0.7, while values[0] keeps
    // the caller's 2.0 because reading merges rather than replaces.
    tree.setProperty ("values", "density=0.7", nullptr);

    Slot slot;
    slot.values = defaultsOf (2.0f);
    ASSERT_TRUE (readSlotTree (tree, slot));
    EXPECT_TRUE (slot.used);
    EXPECT_TRUE (slot.name.isEmpty()); // no "name": empty
    EXPECT_TRUE (Pattern::equals (slot.pattern, fixtures::distinctPattern()));
    EXPECT_EQ (slot.values[1], 0.7f);
    EXPECT_EQ (slot.values[0], 2.0f);

    // A refused read must leave the whole slot as it was. Here the name stays "Keep" even though
    // the tree now has a new name, so the genes are checked before any field is assigned.
    Slot untouched = storedSlot ("Keep", 2);
    tree.setProperty ("genes", "12.nonsense", nullptr);
    tree.setProperty ("name", "Other", nullptr);
    EXPECT_FALSE (readSlotTree (tree, untouched));
    EXPECT_EQ (untouched.name, "Keep");
    EXPECT_EQ (untouched.pattern.rolledStyle, 2);
}

TEST (PatternTrees, PatternsTreeRoundTrip)
{
    // Default slots are unused. Only 0, 7 and 15 are filled, so the writer must skip the other
    // thirteen.
    Slot slots[16];
    slots[0] = storedSlot ("First", 1);
    // An empty name on a used slot is still written and read back as empty.
    slots[7] = storedSlot ("", 4);
    slots[15] = storedSlot ("Last", 12);
    // An unusual value checks that values survive their text form exactly.
    slots[15].values[3] = 61.0f;

    Sequence sequence;
    sequence.count = 3;
    sequence.entries[0] = { 7, 4 };
    sequence.entries[1] = { 0, 16 };
    sequence.entries[2] = { 15, 2 };
    sequence.entries[3] = { 9, 8 }; // beyond the count: not written

    // Used slots are written in index order and the Sequence comes last: 3 slots + 1 sequence = 4
    // children.
    const auto tree = writePatternsTree (slots, sequence);
    ASSERT_TRUE (tree.hasType ("Patterns"));
    ASSERT_EQ (tree.getNumChildren(), 4);
    EXPECT_EQ (static_cast<int> (tree.getChild (0)["index"]), 0);
    EXPECT_EQ (static_cast<int> (tree.getChild (1)["index"]), 7);
    EXPECT_EQ (static_cast<int> (tree.getChild (2)["index"]), 15);
    EXPECT_TRUE (tree.getChild (3).hasType ("Sequence"));
    EXPECT_EQ (tree.getChild (3).getNumChildren(), 3);

    // Through XML, as the host state stores it.
    const auto reread = juce::ValueTree::fromXml (tree.toXmlString());
    Slot read[16];
    Sequence readSequence;
    // Unused slots should take these -1 defaults instead of the zero values of a default Slot.
    readPatternsTree (read, readSequence, reread, defaultsOf (-1.0f));

    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (read[i].used, slots[i].used);
        if (!slots[i].used)
        {
            EXPECT_TRUE (read[i].name.isEmpty());
            EXPECT_EQ (read[i].values[0], -1.0f);
            EXPECT_TRUE (Pattern::equals (read[i].pattern, Pattern()));
            continue;
        }
        EXPECT_EQ (read[i].name, slots[i].name);
        EXPECT_TRUE (Pattern::equals (read[i].pattern, slots[i].pattern));
        for (int v = 0; v < PatternValues::count; ++v)
            EXPECT_EQ (read[i].values[v], slots[i].values[v]);
    }

    // A restored sequence is never playing.
    EXPECT_FALSE (readSequence.playing);
    ASSERT_EQ (readSequence.count, 3);
    for (int e = 0; e < 3; ++e)
    {
        EXPECT_EQ (readSequence.entries[e].slot, sequence.entries[e].slot);
        EXPECT_EQ (readSequence.entries[e].bars, sequence.entries[e].bars);
    }
    // The reader resets the entries beyond the count to slot 0 and 2 bars. It does not leave entry
    // 3's {9, 8} or whatever was there before.
    EXPECT_EQ (readSequence.entries[3].slot, 0);
    EXPECT_EQ (readSequence.entries[3].bars, 2);
}

TEST (PatternTrees, AnEmptySequenceStillWritesItsChild)
{
    Slot slots[16];
    Sequence sequence;
    // The Sequence child is written anyway, so a reader always finds it.
    sequence.count = -4; // garbage count writes no entries
    const auto tree = writePatternsTree (slots, sequence);
    ASSERT_EQ (tree.getNumChildren(), 1);
    EXPECT_TRUE (tree.getChild (0).hasType ("Sequence"));
    EXPECT_EQ (tree.getChild (0).getNumChildren(), 0);
}

TEST (PatternTrees, SequenceEntriesAreClampedAsTheyAreRead)
{
    struct Case
    {
        juce::var slot, bars;
        int expectedSlot, expectedBars;
    };
    // Each case gives slot, bars, then the expected slot and bars. Bars other than 2, 4, 8 or 16
    // become 2 instead of the nearest allowed value, so 12 gives 2. Slots are clamped to 0..15, so
    // 99 gives 15 and -2 gives 0. Number strings such as "7" are parsed.
    const Case cases[] = {
        { 3, 4, 3, 4 },
        { 3, 8, 3, 8 },
        { 3, 16, 3, 16 },
        { 3, 2, 3, 2 },
        { 3, 3, 3, 2 },
        { 3, 12, 3, 2 },
        { 3, 0, 3, 2 },
        { 3, -4, 3, 2 },
        { 99, 4, 15, 4 },
        { -2, 4, 0, 4 },
        { juce::var(), juce::var(), 0, 2 },
        { "7", "8", 7, 8 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slot.toString() + " / " + c.bars.toString());
        juce::ValueTree sequence ("Sequence");
        sequence.appendChild (entryTree (c.slot, c.bars), nullptr);

        Slot slots[16];
        Sequence read;
        // Default PatternValues are enough here because only the sequence is checked.
        readPatternsTree (slots, read, patternsWithSequence (sequence), PatternValues());
        ASSERT_EQ (read.count, 1);
        EXPECT_EQ (read.entries[0].slot, c.expectedSlot);
        EXPECT_EQ (read.entries[0].bars, c.expectedBars);
    }
}

TEST (PatternTrees, AtMostSixteenEntriesAreRestored)
{
    juce::ValueTree sequence ("Sequence");
    // 20 entries with slots 0..15 and then 0..3. Only the first 16 are kept, so entry i holds slot
    // i.
    for (int i = 0; i < 20; ++i)
        sequence.appendChild (entryTree (i % 16, 4), nullptr);

    Slot slots[16];
    Sequence read;
    readPatternsTree (slots, read, patternsWithSequence (sequence), PatternValues());
    ASSERT_EQ (read.count, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (read.entries[i].slot, i);
}

// For each of the five trees below, the read must end in the reset state: every slot unused,
// unnamed, holding the default pattern and the given defaults, and an empty sequence whose first
// entry is {0, 2}. A single bad slot discards the whole tree, including slots that were read
// correctly.
TEST (PatternTrees, ForeignOrDamagedTreesLeaveTheResetState)
{
    const PatternValues defaults = defaultsOf (0.25f);

    juce::ValueTree badIndex ("Patterns");
    // 16 and -1 lie outside 0..15, and the void case removes "index" entirely.
    for (const juce::var& index : { juce::var (16), juce::var (-1), juce::var() })
    {
        auto slot = makeSlotTree (storedSlot ("X", 1), 0);
        if (index.isVoid())
            slot.removeProperty ("index", nullptr);
        else
            slot.setProperty ("index", index, nullptr);
        badIndex.appendChild (slot, nullptr);
    }
    juce::ValueTree badGenes ("Patterns");
    auto unreadable = makeSlotTree (storedSlot ("Y", 1), 4);
    // Genes that cannot be read.
    unreadable.setProperty ("genes", "5.AAAA", nullptr);
    badGenes.appendChild (unreadable, nullptr);
    juce::ValueTree foreignChild ("Patterns");
    // A child of an unknown type under a valid root.
    foreignChild.appendChild (juce::ValueTree ("Bogus"), nullptr);
    // The right slot child under the wrong root type.
    juce::ValueTree foreignRoot ("Presets");
    foreignRoot.appendChild (makeSlotTree (storedSlot ("Z", 1), 2), nullptr);

    // The default ValueTree has no type at all.
    const juce::ValueTree trees[] = { juce::ValueTree(), foreignRoot, badIndex, badGenes, foreignChild };

    for (const auto& tree : trees)
    {
        SCOPED_TRACE (tree.getType().toString());
        Slot slots[16];
        // Every slot is filled with stale state first, so a read that skipped the reset would
        // show.
        for (auto& s : slots)
            s = storedSlot ("old", 5);
        Sequence sequence;
        sequence.count = 5;
        sequence.entries[0] = { 9, 16 };

        readPatternsTree (slots, sequence, tree, defaults);

        for (const auto& s : slots)
        {
            EXPECT_FALSE (s.used);
            EXPECT_TRUE (s.name.isEmpty());
            EXPECT_TRUE (Pattern::equals (s.pattern, Pattern()));
            EXPECT_EQ (s.values[10], 0.25f);
        }
        EXPECT_EQ (sequence.count, 0);
        EXPECT_EQ (sequence.entries[0].slot, 0);
        EXPECT_EQ (sequence.entries[0].bars, 2);
    }
}

// Slots are applied in child order, so a later child with the same index overwrites the earlier
// one. It does not refuse the tree.
TEST (PatternTrees, ALaterSlotWithTheSameIndexWins)
{
    juce::ValueTree tree ("Patterns");
    tree.appendChild (makeSlotTree (storedSlot ("earlier", 1), 6), nullptr);
    tree.appendChild (makeSlotTree (storedSlot ("later", 9), 6), nullptr);

    Slot slots[16];
    Sequence sequence;
    readPatternsTree (slots, sequence, tree, PatternValues());
    EXPECT_EQ (slots[6].name, "later");
    EXPECT_EQ (slots[6].pattern.rolledStyle, 9);
}
