#include "pattern/memory/GeneStream.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tw::core
{
namespace layout = geneStreamLayout;

namespace
{
// A stream declaring more than this is not ours; refusing it early keeps a
// damaged size prefix from asking for gigabytes.
constexpr int maxDeclaredBytes = 1 << 16;

// Genes are dice in [0, 1). A stored 1 or more reads as 0.99999; a value below
// 1 is kept exactly, so that every rolled gene (up to 1 - 2^-24) survives a
// save and restore unchanged and saving the restored state gives the same text.
constexpr float maxGene = 0.99999f;

void putUint32 (std::uint8_t* at, std::uint32_t value) noexcept
{
    at[0] = static_cast<std::uint8_t> (value);
    at[1] = static_cast<std::uint8_t> (value >> 8);
    at[2] = static_cast<std::uint8_t> (value >> 16);
    at[3] = static_cast<std::uint8_t> (value >> 24);
}

void putInt32 (std::uint8_t* at, std::int32_t value) noexcept
{
    putUint32 (at, static_cast<std::uint32_t> (value));
}

void putFloat (std::uint8_t* at, float value) noexcept
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    putUint32 (at, bits);
}

std::uint32_t getUint32 (const std::uint8_t* at) noexcept
{
    return static_cast<std::uint32_t> (at[0]) | (static_cast<std::uint32_t> (at[1]) << 8) |
           (static_cast<std::uint32_t> (at[2]) << 16) | (static_cast<std::uint32_t> (at[3]) << 24);
}

std::int32_t getInt32 (const std::uint8_t* at) noexcept
{
    return static_cast<std::int32_t> (getUint32 (at));
}

float getFloat (const std::uint8_t* at) noexcept
{
    const std::uint32_t bits = getUint32 (at);
    float value = 0.0f;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

float readGeneValue (const std::uint8_t* at) noexcept
{
    const float value = getFloat (at);
    if (! std::isfinite (value) || value <= 0.0f)
        return 0.0f;
    return value < 1.0f ? value : maxGene;
}

/** Checks the text the way JUCE's decoder will read it: a decimal byte count,
    a ".", then enough 6-bit characters for that count (JUCE would silently
    pad a cut-off text with zero bytes, and would try to allocate whatever a
    damaged count says). */
bool isCompleteBase64Block (const juce::String& text)
{
    // Files and host states are checked for valid UTF-8 before they are
    // parsed, but this reader takes any text, and a juce::String made from
    // raw bytes can hold broken UTF-8. JUCE's character step (the pointer's
    // ++) trusts a lead byte's length and would walk past the end of such a
    // text, so it is checked byte by byte first.
    if (! juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), (int) text.getNumBytesAsUTF8()))
        return false;

    const int dot = text.indexOfChar ('.');
    if (dot < 1 || dot > 6)
        return false;

    std::int64_t declared = 0;
    for (int i = 0; i < dot; ++i)
    {
        const auto c = text[i];
        if (c < '0' || c > '9')
            return false;
        declared = declared * 10 + (c - '0');
    }

    if (declared > maxDeclaredBytes)
        return false;

    // JUCE's decoder consumes every character from '+' to 'z' as six bits.
    std::int64_t dataChars = 0;
    for (auto p = text.getCharPointer() + (dot + 1); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c >= '+' && c <= 'z')
            ++dataChars;
    }

    return dataChars * 6 >= declared * 8;
}
} // namespace

int geneStreamSize (int version) noexcept
{
    switch (version)
    {
        case 1:
            return layout::drawn;
        case 2:
            return layout::glitchPicks;
        case 3:
            return layout::ratchets;
        case 4:
            return layout::snarePicks;
        case 5:
            return layout::lockSamples;
        case 6:
            return layout::lockSamples + 1;
        default:
            return 0;
    }
}

juce::MemoryBlock writeGeneStreamBytes (const Pattern& pattern)
{
    juce::MemoryBlock block (static_cast<size_t> (geneStreamSize (geneStreamVersion)), true);
    auto* bytes = static_cast<std::uint8_t*> (block.getData());

    putInt32 (bytes + layout::version, geneStreamVersion);
    putInt32 (bytes + layout::stepCount, Pattern::numSteps);

    for (int s = 0; s < Pattern::numSteps; ++s)
        for (int g = 0; g < StepGenes::numGenes; ++g)
            putFloat (bytes + layout::genes + 4 * (s * StepGenes::numGenes + g), pattern.steps[s][g]);

    for (int g = 0; g < Pattern::numGlobalGenes; ++g)
        putFloat (bytes + layout::globalGenes + 4 * g, pattern.globalGenes[g]);

    putInt32 (bytes + layout::style, pattern.rolledStyle);

    for (int s = 0; s < Pattern::numSteps; ++s)
    {
        auto* entry = bytes + layout::drawn + layout::drawnEntrySize * s;
        putFloat (entry, pattern.drawnLevel[s]);
        entry[4] = pattern.drawnOpen[s] ? 1 : 0;

        bytes[layout::glitchPicks + s] = pattern.glitchPick[s];
        bytes[layout::ratchets + s] = pattern.ratchets[s];
        bytes[layout::snarePicks + s] = pattern.snarePick[s];
    }

    bytes[layout::lockSamples] = pattern.lockSamples ? 1 : 0;
    return block;
}

juce::String writeGeneStream (const Pattern& pattern)
{
    return writeGeneStreamBytes (pattern).toBase64Encoding();
}

bool readGeneStreamBytes (const void* data, size_t size, Pattern& out)
{
    if (data == nullptr || size < static_cast<size_t> (geneStreamSize (1)))
        return false;

    const auto* bytes = static_cast<const std::uint8_t*> (data);
    const int version = getInt32 (bytes + layout::version);
    const int needed = geneStreamSize (version);

    if (needed == 0 || getInt32 (bytes + layout::stepCount) != Pattern::numSteps || size < static_cast<size_t> (needed))
        return false;

    Pattern pattern; // what an older version does not carry keeps its fresh value

    for (int s = 0; s < Pattern::numSteps; ++s)
        for (int g = 0; g < StepGenes::numGenes; ++g)
            pattern.steps[s][g] = readGeneValue (bytes + layout::genes + 4 * (s * StepGenes::numGenes + g));

    for (int g = 0; g < Pattern::numGlobalGenes; ++g)
        pattern.globalGenes[g] = readGeneValue (bytes + layout::globalGenes + 4 * g);

    pattern.rolledStyle = std::clamp (getInt32 (bytes + layout::style), 0, 12);

    for (int s = 0; s < Pattern::numSteps; ++s)
    {
        if (version >= 2)
        {
            const auto* entry = bytes + layout::drawn + layout::drawnEntrySize * s;
            const float level = getFloat (entry);
            pattern.drawnLevel[s] = std::isfinite (level) ? std::clamp (level, -1.0f, 1.0f) : 0.0f;
            pattern.drawnOpen[s] = entry[4] != 0;
        }

        if (version >= 3)
        {
            // Bit 7 is the "lock all" mark and survives; only the kind is checked.
            const std::uint8_t pick = bytes[layout::glitchPicks + s];
            pattern.glitchPick[s] = (pick & Pattern::glitchKindMask) > Pattern::glitchNone ? 0 : pick;
        }

        if (version >= 4)
        {
            const std::uint8_t count = bytes[layout::ratchets + s];
            pattern.ratchets[s] = count > 8 ? 0 : count;
        }

        if (version >= 5)
        {
            const std::uint8_t pick = bytes[layout::snarePicks + s];
            pattern.snarePick[s] = pick > Pattern::snareNone ? 0 : pick;
        }
    }

    if (version >= 6)
        pattern.lockSamples = bytes[layout::lockSamples] != 0;

    out = pattern;
    return true;
}

bool readGeneStream (const juce::String& text, Pattern& out)
{
    if (!isCompleteBase64Block (text))
        return false;

    juce::MemoryBlock block;
    if (!block.fromBase64Encoding (text))
        return false;

    return readGeneStreamBytes (block.getData(), block.getSize(), out);
}
} // namespace tw::core
