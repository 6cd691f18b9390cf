// The slot menu and the entry menu, walked without showing them, and their
// results handed in as the menus would hand them.

#include "ui/patterns/PatternsPageFixture.h"

#include "pattern/memory/FactoryPatterns.h"

using namespace tw::test;

namespace
{
// Flat copy of the fields these tests check on one popup item. The sub pointer stays owned by the
// menu the item was read from.
struct Item
{
    int id;
    juce::String text;
    bool enabled, ticked, header, separator;
    const juce::PopupMenu* sub;
};

// Reads only the top level, since the iterator is built without searching sub-menus. Sub-menu rows
// are read by calling this again on an item's sub.
std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> out;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& i = it.getItem();
        out.push_back ({ i.itemID, i.text, i.isEnabled, i.isTicked, i.isSectionHeader, i.isSeparator, i.subMenu.get() });
    }
    return out;
}

// Returns the first item whose text matches exactly, or nullptr. The pointer is into the caller's
// vector and stays valid only while that vector is unchanged.
const Item* find (const std::vector<Item>& items, const juce::String& text)
{
    for (const auto& i : items)
        if (i.text == text)
            return &i;
    return nullptr;
}

// An empty subclass, so these tests run under the suite name Menus with the fixture's page and
// processor.
struct Menus : PatternsPageFixture
{
};
} // namespace

TEST_F (Menus, SlotMenuOfAnEmptyAndAUsedSlot)
{
    juce::Array<juce::File> files;
    auto menu = page->buildSlotMenu (2, files); // sub-menu pointers live as long as it
    auto items = itemsOf (menu);
    ASSERT_GE (items.size(), 9u);
    // The title is one-based: slot index 2 is shown as "Slot 3".
    EXPECT_TRUE (items[0].header);
    EXPECT_EQ (items[0].text, "Slot 3");

    struct Expect
    {
        const char* text;
        int id;
        bool enabledWhenEmpty;
    };
    // Ids 1 to 5 are the results handleSlotMenuResult takes. On an empty slot only storing and
    // loading a file are offered.
    const Expect expected[] = {
        { "Store the current pattern here", 1, true }, { "Recall", 2, false },        { "Clear", 3, false },
        { "Save as preset...", 4, false },             { "Load preset file...", 5, true },
    };
    for (const auto& e : expected)
    {
        const auto* item = find (items, e.text);
        ASSERT_NE (item, nullptr) << e.text;
        EXPECT_EQ (item->id, e.id) << e.text;
        EXPECT_EQ (item->enabled, e.enabledWhenEmpty) << e.text;
    }

    // Once the slot is used, every item in the table is enabled.
    processor->saveSlot (2);
    menu = page->buildSlotMenu (2, files);
    items = itemsOf (menu);
    for (const auto& e : expected)
        EXPECT_TRUE (find (items, e.text)->enabled) << e.text;

    const auto* factory = find (items, "Load factory pattern");
    ASSERT_NE (factory, nullptr);
    const auto rows = itemsOf (*factory->sub);
    // The factory sub-menu has one row per factory pattern, with id 100 + r for row r. For
    // example, id 103 loads row 3.
    ASSERT_EQ (rows.size(), 9u);
    for (int r = 0; r < 9; ++r)
    {
        EXPECT_EQ (rows[(size_t)r].id, 100 + r);
        EXPECT_EQ (rows[(size_t)r].text, tw::core::getFactoryPatternName (r));
    }
}

TEST_F (Menus, MyPresetsListsTheFolderSortedOrSaysNoneYet)
{
    juce::Array<juce::File> files;
    // The files array is filled by buildSlotMenu. With an empty folder the sub-menu is one
    // disabled placeholder and no files are listed.
    auto mine = itemsOf (*find (itemsOf (page->buildSlotMenu (0, files)), "Load my preset")->sub);
    ASSERT_EQ (mine.size(), 1u);
    EXPECT_EQ (mine[0].text, "(none saved yet)");
    EXPECT_FALSE (mine[0].enabled);
    EXPECT_TRUE (files.isEmpty());

    processor->saveSlot (0);
    for (auto name : { "b groove", "A groove", "c.v2" })
        ASSERT_TRUE (tw::core::writePatternFile (processor->getSlot (0), patternFolder().getChildFile (juce::String (name) + ".twpattern")));
    // A non-pattern file and a pattern file in a subfolder are placed here too. The expected list
    // below shows that neither appears in the menu.
    patternFolder().getChildFile ("notes.txt").replaceWithText ("not a pattern");
    patternFolder().getChildFile ("deeper").createDirectory();
    tw::core::writePatternFile (processor->getSlot (0), patternFolder().getChildFile ("deeper/hidden.twpattern"));

    mine = itemsOf (*find (itemsOf (page->buildSlotMenu (0, files)), "Load my preset")->sub);
    std::vector<juce::String> texts;
    for (const auto& i : mine)
        texts.push_back (i.text);
    EXPECT_EQ (texts, (std::vector<juce::String> { "A groove", "b groove", "c.v2" })); // full-path order
    // Ids run from 1000 and index the files array. Id 1000 + i loads files[i], so "b groove" at
    // row 1 is files[1].
    EXPECT_EQ (mine[0].id, 1000);
    EXPECT_EQ (mine[2].id, 1002);
    ASSERT_EQ (files.size(), 3);
    EXPECT_EQ (files[1].getFileName(), "b groove.twpattern");
}

TEST_F (Menus, FactoryPatternFillsWhatItLacksWithDefaults)
{
    // Knobs moved away from their defaults must not leak into the factory slot.
    setParameter ("drift", 0.7f);
    setParameter ("pedal", 0.9f);
    setParameter ("density", 0.05f);
    juce::Array<juce::File> none;
    // Result 103 loads factory row 3 into slot 5. The moved knobs above must not appear in the
    // slot's values.
    page->handleSlotMenuResult (5, 100 + 3, none);

    const auto& slot = processor->getSlot (5);
    ASSERT_TRUE (slot.used);
    EXPECT_EQ (slot.name, tw::core::getFactoryPatternName (3));
    const auto* row = tw::core::getFactoryPattern (3);
    EXPECT_NEAR (slot.values[tw::core::pvDensity], row->density, 1e-6f);
    EXPECT_NEAR (slot.values[tw::core::pvSwing], row->swing, 1e-6f);
    // Drift and pedal default to 0 ("drift" and "pedal" are 0..1 knobs starting at 0).
    EXPECT_EQ (slot.values[tw::core::pvDrift], 0.0f);
    EXPECT_EQ (slot.values[tw::core::pvPedal], 0.0f);
}

TEST_F (Menus, SlotMenuResults)
{
    // Fills slots 0 and 1, then rolls again, so the current pattern matches neither slot.
    fillSlots (2);
    juce::Array<juce::File> none;
    const auto current = processor->getPattern();

    page->handleSlotMenuResult (6, 1, none); // store
    EXPECT_TRUE (Pattern::equals (processor->getSlot (6).pattern, current));

    page->handleSlotMenuResult (0, 2, none); // recall
    EXPECT_TRUE (Pattern::equals (processor->getPattern(), processor->getSlot (0).pattern));
    EXPECT_EQ (processor->status.currentSlot.load(), 0);

    page->handleSlotMenuResult (1, 3, none); // clear
    EXPECT_FALSE (processor->getSlot (1).used);
    EXPECT_TRUE (processor->getSlot (1).name.isEmpty());

    // Result 0 and a file id with no matching file in the empty list must leave slot 6 stored.
    page->handleSlotMenuResult (6, 0, none); // dismissed
    page->handleSlotMenuResult (6, 1000, none); // a file index past the list
    EXPECT_TRUE (processor->getSlot (6).used);
}

TEST_F (Menus, EntryMenuItemsAndResults)
{
    fillSlots (2);
    // Entry 1 has 8 bars and slot 1, so the menu for it should tick slot 1 and length 8.
    Sequence s;
    s.count = 3;
    s.entries[0] = { 0, 2 };
    s.entries[1] = { 1, 8 };
    s.entries[2] = { 5, 2 };
    processor->setSequence (s);

    const auto menu = page->buildEntryMenu (1);
    auto items = itemsOf (menu);
    EXPECT_EQ (items[0].text, "Entry 2");
    // There are 16 rows, "n  name" or "n  (empty)", with ids 100 + slot index. Only the entry's
    // current slot is ticked.
    const auto slots = itemsOf (*find (items, "Slot")->sub);
    ASSERT_EQ (slots.size(), 16u);
    EXPECT_EQ (slots[0].text, "1  Pattern 1");
    EXPECT_EQ (slots[5].text, "6  (empty)");
    EXPECT_EQ (slots[15].id, 115);
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ (slots[(size_t)n].ticked, n == 1);

    const auto lengths = itemsOf (*find (items, "Length")->sub);
    // Length ids are 200 + bars, so 204 means 4 bars and 216 means 16.
    ASSERT_EQ (lengths.size(), 4u);
    const int bars[] = { 2, 4, 8, 16 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (lengths[(size_t)i].id, 200 + bars[i]);
        EXPECT_EQ (lengths[(size_t)i].text, juce::String (bars[i]) + " bars");
        EXPECT_EQ (lengths[(size_t)i].ticked, bars[i] == 8);
    }
    // Moving is disabled past either end: there is no "Move left" for the first entry and no "Move
    // right" for the last.
    EXPECT_TRUE (find (itemsOf (page->buildEntryMenu (0)), "Move right")->enabled);
    EXPECT_FALSE (find (itemsOf (page->buildEntryMenu (0)), "Move left")->enabled);
    EXPECT_FALSE (find (itemsOf (page->buildEntryMenu (2)), "Move right")->enabled);

    page->handleEntryMenuResult (1, 100 + 9);
    EXPECT_EQ (processor->getSequence().entries[1].slot, 9);
    page->handleEntryMenuResult (1, 216);
    EXPECT_EQ (processor->getSequence().entries[1].bars, 16);
    // Entry 1 (slot 9) swaps with entry 0, giving {9, 0, 5}. Result 2 then moves slot 0 right
    // again, and result 3 removes entry 0.
    page->handleEntryMenuResult (1, 1); // move left
    EXPECT_EQ (sequenceSlots(), (std::vector<int> { 9, 0, 5 }));
    page->handleEntryMenuResult (1, 2); // move right
    EXPECT_EQ (sequenceSlots(), (std::vector<int> { 9, 5, 0 }));
    page->handleEntryMenuResult (0, 3); // remove
    EXPECT_EQ (sequenceSlots(), (std::vector<int> { 5, 0 }));

    // A late answer for an entry that no longer exists changes nothing.
    page->handleEntryMenuResult (2, 3);
    page->handleEntryMenuResult (5, 204);
    EXPECT_EQ (sequenceSlots(), (std::vector<int> { 5, 0 }));
    EXPECT_EQ (processor->getSequence().entries[1].bars, 2);
}
