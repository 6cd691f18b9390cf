#pragma once

// The one operation through which the player loads a memory slot while it
// plays (a sequence entry, a queued recall). The processor implements it on
// its audio-thread copy of the slots; the player never sees the slot store.

struct Pattern;
struct GeneratorSettings;

namespace tw::core
{
class SlotSource
{
public:
    virtual ~SlotSource() = default;

    /** Copies slot `slot`'s pattern into `pattern` and rebuilds `settings`
        from the slot's values; false (and nothing changed) for a slot outside
        0..15 or one that holds no pattern. Runs on the audio thread: it must
        neither allocate nor wait. */
    virtual bool loadSlot (int slot, Pattern& pattern, GeneratorSettings& settings) = 0;
};
} // namespace tw::core
