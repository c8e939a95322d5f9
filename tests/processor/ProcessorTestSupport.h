/*
 * Builds a KorvelAudioProcessor on a chosen channel layout, sets its parameters, feeds it test
 * signals and collects the result. A test makes the processor, calls prepare and only then process
 * or runInBlocks, which sends a long signal through process in host-sized pieces. ReferenceChain
 * runs a bare AmpEngine between two volume ramps, giving one channel to compare with the
 * processor's output.
 */
#pragma once

#include "KorvelAudioProcessor.h"
#include "KorvelAudioProcessorProbe.h"
#include "ParameterIDs.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ProcessorTestSupport
{
inline juce::AudioProcessor::BusesLayout makeLayout (int ins, int outs)
{
    auto setFor = [] (int channels)
    {
        // Zero channels means a disabled bus, so makeLayout (1, 2) gives a mono input and a stereo
        // output.
        return channels == 0 ? juce::AudioChannelSet::disabled() : juce::AudioChannelSet::canonicalChannelSet (channels);
    };

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (setFor (ins));
    layout.outputBuses.add (setFor (outs));
    return layout;
}

inline std::unique_ptr<KorvelAudioProcessor> makeProcessor (int ins = 2, int outs = 2)
{
    auto processor = std::make_unique<KorvelAudioProcessor>();
    // EXPECT, since gtest's ASSERT macros need a function returning void; after a refused layout
    // the processor is still returned.
    EXPECT_TRUE (processor->setBusesLayout (makeLayout (ins, outs)));
    return processor;
}

inline void setParameter (KorvelAudioProcessor& p, const juce::ParameterID& id, float plainValue)
{
    auto* parameter = p.apvts.getParameter (id.getParamID());
    // The host call takes a normalised 0 to 1 value, so the plain value goes through the
    // parameter's own range first. The ID must belong to apvts, since the pointer is used
    // directly.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

inline float rawValue (KorvelAudioProcessor& p, const juce::ParameterID& id)
{
    return p.apvts.getRawParameterValue (id.getParamID())->load();
}

inline void prepare (KorvelAudioProcessor& p, double rate, int block)
{
    // Set first, as a host does, so getSampleRate and getBlockSize already give these values
    // inside prepareToPlay.
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
}

// Runs a host buffer through processBlock in place.
inline void process (KorvelAudioProcessor& p, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}

// Fills every channel with a deterministic, low-level broadband signal.
inline void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, float amplitude)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
}

inline void fillSine (juce::AudioBuffer<float>& buffer, int channel, double frequency, double rate, float amplitude, int64_t startSample)
{
    // The phase comes from startSample + i, so passing the running position keeps the sine
    // continuous over successive buffers.
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (channel,
                          i,
                          amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (double) (startSample + i) / rate));
}
} // namespace ProcessorTestSupport

namespace ProcessorTestSupport
{
// One engine with the processor's volume ramps around it: what one work channel should become.
struct ReferenceChain
{
    std::unique_ptr<AmpEngine> engine = std::make_unique<AmpEngine>();
    // With the default target of 0 dB, the first process call hands applyVolumeDb a change from
    // -100 dB.
    float lastInputDb = -100.0f;
    float lastOutputDb = -100.0f;

    void prepare (double rate, int block) { engine->prepare (rate, block); }

    void process (float* samples, int n, float ampGain, float inputDb = 0.0f, float outputDb = 0.0f)
    {
        // The buffer refers to the caller's samples without copying them, so the result lands in
        // place.
        float* channels[] = { samples };
        juce::AudioBuffer<float> buffer (channels, 1, n);
        KorvelAudioProcessorProbe::applyVolumeDb (buffer, lastInputDb, inputDb);
        engine->ampGain = ampGain;
        juce::dsp::AudioBlock<float> block (buffer);
        engine->process (block);
        KorvelAudioProcessorProbe::applyVolumeDb (buffer, lastOutputDb, outputDb);
    }
};

// Runs a whole signal through processBlock in blocks; the host buffer has max (ins, outs) channels.
inline juce::AudioBuffer<float> runInBlocks (KorvelAudioProcessor& p, const juce::AudioBuffer<float>& input, int block)
{
    const int channels = juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
    juce::AudioBuffer<float> output (channels, input.getNumSamples());
    output.clear();

    for (int start = 0; start < input.getNumSamples(); start += block)
    {
        // The last block may be short: 1000 samples in blocks of 256 end with 232. block must be
        // above zero, or start never advances.
        const int n = juce::jmin (block, input.getNumSamples() - start);
        juce::AudioBuffer<float> host (channels, n);
        host.clear();

        for (int c = 0; c < juce::jmin (channels, input.getNumChannels()); ++c)
            host.copyFrom (c, 0, input, c, start, n);

        process (p, host);

        for (int c = 0; c < channels; ++c)
            output.copyFrom (c, start, host, c, 0, n);
    }

    return output;
}
} // namespace ProcessorTestSupport
