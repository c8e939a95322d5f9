/*
 * Tests the stages of the signal chain one by one and then together, reading internal state
 * through the probes. The table tests pin the drive law, the soft clipper and the way
 * ModelRateAdapter fits resampled chunks to a fixed block length. The longer runs keep one engine
 * alive over many blocks, because silence fading, cabinet switching and the carried sample depend
 * on what earlier blocks left behind. Processing works in place, so buffers are refilled before
 * they are used again.
 */
#include "AmpEngineProbe.h"
#include "AmpEngineTestSupport.h"
#include "AmpModelProbe.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ampengine_test;

namespace
{
// The law has two slopes that meet at knob 1 and 0 dB: below it 60 dB per unit (0.5 gives -30),
// above it 40 dB per unit (1.15 gives 6, 1.3 gives 12).
struct DriveCase
{
    float knob;
    float decibels;
};

class AmpEngineDrive : public testing::TestWithParam<DriveCase>
{
};

struct ClipCase
{
    float in;
    float out;
};

class AmpEngineSoftClip : public testing::TestWithParam<ClipCase>
{
};

// Plays zeros straight into one path: whatever comes out is state still ringing there. This
// advances the stage's state, so call it after the other checks. highBlock is a length at the
// oversampled rate.
bool hasNoTail (AmpEngine& engine, bool probeCabinet, int highBlock)
{
    std::vector<float> zeros ((size_t) highBlock, 0.0f);
    float* channels[] = { zeros.data() };
    juce::dsp::AudioBlock<float> block (channels, 1, (size_t) highBlock);

    if (probeCabinet)
    {
        juce::dsp::ProcessContextReplacing<float> context (block);
        AmpEngineProbe::convolution (engine).process (context);
        return peakOf (zeros.data(), highBlock) == 0.0f;
    }

    for (auto& band : AmpEngineProbe::eqBands (engine))
    {
        band.processBlock (block);

        // Returning at the first sound means the buffer is still all zeros when the next band gets
        // it, so each band is judged on its own state.
        if (peakOf (zeros.data(), highBlock) != 0.0f)
            return false;
    }

    return true;
}
} // namespace

TEST_P (AmpEngineDrive, KnobMapsToDriveGain)
{
    const auto c = GetParam();
    EXPECT_NEAR (AmpEngineProbe::driveDecibels (c.knob), c.decibels, 1.0e-4f);

    auto engine = makeEngine();
    engine->prepare (48000.0, 64);
    engine->ampGain = c.knob;
    processConstant (*engine, 0.1f, 64, 64);

    // The gain reports its target, so one block is enough even if a ramp is running. The tolerance
    // scales with the gain, which runs from 0.001 at -60 dB to about 4 at 12 dB.
    EXPECT_NEAR (AmpEngineProbe::inputGain (*engine).getGainLinear(), std::pow (10.0f, c.decibels / 20.0f), 1.0e-5f * std::pow (10.0f, c.decibels / 20.0f));
}

INSTANTIATE_TEST_SUITE_P (Law,
                          AmpEngineDrive,
                          testing::Values (DriveCase { 0.0f, -60.0f },
                                           DriveCase { 0.5f, -30.0f },
                                           DriveCase { 1.0f, 0.0f },
                                           DriveCase { 1.15f, 6.0f },
                                           DriveCase { 1.3f, 12.0f }));

TEST_P (AmpEngineSoftClip, ShapesSamples)
{
    const auto c = GetParam();
    float x = c.in, scratch = 0.0f;
    AmpEngineProbe::softClip (&x, &scratch, 1);
    EXPECT_NEAR (x, c.out, 2.0e-7f * std::max (1.0f, std::abs (c.out)));
}

// 15/14, about 1.071, already gives 1, and so do 2 and 100: the curve is flat from there on. Near
// zero it passes the input through.
INSTANTIATE_TEST_SUITE_P (Values,
                          AmpEngineSoftClip,
                          testing::Values (ClipCase { 2.0f, 1.0f },
                                           ClipCase { -2.0f, -1.0f },
                                           ClipCase { 15.0f / 14.0f, 1.0f },
                                           ClipCase { 100.0f, 1.0f },
                                           ClipCase { 0.001f, 0.001f },
                                           ClipCase { 0.0f, 0.0f }));

TEST (AmpEngineChain, SoftClipIsMonotonicAndBounded)
{
    std::vector<float> x (4001), scratch (4001);

    // 4001 points in steps of 0.001 cover -2 to 2, both flat ends and the curve between them.
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = -2.0f + 0.001f * (float) i;

    AmpEngineProbe::softClip (x.data(), scratch.data(), (int) x.size());

    for (size_t i = 1; i < x.size(); ++i)
    {
        ASSERT_GE (x[i], x[i - 1]) << i;
        // The small margin allows for float rounding at the flat ends.
        ASSERT_LE (std::abs (x[i]), 1.0f + 1.0e-6f);
    }
}

TEST (AmpEngineChain, SilenceFadesOutThenClearsThenReturnsAtFullLevel)
{
    const double rate = 48000.0;
    const int block = 256;
    auto engine = makeEngine();
    engine->prepare (rate, block);
    engine->ampGain = 1.0f;

    auto loud = pluckedSignal (rate, 24000);
    processInBlocks (*engine, loud.data(), (int) loud.size(), block);
    ASSERT_EQ (AmpEngineProbe::silenceFade (*engine).getCurrentValue(), 1.0f);

    // Zeros: the detector's release holds the level up for a while, then the fade runs.
    std::vector<float> x ((size_t) block);
    // Counts the zero blocks played before the fade's target drops to 0. The limit of 1000 turns a
    // fade that never starts into a failure instead of an endless loop.
    int blocksUntilSilent = 0;

    for (;; ++blocksUntilSilent)
    {
        ASSERT_LT (blocksUntilSilent, 1000);
        std::fill (x.begin(), x.end(), 0.0f);
        processInBlocks (*engine, x.data(), block, block);

        if (AmpEngineProbe::silenceFade (*engine).getTargetValue() == 0.0f)
            break;
    }

    // The first zero block must not start the fade, since the detector still holds the level up.
    EXPECT_GT (blocksUntilSilent, 0);
    EXPECT_TRUE (AmpEngineProbe::silenceFade (*engine).isSmoothing());

    // While the fade ramps, the chain still runs and its output is faded.
    const int fadeSamples = (int) std::floor (0.05 * rate);
    // Starts at one block, because the block that set the target has already run that much of the
    // ramp. With 2400 fade samples and blocks of 256, the ramp ends in the tenth block, at 2560,
    // which lies between 2400 and 2656.
    int faded = block;

    while (AmpEngineProbe::silenceFade (*engine).isSmoothing())
    {
        std::fill (x.begin(), x.end(), 0.0f);
        processInBlocks (*engine, x.data(), block, block);
        faded += block;
        ASSERT_LE (faded, fadeSamples + block);
    }

    EXPECT_GE (faded, fadeSamples);
    EXPECT_EQ (AmpEngineProbe::silenceFade (*engine).getCurrentValue(), 0.0f);

    // Faded out: quiet blocks are cleared and the chain keeps its state.
    const auto hiddenBefore = AmpModelProbe::hidden (AmpEngineProbe::ampModel (*engine));
    float lastInputBefore = AmpModelProbe::inputVector (AmpEngineProbe::ampModel (*engine))[0];

    for (int i = 0; i < 4; ++i)
    {
        // Quiet but not zero: an output of exactly 0 then shows that the block was cleared and not
        // just passed along.
        std::fill (x.begin(), x.end(), 1.0e-8f);
        processInBlocks (*engine, x.data(), block, block);
        EXPECT_EQ (peakOf (x.data(), block), 0.0f);
    }

    // A bytewise comparison catches even the smallest step of the model, so it proves that the
    // model did not run.
    EXPECT_EQ (std::memcmp (&hiddenBefore, &AmpModelProbe::hidden (AmpEngineProbe::ampModel (*engine)), sizeof (hiddenBefore)), 0);
    EXPECT_EQ (lastInputBefore, AmpModelProbe::inputVector (AmpEngineProbe::ampModel (*engine))[0]);

    // An empty block counts as silent.
    processConstant (*engine, 0.5f, 0, block);
    EXPECT_EQ (AmpEngineProbe::silenceFade (*engine).getCurrentValue(), 0.0f);

    // The first loud block plays at full level at once.
    std::vector<float> tone ((size_t) block);

    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * (float) std::sin (0.05 * (double) i);

    processInBlocks (*engine, tone.data(), block, block);
    EXPECT_EQ (AmpEngineProbe::silenceFade (*engine).getCurrentValue(), 1.0f);
    // Already settled after one block: the fade jumped to 1 instead of ramping, so the attack of a
    // note is not softened.
    EXPECT_FALSE (AmpEngineProbe::silenceFade (*engine).isSmoothing());
    EXPECT_GT (peakOf (tone.data(), block), 0.01f);
}

// Runs both starting positions, each with and without a switch. The runs without one are controls:
// they must still ring, which shows that the probe can hear a tail at all.
TEST (AmpEngineChain, SwitchingTheCabinetClearsThePathBeingLeft)
{
    struct Case
    {
        bool startWithCabinet;
        bool switchOver;
    };

    const double rate = 48000.0;
    // At 48000 Hz the chain oversamples by 2, so 256 host samples are 512 in the stages probed
    // here.
    const int block = 256, highBlock = 512;

    for (const auto c : { Case { true, true }, Case { true, false }, Case { false, true }, Case { false, false } })
    {
        SCOPED_TRACE (testing::Message() << "cabinet first " << c.startWithCabinet << ", switched " << c.switchOver);

        auto engine = makeEngine();
        engine->cabOn = c.startWithCabinet;
        ASSERT_TRUE (prepareWithImpulseResponse (*engine, rate, block));
        engine->ampGain = 1.0f;

        auto loud = pluckedSignal (rate, 12000);
        processInBlocks (*engine, loud.data(), (int) loud.size(), block);

        if (c.switchOver)
            engine->cabOn = ! c.startWithCabinet;

        auto next = pluckedSignal (rate, block);
        // The engine meets the changed switch in this block, so this is where the path being left
        // gets cleared.
        processInBlocks (*engine, next.data(), block, block);

        if (c.switchOver && c.startWithCabinet)
        {
            EXPECT_EQ (AmpEngineProbe::cabModel (*engine).state, 0.0f);
        }

        // The path left behind has nothing ringing; the control without a switch does.
        EXPECT_EQ (hasNoTail (*engine, c.startWithCabinet, highBlock), c.switchOver);
    }
}

TEST (AmpEngineChain, FittingTableRows)
{
    // One call of fit() for 4 output samples: the state and chunk length going in, then the
    // output, carried sample and counters expected after it.
    struct Row
    {
        bool pending;
        int k;
        std::vector<float> expected;
        bool pendingAfter;
        float leftoverAfter;
        int cleared;
        int repeated;
    };

    // Resampled samples are 10, 11, 12, ...; a carried sample is 9; the previous block ended on 7.
    const std::vector<Row> rows {
        { false, 4, { 10, 11, 12, 13 }, false, 9, 0, 0 },
        { false, 5, { 10, 11, 12, 13 }, true, 14, 0, 0 },
        { false, 3, { 7, 10, 11, 12 }, false, 9, 0, 1 },
        { true, 3, { 9, 10, 11, 12 }, false, 9, 0, 0 },
        { true, 4, { 9, 10, 11, 12 }, true, 13, 0, 0 },
        { true, 5, { 9, 10, 11, 12 }, true, 14, 0, 0 },
        { false, 2, { 0, 0, 0, 0 }, false, 9, 1, 0 },
        { false, 6, { 0, 0, 0, 0 }, false, 9, 1, 0 },
        { true, 2, { 0, 0, 0, 0 }, true, 9, 1, 0 },
        { true, 6, { 0, 0, 0, 0 }, true, 9, 1, 0 },
    };

    const std::vector<float> resampled { 10, 11, 12, 13, 14, 15 };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << "pending " << row.pending << ", k " << row.k);
        ModelRateAdapter adapter;
        adapter.leftover = { 9.0f };
        adapter.leftoverPending = row.pending;
        adapter.previousOutput = 7.0f;

        // Filled with -1, which no row expects, so a sample that fit() failed to write shows up.
        std::vector<float> out (4, -1.0f);
        adapter.fit (resampled.data(), row.k, out.data(), 4);

        EXPECT_EQ (out, row.expected);
        EXPECT_EQ (adapter.leftoverPending, row.pendingAfter);
        EXPECT_EQ (adapter.leftover[0], row.leftoverAfter);
        EXPECT_EQ (adapter.clearedBlocks, row.cleared);
        EXPECT_EQ (adapter.repeatedBlocks, row.repeated);
        // The next repeat continues from the last sample sent out, which is 0 after a cleared
        // block.
        EXPECT_EQ (adapter.previousOutput, row.expected.back());
    }
}

TEST (AmpEngineChain, FittingKeepsTheStreamInOrderWithSingleRepeatsAndDrops)
{
    // A ramp cut into chunks of N - 1, N or N + 1 comes out in order: each step is a repeat (0),
    // the next sample (1) or one dropped (2), and nothing is cleared.
    ModelRateAdapter adapter;
    juce::Random random (7);

    float next = 1.0f, last = 0.0f;
    const int n = 16;
    std::vector<float> chunk (n + 1), out (n);

    for (int b = 0; b < 5000; ++b)
    {
        // Gives 15, 16 or 17, the lengths that fit() can absorb; chunk has room for the longest.
        const int k = n - 1 + random.nextInt (3);

        // The ramp reaches about 80000, well within the whole numbers a float holds exactly, so
        // the steps below can be compared with ==.
        for (int i = 0; i < k; ++i)
            chunk[(size_t) i] = next++;

        adapter.fit (chunk.data(), k, out.data(), n);

        for (float v : out)
        {
            const float delta = v - last;
            ASSERT_TRUE (delta == 0.0f || delta == 1.0f || delta == 2.0f) << "block " << b;
            last = v;
        }
    }

    EXPECT_EQ (adapter.clearedBlocks, 0);
    // The output may trail the input by two at most: when the last chunk drops one sample and
    // carries another, as in 12 sent, 13 dropped and 14 carried.
    EXPECT_LE (std::abs ((next - 1.0f) - last), 2.0f);
}

TEST (AmpEngineChain, LongRunsWithRandomBlocksNeverClearAResampledBlock)
{
    for (const double rate : { 44100.0, 176400.0 })
    {
        SCOPED_TRACE (rate);
        const int maxBlock = 512;
        auto engine = makeEngine();
        engine->prepare (rate, maxBlock);
        // If this rate needed no resampling, the count of cleared blocks below would prove
        // nothing.
        ASSERT_TRUE (AmpEngineProbe::needsResampling (*engine));

        // Taken as a baseline, because the blocks played during prepare may add to the same
        // counter.
        const int clearedInWarmUp = AmpEngineProbe::modelRateAdapter (*engine).clearedBlocks;
        const int length = (int) (4.0 * rate);
        auto signal = pluckedSignal (rate, length, 0.6f);

        // A gap of silence in the middle lets the silence detector skip blocks too.
        std::fill (signal.begin() + length / 2, signal.begin() + length / 2 + (int) (1.2 * rate), 0.0f);

        juce::Random random (42);
        int start = 0, blockIndex = 0;

        while (start < length)
        {
            const int n = std::min (1 + random.nextInt (maxBlock), length - start);
            // The knob moves through 0, 0.43, 0.87 and 1.3, changing after 50 blocks, and the
            // cabinet flips after 300, so switches meet many block lengths.
            engine->ampGain = 1.3f * (float) ((blockIndex / 50) % 4) / 3.0f;
            engine->cabOn = (blockIndex / 300) % 2 == 0;
            processInBlocks (*engine, signal.data() + start, n, n);
            start += n;
            ++blockIndex;
        }

        EXPECT_EQ (AmpEngineProbe::modelRateAdapter (*engine).clearedBlocks, clearedInWarmUp);
        // Recorded in the test report but not judged: repeats are allowed, cleared blocks are not.
        RecordProperty ("repeatedBlocks" + std::to_string ((int) rate), AmpEngineProbe::modelRateAdapter (*engine).repeatedBlocks);
        RecordProperty ("clearedInWarmUp" + std::to_string ((int) rate), clearedInWarmUp);

        for (int i = 0; i < length; ++i)
        {
            ASSERT_TRUE (std::isfinite (signal[(size_t) i])) << "sample " << i;
            ASSERT_NE (std::fpclassify (signal[(size_t) i]), FP_SUBNORMAL) << "sample " << i;
        }

        EXPECT_GT (peakOf (signal.data(), length), 0.01f);
    }
}

TEST (AmpEngineChain, LongSilenceLeavesNoDenormalsBehind)
{
    // In silence the detector's envelope decays by its release coefficient on every sample;
    // without flushing it would sink into the subnormal range and stay stuck there.
    auto engine = makeEngine();
    engine->prepare (48000.0, 256);

    auto loud = pluckedSignal (48000.0, 24000, 0.5f);
    processInBlocks (*engine, loud.data(), (int) loud.size(), 256);

    auto isSubnormal = [] (float v)
    { return std::fpclassify (v) == FP_SUBNORMAL; };
    std::vector<float> x (256);

    // 2000 blocks of 256 are about 10.7 s, more than 200 release times of 50 ms. An envelope left
    // to decay that long would pass far below the smallest normal float.
    for (int b = 0; b < 2000; ++b)
    {
        std::fill (x.begin(), x.end(), 0.0f);
        processInBlocks (*engine, x.data(), 256, 256);
        // Checked after each block, since a subnormal level could otherwise come and go between
        // two checks.
        ASSERT_FALSE (isSubnormal (AmpEngineProbe::levelDetector (*engine).getLevel())) << "block " << b;

        for (float v : x)
            ASSERT_FALSE (isSubnormal (v)) << "block " << b;
    }

    // Confirms that the run really reached silence, so the state checks below look at a chain that
    // went through it.
    EXPECT_LT (AmpEngineProbe::levelDetector (*engine).getLevel(), AmpEngineProbe::silenceThreshold);

    for (int k = 0; k < AmpModel::numCells; ++k)
    {
        ASSERT_FALSE (isSubnormal (AmpModelProbe::hidden (AmpEngineProbe::ampModel (*engine))[k]));
        ASSERT_FALSE (isSubnormal (AmpModelProbe::cell (AmpEngineProbe::ampModel (*engine))[k]));
    }

    EXPECT_FALSE (isSubnormal (AmpEngineProbe::cabModel (*engine).state));
}
