#pragma once

// Counts what a thread does that an audio callback must never do: take memory
// from the heap, give it back, or wait on a mutex. The program replaces the
// global allocator (malloc and friends, operator new and delete) and the
// pthread mutex lock with thin counting wrappers; they count only while the
// calling thread is inside a ScopedAudioThreadWatch, so the test's own
// set-up, the message loop and other threads never show up.

#include <cstdint>

// AddressSanitizer brings its own allocator, which a program cannot replace
// beside it: under it the counting wrappers are left out and the watch says
// so (allocationWatchCounts) instead of counting.
#if defined(__SANITIZE_ADDRESS__)
#define SKITTERLY_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKITTERLY_UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef SKITTERLY_UNDER_ADDRESS_SANITIZER
#define SKITTERLY_UNDER_ADDRESS_SANITIZER 0
#endif

namespace tw::reliability
{
/** False where this program cannot count (under AddressSanitizer). */
inline constexpr bool allocationWatchCounts = SKITTERLY_UNDER_ADDRESS_SANITIZER == 0;

struct WatchCounts
{
    int64_t allocations = 0; // malloc, calloc, realloc, aligned forms, operator new
    int64_t frees = 0;       // free of a non-null pointer, operator delete
    int64_t mutexLocks = 0;  // pthread_mutex_lock (juce::CriticalSection, std::mutex)

    bool clean() const noexcept { return allocations == 0 && frees == 0 && mutexLocks == 0; }
};

/** Everything counted so far by every watched thread. */
WatchCounts watchedTotals() noexcept;

/** Watches the constructing thread until destruction. Nests. */
class ScopedAudioThreadWatch
{
public:
    ScopedAudioThreadWatch() noexcept;
    ~ScopedAudioThreadWatch();
    ScopedAudioThreadWatch (const ScopedAudioThreadWatch&) = delete;
    ScopedAudioThreadWatch& operator= (const ScopedAudioThreadWatch&) = delete;
};
} // namespace tw::reliability
