/*
 * Builds the parameter list that the processor's value tree is made from. The overload without
 * arguments asks isHostReaper and passes the answer to the other one, which fills a list through
 * the addAndConnect helpers and returns it as a layout. The helpers only append, so the order of
 * their calls is the order of the parameters.
 */
#include "KorvelParameters.h"

#include "ParameterIDs.h"

juce::AudioProcessorValueTreeState::ParameterLayout KorvelParameters::createParameterLayout()
{
    return createParameterLayout (isHostReaper());
}

juce::AudioProcessorValueTreeState::ParameterLayout KorvelParameters::createParameterLayout (bool useStandbyNames)
{
    ParameterList params;

    addAndConnectBoolParameter (params, ParameterIDs::gateEnable);
    // The braces hold start, end, step and skew; a skew of 1 is linear.
    addAndConnectFloatParameter (params, ParameterIDs::gateThreshold, { -127.0f, 20.0f, 0.5f, 1.0f }, -60.0f);

    // REAPER shows its own bypass control, so ours is presented as a standby switch there.
    const juce::String bypassText = useStandbyNames ? "Standby" : "Bypass";
    // True reads "On" and false reads "Bypass" or "Standby", so the default shows as "On". The id
    // is the same for every host; only the texts differ.
    addAndConnectBoolParameterWithCustomNames (params, ParameterIDs::bypass, bypassText, true, bypassText, "On", bypassText);

    // A skew above 1 gives the upper values more of the travel: position 0.5 maps to 0.5^(1/1.8) =
    // 0.68 of the range, about 0.88.
    addAndConnectFloatParameter (params, ParameterIDs::ampGain, { 0.0f, 1.3f, 0.01f, 1.8f }, 0.0f);
    addAndConnectFloatParameter (params, ParameterIDs::inputVolume, { -24.0f, 12.0f, 0.1f, 1.0f }, 0.0f);
    addAndConnectFloatParameter (params, ParameterIDs::outputVolume, { -12.0f, 6.0f, 0.1f, 1.0f }, 0.0f);
    addAndConnectBoolParameter (params, ParameterIDs::cabOn);
    addAndConnectFloatParameter (params, ParameterIDs::tunerPitch, { 400.0f, 480.0f, 1.0f, 1.0f }, 440.0f);

    // unique_ptr can't be copied, so move iterators hand ownership to the layout.
    return { std::make_move_iterator (params.begin()), std::make_move_iterator (params.end()) };
}

bool KorvelParameters::isHostReaper()
{
    static const juce::PluginHostType hostType;
    return hostType.isReaper();
}

juce::String KorvelParameters::displayNameFromId (const juce::ParameterID& id)
{
    return id.getParamID().replace ("-", " ");
}

void KorvelParameters::addAndConnectFloatParameter (ParameterList& params,
                                                    const juce::ParameterID& id,
                                                    juce::NormalisableRange<float> range,
                                                    float defaultValue)
{
    params.push_back (std::make_unique<juce::AudioParameterFloat> (id, displayNameFromId (id), range, defaultValue));
}

void KorvelParameters::addAndConnectBoolParameter (ParameterList& params, const juce::ParameterID& id)
{
    // Switches made here have no default argument and start on.
    params.push_back (std::make_unique<juce::AudioParameterBool> (id, displayNameFromId (id), true));
}

void KorvelParameters::addAndConnectBoolParameterWithCustomNames (ParameterList& params,
                                                                  const juce::ParameterID& id,
                                                                  juce::StringRef name,
                                                                  bool defaultValue,
                                                                  const juce::String& label,
                                                                  const juce::String& onText,
                                                                  const juce::String& offText)
{
    // The texts are whole words; a host's length limit is not applied to them.
    auto toText = [onText, offText] (bool value, int)
    { return value ? onText : offText; };

    // The parameter keeps toText after this call returns, which is why the lambda captures the
    // texts by value.
    params.push_back (std::make_unique<juce::AudioParameterBool> (
        id,
        juce::String (name),
        defaultValue,
        juce::AudioParameterBoolAttributes().withLabel (label).withStringFromValueFunction (toText)));
}
