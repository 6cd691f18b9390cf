#pragma once

// One played MIDI note event of a block. The player writes them into a fixed
// array owned by the processor, which turns them into note-on and note-off
// messages after the block is rendered.

#include <cstdint>

struct MidiOutEvent
{
    int32_t sampleOffset = 0; // frame within the block
    int32_t note = 0;
    int32_t velocity = 0; // 0 = note-off
};

namespace tw::core
{
/** The notes the played hits are sent as. */
inline constexpr int32_t closedHatNote = 42;
inline constexpr int32_t openHatNote = 46;
inline constexpr int32_t pedalHatNote = 44;
inline constexpr int32_t snareNote = 38;

/** The most events one block may carry; further ones are dropped. */
inline constexpr int maxMidiEventsPerBlock = 256;
} // namespace tw::core
