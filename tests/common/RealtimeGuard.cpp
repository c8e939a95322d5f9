/*
 * Two builds feed the same counters: sanitizer hooks or replaced C allocation functions call
 * countAllocation and countDeallocation, which add to the calling thread's totals only while its
 * flag is up. A guard's constructor zeroes the totals and raises the flag, and its destructor
 * lowers it. The guard object holds no data, so guards on one thread share one set of totals and
 * do not nest; read them on the thread that made the guard.
 */
#include "RealtimeGuard.h"

#include <cerrno>
#include <cstddef>

namespace
{
// Plain thread-local values: reading them allocates nothing, even inside malloc.
thread_local bool armed = false;
thread_local long allocationCount = 0;
thread_local long deallocationCount = 0;

inline void countAllocation() noexcept
{
    if (armed)
        ++allocationCount;
}

inline void countDeallocation (const volatile void* p) noexcept
{
    // Freeing a null pointer is a no-op in C, so it does not count as a heap operation.
    if (armed && p != nullptr)
        ++deallocationCount;
}
} // namespace

#if defined(__SANITIZE_ADDRESS__)

// The sanitizer runtime's public hook interface (its header is not installed with the compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, size_t), void (*) (const volatile void*));

namespace
{
void onAllocation (const volatile void*, size_t) { countAllocation(); }
void onDeallocation (const volatile void* p) { countDeallocation (p); }

// The hooks are installed as this constant is initialised, so no test has to do it.
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onAllocation, onDeallocation);
} // namespace

#else

// The C library's own entry points, which the replacements below hand on to.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void __libc_free (void*);
    void* __libc_memalign (size_t, size_t);

    void* malloc (size_t size)
    {
        countAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        countAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, size_t size)
    {
        // One realloc counts as one allocation and no deallocation, even when the block moves.
        countAllocation();
        return __libc_realloc (p, size);
    }

    void free (void* p)
    {
        countDeallocation (p);
        __libc_free (p);
    }

    void* memalign (size_t alignment, size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** out, size_t alignment, size_t size)
    {
        countAllocation();

        // The alignment must be a power of two and at least pointer size. With 8-byte pointers 16
        // passes, 4 fails the first test and 24 the second, as 24 & 23 is 16. The call has been
        // counted by then, refused or not.
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        void* p = __libc_memalign (alignment, size);

        if (p == nullptr)
            return ENOMEM;

        *out = p;
        return 0;
    }
}

#endif

RealtimeGuard::RealtimeGuard()
{
    allocationCount = 0;
    deallocationCount = 0;
    armed = true;
}

RealtimeGuard::~RealtimeGuard() { armed = false; }

long RealtimeGuard::allocations() const noexcept { return allocationCount; }

long RealtimeGuard::deallocations() const noexcept { return deallocationCount; }
