/*
 * Tests build the detail panel's note and section menus without showing them, flatten each into
 * Item records with itemsOf, and compare ids, texts, ticks and submenus. The result callbacks from
 * makeNoteMenuCallback and makeSectionMenuCallback are then called directly with item ids, as a
 * shown menu would call them, and the stored sample settings are checked. Each case first sets its
 * starting settings through the fixture's setSettings, which refreshes the panel. Two tests
 * destroy the page before calling a callback, to check that a late result leaves every setting as
 * it was.
 */
#include "DetailFixture.h"

#include <algorithm>

// The note and section menus, walked without showing them, and their results
// delivered as the menu would deliver them (also after the panel is gone).

namespace tw::test
{
namespace
{
// A flat copy of one menu entry; subMenu points into the menu it was read from, so that menu must
// outlive the Item.
struct Item
{
    int id = 0;
    juce::String text;
    bool ticked = false, separator = false, header = false;
    const juce::PopupMenu* subMenu = nullptr;
};

// Reads only the top level; submenus are kept as pointers and read by a further call.
std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back ({ item.itemID, item.text, item.isTicked, item.isSeparator, item.isSectionHeader,
                           item.subMenu.get() });
    }
    return items;
}

// Sharp name with octave note / 12 - 2, e.g. 60 gives "C" and 3, so "C3", and 24 gives "C0"; the
// names table holds one name per pitch class.
juce::String sharpName (int note)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return names[note % 12] + juce::String (note / 12 - 2);
}

bool contains (const std::vector<int>& indices, int i)
{
    return std::find (indices.begin(), indices.end(), i) != indices.end();
}
} // namespace

TEST_F (DetailTest, NoteMenuOffersTheDetectedNoteAndSevenOctaves)
{
    openWithThreeHits();
    setSettings (0, [] (SampleSettings& s) { s.note = 60; });

    // Kept in a named variable because each Item's subMenu pointer refers into this menu.
    const auto menu = detail->buildNoteMenu(); // the items point into it
    const auto items = itemsOf (menu);
    // One detected-note item, one separator and seven octave submenus make nine.
    ASSERT_EQ (items.size(), 9u);
    EXPECT_EQ (items[0].id, 1);
    EXPECT_EQ (items[0].text, "Use the detected note");
    EXPECT_FALSE (items[0].ticked) << "a note is set by hand";
    EXPECT_TRUE (items[1].separator);

    int tickedCount = 0;
    for (int k = 1; k <= 7; ++k)
    {
        const auto& octave = items[(size_t) k + 1];
        EXPECT_EQ (octave.text, "Octave " + juce::String (k));
        ASSERT_NE (octave.subMenu, nullptr);
        const auto notes = itemsOf (*octave.subMenu);
        ASSERT_EQ (notes.size(), 12u);
        for (int j = 0; j < 12; ++j)
        {
            // Octave k starts at 24 + 12 * (k - 1): k = 1 gives 24 (C0) and k = 4 gives 60 (C3),
            // so only the fourth submenu should tick an item.
            const int note = 24 + 12 * (k - 1) + j;
            EXPECT_EQ (notes[(size_t) j].id, 1000 + note);
            EXPECT_EQ (notes[(size_t) j].text, sharpName (note));
            EXPECT_EQ (notes[(size_t) j].ticked, note == 60) << note;
            tickedCount += notes[(size_t) j].ticked ? 1 : 0;
        }
    }
    EXPECT_EQ (tickedCount, 1);
    EXPECT_EQ (itemsOf (*items[2].subMenu)[0].text, "C0");
    EXPECT_EQ (itemsOf (*items[5].subMenu)[0].text, "C3");

    // With no note set by hand (-1), the detected-note item is the ticked one.
    setSettings (0, [] (SampleSettings& s) { s.note = -1; });
    EXPECT_TRUE (itemsOf (detail->buildNoteMenu())[0].ticked);
}

TEST_F (DetailTest, NoteMenuResultsSetTheNoteAndAreIgnoredOnceThePanelIsGone)
{
    openWithThreeHits();
    auto result = detail->makeNoteMenuCallback();

    struct Case
    {
        int id;
        int note;
    };
    // Id 1000 + n sets note n and id 1 sets -1. Id 0, a dismissed menu, keeps the previous note,
    // 24. The last id, 1107, leaves B6, shown on the button with an asterisk.
    const Case cases[] = { { 1060, 60 }, { 1024, 24 }, { 0, 24 }, { 1, -1 }, { 1107, 107 } };
    for (const auto& c : cases)
    {
        result (c.id);
        EXPECT_EQ (settings (0).note, c.note) << "id " << c.id;
    }
    EXPECT_EQ (detail->noteButton.getButtonText(), "B6 *");

    // Made while the panel exists and called only after page.reset() has destroyed it.
    auto late = detail->makeNoteMenuCallback();
    const auto before = settings (0);
    page.reset();
    late (1060);
    EXPECT_TRUE (settings (0) == before);
}

TEST_F (DetailTest, SectionMenuShowsSectionAndJob)
{
    openWithThreeHits();
    struct Case
    {
        int section, role;
        std::vector<int> ids;
        std::vector<int> ticked;
    };
    // Ids 11 to 13 pick a section, 2 is the main open hat job, 4 is pedal, and 1 (no job) appears
    // only when a role is set. The ticked ids are the section's (-1 ticks 11) plus the job's (role
    // 1 ticks 2, role 3 ticks 4).
    const Case cases[] = {
        { -1, 0, { 11, 12, 13, 2, 4 }, { 11 } },
        { 1, 1, { 11, 12, 13, 2, 4, 1 }, { 12, 2 } },
        { 0, 3, { 11, 12, 13, 2, 4, 1 }, { 11, 4 } },
        { 2, 0, { 11, 12, 13, 2, 4 }, { 13 } },
    };
    for (const auto& c : cases)
    {
        setSettings (0, [&c] (SampleSettings& s) { s.section = c.section; s.role = c.role; });
        std::vector<int> ids, ticked;
        std::vector<juce::String> headers;
        for (const auto& item : itemsOf (detail->buildSectionMenu()))
        {
            if (item.header)
                headers.push_back (item.text);
            else
            {
                ids.push_back (item.id);
                if (item.ticked)
                    ticked.push_back (item.id);
            }
        }
        EXPECT_EQ (ids, c.ids) << "section " << c.section << " role " << c.role;
        EXPECT_EQ (ticked, c.ticked) << "section " << c.section << " role " << c.role;
        EXPECT_EQ (headers, (std::vector<juce::String> { "section", "job" }));
    }

    const auto items = itemsOf (detail->buildSectionMenu());
    const std::pair<int, const char*> texts[] = {
        { 11, "Closed hats" },
        { 12, "Open hats" },
        { 13, "Snares (the snare knob)" },
        { 2, "Main open hat (every offbeat open hat; moves it to open hats)" },
        { 4, "Pedal (the pedal knob; moves it to closed hats)" },
    };
    for (const auto& [id, text] : texts)
        EXPECT_TRUE (std::any_of (items.begin(), items.end(), [&] (const Item& i) { return i.id == id && i.text == text; }))
            << text;
}

TEST_F (DetailTest, SectionMenuResultsMoveTheSampleAndItsJob)
{
    installPool ({ loudFromStart (4800), loudFromStart (2400), loudFromStart (9600) });
    openPage (1);
    // Gives every case the same start: sample 0 closed hats with no job, 1 open hats as main open,
    // 2 closed hats as pedal, then rebuilds the rows.
    auto arrange = [this]
    {
        setSettings (0, [] (SampleSettings& s) { s.section = 0; s.role = tw::core::roleNone; });
        setSettings (1, [] (SampleSettings& s) { s.section = 1; s.role = tw::core::roleMainOpen; });
        setSettings (2, [] (SampleSettings& s) { s.section = 0; s.role = tw::core::rolePedal; });
        page->rebuildFromPool();
    };

    struct Case
    {
        const char* name;
        int sample, id;
        std::array<int, 3> sections, roles;
    };
    // Each job has one holder, e.g. giving sample 1 the pedal moves it to section 0 and takes the
    // pedal role from sample 2 (3 becomes 0).
    const Case cases[] = {
        { "pedal for the open hat", 1, 4, { 0, 0, 0 }, { 0, 3, 0 } },
        { "open hats for the pedal", 2, 12, { 0, 1, 1 }, { 0, 1, 0 } },
        { "closed hats for the pedal", 2, 11, { 0, 1, 0 }, { 0, 1, 3 } },
        { "main open for a closed hat", 0, 2, { 1, 1, 0 }, { 1, 0, 3 } },
        { "no job", 1, 1, { 0, 1, 0 }, { 0, 0, 3 } },
        { "snares for the main open hat", 1, 13, { 0, 2, 0 }, { 0, 0, 3 } },
        { "dismissed", 1, 0, { 0, 1, 0 }, { 0, 1, 3 } },
    };
    for (const auto& c : cases)
    {
        arrange();
        page->selectOnly (c.sample);
        auto result = detail->makeSectionMenuCallback();
        page->selectOnly ((c.sample + 1) % 3); // the result is for the sample the menu was opened for
        result (c.id);
        for (int i = 0; i < 3; ++i)
        {
            // A stored section below 0 is counted as 0 here.
            EXPECT_EQ (std::max (0, (int) settings (i).section), c.sections[(size_t) i]) << c.name << ", sample " << i;
            EXPECT_EQ (settings (i).role, c.roles[(size_t) i]) << c.name << ", sample " << i;
            // the page's rows follow at once
            EXPECT_TRUE (contains (page->sections[(size_t) c.sections[(size_t) i]].indices, i)) << c.name;
        }
    }
}

TEST_F (DetailTest, ASectionResultAfterThePageClosedDoesNothing)
{
    openWithThreeHits (1);
    setSettings (1, [] (SampleSettings& s) { s.section = 1; s.role = tw::core::roleNone; });
    auto late = detail->makeSectionMenuCallback();
    const auto before = processor->getSampleSettings();
    page.reset();
    // While the panel lived, 13 would move sample 1 to snares and 4 would make it the pedal.
    late (13);
    late (4);
    EXPECT_TRUE (processor->getSampleSettings() == before);
}
} // namespace tw::test
