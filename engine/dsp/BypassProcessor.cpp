/*
 * Crossfades a stage's input with its output over the block in which the on/off flag changes.
 * processBlockIn saves the input and processBlockOut mixes it back, so both have to be called
 * around the stage, in that order and with the same flag.
 */
#include "BypassProcessor.h"

void BypassProcessor::prepare (const juce::dsp::ProcessSpec& spec, bool onOff)
{
    dryBuffer.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize);
    dryBuffer.clear();
    prevOnOff = onOff;
}

bool BypassProcessor::processBlockIn (juce::dsp::AudioBlock<float>& block, bool onOff) noexcept
{
    if (onOff != prevOnOff)
    {
        const auto channels = juce::jmin ((int) block.getNumChannels(), dryBuffer.getNumChannels());
        const auto n = juce::jmin ((int) block.getNumSamples(), dryBuffer.getNumSamples());
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::copy (dryBuffer.getWritePointer (ch), block.getChannelPointer ((size_t) ch), n);
    }

    // In a switch-off block the previous state is still on, so the stage runs once more to supply
    // the signal that fades out.
    return onOff || prevOnOff;
}

void BypassProcessor::processBlockOut (juce::dsp::AudioBlock<float>& block, bool onOff) noexcept
{
    if (onOff == prevOnOff)
        return;

    const auto channels = juce::jmin ((int) block.getNumChannels(), dryBuffer.getNumChannels());
    const auto n = juce::jmin ((int) block.getNumSamples(), dryBuffer.getNumSamples());

    // Weight of the processed signal: rises over the block when switching on, falls when switching off.
    for (int ch = 0; ch < channels; ++ch)
    {
        auto* out = block.getChannelPointer ((size_t) ch);
        const auto* dry = dryBuffer.getReadPointer (ch);
        for (int i = 0; i < n; ++i)
        {
            // With n = 4, t runs 0.25, 0.5, 0.75, 1: the last sample is fully in the new state and
            // the next block joins without a step.
            const auto t = (float) (i + 1) / (float) n;
            const auto wet = onOff ? t : 1.0f - t;
            out[i] = out[i] * wet + dry[i] * (1.0f - wet);
        }
    }

    prevOnOff = onOff;
}
