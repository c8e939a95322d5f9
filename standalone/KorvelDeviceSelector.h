#pragma once

#include "AudioDeviceSettingsPanel.h"
#include "FloatPrecisionComponent.h"
#include "VelariFontSet.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** The audio-device section: the device-type box (when there is more than one type) and the
    device panel of the current type. Its container sets the six layout values on each of its
    layouts; the panel reads them from here.
*/
class KorvelDeviceSelector : public FloatPrecisionComponent,
                             public juce::ChangeListener,
                             public juce::Timer
{
public:
    /** The two MIDI flags are accepted and ignored: there are no MIDI controls. */
    KorvelDeviceSelector (juce::AudioDeviceManager& deviceManager,
                          int minAudioInputChannels,
                          int maxAudioInputChannels,
                          int minAudioOutputChannels,
                          int maxAudioOutputChannels,
                          bool showMidiInputOptions,
                          bool showMidiOutputSelector,
                          bool showChannelsAsStereoPairs,
                          bool hideAdvancedOptionsWithButton);
    ~KorvelDeviceSelector() override;

    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    void updateAllControls();

    juce::AudioDeviceManager& deviceManager;
    float rowHeight = 1.0f;
    float labelHeight = 1.0f;
    float labelWidth = 1.0f;
    float typeRowGap = 1.0f;
    float controlX = 1.0f;
    float labelX = 1.0f;
    juce::SharedResourcePointer<VelariFontSet> fontSet;
    std::unique_ptr<juce::ComboBox> deviceTypeDropDown;
    std::unique_ptr<juce::Label> deviceTypeDropDownLabel;
    std::unique_ptr<AudioDeviceSettingsPanel> audioDeviceSettingsComp;
    juce::String audioDeviceSettingsCompType;
    int itemHeight = 24;
    const int minOutputChannels, maxOutputChannels, minInputChannels, maxInputChannels;
    const bool showChannelsAsStereoPairs;
    const bool hideAdvancedOptionsWithButton;

private:
    void updateDeviceType();
    void rescanWhileNoDeviceIsOpen();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelDeviceSelector)
};
