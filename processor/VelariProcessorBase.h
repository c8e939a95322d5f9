/*
 * Gives an audio plug-in its parameter tree and fixed host answers, leaving audio processing and
 * editor creation to the derived class. The constructor sets up the buses first, then builds apvts
 * on top of the finished AudioProcessor.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

/** The maker's processor base: stereo buses, the parameter tree built from Parameters, and the
    fixed answers a product without MIDI or programs gives the framework.
*/
template <typename Parameters>
class VelariProcessorBase : public juce::AudioProcessor,
                            public juce::AudioProcessorValueTreeState::Listener
{
public:
    /* getBusesProperties() has to be static, since it runs before the base object exists. The null
       argument means apvts has no undo manager. */
    VelariProcessorBase()
        : juce::AudioProcessor (getBusesProperties())
        , apvts (*this, nullptr, stateType, Parameters::createParameterLayout())
    {
    }

    ~VelariProcessorBase() override = default;

    static BusesProperties getBusesProperties()
    {
        return BusesProperties()
            .withInput ("Input", juce::AudioChannelSet::stereo(), true)
            .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
    }

    const juce::String getName() const override { return "Torvane - Vexa"; }

    void releaseResources() override {}

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    /* Only upper limits are checked, so mono in with stereo out passes, as does a disabled bus
       with 0 channels. Processing code must not assume equal channel counts. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        return layouts.getMainInputChannels() <= 2 && layouts.getMainOutputChannels() <= 2;
    }

    virtual void initialiseProcessor() {}

    /** The parameter tree's type, which is also the saved state's root element. */
    static constexpr const char* stateType = "PARAMETERS";

    /* Nothing here registers this listener: a derived class that overrides it must also add itself
       to apvts for each parameter ID. */
    void parameterChanged (const juce::String&, float) override {}

    juce::AudioProcessorValueTreeState apvts;
    juce::dsp::ProcessSpec processSpec { 44100.0, 128, 2 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelariProcessorBase)
};
