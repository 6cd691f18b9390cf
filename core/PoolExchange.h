#pragma once

#include <atomic>
#include <memory>
#include <vector>

namespace tw::core
{
/** Hands whole sample pools from the message thread to the audio thread by
    pointer. An installed pool is never changed; replaced pools stay owned here
    until the timer retires them, which it does only once the audio thread has
    moved on, so nothing is ever freed on the audio thread.

    The audio thread publishes the pool it is about to use *before* it uses it
    and re-reads the current pool until the two agree. The timer retires only
    pools that are neither current nor published, so it can never free a pool
    that the audio thread picked up in between. */
template <typename Pool> class PoolExchange
{
public:
    // ---- message thread ------------------------------------------------------

    /** Takes ownership of a new pool and makes it current. */
    Pool* install (std::unique_ptr<Pool> pool)
    {
        auto* raw = pool.get();
        livePools.push_back (std::move (pool));
        current.store (raw);
        ++generation;
        return raw;
    }

    Pool* getCurrent() const noexcept { return current.load(); }
    int getGeneration() const noexcept { return generation; }
    size_t getNumLivePools() const noexcept { return livePools.size(); }

    /** Frees every pool that neither thread can still reach. */
    void retire()
    {
        Pool* const inUse = audioInUse.load();
        Pool* const now = current.load();

        for (auto it = livePools.begin(); it != livePools.end();)
        {
            if (it->get() != now && it->get() != inUse)
                it = livePools.erase (it);
            else
                ++it;
        }
    }

    /** Frees everything. Only once the audio callback can no longer run. */
    void clear()
    {
        current.store (nullptr);
        audioInUse.store (nullptr);
        audioPool = nullptr;
        livePools.clear();
    }

    /** The next audio block adopts the current pool again (prepare). */
    void forgetAudioPool() noexcept { audioPool = nullptr; }

    // ---- audio thread ----------------------------------------------------------

    /** Returns the pool to play this block and whether it changed since the
        last block. Publishes the candidate first, then checks that it is still
        current, so a retirement tick cannot free it in between. */
    Pool* adopt (bool& changed) noexcept
    {
        Pool* candidate = current.load();
        for (;;)
        {
            audioInUse.store (candidate);
            Pool* const again = current.load();
            if (again == candidate)
                break;
            candidate = again;
        }

        changed = candidate != audioPool;
        audioPool = candidate;
        return candidate;
    }

    Pool* getAudioPool() const noexcept { return audioPool; }

private:
    std::vector<std::unique_ptr<Pool>> livePools;
    std::atomic<Pool*> current{ nullptr };
    std::atomic<Pool*> audioInUse{ nullptr };
    Pool* audioPool = nullptr;
    int generation = 0;
};
} // namespace tw::core
