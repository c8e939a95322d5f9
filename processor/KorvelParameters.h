#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The product's parameter set: the layout the processor base builds its parameter tree from.
struct KorvelParameters
{
    using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // The same layout with the bypass texts chosen explicitly ("Standby" when true).
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (bool useStandbyNames);

    // The process-wide host check; decided once, on the first call.
    static bool isHostReaper();

    // "Gate-Threshold" becomes "Gate Threshold".
    static juce::String displayNameFromId (const juce::ParameterID& id);

    static void addAndConnectFloatParameter (ParameterList& params,
                                             const juce::ParameterID& id,
                                             juce::NormalisableRange<float> range,
                                             float defaultValue);

    static void addAndConnectBoolParameter (ParameterList& params, const juce::ParameterID& id);

    static void addAndConnectBoolParameterWithCustomNames (ParameterList& params,
                                                           const juce::ParameterID& id,
                                                           juce::StringRef name,
                                                           bool defaultValue,
                                                           const juce::String& label,
                                                           const juce::String& onText,
                                                           const juce::String& offText);
};
