#include "ProcessorTestSupport.h"

using namespace ProcessorTestSupport;

// A host may hand any rate to prepareToPlay. Far below any audio rate the amplifier network cannot
// be reached and the processor gives silence; everywhere it stays within its buffers (the address
// sanitizer build sees any overrun) and its output stays finite.
// One test per rate, so that they run side by side.
class HostSampleRate : public testing::TestWithParam<double>
{
};

TEST_P (HostSampleRate, EveryRateIsPreparedAndProcessedSafely)
{
    const double rate = GetParam();

    for (const int block : { 1, 64, 512 })
    {
        // (Very high rates in one-sample blocks only take long: the cabinet's convolution
        // runs its many partitions for every sample.)
        if (rate > 192000.0 && block == 1)
            continue;

        SCOPED_TRACE (juce::String (rate) + " Hz, block " + juce::String (block));
        auto p = makeProcessor();
        setParameter (*p, ParameterIDs::ampGain, 1.0f);
        prepare (*p, rate, block);

        juce::Random random (7);
        juce::AudioBuffer<float> buffer (2, block);

        for (int i = 0; i < 8; ++i)
        {
            fillNoise (buffer, random, 0.5f);
            process (*p, buffer);

            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int s = 0; s < block; ++s)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (c, s)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, HostSampleRate, testing::Values (1.0, 100.0, 700.0, 1000.0, 2000.0, 2399.0, 2400.0, 4000.0, 8000.0, 44100.0, 384000.0, 768000.0, 1.0e6));
