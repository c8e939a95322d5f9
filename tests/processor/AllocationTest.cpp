/*
 * Counts heap allocations and deallocations during processBlock for five setups of inputs, mono or
 * stereo, rate and block size. One processor per setup is prepared once and then driven through
 * parameter and shape changes without a second prepare, so whatever those changes need must
 * already be there. The totals add up over all phases and are compared with zero at the end.
 */
#include "ProcessorTestSupport.h"

#include "RealtimeGuard.h"

using namespace ProcessorTestSupport;

TEST (Allocation, ProcessBlockAllocatesNothing)
{
    struct Case
    {
        int ins;
        bool mono;
        double rate;
        int block;
    };

    const Case cases[] = { { 2, true, 48000.0, 128 }, { 2, false, 48000.0, 128 }, { 1, true, 44100.0, 64 }, { 2, false, 44100.0, 64 }, { 2, true, 96000.0, 256 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.ins) + " inputs, " + (c.mono ? "mono" : "stereo") + ", " + juce::String (c.rate));
        auto p = makeProcessor (c.ins, 2);
        p->monoOn = c.mono;
        p->tunerActive = true;
        prepare (*p, c.rate, c.block);

        juce::AudioBuffer<float> host (2, c.block);
        juce::Random random (1);
        juce::MidiBuffer midi;

        long allocations = 0, deallocations = 0;

        auto runBlocks = [&] (int count, int samples)
        {
            for (int b = 0; b < count; ++b)
            {
                juce::AudioBuffer<float> view (host.getArrayOfWritePointers(), 2, samples);
                fillNoise (view, random, 0.2f);
                // Built after the noise fill, so that the fill stays outside its scope.
                RealtimeGuard guard;
                p->processBlock (view, midi);
                allocations += guard.allocations();
                deallocations += guard.deallocations();
            }
        };

        runBlocks (50, c.block);
        runBlocks (5, c.block / 2 + 1); // shorter blocks than prepared

        // Gate on, cabinet off, volumes moving, bypass fade both ways and fully bypassed blocks.
        setParameter (*p, ParameterIDs::gateEnable, 1.0f);
        setParameter (*p, ParameterIDs::cabOn, 0.0f);
        setParameter (*p, ParameterIDs::inputVolume, 6.0f);
        runBlocks (10, c.block);
        setParameter (*p, ParameterIDs::bypass, 0.0f);
        // Bypass is on at 0. The count covers a quarter of a second and five blocks more: at 48000
        // Hz and 128 samples, 12000 / 128 + 5 = 98 blocks.
        runBlocks ((int) (0.25 * c.rate) / c.block + 5, c.block);
        setParameter (*p, ParameterIDs::bypass, 1.0f);
        setParameter (*p, ParameterIDs::cabOn, 1.0f);
        runBlocks (20, c.block);
        p->monoOn = ! c.mono; // the work signal changes shape
        runBlocks (10, c.block);
        p->monoOn = c.mono;
        runBlocks (10, c.block);

        EXPECT_EQ (allocations, 0);
        EXPECT_EQ (deallocations, 0);
    }
}
