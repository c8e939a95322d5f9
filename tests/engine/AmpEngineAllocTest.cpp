/*
 * Proves that playing audio through the engine neither allocates nor frees heap memory. The first
 * test earns trust in the counter: it runs a table of ways to allocate under a RealtimeGuard and
 * then shows that another thread's allocations stay out of the count. The second test leans on
 * that result, because a count of zero means something only when the guard is known to see
 * allocations. In both, the counts are copied out while the guard is still alive and judged after
 * it has gone.
 */
#include "AmpEngineTestSupport.h"

#include <gtest/gtest.h>

#include "RealtimeGuard.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <thread>

using namespace ampengine_test;

TEST (AmpEngineAlloc, TheGuardSeesEveryWayOfAllocating)
{
    struct Case
    {
        const char* name;
        std::function<void()> allocateAndFree;
    };

    // Volatile pointers keep the compiler from pairing and removing the calls.
    void* volatile p = nullptr;
    // Starts at 16 samples so that the later growth to 2 x 8192 cannot fit the memory it already
    // has and must allocate.
    juce::AudioBuffer<float> buffer (1, 16);

    const Case cases[] = {
        { "new and delete", [&]
          { delete new std::vector<float> (100); } },
        { "new[] and delete[]",
          [&]
          {
        p = new float[100];
        delete[] static_cast<float*> (p);
         } },
        { "aligned new and delete",
          [&]
          {
        p = ::operator new (256, std::align_val_t (64));
        ::operator delete (p, std::align_val_t (64));
         } },
               { "malloc and free", [&]
                 { p = std::malloc (100); std::free (p); } },
               { "calloc and free", [&]
                 { p = std::calloc (10, 10); std::free (p); } },
               { "realloc and free", [&]
                 { p = std::realloc (nullptr, 100); p = std::realloc (p, 100000); std::free (p); } },
               { "posix_memalign and free", [&]
                 {
        // posix_memalign needs the address of a plain pointer, so the result lands here first and
        // then passes through the volatile one.
        void* q = nullptr;
        EXPECT_EQ (posix_memalign (&q, 64, 100), 0);
        p = q;
        std::free (p);
                } },
        { "aligned_alloc and free", [&]
          { p = std::aligned_alloc (64, 128); std::free (p); } },
        { "an AudioBuffer growing", [&]
          { buffer.setSize (2, 8192, false, false, true); } },
        { "a HeapBlock", [&]
          {
        juce::HeapBlock<float> block (1000, true);
        p = block.get();
         } },
        };

    for (const auto& c : cases)
    {
        long allocations = 0, deallocations = 0;
        {
            // The guard covers just the call under test; the assertions below build strings, which
            // could allocate and disturb the counts.
            RealtimeGuard guard;
            c.allocateAndFree();
            allocations = guard.allocations();
            deallocations = guard.deallocations();
        }

        EXPECT_GE (allocations, 1) << c.name;
        // The grown buffer outlives its lambda, so its new memory is still held when the guard
        // ends; no deallocation is demanded of that case.
        EXPECT_GE (deallocations, c.name == std::string ("an AudioBuffer growing") ? 0 : 1) << c.name;
    }

    // Another thread's allocations are not counted, so a loader thread cannot spoil a count.
    std::atomic<bool> go { false }, done { false };
    // Started before the guard opens, since creating a thread may allocate on this one. It spins
    // on go, so its 100 allocations fall inside the guarded scope.
    std::thread other (
        [&]
        {
        while (! go)
            std::this_thread::yield();

        for (int i = 0; i < 100; ++i)
            delete new std::vector<float> (100);

        done = true;
    });

    {
        RealtimeGuard guard;
        go = true;

        while (! done)
            std::this_thread::yield();

        EXPECT_EQ (guard.allocations(), 0);
    }

    other.join();
}

TEST (AmpEngineAlloc, ProcessAllocatesNothing)
{
    for (const double rate : { 44100.0, 48000.0, 176400.0 })
    {
        SCOPED_TRACE (rate);
        const int maxBlock = 256;
        auto engine = makeEngine();
        // Preparing may allocate, so it happens before the guard exists.
        ASSERT_TRUE (prepareWithImpulseResponse (*engine, rate, maxBlock));

        const int length = (int) (1.5 * rate);
        auto signal = pluckedSignal (rate, length, 0.5f);
        // Silence in the middle third takes the run through the silence handling and back out of
        // it.
        std::fill (signal.begin() + length / 3, signal.begin() + 2 * length / 3, 0.0f);
        juce::Random random (3);

        long allocations = 0, deallocations = 0;
        {
            RealtimeGuard guard;
            int start = 0, blockIndex = 0;

            while (start < length)
            {
                // nextInt (256) gives 0 to 255, so blocks hold 1 to 256 samples, and the last is
                // cut to what is left.
                const int n = std::min (1 + random.nextInt (maxBlock), length - start);
                float* channels[] = { signal.data() + start };
                juce::dsp::AudioBlock<float> block (channels, 1, (size_t) n);
                // The knob steps through 0, 0.2 and so on up to 1.2, and the cabinet flips after
                // 64 blocks, so parameter changes are measured too.
                engine->ampGain = (float) (blockIndex % 7) * 0.2f;
                engine->cabOn = (blockIndex / 64) % 2 == 0;
                engine->process (block);
                start += n;
                ++blockIndex;
            }

            allocations = guard.allocations();
            deallocations = guard.deallocations();
        }

        EXPECT_EQ (allocations, 0);
        EXPECT_EQ (deallocations, 0);
    }
}
