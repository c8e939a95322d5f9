#include "AmpEngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

// A counting global allocator: counts only on the thread that armed it, so the convolution's
// loader thread and the test framework do not disturb the count.
namespace
{
thread_local bool countingArmed = false;
thread_local long allocationCount = 0;
thread_local long deallocationCount = 0;

void* allocate (std::size_t size, std::size_t alignment)
{
    if (countingArmed)
        ++allocationCount;

    if (size == 0)
        size = 1;

    void* p = nullptr;

    if (alignment <= alignof (std::max_align_t))
        p = std::malloc (size);
    else if (posix_memalign (&p, alignment, size) != 0)
        p = nullptr;

    if (p == nullptr)
        throw std::bad_alloc();

    return p;
}

void release (void* p) noexcept
{
    if (p != nullptr && countingArmed)
        ++deallocationCount;

    std::free (p);
}

struct CountedScope
{
    CountedScope()
    {
        allocationCount = deallocationCount = 0;
        countingArmed = true;
    }

    ~CountedScope() { countingArmed = false; }
};
} // namespace

void* operator new (std::size_t size) { return allocate (size, 0); }
void* operator new[] (std::size_t size) { return allocate (size, 0); }
void* operator new (std::size_t size, std::align_val_t a) { return allocate (size, (std::size_t) a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocate (size, (std::size_t) a); }
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }

using namespace ampengine_test;

TEST (AmpEngineAlloc, CountingAllocatorSeesAllocations)
{
    long seen = 0;
    {
        CountedScope scope;
        auto* v = new std::vector<float> (100);
        delete v;
        seen = allocationCount;
    }
    EXPECT_GE (seen, 2);
}

TEST (AmpEngineAlloc, ProcessAllocatesNothing)
{
    for (const double rate : { 44100.0, 48000.0, 176400.0 })
    {
        SCOPED_TRACE (rate);
        const int maxBlock = 256;
        auto engine = makeEngine();
        ASSERT_TRUE (prepareWithImpulseResponse (*engine, rate, maxBlock));

        const int length = (int) (1.5 * rate);
        auto signal = pluckedSignal (rate, length, 0.5f);
        std::fill (signal.begin() + length / 3, signal.begin() + 2 * length / 3, 0.0f);
        juce::Random random (3);

        long allocations = 0, deallocations = 0;
        {
            CountedScope scope;
            int start = 0, blockIndex = 0;

            while (start < length)
            {
                const int n = std::min (1 + random.nextInt (maxBlock), length - start);
                float* channels[] = { signal.data() + start };
                juce::dsp::AudioBlock<float> block (channels, 1, (size_t) n);
                engine->ampGain = (blockIndex % 7) * 0.2f;
                engine->cabOn = (blockIndex / 64) % 2 == 0;
                engine->process (block);
                start += n;
                ++blockIndex;
            }

            allocations = allocationCount;
            deallocations = deallocationCount;
        }

        EXPECT_EQ (allocations, 0);
        EXPECT_EQ (deallocations, 0);
    }
}
