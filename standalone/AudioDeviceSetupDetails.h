#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

/** The device manager and channel limits that the device settings panel and its channel lists work with. */
struct AudioDeviceSetupDetails
{
    juce::AudioDeviceManager* manager = nullptr;
    int minNumInputChannels = 0;
    int maxNumInputChannels = 0;
    int minNumOutputChannels = 0;
    int maxNumOutputChannels = 0;
    bool useStereoPairs = false;
};
