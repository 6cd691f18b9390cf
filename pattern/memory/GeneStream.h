#pragma once

// The gene stream: a Pattern as a versioned little-endian byte record,
// carried as text in JUCE's base-64 form of a memory block ("1565." and the
// data). It is how the host state, the slots and the pattern files store a
// pattern. Older versions are the same record cut short; the reader fills
// what they lack from a fresh Pattern.

#include "pattern/Pattern.h"

#include <juce_core/juce_core.h>

namespace tw::core
{
inline constexpr int geneStreamVersion = 6;

/** Byte offsets of the fields of the record. */
namespace geneStreamLayout
{
inline constexpr int version = 0;
inline constexpr int stepCount = 4;
inline constexpr int genes = 8;          // 32 steps x 10 floats
inline constexpr int globalGenes = 1288; // 4 floats
inline constexpr int style = 1304;       // int32
inline constexpr int drawn = 1308;       // 32 x {float level, byte open}
inline constexpr int glitchPicks = 1468; // 32 bytes
inline constexpr int ratchets = 1500;    // 32 bytes
inline constexpr int snarePicks = 1532;  // 32 bytes
inline constexpr int lockSamples = 1564; // 1 byte
inline constexpr int drawnEntrySize = 5;
} // namespace geneStreamLayout

/** The byte size of a record of `version` (1..6): 1308, 1468, 1500, 1532,
    1564, 1565; 0 for any other version. */
int geneStreamSize (int version) noexcept;

/** The record's bytes, version 6 (1565 bytes). */
juce::MemoryBlock writeGeneStreamBytes (const Pattern& pattern);

/** The gene stream text of a pattern, version 6. */
juce::String writeGeneStream (const Pattern& pattern);

/** Reads a record of versions 1..6 with 32 steps; extra bytes are ignored.
    Genes are clamped to 0..0.99999, the style to 0..12, drawn levels to
    -1..1, and picks and counts out of range read as 0; a gene or drawn level
    that is not a finite number reads as 0. False, and `out` untouched, for a
    short record, another version or another step count. */
bool readGeneStreamBytes (const void* data, size_t size, Pattern& out);

/** Decodes the text and reads it as above. Also false for text that is not
    a memory block's base-64 form, that declares more bytes than a pattern
    could ever need, or whose data is shorter than it declares. */
bool readGeneStream (const juce::String& text, Pattern& out);
} // namespace tw::core
