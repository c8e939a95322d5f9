/*
 * Plays seeded noise or constant samples through whole processors and compares the host buffer
 * with a result obtained another way: a ReferenceChain, a twin processor, or the input itself
 * shifted by the latency. Processors come from one helper that switches the gate off, fixes the
 * amp gain and prepares at 48 kHz, so the expectations start from a known state. Levels are read
 * from the processor's own meter members, other state through the probe classes. Ramps, delay and
 * engine state carry over from block to block, so blocks have to be played in signal order.
 */
#include "ProcessorTestSupport.h"
#include "../engine/AmpEngineProbe.h"

using namespace ProcessorTestSupport;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 480;
constexpr float gain = 0.6f;

// The parameters are set before prepare, so the first block already runs with them. The gain is
// the constant that expectedChannel hands to the reference chain by default; if the two differed,
// the exact comparisons would fail.
std::unique_ptr<KorvelAudioProcessor> preparedProcessor (int ins, int outs)
{
    auto p = makeProcessor (ins, outs);
    setParameter (*p, ParameterIDs::gateEnable, 0.0f);
    setParameter (*p, ParameterIDs::ampGain, gain);
    prepare (*p, rate, block);
    return p;
}

// The same seed gives the same samples again. The tests use a different seed for each buffer, so
// old material cannot pass for new.
juce::AudioBuffer<float> noise (int channels, int samples, int seed, float amplitude = 0.3f)
{
    juce::AudioBuffer<float> b (channels, samples);
    juce::Random random (seed);
    fillNoise (b, random, amplitude);
    return b;
}

// The reference chain's answer for one work channel, in the same blocks.
std::vector<float> expectedChannel (std::vector<float> work, float ampGain = gain)
{
    // A new chain for each call starts from fresh state, as the processor does after prepare.
    // Reusing one would carry the first channel's history into the second.
    ReferenceChain chain;
    chain.prepare (rate, block);

    // The last block may be short: jmin cuts it to what is left. The 1920-sample inputs used here
    // split into four full blocks of 480.
    for (size_t start = 0; start < work.size(); start += block)
        chain.process (work.data() + start, (int) juce::jmin ((size_t) block, work.size() - start), ampGain);

    return work;
}

std::vector<float> channelOf (const juce::AudioBuffer<float>& b, int c)
{
    return { b.getReadPointer (c), b.getReadPointer (c) + b.getNumSamples() };
}

// With the default tolerance of 0 the samples must be equal, not just close. A failed ASSERT
// leaves only this helper, so the calling test goes on to its next check.
void expectChannelEquals (const juce::AudioBuffer<float>& actual, int c, const std::vector<float>& expected, float tolerance = 0.0f)
{
    ASSERT_EQ ((size_t) actual.getNumSamples(), expected.size());

    for (int i = 0; i < actual.getNumSamples(); ++i)
        ASSERT_NEAR (actual.getSample (c, i), expected[(size_t) i], tolerance) << "channel " << c << ", sample " << i;
}
} // namespace

TEST (ProcessingRoad, OneInputFeedsBothOutputsThroughTheLeftEngineWithoutTheMonoSum)
{
    auto p = preparedProcessor (1, 2);
    p->monoOn = false; // ignored with one input
    const auto input = noise (1, 4 * block, 1);

    const auto output = runInBlocks (*p, input, block);
    const auto expected = expectedChannel (channelOf (input, 0));

    expectChannelEquals (output, 0, expected);
    expectChannelEquals (output, 1, expected);
    EXPECT_EQ (AmpEngineProbe::levelDetector (*p->rightEngine).getLevel(), 0.0f); // the right engine never ran
}

TEST (ProcessingRoad, TwoInputsInMonoProcessTheSumAtMinusSixDb)
{
    // monoOn is left as constructed, which is true.
    auto p = preparedProcessor (2, 2);
    const auto input = noise (2, 4 * block, 2);

    const auto output = runInBlocks (*p, input, block);

    std::vector<float> work ((size_t) input.getNumSamples());

    // The factor is 10^(-6/20), so two equal channels add up to about 1.0024 times one of them.
    // Each channel is scaled before the addition; the comparison is exact, and scaling the sum
    // instead could round differently.
    for (size_t i = 0; i < work.size(); ++i)
        work[i] = input.getSample (0, (int) i) * 0.5011872f + input.getSample (1, (int) i) * 0.5011872f;

    const auto expected = expectedChannel (work);
    expectChannelEquals (output, 0, expected);
    expectChannelEquals (output, 1, expected);
}

TEST (ProcessingRoad, TwoInputsInStereoUseOneEnginePerChannel)
{
    auto p = preparedProcessor (2, 2);
    p->monoOn = false;
    auto input = noise (2, 4 * block, 3);
    // A right channel at a quarter of the level keeps the two sides clearly apart, so swapped or
    // summed channels cannot match.
    input.applyGain (1, 0, input.getNumSamples(), 0.25f);

    const auto output = runInBlocks (*p, input, block);

    expectChannelEquals (output, 0, expectedChannel (channelOf (input, 0)));
    expectChannelEquals (output, 1, expectedChannel (channelOf (input, 1)));
    // Counterpart of the one-input test, where this detector stays at 0: here the right engine has
    // to have run.
    EXPECT_GT (AmpEngineProbe::levelDetector (*p->rightEngine).getLevel(), 0.0f);
}

TEST (ProcessingRoad, FirstBlockFadesInAndPeaksAreRaised)
{
    auto p = preparedProcessor (1, 2);
    juce::AudioBuffer<float> host (2, block);
    host.clear();

    for (int i = 0; i < block; ++i)
        host.setSample (0, i, 0.5f);

    // With 480 samples the ramp gain goes from 0 at the first sample to 479/480 at the last, so
    // the input meter should read about 0.49896.
    process (*p, host);

    // Input volume ramps from silence: the last sample of the work signal is 0.5 * (n-1)/n.
    EXPECT_NEAR (p->inputLevel.load(), 0.5f * (float) (block - 1) / (float) block, 1e-5f);
    EXPECT_FLOAT_EQ (p->gateLevel.load(), p->inputLevel.load()); // gate off
    EXPECT_EQ (host.getSample (0, 0), 0.0f);
    // getMagnitude without a channel takes the largest sample of both channels, which is what the
    // output meter has to show.
    EXPECT_FLOAT_EQ (p->outputLevel.load(), host.getMagnitude (0, block));
    EXPECT_EQ (KorvelAudioProcessorProbe::lastInputVolumeDb (*p), 0.0f);
    EXPECT_EQ (KorvelAudioProcessorProbe::lastOutputVolumeDb (*p), 0.0f);

    // Peaks only rise until the editor takes them.
    p->inputLevel = 0.9f;
    // The buffer still holds the first block's output, which now serves as input. Its level stays
    // under 0.9, so the meter must keep the higher value.
    process (*p, host);
    EXPECT_EQ (p->inputLevel.load(), 0.9f);
}

TEST (ProcessingRoad, NoInputChannelsLeavesTheBufferAndZeroesTheLevels)
{
    auto p = preparedProcessor (0, 2);
    // Preset to a non-zero value, so that the zeros expected below can only come from the process
    // call.
    p->inputLevel = 0.5f;
    p->gateLevel = 0.5f;
    p->outputLevel = 0.5f;

    auto host = noise (2, block, 4);
    const auto before = host;
    process (*p, host);

    for (int c = 0; c < 2; ++c)
        expectChannelEquals (host, c, channelOf (before, c));

    EXPECT_EQ (p->inputLevel.load(), 0.0f);
    EXPECT_EQ (p->gateLevel.load(), 0.0f);
    EXPECT_EQ (p->outputLevel.load(), 0.0f);
}

TEST (ProcessingRoad, GateThresholdIsTakenOnlyWhileTheGateRuns)
{
    auto p = preparedProcessor (2, 2);
    setParameter (*p, ParameterIDs::gateThreshold, -40.0f);
    auto host = noise (2, block, 5);

    // The gate is still off from the helper, so the changed threshold is not picked up and the
    // remembered value stays at the -130 dB it has from construction.
    process (*p, host);
    EXPECT_EQ (KorvelAudioProcessorProbe::lastGateThresholdDb (*p), -130.0f);

    setParameter (*p, ParameterIDs::gateEnable, 1.0f);
    host = noise (2, block, 6);
    process (*p, host);
    EXPECT_EQ (KorvelAudioProcessorProbe::lastGateThresholdDb (*p), -40.0f);
}

TEST (ProcessingRoad, ClosedGateSilencesQuietInputAndGateLevelShowsIt)
{
    auto p = preparedProcessor (1, 2);
    setParameter (*p, ParameterIDs::gateEnable, 1.0f);
    setParameter (*p, ParameterIDs::gateThreshold, 0.0f);
    const auto quiet = noise (1, 40 * block, 7, 0.01f);

    // Forty blocks are 0.4 s, enough for the input ramp and the gate to settle. The noise peaks at
    // 0.01, or -40 dB, far below the 0 dB threshold. Since peaks only rise, both meters are
    // cleared before the one block that is measured.
    runInBlocks (*p, quiet, block);
    p->inputLevel = 0.0f;
    p->gateLevel = 0.0f;
    auto host = noise (2, block, 8, 0.01f);
    process (*p, host);

    EXPECT_GT (p->inputLevel.load(), 0.009f);
    EXPECT_LT (p->gateLevel.load(), 0.1f * p->inputLevel.load());
}

TEST (ProcessingRoad, CabinetSwitchReachesBothEnginesAlsoInMono)
{
    auto p = preparedProcessor (2, 2);
    auto host = noise (2, block, 9);
    process (*p, host);

    setParameter (*p, ParameterIDs::cabOn, 0.0f);
    host = noise (2, block, 10);
    process (*p, host);
    EXPECT_FALSE (KorvelAudioProcessorProbe::lastCabOn (*p));
    // In mono only the left engine processes, yet the switch has to be stored in both, or the
    // right one would be out of date when stereo is turned on.
    EXPECT_FALSE (p->leftEngine->cabOn);
    EXPECT_FALSE (p->rightEngine->cabOn);

    // Stereo makes the right engine run as well, so the active state of both can be checked after
    // a processed block.
    p->monoOn = false;
    host = noise (2, block, 11);
    process (*p, host);
    EXPECT_FALSE (AmpEngineProbe::activeCabOn (*p->leftEngine));
    EXPECT_FALSE (AmpEngineProbe::activeCabOn (*p->rightEngine));
}

TEST (ProcessingRoad, BypassFadesForPointTwoSecondsThenPlaysTheInputDelayedByTheLatency)
{
    // Twin processors get the same input; the twin never bypasses, so it supplies the wet signal.
    auto p = preparedProcessor (2, 2);
    auto twin = preparedProcessor (2, 2);
    const int latency = p->getLatencySamples();
    // Pinned because the indices below reach back by this many samples: the first faded sample,
    // 1440, mixes in input sample 1423, which arrived during the warm-up blocks.
    ASSERT_EQ (latency, 17);

    const int warmBlocks = 3, fadeBlocks = 20, bypassedBlocks = 4;
    const auto input = noise (2, (warmBlocks + fadeBlocks + bypassedBlocks) * block, 12);

    auto blockOf = [&input] (int index)
    {
        juce::AudioBuffer<float> b (2, block);

        for (int c = 0; c < 2; ++c)
            b.copyFrom (c, 0, input, c, index * block, block);

        return b;
    };

    for (int b = 0; b < warmBlocks; ++b)
    {
        auto host = blockOf (b);
        process (*p, host);
        auto twinHost = blockOf (b);
        process (*twin, twinHost);
    }

    // The parameter works inverted: 0 turns bypass on and 1 turns processing back on.
    setParameter (*p, ParameterIDs::bypass, 0.0f);
    int k = 0; // samples into the fade

    // The same linear ramps, stepped alongside.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dryRamp, wetRamp;
    // 0.2 s at 48 kHz is 9600 steps, exactly the 20 fade blocks of 480. The order matters: reset
    // also ends a running ramp, so the start values and then the targets have to follow it.
    dryRamp.reset (9600);
    wetRamp.reset (9600);
    dryRamp.setCurrentAndTargetValue (0.0f);
    wetRamp.setCurrentAndTargetValue (1.0f);
    dryRamp.setTargetValue (1.0f);
    wetRamp.setTargetValue (0.0f);

    for (int b = warmBlocks; b < warmBlocks + fadeBlocks; ++b)
    {
        auto host = blockOf (b);
        auto twinHost = blockOf (b);
        process (*p, host);
        process (*twin, twinHost);

        for (int i = 0; i < block; ++i)
        {
            ++k;
            // Stepped once per sample and shared by both channels. The value is taken after the
            // step, so the first faded sample already has a dry gain of 1/9600 and the last one
            // exactly 1.
            const float dry = dryRamp.getNextValue();
            const float wet = wetRamp.getNextValue();

            for (int c = 0; c < 2; ++c)
            {
                // The dry part is what full bypass plays: each input unscaled, delayed by the
                // latency; the wet part is the processed mono sum.
                const float expected = dry * input.getSample (c, b * block + i - latency) + wet * twinHost.getSample (c, i);
                ASSERT_NEAR (host.getSample (c, i), expected, 1e-6f) << "fade sample " << k;
            }
        }
    }

    EXPECT_EQ (KorvelAudioProcessorProbe::wetGain (*p).getCurrentValue(), 0.0f);
    EXPECT_EQ (KorvelAudioProcessorProbe::dryGain (*p).getCurrentValue(), 1.0f);

    // Fully bypassed from the very first sample: the unscaled input, delayed exactly.
    const float levelsBefore[] = { p->inputLevel.load(), p->gateLevel.load(), p->outputLevel.load() };
    // A marker value: the noise would push the meter above it if a bypassed block still measured,
    // and a reset would clear it.
    p->inputLevel = 0.123f;

    for (int b = warmBlocks + fadeBlocks; b < warmBlocks + fadeBlocks + bypassedBlocks; ++b)
    {
        auto host = blockOf (b);
        process (*p, host);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
                ASSERT_EQ (host.getSample (c, i), input.getSample (c, b * block + i - latency)) << "bypassed block " << b << ", sample " << i;
    }

    EXPECT_EQ (p->inputLevel.load(), 0.123f);
    EXPECT_EQ (p->gateLevel.load(), levelsBefore[1]);
    EXPECT_EQ (p->outputLevel.load(), levelsBefore[2]);

    // Back to processing: the reverse fade starts from the same delayed dry signal.
    setParameter (*p, ParameterIDs::bypass, 1.0f);
    auto host = noise (2, block, 13);
    // The first sample is already one step into the fade. The wet part weighs only 1/9600 there,
    // about 0.0001, which the tolerance of 0.0002 has to cover because the wet sample is not known
    // here.
    process (*p, host);
    const int end = (warmBlocks + fadeBlocks + bypassedBlocks) * block;

    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR (host.getSample (c, 0), (1.0f - 1.0f / 9600.0f) * input.getSample (c, end - latency), 2e-4f);

    // One block is 480 of 9600 steps, so the wet gain should stand near 0.05, part of the way.
    EXPECT_GT (KorvelAudioProcessorProbe::wetGain (*p).getCurrentValue(), 0.0f);
    EXPECT_LT (KorvelAudioProcessorProbe::wetGain (*p).getCurrentValue(), 1.0f);
}

TEST (ProcessingRoad, FullBypassRightAfterPrepareStillPlaysTheLatestInput)
{
    // The dry delay follows the input while processing, so entering bypass never replays stale samples.
    auto p = preparedProcessor (1, 2);
    const int latency = p->getLatencySamples();
    const auto input = noise (1, 24 * block, 14);
    // Set after prepare, so the first 20 blocks are still the fade. The checks therefore begin at
    // block 20, where only the dry signal is left.
    setParameter (*p, ParameterIDs::bypass, 0.0f);

    const auto output = runInBlocks (*p, input, block);

    for (int i = 20 * block; i < 24 * block; ++i)
    {
        ASSERT_EQ (output.getSample (0, i), input.getSample (0, i - latency)) << i;
        ASSERT_EQ (output.getSample (1, i), 0.0f) << i; // the output-only channel is cleared, then delayed
    }
}

TEST (ProcessingRoad, ProcessBlockBypassedIsTheDryDelayAlone)
{
    auto p = preparedProcessor (2, 2);
    p->inputLevel = 0.25f;
    const auto input = noise (2, 3 * block, 15);
    juce::MidiBuffer midi;

    for (int b = 0; b < 3; ++b)
    {
        juce::AudioBuffer<float> host (2, block);

        for (int c = 0; c < 2; ++c)
            host.copyFrom (c, 0, input, c, b * block, block);

        p->processBlockBypassed (host, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
            {
                // The first 17 samples have no source yet and must be silent. In block 0, sample
                // 16 gives -1 and expects 0, while sample 17 gives 0 and expects the first input
                // sample.
                const int source = b * block + i - 17;
                ASSERT_EQ (host.getSample (c, i), source < 0 ? 0.0f : input.getSample (c, source));
            }
    }

    EXPECT_EQ (p->inputLevel.load(), 0.25f);
}
