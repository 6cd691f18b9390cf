// The voices run on the audio thread: triggering, rendering, choking and
// changing samples must never allocate. Counted by replacing the global
// allocation function for this test binary; only allocations made while a
// check is armed on the current thread count.

#include "samples/MipLevels.h"
#include "samples/VoiceBank.h"

#include "samples/VoiceStart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

namespace
{
thread_local bool countingAllocations = false;
thread_local int allocationCount = 0;
} // namespace

// The plain and nothrow forms are replaced together: a delete of ours must
// never meet memory from a new that is not ours (the standard library's
// temporary buffers take nothrow memory and give it back with a sized delete).
void* operator new (std::size_t size)
{
    if (countingAllocations)
        ++allocationCount;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    if (countingAllocations)
        ++allocationCount;
    return std::malloc (size == 0 ? 1 : size);
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }

TEST (VoiceBankAudioThread, TriggerRenderAndChokeNeverAllocate)
{
    std::vector<float> audio (48000);
    for (size_t i = 0; i < audio.size(); ++i)
        audio[i] = (float) ((i * 7919) % 200) / 100.0f - 1.0f;

    tw::core::MipLevelSet mips;
    tw::core::buildMipLevels (mips, audio.data(), (int) audio.size());

    SampleView view;
    view.data = audio.data();
    view.length = (int32_t) audio.size();
    view.rate = 44100.0;
    for (int l = 0; l < 6; ++l)
    {
        view.mip[l] = mips[(size_t) l].data();
        view.mipLength[l] = (int32_t) mips[(size_t) l].size();
    }

    auto bank = std::make_unique<VoiceBank>();
    bank->prepare (48000.0);
    std::vector<float> left (512), right (512);

    // The counter itself works.
    countingAllocations = true;
    allocationCount = 0;
    ::operator delete (::operator new (16));
    ASSERT_EQ (allocationCount, 1);
    allocationCount = 0;

    bank->setSamples (&view, 1);
    for (int round = 0; round < 200; ++round)
    {
        VoiceStart s;
        s.event.hit = true;
        s.event.glitch = round % 5;
        s.event.glitchVariation = (float) (round % 7) / 7.0f;
        s.pitchRatio = 0.5f + (float) (round % 9);
        s.attack = (float) (round % 3) - 1.0f;
        s.gateLength = (round % 4 == 0) ? 2000.0 : 0.0;
        s.decayCurve = (float) (round % 5) / 4.0f;
        s.ratchetCount = 1 + round % 3;
        s.ratchetSpacing = 700.0;
        s.isPedal = round % 11 == 0;
        s.envelope.level[1] = (round % 2 == 0) ? 0.3f : 1.0f;
        bank->trigger (s);
        bank->render (left.data(), right.data(), 512);
        bank->render (left.data(), nullptr, 100);
        if (round % 13 == 0)
            bank->choke (true, 0.3f);
        if (round % 17 == 0)
            bank->releaseAll();
    }
    bank->reset();

    countingAllocations = false;
    EXPECT_EQ (allocationCount, 0);
}
