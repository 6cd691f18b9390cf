/*
 * Checks FxOrder, which holds the order of eight effect units as an array of unit ids 0..7. The
 * order converts to and from a packed word and comma-separated text. A valid order is a
 * permutation of 0..7. Unpack and fromText fall back to the default order for anything else, while
 * toText still writes invalid orders. packModel gives an independent bit layout to compare
 * against, and fromText accepts a seven-name form to which it adds the delay unit.
 */
#include "fx/FxOrder.h"

#include <gtest/gtest.h>

namespace
{
// Sets the array directly without validation, so invalid orders can reach isValid and toText.
FxOrder orderOf (std::array<std::int32_t, 8> units)
{
    FxOrder order;
    order.units = units;
    return order;
}

// Independent packing model: position i in bits 3i..3i+2.
std::int32_t packModel (const std::array<std::int32_t, 8>& units)
{
    // Accumulates in 64 bits and narrows once at the end; for ids 0..7 the result stays below
    // 2^24.
    std::int64_t word = 0;
    for (int i = 0; i < 8; ++i)
        word += (std::int64_t)units[(size_t)i] * (std::int64_t (1) << (3 * i));
    return (std::int32_t)word;
}

// Default order by id: grit 0, smear 1, delay 7, reverb 2, eq 3, dynamics 4, width 5, clipper 6,
// matching the names in UnitNames.
const std::array<std::int32_t, 8> defaultUnits{ 0, 1, 7, 2, 3, 4, 5, 6 };
} // namespace

TEST (FxOrder, DefaultOrderIsGritSmearDelayReverbEqDynamicsWidthClipper)
{
    EXPECT_EQ (FxOrder::getDefault().units, defaultUnits);
    EXPECT_EQ (FxOrder().units, defaultUnits);
    // 1 x 8 + 7 x 64 + 2 x 512 + 3 x 4096 + 4 x 32768 + 5 x 262144 + 6 x 2097152 = 14038472.
    EXPECT_EQ (FxOrder::pack (FxOrder::getDefault()), 14038472);
    EXPECT_EQ (FxOrder::unpack (14038472).units, defaultUnits);
    EXPECT_EQ (FxOrder::toText (FxOrder::getDefault()), "grit,smear,delay,reverb,eq,dynamics,width,clipper");
}

TEST (FxOrder, IsValidAcceptsOnlyPermutations)
{
    struct Case
    {
        std::array<std::int32_t, 8> units;
        bool valid;
    };
    // Valid means every entry is in 0..7 with none repeated, which for eight entries is the same
    // as a permutation.
    const Case cases[] = {
        { { 0, 1, 2, 3, 4, 5, 6, 7 }, true },   { { 7, 6, 5, 4, 3, 2, 1, 0 }, true },
        { { 0, 1, 7, 2, 3, 4, 5, 6 }, true },   { { 0, 0, 2, 3, 4, 5, 6, 7 }, false }, // repeated
        { { 0, 1, 2, 3, 4, 5, 6, 8 }, false },                                         // out of range
        { { -1, 1, 2, 3, 4, 5, 6, 7 }, false },                                        // negative
        { { 0, 0, 0, 0, 0, 0, 0, 0 }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (FxOrder::isValid (orderOf (c.units)), c.valid) << FxOrder::toText (orderOf (c.units));
}

TEST (FxOrder, PackAndUnpackRoundTripValidOrders)
{
    const std::array<std::int32_t, 8> orders[] = {
        { 0, 1, 2, 3, 4, 5, 6, 7 },
        { 7, 6, 5, 4, 3, 2, 1, 0 },
        { 2, 0, 7, 1, 6, 3, 5, 4 },
        { 3, 4, 5, 6, 7, 0, 1, 2 },
    };
    for (const auto& units : orders)
    {
        const auto word = FxOrder::pack (orderOf (units));
        EXPECT_EQ (word, packModel (units));
        // Eight 3-bit fields fill exactly bits 0..23.
        EXPECT_EQ (word & ~0xffffff, 0) << "bits 24..31 must stay clear";
        EXPECT_EQ (FxOrder::unpack (word).units, units);
    }
}

TEST (FxOrder, UnpackOfNonPermutationGivesDefault)
{
    // Each word decodes to a non-permutation: 0 gives eight grits, and 0xffffffff gives eight
    // sevens in its low 24 bits.
    const std::int32_t words[] = {
        0,                                      // all positions grit
        packModel ({ 0, 1, 2, 3, 4, 5, 6, 6 }), // repeated clipper
        (std::int32_t)0xffffffff,               // all sevens
    };
    for (auto word : words)
        EXPECT_EQ (FxOrder::unpack (word).units, defaultUnits) << word;

    // Bits above 23 are not part of the order and are ignored.
    const auto reversed = packModel ({ 7, 6, 5, 4, 3, 2, 1, 0 });
    // 0x5a << 24 sets only bits above 23, so the reversed order must come back unchanged.
    EXPECT_EQ (FxOrder::unpack (reversed | (0x5a << 24)).units,
               (std::array<std::int32_t, 8>{ 7, 6, 5, 4, 3, 2, 1, 0 }));
}

TEST (FxOrder, TextRoundTripsEveryValidOrderItWrites)
{
    const auto order = orderOf ({ 2, 0, 7, 1, 6, 3, 5, 4 });
    const auto text = FxOrder::toText (order);
    EXPECT_EQ (text, "reverb,grit,delay,smear,clipper,eq,width,dynamics");
    // Compares whole FxOrder values, so this also relies on FxOrder's equality operator.
    EXPECT_EQ (FxOrder::fromText (text), order);
}

TEST (FxOrder, ToTextWritesEmptyFieldForOutOfRangeEntry)
{
    const auto text = FxOrder::toText (orderOf ({ 0, 1, 9, 2, 3, 4, 5, 6 }));
    // Id 9 has no name and is written as an empty field. Reading that text back meets an unknown
    // name and yields the default.
    EXPECT_EQ (text, "grit,smear,,reverb,eq,dynamics,width,clipper");
    EXPECT_EQ (FxOrder::toText (orderOf ({ -1, 1, 7, 2, 3, 4, 5, 6 })),
               ",smear,delay,reverb,eq,dynamics,width,clipper");
    EXPECT_EQ (FxOrder::fromText (text).units, defaultUnits);
}

TEST (FxOrder, FromTextCases)
{
    struct Case
    {
        const char* text;
        std::array<std::int32_t, 8> expected;
    };
    // A seven-name list gets delay inserted before the exact token "reverb", or appended when
    // there is none, before validation. Trimming applies only to the later name lookup, so "
    // reverb" still maps to reverb. Matching is case-sensitive, only commas separate, quotes are
    // not special and a trailing comma makes a ninth field.
    const Case cases[] = {
        // Plain eight names.
        { "clipper,width,dynamics,eq,reverb,delay,smear,grit", { 6, 5, 4, 3, 2, 7, 1, 0 } },
        // White space around names is trimmed.
        { " clipper , width,dynamics\t,eq, reverb,delay ,smear,grit ", { 6, 5, 4, 3, 2, 7, 1, 0 } },
        // Seven names: delay goes in before the reverb.
        { "grit,smear,reverb,eq,dynamics,width,clipper", { 0, 1, 7, 2, 3, 4, 5, 6 } },
        { "reverb,grit,smear,eq,dynamics,width,clipper", { 7, 2, 0, 1, 3, 4, 5, 6 } },
        { "clipper,width,dynamics,eq,smear,grit,reverb", { 6, 5, 4, 3, 1, 0, 7, 2 } },
        // Seven names without a reverb: delay goes last (and the reverb is missing: default).
        { "grit,smear,eq,dynamics,width,clipper,clipper", { 0, 1, 7, 2, 3, 4, 5, 6 } },
        // Migration compares untrimmed tokens: " reverb" is not "reverb", so delay is appended.
        { "grit,smear, reverb,eq,dynamics,width,clipper", { 0, 1, 2, 3, 4, 5, 6, 7 } },
        // Seven names that include delay stay seven: default.
        { "grit,smear,delay,eq,dynamics,width,clipper", defaultUnits },
        // " delay" is not "delay" for the migration: it inserts another delay, a repeat: default.
        { "grit,smear, delay,reverb,eq,dynamics,width", defaultUnits },
        // Bad input.
        { "", defaultUnits },
        { "grit", defaultUnits },
        { "Grit,smear,delay,reverb,eq,dynamics,width,clipper", defaultUnits },
        { "grit,grit,delay,reverb,eq,dynamics,width,clipper", defaultUnits },
        { "grit,smear,delay,reverb,eq,dynamics,width,clipper,", defaultUnits },
        { "grit,smear,delay,reverb,eq,dynamics,width,clipper,grit", defaultUnits },
        { ",,,,,,,", defaultUnits },
        { "grit;smear;delay;reverb;eq;dynamics;width;clipper", defaultUnits },
        { "\"grit,smear\",delay,reverb,eq,dynamics,width,clipper", defaultUnits },
    };
    for (const auto& c : cases)
        EXPECT_EQ (FxOrder::fromText (c.text).units, c.expected) << "text: \"" << c.text << "\"";
}

TEST (FxOrder, UnitNames)
{
    // Indexed by unit id, so delay is id 7 although it sits third in the default order; ids
    // outside 0..7 must give an empty string.
    const char* expected[] = { "grit", "smear", "reverb", "eq", "dynamics", "width", "clipper", "delay" };
    for (int unit = 0; unit < 8; ++unit)
        EXPECT_STREQ (FxOrder::getUnitName (unit), expected[unit]);
    EXPECT_STREQ (FxOrder::getUnitName (-1), "");
    EXPECT_STREQ (FxOrder::getUnitName (8), "");
}
