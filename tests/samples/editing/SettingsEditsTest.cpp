// Roles, sections and stored settings: at most one main open hat and one pedal,
// roles that follow their section, and edits that change nothing reported as such.

#include "EditingFixtures.h"

#include "samples/editing/SettingsEdits.h"

#include <gtest/gtest.h>

using namespace editing_test;
using namespace tw::core;

namespace
{
/** Compact form of a settings list for the tables: {section, role} per sample. */
using Layout = std::vector<std::pair<int, int>>;

std::vector<SampleSettings> fromLayout (const Layout& layout)
{
    std::vector<SampleSettings> s;
    for (const auto& [section, role] : layout)
        s.push_back (settingsIn (section, role));
    return s;
}

Layout layoutOf (const std::vector<SampleSettings>& settings)
{
    Layout l;
    for (const auto& s : settings)
        l.emplace_back (s.section, s.role);
    return l;
}

/** Closed hat, open hat (main), closed hat (pedal), snare, unassigned. */
const Layout start{ { 0, 0 }, { 1, 1 }, { 0, 3 }, { 2, 0 }, { -1, 0 } };
} // namespace

TEST (SettingsEdits, RolesKeepOneHolderAndMoveTheSample)
{
    struct Case
    {
        int index, role;
        bool changes;
        Layout expected;
    };
    const Case cases[] = {
        // the pedal moves from sample 2 to sample 0
        { 0, 3, true, { { 0, 3 }, { 1, 1 }, { 0, 0 }, { 2, 0 }, { -1, 0 } } },
        // a snare becomes the main open hat: moved to the open hats, sample 1 loses it
        { 3, 1, true, { { 0, 0 }, { 1, 0 }, { 0, 3 }, { 1, 1 }, { -1, 0 } } },
        // an unassigned sample takes the pedal and lands in the closed hats
        { 4, 3, true, { { 0, 0 }, { 1, 1 }, { 0, 0 }, { 2, 0 }, { 0, 3 } } },
        // snare request: section 2, the role it held is cleared
        { 1, 2, true, { { 0, 0 }, { 2, 0 }, { 0, 3 }, { 2, 0 }, { -1, 0 } } },
        { 2, 2, true, { { 0, 0 }, { 1, 1 }, { 2, 0 }, { 2, 0 }, { -1, 0 } } },
        // role none clears without moving
        { 1, 0, true, { { 0, 0 }, { 1, 0 }, { 0, 3 }, { 2, 0 }, { -1, 0 } } },
        // roles are clamped: 9 is the pedal, -4 none
        { 0, 9, true, { { 0, 3 }, { 1, 1 }, { 0, 0 }, { 2, 0 }, { -1, 0 } } },
        { 2, -4, true, { { 0, 0 }, { 1, 1 }, { 0, 0 }, { 2, 0 }, { -1, 0 } } },
        // nothing to do
        { 3, 2, false, {} }, // a snare asked to be a snare
        { 2, 3, false, {} }, // the pedal asked to be the pedal
        { 0, 0, false, {} },
        { 5, 1, false, {} }, // out of range
        { -1, 1, false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "index " << c.index << " role " << c.role);
        const auto result = withSampleRole (fromLayout (start), c.index, c.role);
        ASSERT_EQ (result.has_value(), c.changes);
        if (c.changes)
        {
            EXPECT_EQ (layoutOf (*result), c.expected);
        }
    }
}

TEST (SettingsEdits, ChangingRolesNeverLeavesTwoHolders)
{
    auto settings = fromLayout (start);
    const int sequence[][2] = { { 0, 3 }, { 4, 3 }, { 3, 1 }, { 1, 1 }, { 4, 1 }, { 0, 3 }, { 2, 2 }, { 1, 3 } };

    for (const auto& step : sequence)
    {
        if (auto next = withSampleRole (settings, step[0], step[1]))
            settings = *next;

        int mainOpen = 0, pedals = 0;
        for (const auto& s : settings)
        {
            mainOpen += s.role == roleMainOpen ? 1 : 0;
            pedals += s.role == rolePedal ? 1 : 0;
            if (s.role == roleMainOpen)
            {
                EXPECT_EQ (s.section, sectionOpenHats);
            }
            if (s.role == rolePedal)
            {
                EXPECT_EQ (s.section, sectionClosedHats);
            }
            EXPECT_NE (s.role, roleSnare);
        }
        EXPECT_LE (mainOpen, 1);
        EXPECT_LE (pedals, 1);
    }
}

TEST (SettingsEdits, SectionsClearRolesThatNoLongerFit)
{
    struct Case
    {
        std::vector<int> indices;
        int section;
        bool changes;
        Layout expected;
    };
    const Case cases[] = {
        // the main open hat moved to the closed hats loses its role
        { { 1 }, 0, true, { { 0, 0 }, { 0, 0 }, { 0, 3 }, { 2, 0 }, { -1, 0 } } },
        // the pedal moved to the snares loses its role
        { { 2 }, 2, true, { { 0, 0 }, { 1, 1 }, { 2, 0 }, { 2, 0 }, { -1, 0 } } },
        // moving several, with strays ignored; unassigned counts as a change
        { { 0, 4, 9, -1 }, 1, true, { { 1, 0 }, { 1, 1 }, { 0, 3 }, { 2, 0 }, { 1, 0 } } },
        // sections are clamped: 5 means the snares
        { { 0 }, 5, true, { { 2, 0 }, { 1, 1 }, { 0, 3 }, { 2, 0 }, { -1, 0 } } },
        // already there, or nothing in range
        { { 0, 2 }, 0, false, {} },
        { { 7 }, 1, false, {} },
        { {}, 1, false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.section);
        const auto result = withSampleSection (fromLayout (start), c.indices, c.section);
        ASSERT_EQ (result.has_value(), c.changes);
        if (c.changes)
        {
            EXPECT_EQ (layoutOf (*result), c.expected);
        }
    }
}

TEST (SettingsEdits, StoringSettingsThatChangeNothingIsNoEdit)
{
    const auto settings = fromLayout (start);

    auto louder = settings[2];
    louder.trimDb = 3.0f;

    EXPECT_FALSE (withSampleSettings (settings, { { 2, settings[2] }, { 0, settings[0] } }).has_value());
    EXPECT_FALSE (withSampleSettings (settings, { { 8, louder }, { -1, louder } }).has_value())
        << "entries out of range are ignored";

    const auto stored = withSampleSettings (settings, { { 2, louder }, { 0, settings[0] }, { 9, louder } });
    ASSERT_TRUE (stored.has_value());
    ASSERT_EQ (stored->size(), settings.size());
    EXPECT_EQ ((*stored)[2].trimDb, 3.0f);
    for (size_t i : { 0u, 1u, 3u, 4u })
        EXPECT_EQ ((*stored)[i], settings[i]);
}
