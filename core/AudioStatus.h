#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace tw::core
{
/** What the audio thread publishes for the views at the end of every block.
    Each field is one atomic written whole; readers take them one by one and
    may see fields of two different blocks. */
struct AudioStatus
{
    std::atomic<int> currentStep{ -1 };
    std::atomic<bool> inFill{ false };
    std::atomic<int> pendingSlot{ -1 };
    std::atomic<int> sequenceEntry{ -1 };
    std::atomic<int> sequenceBarInEntry{ -1 };
    std::atomic<bool> fillPending{ false };
    std::atomic<bool> fillPlaying{ false };
    std::atomic<float> pumpGain{ 1.0f };
    std::atomic<float> pumpPosition{ 0.0f };
    std::atomic<uint32_t> pumpMask{ 0x11111111u };
    std::array<std::atomic<uint8_t>, 32> stepGlitches{};
    std::atomic<bool> transportPlaying{ false };
    std::atomic<bool> gateOpenStatus{ false };
    std::atomic<double> hostBpm{ 120.0 };
    std::atomic<int> currentSlot{ -1 };

    /** Bit i: pool sample i started since the samples page last took the mask. */
    std::array<std::atomic<uint64_t>, 2> playedSamples{};

    /** Deepest limiter reduction (dB, 0 or below) since the main view took it. */
    std::atomic<float> limiterReduction{ 0.0f };

    /** Audio thread: ORs a played-sample mask in. */
    void addPlayedSamples (const uint64_t mask[2]) noexcept
    {
        for (size_t w = 0; w < 2; ++w)
            if (mask[w] != 0)
                playedSamples[w].fetch_or (mask[w]);
    }

    /** Audio thread: keeps the deeper of the stored and the block's reduction. */
    void noteLimiterReduction (float db) noexcept
    {
        float stored = limiterReduction.load();
        while (db < stored && !limiterReduction.compare_exchange_weak (stored, db))
        {
        }
    }

    /** Message thread: takes the accumulated reduction and starts again at 0. */
    float takeLimiterReduction() noexcept { return limiterReduction.exchange (0.0f); }

    /** Message thread: takes the played-sample mask and clears it. */
    void takePlayedSamples (uint64_t out[2]) noexcept
    {
        out[0] = playedSamples[0].exchange (0);
        out[1] = playedSamples[1].exchange (0);
    }
};

/** The atomic cells through which MIDI notes and the user interface hand work
    to the timer (message thread) and to the audio thread. */
struct ControlRequests
{
    std::atomic<int> rollCount{ 0 };
    std::atomic<int> mutateCount{ 0 };
    std::atomic<int> styleRequest{ -1 };
    std::atomic<int> recallRequest{ -1 };
    std::atomic<int> saveRequest{ -100 };
    std::atomic<int> saveResult{ -1 };
    std::atomic<int> saveResultCount{ 0 };
    std::atomic<int> fillCount{ 0 };
    std::atomic<uint32_t> fillTime{ 0 };
    std::atomic<uint32_t> fillSeed{ 0 };
    std::atomic<int> fillSeedCount{ 0 };
    std::atomic<int> previewIndex{ -1 };
    std::atomic<int> previewCount{ 0 };
    std::atomic<bool> sequenceHold{ false };
    std::atomic<uint32_t> lastUserEditTime{ 0 };

    // The timer's own view of the counters.
    int rollServed = 0;
    int mutateServed = 0;

    // Audio thread only.
    bool saveNoteHeld = false;
    bool saveSlotChosen = false;
    int previewSeenCount = 0;

    static constexpr int nextStyle = 1000;
    static constexpr int noSave = -100;
    static constexpr int firstFreeSlot = -2;
};

/** One note that opens, closes or keeps the gate, at its frame of the block. */
struct GateEvent
{
    int32_t position = 0;
    bool gateOpen = false;
    bool noteOn = false;
    int32_t slot = -1;
};

/** The gate's state across blocks (audio thread only). */
struct GateState
{
    static constexpr int maxEvents = 64;

    std::array<GateEvent, maxEvents> events{};
    int eventCount = 0;
    std::array<bool, 128> heldNotes{};
    int heldNoteCount = 0;
    bool gateOpen = false;
    double internalBeat = 0.0;
};
} // namespace tw::core
