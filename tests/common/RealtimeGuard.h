#pragma once

/** Counts the heap operations of one thread while armed, to show that code meant for the audio
    thread allocates and frees nothing: malloc, calloc, realloc, free, posix_memalign,
    aligned_alloc, memalign, and through them every form of new and delete (the library's
    operators, JUCE's HeapBlock and AudioBuffer included).

    The C allocation functions of the test program are replaced by counting ones that hand on to
    the C library's own; under AddressSanitizer, whose allocator owns them, its allocation hooks
    count instead. Other threads (a convolution's loader, the test framework) are never counted.
*/
class RealtimeGuard
{
public:
    /** Arms the guard on the calling thread, counting from zero. */
    RealtimeGuard();
    ~RealtimeGuard();

    long allocations() const noexcept;
    long deallocations() const noexcept;

    RealtimeGuard (const RealtimeGuard&) = delete;
    RealtimeGuard& operator= (const RealtimeGuard&) = delete;
};
