// The counting allocator and mutex hooks behind ScopedAudioThreadWatch.
//
// glibc lets the program define malloc, free and pthread_mutex_lock itself:
// every library's call goes through the program's definition first. The
// wrappers forward to glibc's own entry points (__libc_malloc and friends,
// and the next pthread_mutex_lock found by the dynamic linker), so behaviour
// is unchanged apart from the counting. The counters are plain atomics and
// the watch flag is a thread_local of constant initialisation, so the hooks
// themselves never allocate or lock.

#include "reliability/AudioThreadWatch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

namespace
{
thread_local int watchDepth = 0;

std::atomic<int64_t> allocationCount{ 0 };
std::atomic<int64_t> freeCount{ 0 };
std::atomic<int64_t> lockCount{ 0 };
} // namespace

#if !SKITTERLY_UNDER_ADDRESS_SANITIZER

extern "C"
{
    void* __libc_malloc (size_t size);
    void __libc_free (void* pointer);
    void* __libc_calloc (size_t count, size_t size);
    void* __libc_realloc (void* pointer, size_t size);
    void* __libc_memalign (size_t alignment, size_t size);
}

namespace
{
inline bool watching() noexcept
{
    return watchDepth > 0;
}

inline void countAllocation() noexcept
{
    if (watching())
        allocationCount.fetch_add (1, std::memory_order_relaxed);
}

inline void countFree (const void* pointer) noexcept
{
    if (pointer != nullptr && watching())
        freeCount.fetch_add (1, std::memory_order_relaxed);
}

using MutexLockFunction = int (*) (pthread_mutex_t*);

std::atomic<MutexLockFunction> resolvedMutexLock{ nullptr };

MutexLockFunction realMutexLock() noexcept
{
    // Resolved at the first lock, long before any watch starts. No guarded
    // static here: a guard could itself lock and recurse into the hook.
    auto function = resolvedMutexLock.load();
    if (function == nullptr)
    {
        function = reinterpret_cast<MutexLockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        resolvedMutexLock.store (function);
    }
    return function;
}

void* alignedAllocation (size_t alignment, size_t size) noexcept
{
    countAllocation();
    return __libc_memalign (alignment, size);
}
} // namespace

// ---- the C allocator -------------------------------------------------------------

extern "C" void* malloc (size_t size)
{
    countAllocation();
    return __libc_malloc (size);
}

extern "C" void free (void* pointer)
{
    countFree (pointer);
    __libc_free (pointer);
}

extern "C" void* calloc (size_t count, size_t size)
{
    countAllocation();
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* pointer, size_t size)
{
    countAllocation();
    return __libc_realloc (pointer, size);
}

extern "C" void* memalign (size_t alignment, size_t size)
{
    return alignedAllocation (alignment, size);
}

extern "C" void* aligned_alloc (size_t alignment, size_t size)
{
    return alignedAllocation (alignment, size);
}

extern "C" int posix_memalign (void** result, size_t alignment, size_t size)
{
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* pointer = alignedAllocation (alignment, size);
    if (pointer == nullptr)
        return ENOMEM;
    *result = pointer;
    return 0;
}

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (watching())
        lockCount.fetch_add (1, std::memory_order_relaxed);
    return realMutexLock() (mutex);
}

// ---- operator new and delete: through the counted C allocator ---------------------

namespace
{
void* newOrThrow (size_t size)
{
    if (void* p = malloc (size > 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* alignedNewOrThrow (size_t size, std::align_val_t alignment)
{
    const auto a = std::max ((size_t)alignment, sizeof (void*));
    if (void* p = alignedAllocation (a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (size_t size)
{
    return newOrThrow (size);
}
void* operator new[] (size_t size)
{
    return newOrThrow (size);
}
void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    return malloc (size > 0 ? size : 1);
}
void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    return malloc (size > 0 ? size : 1);
}
void* operator new (size_t size, std::align_val_t a)
{
    return alignedNewOrThrow (size, a);
}
void* operator new[] (size_t size, std::align_val_t a)
{
    return alignedNewOrThrow (size, a);
}

void operator delete (void* p) noexcept
{
    free (p);
}
void operator delete[] (void* p) noexcept
{
    free (p);
}
void operator delete (void* p, size_t) noexcept
{
    free (p);
}
void operator delete[] (void* p, size_t) noexcept
{
    free (p);
}
void operator delete (void* p, const std::nothrow_t&) noexcept
{
    free (p);
}
void operator delete[] (void* p, const std::nothrow_t&) noexcept
{
    free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    free (p);
}
void operator delete (void* p, size_t, std::align_val_t) noexcept
{
    free (p);
}
void operator delete[] (void* p, size_t, std::align_val_t) noexcept
{
    free (p);
}

#endif // !SKITTERLY_UNDER_ADDRESS_SANITIZER

// ---- the watch ----------------------------------------------------------------------

namespace tw::reliability
{
WatchCounts watchedTotals() noexcept
{
    WatchCounts counts;
    counts.allocations = allocationCount.load();
    counts.frees = freeCount.load();
    counts.mutexLocks = lockCount.load();
    return counts;
}

ScopedAudioThreadWatch::ScopedAudioThreadWatch() noexcept
{
    ++watchDepth;
}
ScopedAudioThreadWatch::~ScopedAudioThreadWatch()
{
    --watchDepth;
}
} // namespace tw::reliability
