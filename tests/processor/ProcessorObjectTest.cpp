/*
 * Checks what the processor reports and stores rather than how it sounds: latency, bus layouts,
 * fixed answers to the host, its state after construction and after prepare, and the editor hook.
 * Tables of cases hold the limits, and hidden members are read through KorvelAudioProcessorProbe.
 * The editor factory belongs to the class, not to an object, so the test that installs one has to
 * remove it again.
 */
#include "ProcessorTestSupport.h"

using namespace ProcessorTestSupport;

TEST (ProcessorObject, LatencyTableWithItsTolerance)
{
    struct Case
    {
        double rate;
        int latency;
    };

    // The near misses bracket the tolerance: 0.00005 Hz off still counts as 44100, 0.001 Hz off
    // does not. A rate that matches no entry gives 0.
    const Case cases[] = {
        { 44100.0, 21 },
        { 48000.0, 17 },
        { 88200.0, 39 },
        { 96000.0, 31 },
        { 176400.0, 74 },
        { 192000.0, 69 },
        { 44100.00005, 21 },
        { 44099.99995, 21 },
        { 44100.001, 0 },
        { 22050.0, 0 },
        { 384000.0, 0 },
        { 32000.0, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (KorvelAudioProcessorProbe::latencyForSampleRate (c.rate), c.latency) << c.rate;
}

TEST (ProcessorObject, ReportsTheLatencyOfEachPreparedRateAndMatchesTheDryDelay)
{
    auto processor = makeProcessor();
    // Before this test prepares anything, the latency is already the one for 44.1 kHz.
    EXPECT_EQ (processor->getLatencySamples(), 21);

    // One object is prepared again and again, with 22050 in between, so the latency has to fall to
    // 0 and come back without a leftover from the rate before.
    for (const double rate : { 48000.0, 22050.0, 192000.0, 44100.0 })
    {
        prepare (*processor, rate, 256);
        const int latency = KorvelAudioProcessorProbe::latencyForSampleRate (rate);
        EXPECT_EQ (processor->getLatencySamples(), latency) << rate;
        // The host compensates by the reported figure, so a dry delay of another length would
        // shift the bypassed sound in time.
        EXPECT_EQ (KorvelAudioProcessorProbe::dryDelay (*processor).getDelay(), (float) latency) << rate;
    }
}

TEST (ProcessorObject, BusLayouts)
{
    struct Case
    {
        int ins, outs;
        bool supported;
    };

    // Zero to two channels are accepted on the input side; a third channel on either side is
    // refused.
    const Case cases[] = { { 1, 2, true }, { 2, 2, true }, { 1, 1, true }, { 2, 1, true }, { 0, 2, true }, { 0, 0, true }, { 3, 2, false }, { 2, 3, false }, { 6, 2, false } };

    KorvelAudioProcessor processor;

    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (makeLayout (c.ins, c.outs)), c.supported) << c.ins << " in, " << c.outs << " out";

    // A layout without any bus entries has to pass too, as 0 in and 0 out does.
    juce::AudioProcessor::BusesLayout noBuses;
    EXPECT_TRUE (processor.isBusesLayoutSupported (noBuses));
}

TEST (ProcessorObject, FixedAnswersAndDefaultBuses)
{
    KorvelAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Torvane - Vexa");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), juce::String());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());

    // Asserted rather than expected, because getBus returns null for a missing bus and the names
    // below are read through it.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST (ProcessorObject, ConstructionState)
{
    KorvelAudioProcessor p;

    EXPECT_EQ (p.processSpec.sampleRate, 44100.0);
    EXPECT_EQ (p.processSpec.maximumBlockSize, 128u);
    EXPECT_TRUE (p.monoOn.load());
    EXPECT_EQ (p.uiWidth, 1000);
    EXPECT_TRUE (p.tunerNoSignal.load());
    EXPECT_FALSE (p.tunerActive.load());
    EXPECT_FALSE (p.tunerMuteOn.load());
    EXPECT_FALSE (p.tunerBufferReady.load());
    EXPECT_EQ (p.tunerBuffer.getNumChannels(), 1);
    EXPECT_EQ (p.tunerBuffer.getNumSamples(), 2048);
    EXPECT_EQ (p.pitchDetector.sampleRate, 44100.0f);
    EXPECT_EQ (KorvelAudioProcessorProbe::lastGateThresholdDb (p), -130.0f);
    // Starting at -100 dB is what makes the first processed block fade in from silence.
    EXPECT_EQ (KorvelAudioProcessorProbe::lastInputVolumeDb (p), -100.0f);
    EXPECT_EQ (KorvelAudioProcessorProbe::lastOutputVolumeDb (p), -100.0f);
    EXPECT_EQ (KorvelAudioProcessorProbe::dryGain (p).getCurrentValue(), 0.0f);
    EXPECT_EQ (KorvelAudioProcessorProbe::wetGain (p).getCurrentValue(), 1.0f);
    EXPECT_NE (p.leftEngine.get(), nullptr);
    EXPECT_NE (p.rightEngine.get(), nullptr);
    // valid() only tells that a result is attached to the future; it does not wait for it.
    EXPECT_TRUE (p.newsFuture.valid());
}

TEST (ProcessorObject, PrepareSetsRampsCabinetAndDetectorRate)
{
    struct Case
    {
        double rate;
        int rampSteps;
        float detectorRate;
    };

    // A ramp lasts 0.2 s in whole steps: 44100.7 * 0.2 is 8820.14, which gives 8820. The detector
    // rate loses its fraction as well, since rounding would have given 44101.
    const Case cases[] = { { 48000.0, 9600, 48000.0f }, { 44100.0, 8820, 44100.0f }, { 44100.7, 8820, 44100.0f } };

    for (const auto& c : cases)
    {
        auto processor = makeProcessor();
        // No block is processed in this test, so prepare itself has to carry the switch to both
        // engines.
        setParameter (*processor, ParameterIDs::cabOn, 0.0f);
        prepare (*processor, c.rate, 512);

        EXPECT_EQ (processor->pitchDetector.sampleRate, c.detectorRate);
        EXPECT_EQ (processor->processSpec.numChannels, 2u);
        EXPECT_FALSE (KorvelAudioProcessorProbe::lastCabOn (*processor));
        EXPECT_FALSE (processor->leftEngine->cabOn);
        EXPECT_FALSE (processor->rightEngine->cabOn);

        // Count the steps of a full fade from the current value.
        auto ramp = KorvelAudioProcessorProbe::dryGain (*processor);
        // Counted on a copy, which leaves the processor's own ramp alone. The dry gain stands at
        // 0, so a target of 1 starts a full ramp; a target equal to the current value would give
        // no steps.
        ramp.setTargetValue (1.0f);
        int steps = 0;

        while (ramp.isSmoothing())
        {
            ramp.getNextValue();
            ++steps;
        }

        EXPECT_EQ (steps, c.rampSteps) << c.rate;
    }
}

TEST (ProcessorObject, UiWidthIsClampedToTheEditorLimitsWhenUsed)
{
    struct Case
    {
        int stored, used;
    };

    // Both limits are inclusive: 500 and 5000 pass unchanged, while 499 and 5001 are pulled back
    // by one.
    const Case cases[] = { { 1000, 1000 }, { 0, 500 }, { -300, 500 }, { 499, 500 }, { 500, 500 }, { 5000, 5000 }, { 5001, 5000 }, { 2147483647, 5000 } };

    KorvelAudioProcessor processor;

    for (const auto& c : cases)
    {
        processor.uiWidth = c.stored;
        EXPECT_EQ (processor.getClampedUiWidth(), c.used) << c.stored;
    }
}

TEST (ProcessorObject, EditorComesOnlyFromTheFactoryHook)
{
    KorvelAudioProcessor processor;

    // Without the editor library's factory the processor offers no editor at all.
    EXPECT_FALSE (processor.hasEditor());
    EXPECT_EQ (processor.createEditor(), nullptr);

    KorvelAudioProcessor* seen = nullptr;
    // The lambda refers to the local variable seen, so it must not stay installed after this test
    // ends.
    KorvelAudioProcessor::editorFactory = [&seen] (KorvelAudioProcessor& p) -> juce::AudioProcessorEditor*
    {
        seen = &p;
        return new juce::GenericAudioProcessorEditor (p);
    };

    EXPECT_TRUE (processor.hasEditor());
    // The caller owns the new editor. Being declared after the processor, it is destroyed first,
    // as JUCE requires.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    KorvelAudioProcessor::editorFactory = nullptr;

    EXPECT_EQ (seen, &processor);
    EXPECT_NE (dynamic_cast<juce::GenericAudioProcessorEditor*> (editor.get()), nullptr);
}
