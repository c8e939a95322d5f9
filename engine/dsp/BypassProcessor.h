#pragma once

#include <juce_dsp/juce_dsp.h>

/** Switches a processing stage on and off without clicks: in a block where the on/off flag
    changes, the unprocessed input is kept and the output crossfades linearly over the block
    from the old state to the new one.
*/
class BypassProcessor
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec, bool onOff);

    /** Call before the stage; answers whether the stage has to process this block. */
    bool processBlockIn (juce::dsp::AudioBlock<float>& block, bool onOff) noexcept;

    /** Call after the stage (whether or not it ran). */
    void processBlockOut (juce::dsp::AudioBlock<float>& block, bool onOff) noexcept;

private:
    juce::AudioBuffer<float> dryBuffer;
    bool prevOnOff = true;
};
