#pragma once

#include "KorvelDeviceSelector.h"

/** The device selector the standalone settings window shows. */
class KorvelAudioDeviceSelectorComponent : public KorvelDeviceSelector
{
public:
    using KorvelDeviceSelector::KorvelDeviceSelector;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelAudioDeviceSelectorComponent)
};
