/*
 * Feeds the engine samples that are not finite or are huge, and checks that the damage ends with
 * the block that held them. The parameterized test plays the same signal through a fresh engine
 * with and without the bad samples and compares the two from the next block on. The last test
 * skips the input and plants a NaN straight into the cabinet model's state through the probe.
 */
#include "AmpEngineProbe.h"
#include "AmpEngineTestSupport.h"

#include <gtest/gtest.h>

#include "BadSamples.h"

#include <limits>

using namespace ampengine_test;

namespace
{
// Covers from up to but not including to; the range must not be empty, or the division is by zero.
double rms (const std::vector<float>& x, int from, int to)
{
    double sum = 0.0;

    for (int i = from; i < to; ++i)
        sum += (double) x[(size_t) i] * (double) x[(size_t) i];

    return std::sqrt (sum / (double) (to - from));
}
} // namespace

struct BadInputConfiguration
{
    double rate;
    bool cabinet;
    float knob;
};

const BadInputConfiguration badInputConfigurations[] = {
    { 48000.0, true, 1.0f },
    { 48000.0, false, 1.3f },
    { 44100.0, true, 0.5f },
    { 44100.0, false, 1.0f },
    { 176400.0, true, 1.3f },
};

// One test per configuration, so that they run side by side (each plays every bad sample).
class AmpEngineBadInputConfigurations : public testing::TestWithParam<BadInputConfiguration>
{
};

TEST_P (AmpEngineBadInputConfigurations, NonFiniteOrHugeSamplesPoisonNoStateAndTheNextBlockPlaysNormally)
{
    const auto& c = GetParam();
    const int block = 256;

    const int length = (int) (1.0 * c.rate);
    // At 48000 Hz: 24000 / 256 is 93 whole blocks, so the block starts at 23808 and the bad
    // samples at 23908. That leaves 156 samples before the block ends, and a longer bad run would
    // spill into the next one.
    const int badStart = (int) (0.5 * c.rate) / block * block + 100; // inside a block
    const auto input = pluckedSignal (c.rate, length, 0.5f);

    // Builds a new engine for each run, so no state passes from one bad sample to the next; a null
    // pointer gives the clean reference.
    auto run = [&] (const bad_samples::BadSamples* bad)
    {
        auto engine = makeEngine();
        engine->cabOn = c.cabinet;
        engine->prepare (c.rate, block);
        engine->ampGain = c.knob;
        auto x = input;

        if (bad != nullptr)
            std::fill (x.begin() + badStart, x.begin() + badStart + bad->count, bad->value);

        processInBlocks (*engine, x.data(), length, block);
        return x;
    };

    const auto reference = run (nullptr);

    for (const auto& bad : bad_samples::cases)
    {
        SCOPED_TRACE (testing::Message() << bad.name << " at " << c.rate << (c.cabinet ? " with" : " without") << " the cabinet, knob " << c.knob);
        const auto y = run (&bad);

        for (int i = 0; i < length; ++i)
            ASSERT_TRUE (std::isfinite (y[(size_t) i])) << "sample " << i;

        // From the block after the one that held the bad samples, the amp plays as before.
        const int from = (badStart / block + 1) * block;
        // At 48000 Hz from is 94 * 256 = 24064 and to is 24064 + 14400 = 38464, which splits the
        // rest into recovery and steady playing.
        const int to = from + (int) (0.3 * c.rate);
        EXPECT_LT (peakOf (y.data() + from, length - from), 1.1f * peakOf (reference.data() + from, length - from));
        // The first 0.3 s may differ from the reference by 1 dB while the filters and the model
        // settle again; after that 0.2 dB is the limit.
        EXPECT_NEAR (20.0 * std::log10 (rms (y, from, to) / rms (reference, from, to)), 0.0, 1.0);
        EXPECT_NEAR (20.0 * std::log10 (rms (y, to, length) / rms (reference, to, length)), 0.0, 0.2);
    }
}

INSTANTIATE_TEST_SUITE_P (Configurations, AmpEngineBadInputConfigurations, testing::ValuesIn (badInputConfigurations));

TEST (AmpEngineBadInput, AStateGoneBadIsClearedAndOnlyOneBlockIsLost)
{
    // However a state went bad, the block it spoils is dropped and the next one plays.
    const double rate = 48000.0;
    const int block = 256;
    auto engine = makeEngine();
    engine->prepare (rate, block);
    engine->ampGain = 1.0f;

    auto x = pluckedSignal (rate, 24000, 0.5f);
    processInBlocks (*engine, x.data(), 12000, block);
    // Planted between two calls, so the block that starts at sample 12000 is the first to meet the
    // NaN.
    AmpEngineProbe::cabModel (*engine).state = std::numeric_limits<float>::quiet_NaN();
    processInBlocks (*engine, x.data() + 12000, 12000, block);

    for (int i = 0; i < 24000; ++i)
        ASSERT_TRUE (std::isfinite (x[(size_t) i])) << "sample " << i;

    EXPECT_TRUE (std::isfinite (AmpEngineProbe::cabModel (*engine).state));
    // The spoiled block is left out of the peak. Without this check an engine that stayed silent
    // for good would still pass as finite.
    EXPECT_GT (peakOf (x.data() + 12000 + block, 12000 - block), 0.05f);
}
