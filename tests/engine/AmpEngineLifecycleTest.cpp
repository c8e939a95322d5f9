/*
 * Covers what prepare() and reset() leave behind and how the engine starts from there. Table tests
 * check the length of the warm-up and the oversampling, delay and resampling chosen for each host
 * rate, first from decideRates() and then in the prepared engine. The others follow the fade-in,
 * the state after a reset, processing without a new prepare, two engines used in turn, and the
 * timing of the silence detector. Internal state is read through the probes.
 */
#include "AmpEngineProbe.h"
#include "AmpEngineTestSupport.h"
#include "AmpModelProbe.h"

#include <gtest/gtest.h>

using namespace ampengine_test;

namespace
{
// The expected count is a quarter second rounded up to whole blocks: 12000 / 512 = 23.4 gives 24,
// 11025 / 512 = 21.5 gives 22, and a block longer than the quarter second gives 1.
struct WarmUpCase
{
    double sampleRate;
    int blockSize;
    int expectedBlocks;
};

class AmpEngineWarmUp : public testing::TestWithParam<WarmUpCase>
{
};

// The columns hang together: oversampledRate is sampleRate * factor, ratio is delay * 96000 /
// oversampledRate, and cabinetStep is 96000 / oversampledRate. For 176400 that is 2 * 96000 /
// 176400 = 1.0884 and a step of 0.5442; resampling is needed where the ratio is not 1.
struct RateCase
{
    double sampleRate;
    int factor;
    double oversampledRate;
    int delay;
    double ratio;
    bool resampling;
    float cabinetStep;
};

class AmpEngineRates : public testing::TestWithParam<RateCase>
{
};
} // namespace

TEST_P (AmpEngineWarmUp, RunsAQuarterSecondInWholeBlocks)
{
    const auto c = GetParam();
    auto engine = makeEngine();
    engine->prepare (c.sampleRate, c.blockSize);

    EXPECT_EQ (AmpEngineProbe::warmUpBlocks (*engine), c.expectedBlocks);

    // The warm-up leaves the chain ready for a fade-in from silence.
    EXPECT_EQ (AmpEngineProbe::levelDetector (*engine).getLevel(), 0.0f);
    EXPECT_EQ (AmpEngineProbe::silenceFade (*engine).getCurrentValue(), 1.0f);
    EXPECT_FALSE (AmpEngineProbe::silenceFade (*engine).isSmoothing());
    // A settled gain of zero is the starting point for the fade-in of the first real block; the
    // warm-up must not use up any of that ramp.
    EXPECT_EQ (AmpEngineProbe::outputGain (*engine).getGainLinear(), 0.0f);
    EXPECT_FALSE (AmpEngineProbe::outputGain (*engine).isSmoothing());
}

INSTANTIATE_TEST_SUITE_P (BlockCounts,
                          AmpEngineWarmUp,
                          testing::Values (WarmUpCase { 48000.0, 512, 24 },
                                           WarmUpCase { 44100.0, 512, 22 },
                                           WarmUpCase { 44100.0, 16384, 1 }));

TEST_P (AmpEngineRates, DecidesOversamplingDelayAndResampling)
{
    const auto c = GetParam();

    // Asked without an engine first, so a failure here points to the decision and not to the way
    // prepare() applies it.
    const auto decision = AmpEngine::decideRates (c.sampleRate, 96000.0);
    EXPECT_EQ (decision.oversamplingFactor, c.factor);
    EXPECT_DOUBLE_EQ (decision.oversampledRate, c.oversampledRate);
    EXPECT_EQ (decision.delay, c.delay);
    // The table gives the ratios to seven decimals, hence the tolerance.
    EXPECT_NEAR (decision.ratio, c.ratio, 1.0e-7);
    EXPECT_EQ (decision.needsResampling, c.resampling);

    // And the prepared engine is set up accordingly.
    auto engine = makeEngine();
    engine->prepare (c.sampleRate, 64);

    ASSERT_NE (AmpEngineProbe::oversampling (*engine), nullptr);
    EXPECT_EQ ((int) AmpEngineProbe::oversampling (*engine)->getOversamplingFactor(), c.factor);
    EXPECT_EQ (AmpEngineProbe::needsResampling (*engine), c.resampling);
    // The histories hold as many steps as the delay: one up to 96000 Hz, two at 176400 and 192000.
    EXPECT_EQ ((int) AmpModelProbe::cellHistory (AmpEngineProbe::ampModel (*engine)).size(), c.delay);
    EXPECT_EQ ((int) AmpModelProbe::hiddenHistory (AmpEngineProbe::ampModel (*engine)).size(), c.delay);
    EXPECT_EQ (AmpModelProbe::historyWriteIndex (AmpEngineProbe::ampModel (*engine)), c.delay - 1);
    EXPECT_NEAR (AmpEngineProbe::cabModel (*engine).step, c.cabinetStep, 1.0e-6f);
    EXPECT_EQ (AmpEngineProbe::cabModel (*engine).mix, 0.53f);

    ASSERT_EQ (AmpEngineProbe::modelRateAdapter (*engine).upResamplers.size(), 1);
    ASSERT_EQ (AmpEngineProbe::modelRateAdapter (*engine).downResamplers.size(), 1);
    EXPECT_NEAR (AmpEngineProbe::modelRateAdapter (*engine).upResamplers[0]->getRatio(), c.ratio, 1.0e-7);
    // The way down must undo the way up exactly, or the stream would drift in length against the
    // host's blocks.
    EXPECT_NEAR (AmpEngineProbe::modelRateAdapter (*engine).downResamplers[0]->getRatio(), 1.0 / c.ratio, 1.0e-7);
    // A lower bound, as the buffer may be larger: 20 * 2 * 64 = 2560 samples when oversampling by
    // 2.
    EXPECT_GE (AmpEngineProbe::modelRateAdapter (*engine).upBuffer.getNumSamples(), 20 * c.factor * 64);
    // The clipper's scratch space matches one full block at the oversampled rate, 128 samples for
    // factor 2.
    EXPECT_EQ ((int) AmpEngineProbe::softClipScratch (*engine).size(), c.factor * 64);
}

INSTANTIATE_TEST_SUITE_P (HostRates,
                          AmpEngineRates,
                          testing::Values (RateCase { 44100.0, 2, 88200.0, 1, 1.0884354, true, 1.0884354f },
                                           RateCase { 48000.0, 2, 96000.0, 1, 1.0, false, 1.0f },
                                           RateCase { 88200.0, 1, 88200.0, 1, 1.0884354, true, 1.0884354f },
                                           RateCase { 96000.0, 1, 96000.0, 1, 1.0, false, 1.0f },
                                           RateCase { 176400.0, 1, 176400.0, 2, 1.0884354, true, 0.5442177f },
                                           RateCase { 192000.0, 1, 192000.0, 2, 1.0, false, 0.5f }));

TEST (AmpEngineLifecycle, FirstBlockFadesInToTheTrimGainOverFifteenHundredthsOfASecond)
{
    for (const auto& [rate, block] : { std::pair { 48000.0, 512 }, std::pair { 44100.0, 128 } })
    {
        SCOPED_TRACE (rate);
        auto engine = makeEngine();
        engine->prepare (rate, block);

        // 7200 samples at 48000 Hz and 6615 at 44100 Hz.
        const int rampSamples = (int) std::floor (0.15 * rate);
        auto signal = pluckedSignal (rate, rampSamples + block);

        // Stops one sample short of the ramp's end, so the single sample processed next must
        // finish it; this pins the length exactly.
        processInBlocks (*engine, signal.data(), rampSamples - 1, block);
        EXPECT_TRUE (AmpEngineProbe::outputGain (*engine).isSmoothing());

        // It starts at silence: the first sample gets one ramp step of the trim gain.
        EXPECT_LT (std::abs (signal[0]), 1.5f / (float) rampSamples);

        processInBlocks (*engine, signal.data() + rampSamples - 1, 1, block);
        EXPECT_FALSE (AmpEngineProbe::outputGain (*engine).isSmoothing());
        EXPECT_NEAR (AmpEngineProbe::outputGain (*engine).getGainLinear(), 1.4125375f, 1.0e-6f);

        // Early output is held down against the same signal a little later.
        const float early = peakOf (signal.data(), rampSamples / 10);
        const float late = peakOf (signal.data() + rampSamples - rampSamples / 10, rampSamples / 10);
        EXPECT_LT (early, late);
    }
}

TEST (AmpEngineLifecycle, ActiveCabinetStateFollowsTheSwitchAtTheEndOfPrepare)
{
    for (const bool cab : { true, false })
    {
        auto engine = makeEngine();
        // Set before prepare(), which has to take the switch over without waiting for a block to
        // be processed.
        engine->cabOn = cab;
        engine->prepare (48000.0, 256);
        EXPECT_EQ (AmpEngineProbe::activeCabOn (*engine), cab);
    }
}

TEST (AmpEngineLifecycle, ProcessAfterResetSkipsTheOversampledStagesAndStaysSafe)
{
    auto engine = makeEngine();
    engine->prepare (44100.0, 256);
    // From here until the next prepare() the oversampling object is gone, so process() has to cope
    // without it.
    engine->reset();

    EXPECT_FALSE (AmpEngineProbe::isPrepared (*engine));
    // With the fade already at 0, quiet input is cleared straight away and there is no 50 ms ramp
    // to wait for.
    EXPECT_EQ (AmpEngineProbe::silenceFade (*engine).getCurrentValue(), 0.0f);

    // Below the silence threshold: silent at once.
    std::vector<float> quiet (256, 1.0e-8f);
    processInBlocks (*engine, quiet.data(), 256, 256);
    EXPECT_EQ (peakOf (quiet.data(), 256), 0.0f);

    // A loud block sets the fade to full at once; nothing past the drive needs the stage.
    auto loud = pluckedSignal (44100.0, 256);
    processInBlocks (*engine, loud.data(), 256, 256);
    EXPECT_EQ (AmpEngineProbe::silenceFade (*engine).getCurrentValue(), 1.0f);
    EXPECT_FALSE (AmpEngineProbe::silenceFade (*engine).isSmoothing());

    for (float v : loud)
        ASSERT_TRUE (std::isfinite (v));

    // The next prepare brings the whole chain back.
    engine->prepare (44100.0, 256);
    EXPECT_TRUE (AmpEngineProbe::isPrepared (*engine));
    auto again = pluckedSignal (44100.0, 4096);
    processInBlocks (*engine, again.data(), 4096, 256);
    // 4096 samples lie inside the 6615-sample fade-in, so the level is still low; any sound at all
    // shows that the chain is running again.
    EXPECT_GT (peakOf (again.data(), 4096), 0.0f);
}

TEST (AmpEngineLifecycle, ResetClearsStateAndZeroesTheSilenceFade)
{
    auto engine = makeEngine();
    engine->prepare (48000.0, 128);
    auto signal = pluckedSignal (48000.0, 9600);
    processInBlocks (*engine, signal.data(), 9600, 128);

    // No block is processed between this and reset(), so the check of activeCabOn below shows that
    // reset() itself takes over the switch.
    engine->cabOn = false;
    engine->reset();

    EXPECT_EQ (AmpEngineProbe::oversampling (*engine), nullptr);
    EXPECT_EQ (AmpEngineProbe::cabModel (*engine).state, 0.0f);
    EXPECT_EQ (AmpEngineProbe::levelDetector (*engine).getLevel(), 0.0f);
    EXPECT_EQ (AmpEngineProbe::silenceFade (*engine).getCurrentValue(), 0.0f);
    // Target and current value must both be 0; a target left at 1 would start a ramp on its own.
    EXPECT_EQ (AmpEngineProbe::silenceFade (*engine).getTargetValue(), 0.0f);
    EXPECT_FALSE (AmpEngineProbe::inputGain (*engine).isSmoothing());
    EXPECT_FALSE (AmpEngineProbe::outputGain (*engine).isSmoothing());
    EXPECT_FALSE (AmpEngineProbe::modelRateAdapter (*engine).leftoverPending);
    EXPECT_FALSE (AmpEngineProbe::activeCabOn (*engine));

    for (int k = 0; k < AmpModel::numCells; ++k)
    {
        ASSERT_EQ (AmpModelProbe::hidden (AmpEngineProbe::ampModel (*engine))[k], 0.0f);
        ASSERT_EQ (AmpModelProbe::cell (AmpEngineProbe::ampModel (*engine))[k], 0.0f);
    }
}

// Plays a in turn with b, whose rate, block size, knob and cabinet differ, and compares it with a
// reference that runs alone. Shared state between engines would show up as a difference in a's
// output.
TEST (AmpEngineLifecycle, TwoEnginesPreparedOneAfterTheOtherAreIndependent)
{
    auto a = makeEngine();
    auto b = makeEngine();
    auto reference = makeEngine();

    ASSERT_TRUE (prepareWithImpulseResponse (*a, 48000.0, 256));
    b->cabOn = false;
    // Prepared between a and the reference, so anything that prepare() kept in common would be
    // changed by b's settings.
    ASSERT_TRUE (prepareWithImpulseResponse (*b, 44100.0, 128));
    ASSERT_TRUE (prepareWithImpulseResponse (*reference, 48000.0, 256));

    a->ampGain = reference->ampGain = 0.9f;
    b->ampGain = 1.3f;

    const int length = 48000;
    auto x = pluckedSignal (48000.0, length);
    auto y = pluckedSignal (44100.0, length, 0.8f);
    // Copied before processing, because x is overwritten in place.
    auto alone = x;

    for (int start = 0; start < length; start += 256)
    {
        const int n = std::min (256, length - start);
        processInBlocks (*a, x.data() + start, n, 256);
        // b was prepared for 128 samples, so its 256 go through as two blocks. The last pass has
        // just 128 left, as 48000 is 187 * 256 + 128.
        processInBlocks (*b, y.data() + start, n, 128);
        b->cabOn = ((start / 256) % 40) < 20;
    }

    // Cut into the same blocks of 256 as a; other block lengths could change the output and make
    // the exact comparison meaningless.
    processInBlocks (*reference, alone.data(), length, 256);

    // Compared for equality without a tolerance, since the same input and settings must give
    // identical samples.
    for (int i = 0; i < length; ++i)
        ASSERT_EQ (x[(size_t) i], alone[(size_t) i]) << "sample " << i;

    // Two silent outputs would match as well, so a must also be heard.
    EXPECT_GT (peakOf (x.data(), length), 0.01f);
}

// The silence detector follows the input as it arrives: a 1 ms attack and a 50 ms release.
TEST (AmpEngineLifecycle, SilenceDetectorRisesWithinAMillisecondAndFallsOverFiftyMilliseconds)
{
    auto engine = makeEngine();
    engine->prepare (48000.0, 480);

    processConstant (*engine, 0.5f, 48, 48); // 1 ms
    const float risen = AmpEngineProbe::levelDetector (*engine).getLevel();
    // After one attack time the level has covered 1 - 1/e of the way to 0.5, about 0.316.
    EXPECT_NEAR (risen, 0.5f * (1.0f - std::exp (-1.0f)), 0.01f);

    processConstant (*engine, 0.0f, 2400, 480); // 50 ms
    // After one release time 1/e of that level is left, about 0.116. Starting from the measured
    // value keeps an attack error out of this check.
    EXPECT_NEAR (AmpEngineProbe::levelDetector (*engine).getLevel(), risen * std::exp (-1.0f), 0.01f);
}
