#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tw::dsp
{
/** Zeroes a set of long buffers a slice per audio block instead of all at once.

    A switched-off reverb or echo must not keep its old tail, but clearing
    several megabytes of lines in the block where it is switched off costs more
    than a short block lasts at high sample rates. The owner starts the clear
    when it stops, advances it by a budget proportional to each idle block's
    length, and finishes it at once if it is switched on again before the end,
    so it never plays anything stale. The owner passes its buffers on every call
    (always the same ones, in the same order); nothing here points into it. */
struct GradualClear
{
    /** Floats zeroed per frame of an idle block: about 1 KB, a small fraction
        of a frame's time even at 192 kHz, and enough to clear the reverb within
        one 512-frame block at 44.1 kHz. */
    static constexpr std::size_t floatsPerFrame = 256;

    bool pending = false;
    int buffer = 0;
    std::size_t offset = 0;

    void start() noexcept
    {
        pending = true;
        buffer = 0;
        offset = 0;
    }

    void cancel() noexcept { pending = false; }

    /** Zeroes up to `budget` more floats of the `count` buffers, going on where
        the last call stopped. Returns true once everything is clear. */
    bool advance (std::vector<float>* const* buffers, int count, std::size_t budget) noexcept
    {
        while (pending && budget > 0)
        {
            if (buffer >= count)
            {
                pending = false;
                break;
            }
            auto& b = *buffers[buffer];
            const std::size_t n = std::min (budget, b.size() - std::min (offset, b.size()));
            std::fill_n (b.data() + offset, n, 0.0f);
            offset += n;
            budget -= n;
            if (offset >= b.size())
            {
                ++buffer;
                offset = 0;
            }
        }
        if (pending && buffer >= count)
            pending = false;
        return !pending;
    }

    /** Everything still waiting, now. */
    void finish (std::vector<float>* const* buffers, int count) noexcept
    {
        advance (buffers, count, static_cast<std::size_t> (-1));
    }
};
} // namespace tw::dsp
