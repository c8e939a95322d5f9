#include "BaseLookAndFeel.h"
#include "DeviceSettingsTestSupport.h"
#include "KorvelAudioDeviceSelectorComponent.h"

#include <gtest/gtest.h>

using namespace devicetest;

// A device type that finds nothing (ALSA without a sound card, JACK without a server) says so in
// the device panel, where the channel lists lie while a device is open.
TEST (AudioDeviceSettingsPanel, TypeWithoutDevicesSaysSoWhereTheChannelListsWouldBe)
{
    BaseLookAndFeel lookAndFeel;
    juce::AudioDeviceManager manager;
    std::vector<std::unique_ptr<juce::AudioIODeviceType>> types;
    types.push_back (std::make_unique<Type> ("ALSA", std::map<juce::String, Description> {}));
    types.push_back (std::make_unique<Type> ("JACK", std::map<juce::String, Description> { { "system", stereoDevice() } }));
    auto* alsa = dynamic_cast<Type*> (types.front().get());
    addTypes (manager, std::move (types));
    manager.initialise (2, 2, nullptr, true);
    ASSERT_EQ (manager.getCurrentAudioDeviceType(), "JACK");

    KorvelAudioDeviceSelectorComponent selector (manager, 0, 2, 0, 2, false, false, false, false);
    selector.setLookAndFeel (&lookAndFeel);
    selector.rowHeight = 24.25f;
    selector.labelHeight = 14.0f;
    selector.labelWidth = 140.0f;
    selector.controlX = 192.5f;
    selector.labelX = 45.5f;
    selector.setFloatBounds (0.0f, 0.0f, 700.0f, 320.0f);

    struct Case
    {
        const char* type;
        const char* message; // empty: none
    };

    const Case cases[] = { { "JACK", "" }, { "ALSA", "No ALSA devices found" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        selector.deviceTypeDropDown->setText (c.type, juce::sendNotificationSync);
        auto& panel = *selector.audioDeviceSettingsComp;
        ASSERT_EQ (panel.type.getTypeName(), c.type);

        if (*c.message == 0)
        {
            EXPECT_EQ (panel.noDevicesLabel, nullptr);
            continue;
        }

        ASSERT_NE (panel.noDevicesLabel, nullptr);
        auto& label = *panel.noDevicesLabel;
        EXPECT_EQ (label.getText(), c.message);
        EXPECT_TRUE (label.isVisible());
        EXPECT_EQ (label.getParentComponent(), &panel);

        // In the first channel list's row, from the boxes' left edge and as wide as they are, in
        // the captions' font and colour.
        const float a = 24.25f, lh = 14.0f, W = 700.0f, H = panel.floatBounds.getHeight();
        const float m = (H - 10.0f * a) / 7.0f;
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (192, (int) (2.0f * a + 3.0f * m + (a - lh) * 0.5f), (int) (0.515f * W), (int) lh));
        EXPECT_FALSE (label.getBounds().intersects (panel.outputDeviceDropDown->getBounds()));
        EXPECT_EQ (label.getFont().getHeight(), lh);
        EXPECT_EQ (label.getFont().getTypefaceName(), panel.outputDeviceLabel->getFont().getTypefaceName());
        EXPECT_EQ (label.findColour (juce::Label::textColourId), panel.outputDeviceLabel->findColour (juce::Label::textColourId));
        EXPECT_LE (label.getBottom() + 4, panel.getHeight());

        // Drawn: light text on the panel.
        const auto image = panel.createComponentSnapshot (label.getBounds());
        int lit = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                lit += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;

        EXPECT_GT (lit, 20);
    }

    // A card plugged in: the next second's scan lists it, and the message goes.
    alsa->devices["hw:0"] = stereoDevice();
    selector.timerCallback();
    ASSERT_EQ (selector.audioDeviceSettingsComp->type.getTypeName(), "ALSA");
    EXPECT_EQ (selector.audioDeviceSettingsComp->outputDeviceDropDown->getItemText (0), "hw:0");
    EXPECT_EQ (selector.audioDeviceSettingsComp->noDevicesLabel, nullptr);

    selector.setLookAndFeel (nullptr);
}
