#pragma once

#include "FloatPrecisionComponent.h"

#include <juce_audio_devices/juce_audio_devices.h>

/** The bar beside the input device box that shows the device manager's input level. */
class SimpleDeviceManagerInputLevelMeter : public FloatPrecisionComponent,
                                           public juce::Timer
{
public:
    explicit SimpleDeviceManagerInputLevelMeter (juce::AudioDeviceManager& deviceManager);
    ~SimpleDeviceManagerInputLevelMeter() override;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    /** Takes the device manager's latest input level, repainting when the bar would change. */
    void takeLevel (float newLevel);

    juce::AudioDeviceManager& manager;
    juce::AudioDeviceManager::LevelMeter::Ptr inputLevelGetter;
    float level = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleDeviceManagerInputLevelMeter)
};
