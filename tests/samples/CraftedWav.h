#pragma once

// WAV files built byte by byte, for the layouts JUCE's writer never makes: an
// odd-sized audio chunk followed by another chunk with or without its pad
// byte. Used by the reading tests and as seeds of the fuzz target.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace tw::test
{
/** The unsigned 8-bit frames of a short decaying burst around 128. */
inline std::vector<uint8_t> burst8 (int frames)
{
    std::vector<uint8_t> v ((size_t) frames);
    for (int i = 0; i < frames; ++i)
        v[(size_t) i] = (uint8_t) (128 + (i < 400 ? (i % 2 == 0 ? 100 - i / 4 : -(100 - i / 4)) : 0));
    return v;
}

/** An 8-bit mono 22.05 kHz WAV: "fmt ", an odd-sized "data" chunk of
    `dataBytes` (burst8) and, with or without the pad byte after it, one more
    chunk `nextId` that claims `claim` bytes and holds `body`. */
inline juce::MemoryBlock oddDataWav (int dataBytes, bool padByte, const char* nextId, uint32_t claim,
                                     const std::vector<uint8_t>& body)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt (0);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (1);
    out.writeInt (22050);
    out.writeInt (22050);
    out.writeShort (1);
    out.writeShort (8);
    out.write ("data", 4);
    out.writeInt (dataBytes);
    for (const auto b : burst8 (dataBytes))
        out.writeByte ((char) b);
    if (padByte)
        out.writeByte (0);
    out.write (nextId, 4);
    out.writeInt ((int) claim);
    for (const auto b : body)
        out.writeByte ((char) b);

    auto block = out.getMemoryBlock();
    const auto riffSize = juce::ByteOrder::swapIfBigEndian ((uint32_t) (block.getSize() - 8));
    block.copyFrom (&riffSize, 4, 4);
    return block;
}

/** A sampler chunk's 36 bytes as a real kit writes them: no maker, no
    product, the period of 22.05 kHz in ns, unity note 60, no loops. Read one
    byte on, its header says "mpl$" (36 is "$") with a size of 0. */
inline std::vector<uint8_t> realSamplerChunk()
{
    juce::MemoryOutputStream out;
    for (const int v : { 0, 0, 1000000000 / 22050, 60, 0, 0, 0, 0, 0 })
        out.writeInt (v);
    const auto* bytes = static_cast<const uint8_t*> (out.getData());
    return { bytes, bytes + out.getDataSize() };
}
} // namespace tw::test
