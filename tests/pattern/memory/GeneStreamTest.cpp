// The gene stream against the byte table of the record written out here by
// hand: offsets, little-endian order and version sizes come from the table,
// not from the code under test.

#include "pattern/memory/GeneStream.h"

#include "FixturePatterns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace tw::core;

namespace
{
using Bytes = std::vector<std::uint8_t>;

void putLE32 (Bytes& b, size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t> (i)] = static_cast<std::uint8_t> (v >> (8 * i));
}

void putFloatLE (Bytes& b, size_t at, float f)
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, 4);
    putLE32 (b, at, bits);
}

/** The version-6 record of a pattern, built from the table of offsets. */
Bytes expectedRecord (const Pattern& p)
{
    Bytes b (1565, 0);
    putLE32 (b, 0, 6);
    putLE32 (b, 4, 32);
    for (int s = 0; s < 32; ++s)
        for (int g = 0; g < 10; ++g)
            putFloatLE (b, 8 + 4 * static_cast<size_t> (s * 10 + g), p.steps[s][g]);
    for (int g = 0; g < 4; ++g)
        putFloatLE (b, 1288 + 4 * static_cast<size_t> (g), p.globalGenes[g]);
    putLE32 (b, 1304, static_cast<std::uint32_t> (p.rolledStyle));
    for (int s = 0; s < 32; ++s)
    {
        putFloatLE (b, 1308 + 5 * static_cast<size_t> (s), p.drawnLevel[s]);
        b[1308 + 5 * static_cast<size_t> (s) + 4] = p.drawnOpen[s] ? 1 : 0;
        b[1468 + static_cast<size_t> (s)] = p.glitchPick[s];
        b[1500 + static_cast<size_t> (s)] = p.ratchets[s];
        b[1532 + static_cast<size_t> (s)] = p.snarePick[s];
    }
    b[1564] = p.lockSamples ? 1 : 0;
    return b;
}

juce::String toText (const Bytes& b)
{
    return juce::MemoryBlock (b.data(), b.size()).toBase64Encoding();
}

/** A pattern that a failed read must leave exactly as it was. */
Pattern sentinel()
{
    Pattern p;
    p.rolledStyle = 11;
    p.steps[3][2] = 0.25f;
    p.ratchets[9] = 4;
    return p;
}
} // namespace

TEST (GeneStream, WritesTheRecordByteForByte)
{
    const Pattern p = fixtures::distinctPattern();
    const auto block = writeGeneStreamBytes (p);
    const Bytes expected = expectedRecord (p);

    ASSERT_EQ (block.getSize(), expected.size());
    EXPECT_EQ (0, std::memcmp (block.getData(), expected.data(), expected.size()));

    const auto text = writeGeneStream (p);
    EXPECT_TRUE (text.startsWith ("1565."));
    EXPECT_EQ (text, toText (expected));
}

TEST (GeneStream, RoundTripKeepsEveryField)
{
    const Pattern written = fixtures::distinctPattern();
    Pattern read;
    ASSERT_TRUE (readGeneStream (writeGeneStream (written), read));
    EXPECT_TRUE (Pattern::equals (written, read));

    // A fresh pattern (glitch dice 1 becomes 0.99999 on the way back, see below)
    // and a pattern with every hand edit at its limit.
    Pattern edgy;
    for (int s = 0; s < 32; ++s)
    {
        edgy.steps[s][7] = 0.5f;
        edgy.drawnLevel[s] = (s % 2 == 0) ? -1.0f : 1.0f;
        edgy.drawnOpen[s] = true;
        edgy.glitchPick[s] = static_cast<std::uint8_t> (0x85);
        edgy.ratchets[s] = 8;
        edgy.snarePick[s] = 3;
    }
    edgy.rolledStyle = 12;
    ASSERT_TRUE (readGeneStream (writeGeneStream (edgy), read));
    EXPECT_TRUE (Pattern::equals (edgy, read));
}

TEST (GeneStream, OlderVersionsFillTheRestFromAFreshPattern)
{
    const Pattern full = fixtures::distinctPattern();
    const Pattern fresh;

    struct Case
    {
        int version;
        size_t size;
    };
    const Case cases[] = { { 1, 1308 }, { 2, 1468 }, { 3, 1500 }, { 4, 1532 }, { 5, 1564 }, { 6, 1565 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.version);
        Bytes b = expectedRecord (full);
        putLE32 (b, 0, static_cast<std::uint32_t> (c.version));
        b.resize (c.size);

        Pattern read;
        ASSERT_TRUE (readGeneStream (toText (b), read));

        for (int s = 0; s < 32; ++s)
        {
            for (int g = 0; g < 10; ++g)
                EXPECT_EQ (read.steps[s][g], full.steps[s][g]);
            EXPECT_EQ (read.drawnLevel[s], c.version >= 2 ? full.drawnLevel[s] : fresh.drawnLevel[s]);
            EXPECT_EQ (read.drawnOpen[s], c.version >= 2 ? full.drawnOpen[s] : fresh.drawnOpen[s]);
            EXPECT_EQ (read.glitchPick[s], c.version >= 3 ? full.glitchPick[s] : 0);
            EXPECT_EQ (read.ratchets[s], c.version >= 4 ? full.ratchets[s] : 0);
            EXPECT_EQ (read.snarePick[s], c.version >= 5 ? full.snarePick[s] : 0);
        }
        for (int g = 0; g < 4; ++g)
            EXPECT_EQ (read.globalGenes[g], full.globalGenes[g]);
        EXPECT_EQ (read.rolledStyle, full.rolledStyle);
        EXPECT_EQ (read.lockSamples, c.version >= 6);
    }
}

TEST (GeneStream, RefusesWhatIsNotAPatternRecord)
{
    const Bytes good = expectedRecord (fixtures::distinctPattern());
    const juce::String goodText = toText (good);

    auto withVersion = [&] (std::uint32_t v)
    {
        Bytes b = good;
        putLE32 (b, 0, v);
        return toText (b);
    };
    auto cutTo = [&] (size_t n)
    {
        Bytes b = good;
        b.resize (n);
        return toText (b);
    };
    Bytes sixteenSteps = good;
    putLE32 (sixteenSteps, 4, 16);
    // Text as a damaged file gives it: the bytes kept as they stand, broken
    // UTF-8 included (a reader that trusts a lead byte's length steps past
    // the end of such a text; only a sanitizer build sees that read).
    auto rawText = [] (const std::string& bytes) { return juce::String::fromUTF8 (bytes.data(), (int)bytes.size()); };
    const std::string goodBytes = goodText.toStdString();

    struct Case
    {
        const char* what;
        juce::String text;
    };
    const Case cases[] = {
        { "empty text", "" },
        { "no size prefix", "abcdef" },
        { "version 6 cut to 1564 bytes", cutTo (1564) },
        { "shorter than any version", cutTo (1307) },
        { "version 7", withVersion (7) },
        { "version 0", withVersion (0) },
        { "negative version", withVersion (0xffffffffu) },
        { "16 steps", toText (sixteenSteps) },
        { "data cut off behind a full-size prefix", goodText.dropLastCharacters (40) },
        { "negative size prefix", "-5." + goodText.fromFirstOccurrenceOf (".", false, false) },
        { "absurd size prefix", "99999999999." + goodText.fromFirstOccurrenceOf (".", false, false) },
        { "size prefix beyond any pattern", "900000." + goodText.fromFirstOccurrenceOf (".", false, false) },
        { "letters in the size prefix", "15a5." + goodText.fromFirstOccurrenceOf (".", false, false) },
        { "bytes of 0xff behind the size prefix", rawText ("400." + std::string (600, '\xff')) },
        { "a whole record ending in a cut-off UTF-8 sequence", rawText (goodBytes + "\xe2\x82") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Pattern out = sentinel();
        EXPECT_FALSE (readGeneStream (c.text, out));
        EXPECT_TRUE (Pattern::equals (out, sentinel()));
    }
}

TEST (GeneStream, ReadsALongerRecordAndIgnoresTheRest)
{
    Bytes b = expectedRecord (fixtures::distinctPattern());
    b.push_back (0x5a);
    Pattern read;
    ASSERT_TRUE (readGeneStream (toText (b), read));
    EXPECT_TRUE (Pattern::equals (read, fixtures::distinctPattern()));
}

TEST (GeneStream, ClampsOutOfRangeFields)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        const char* what;
        void (*damage) (Bytes&, float, float);
        bool (*check) (const Pattern&);
    };

    const Case cases[] = {
        { "gene 1.0 reads 0.99999", [] (Bytes& b, float, float) { putFloatLE (b, 8 + 4 * 13, 1.0f); },
          [] (const Pattern& p) { return p.steps[1][3] == 0.99999f; } },
        { "negative gene reads 0", [] (Bytes& b, float, float) { putFloatLE (b, 8, -0.5f); },
          [] (const Pattern& p) { return p.steps[0][0] == 0.0f; } },
        { "NaN gene reads 0", [] (Bytes& b, float n, float) { putFloatLE (b, 8 + 4 * 22, n); },
          [] (const Pattern& p) { return p.steps[2][2] == 0.0f; } },
        { "infinite gene reads 0", [] (Bytes& b, float, float i) { putFloatLE (b, 8 + 4 * 319, i); },
          [] (const Pattern& p) { return p.steps[31][9] == 0.0f; } },
        { "NaN global gene reads 0", [] (Bytes& b, float n, float) { putFloatLE (b, 1288 + 4 * 3, n); },
          [] (const Pattern& p) { return p.globalGenes[3] == 0.0f; } },
        { "style 40 reads 12", [] (Bytes& b, float, float) { putLE32 (b, 1304, 40); },
          [] (const Pattern& p) { return p.rolledStyle == 12; } },
        { "style -3 reads 0", [] (Bytes& b, float, float) { putLE32 (b, 1304, static_cast<std::uint32_t> (-3)); },
          [] (const Pattern& p) { return p.rolledStyle == 0; } },
        { "drawn level 2.5 reads 1", [] (Bytes& b, float, float) { putFloatLE (b, 1308 + 5 * 4, 2.5f); },
          [] (const Pattern& p) { return p.drawnLevel[4] == 1.0f; } },
        { "drawn level -7 reads -1", [] (Bytes& b, float, float) { putFloatLE (b, 1308, -7.0f); },
          [] (const Pattern& p) { return p.drawnLevel[0] == -1.0f; } },
        { "NaN drawn level reads 0", [] (Bytes& b, float n, float) { putFloatLE (b, 1308 + 5 * 6, n); },
          [] (const Pattern& p) { return p.drawnLevel[6] == 0.0f; } },
        { "infinite drawn level reads 0", [] (Bytes& b, float, float i) { putFloatLE (b, 1308 + 5 * 9, i); },
          [] (const Pattern& p) { return p.drawnLevel[9] == 0.0f; } },
        { "open byte 7 reads true", [] (Bytes& b, float, float) { b[1308 + 5 * 1 + 4] = 7; },
          [] (const Pattern& p) { return p.drawnOpen[1]; } },
        { "glitch 0x83 stays", [] (Bytes& b, float, float) { b[1468 + 2] = 0x83; },
          [] (const Pattern& p) { return p.glitchPick[2] == 0x83; } },
        { "glitch 0x86 reads 0", [] (Bytes& b, float, float) { b[1468 + 2] = 0x86; },
          [] (const Pattern& p) { return p.glitchPick[2] == 0; } },
        { "glitch 6 reads 0", [] (Bytes& b, float, float) { b[1468 + 3] = 6; },
          [] (const Pattern& p) { return p.glitchPick[3] == 0; } },
        { "ratchets 9 read 0", [] (Bytes& b, float, float) { b[1500 + 5] = 9; },
          [] (const Pattern& p) { return p.ratchets[5] == 0; } },
        { "ratchets 8 stay", [] (Bytes& b, float, float) { b[1500 + 5] = 8; },
          [] (const Pattern& p) { return p.ratchets[5] == 8; } },
        { "snare 4 reads 0", [] (Bytes& b, float, float) { b[1532 + 6] = 4; },
          [] (const Pattern& p) { return p.snarePick[6] == 0; } },
        { "snare 3 stays", [] (Bytes& b, float, float) { b[1532 + 6] = 3; },
          [] (const Pattern& p) { return p.snarePick[6] == 3; } },
        { "lock byte 2 reads true", [] (Bytes& b, float, float) { b[1564] = 2; },
          [] (const Pattern& p) { return p.lockSamples; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Bytes b = expectedRecord (fixtures::distinctPattern());
        c.damage (b, nan, inf);
        Pattern read;
        ASSERT_TRUE (readGeneStream (toText (b), read));
        EXPECT_TRUE (c.check (read));
    }
}

TEST (GeneStream, ANaNGeneNoLongerBreaksEquality)
{
    // A pattern read from a damaged stream must compare equal to itself, or
    // slot matching and undo would treat it as changed forever.
    Bytes b = expectedRecord (fixtures::distinctPattern());
    putFloatLE (b, 8 + 4 * 40, std::numeric_limits<float>::quiet_NaN());
    Pattern first, second;
    ASSERT_TRUE (readGeneStream (toText (b), first));
    ASSERT_TRUE (readGeneStream (writeGeneStream (first), second));
    EXPECT_TRUE (Pattern::equals (first, first));
    EXPECT_TRUE (Pattern::equals (first, second));
}

TEST (GeneStream, EveryGeneARollCanMakeSurvivesTheRoundTrip)
{
    // Rolls draw genes from the top 24 bits, up to 1 - 2^-24: a save and a
    // restore must give the same pattern back, or saving the restored state
    // would not give the same bytes again.
    Pattern pattern;
    const float highest = std::nextafter (1.0f, 0.0f);
    pattern.steps[0][0] = highest;
    pattern.steps[5][2] = 0.999995f;
    Pattern back;
    ASSERT_TRUE (tw::core::readGeneStream (tw::core::writeGeneStream (pattern), back));
    EXPECT_EQ (back.steps[0][0], highest);
    EXPECT_EQ (back.steps[5][2], 0.999995f);
}
