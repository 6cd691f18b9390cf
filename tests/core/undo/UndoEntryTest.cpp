/*
 * Tests UndoEntry::equals, the test of whether two snapshots hold the same setting. Tracked values
 * within 1e-5 count as equal, and the comparison is symmetric. Value lists of different lengths
 * differ. Pool backups compare by pointer, not content. The fx order word and the pattern take
 * part, and NaN is equal to NaN.
 */
#include "core/undo/UndoEntry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using tw::core::PoolBackup;
using tw::core::UndoEntry;

// Three values with only the first varying, so each case changes exactly one value.
UndoEntry makeEntry (float firstValue)
{
    UndoEntry e;
    e.values = { firstValue, 0.5f, 1.0f };
    e.fxOrder = 14038472; // the default order's word
    return e;
}

struct ToleranceCase
{
    float a;
    float b;
    bool equal;
};

// Each case runs both ways round, so the tolerance must not depend on argument order.
class EntryTolerance : public ::testing::TestWithParam<ToleranceCase>
{
};

TEST_P (EntryTolerance, ValuesWithin1e5AreTheSameSetting)
{
    const auto c = GetParam();
    EXPECT_EQ (UndoEntry::equals (makeEntry (c.a), makeEntry (c.b)), c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ (UndoEntry::equals (makeEntry (c.b), makeEntry (c.a)), c.equal) << "symmetric";
}

// Differences chosen well clear of 1e-5 in float precision at these magnitudes.
INSTANTIATE_TEST_SUITE_P (
    UndoEntry, EntryTolerance,
    ::testing::Values (ToleranceCase{ 0.25f, 0.25f, true }, ToleranceCase{ 0.25f, 0.25f + 8.0e-6f, true },
                       ToleranceCase{ 0.25f, 0.25f + 1.2e-5f, false }, ToleranceCase{ 0.0f, 9.0e-6f, true },
                       ToleranceCase{ 0.0f, 1.1e-5f, false }, ToleranceCase{ 1.0f, 1.0f - 9.0e-6f, true },
                       ToleranceCase{ 1.0f, 1.0f - 1.2e-5f, false }, ToleranceCase{ 0.0f, 1.0f, false }));

// Length is compared before values: one extra entry differs, while two empty lists are equal.
TEST (UndoEntry, ValueListsOfDifferentLengthDiffer)
{
    auto a = makeEntry (0.1f);
    auto b = a;
    b.values.push_back (0.0f);
    EXPECT_FALSE (UndoEntry::equals (a, b));
    a.values.clear();
    b.values.clear();
    EXPECT_TRUE (UndoEntry::equals (a, b));
}

TEST (UndoEntry, PoolBackupsCompareByIdentityNotContent)
{
    auto a = makeEntry (0.1f);
    auto b = a;
    // Two separately made backups with the same default content. They must still differ, since
    // only identity counts.
    auto backup = std::make_shared<const PoolBackup>();
    auto twin = std::make_shared<const PoolBackup>();

    a.poolBackup = backup;
    EXPECT_FALSE (UndoEntry::equals (a, b)) << "a backup against none";
    b.poolBackup = twin;
    EXPECT_FALSE (UndoEntry::equals (a, b)) << "two backups with equal content";
    b.poolBackup = backup;
    EXPECT_TRUE (UndoEntry::equals (a, b));
}

TEST (UndoEntry, OrderWordAndPatternTakePart)
{
    auto a = makeEntry (0.1f);
    auto b = a;
    b.fxOrder = 0;
    EXPECT_FALSE (UndoEntry::equals (a, b));

    b = a;
    // steps[31][9] is a single cell, so one changed value anywhere in the pattern is enough.
    b.pattern.steps[31][9] = 0.5f;
    EXPECT_FALSE (UndoEntry::equals (a, b));

    b = a;
    b.pattern.lockSamples = true;
    EXPECT_FALSE (UndoEntry::equals (a, b));
}

// Under IEEE rules NaN never equals NaN, so without this case a snapshot holding NaN would never
// match the next one.
TEST (UndoEntry, ANanValueDoesNotKeepTheStateChangingForever)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE (UndoEntry::equals (makeEntry (nan), makeEntry (nan)));
}
} // namespace
