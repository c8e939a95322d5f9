/*
 * Drives the device selector with two fake types whose device lists start empty, then gives one of
 * them a device and picks it in the drop-down. The fake type lists only what its last scan found,
 * so the new device can appear only if choosing the type scans again.
 */
#include "DeviceSettingsTestSupport.h"
#include "KorvelAudioDeviceSelectorComponent.h"

#include <gtest/gtest.h>

using namespace devicetest;

TEST (KorvelDeviceSelector, ChosenTypeOpensTheDevicesItHasNowNotThoseOfAnEarlierScan)
{
    // A first start with no sound card and no JACK server: both types found nothing.
    const std::map<juce::String, Description> server { { "system", stereoDevice() } };
    juce::AudioDeviceManager manager;
    std::vector<std::unique_ptr<juce::AudioIODeviceType>> types;
    types.push_back (std::make_unique<Type> ("ALSA", std::map<juce::String, Description> {}));
    types.push_back (std::make_unique<Type> ("JACK", std::map<juce::String, Description> {}));
    // Taken before the move below hands ownership to the manager; the pointer stays good while the
    // manager lives.
    auto* jack = dynamic_cast<Type*> (types.back().get());
    addTypes (manager, std::move (types));
    manager.initialise (2, 2, nullptr, true);
    ASSERT_EQ (manager.getCurrentAudioDevice(), nullptr);

    KorvelAudioDeviceSelectorComponent selector (manager, 0, 2, 0, 2, false, false, false, false);
    // With no devices anywhere, the first type added stays current.
    ASSERT_EQ (selector.audioDeviceSettingsComp->type.getTypeName(), "ALSA");

    // The server starts afterwards; choosing JACK opens its devices at once.
    jack->devices = server;
    // Ids count from 1 in the order the types were added, so 2 is JACK. The synchronous
    // notification finishes the switch before the checks below.
    selector.deviceTypeDropDown->setSelectedId (2, juce::sendNotificationSync);

    auto* device = manager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr) << "JACK opened the devices of its scan at the start: none";
    EXPECT_EQ (device->getTypeName(), "JACK");
    EXPECT_EQ (device->getName(), "system");

    auto& panel = *selector.audioDeviceSettingsComp;
    ASSERT_EQ (panel.type.getTypeName(), "JACK");
    EXPECT_EQ (panel.outputDeviceDropDown->getText(), "system");
    EXPECT_EQ (panel.inputDeviceDropDown->getText(), "system");
    EXPECT_EQ (panel.noDevicesLabel, nullptr);

    // Chosen by the user, so stored.
    const auto stored = manager.createStateXml();
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getStringAttribute ("deviceType"), "JACK");
    EXPECT_EQ (stored->getStringAttribute ("audioOutputDeviceName"), "system");
}
