/*
 * Checks the strip above the editor: its height, the places of its button and label, and its
 * background. The layout happens inside setSize and depends on inputMuted, so the tests set that
 * flag first and the size afterwards.
 */
#include "VelariStandaloneFilterWindow.h"

#include <gtest/gtest.h>

using Content = juce::VelariStandaloneFilterWindow::MainContentComponent;

TEST (NotificationArea, StripLayoutForAnEditorOf713Pixels)
{
    juce::Component editor;
    editor.setSize (1000, 713);
    const int strip = Content::stripHeightFor (&editor);
    EXPECT_EQ (strip, 28);
    EXPECT_EQ (Content::stripHeightFor (nullptr), 30);

    Content::NotificationArea area (nullptr);
    area.inputMuted = true;
    area.setSize (1000, strip);

    // Two pixels stay free at the edges: the button ends at 919 + 79 = 998 of 1000, and the label
    // ends at 2 + 917 = 919, where the button begins. The height is 28 - 4 = 24.
    EXPECT_EQ (area.settingsButton.getBounds(), juce::Rectangle<int> (919, 2, 79, 24));
    EXPECT_EQ (area.notificationLabel.getBounds(), juce::Rectangle<int> (2, 2, 917, 24));
    EXPECT_FLOAT_EQ (area.notificationLabel.getFont().getHeight(), 16.8f);
    EXPECT_EQ (area.settingsButton.getButtonText(), "Settings");
    EXPECT_EQ (area.notificationLabel.getName(), "notification");
    EXPECT_FALSE (area.isOpaque());
}

TEST (NotificationArea, PaintsItsBackgroundOnlyWhileMuted)
{
    for (const bool muted : { true, false })
    {
        Content::NotificationArea area (nullptr);
        area.inputMuted = muted;
        area.setSize (200, 28);
        // With both children hidden, the sampled pixel can only come from the area's own painting.
        area.notificationLabel.setVisible (false);
        area.settingsButton.setVisible (false);

        const auto image = area.createComponentSnapshot (area.getLocalBounds(), true, 1.0f);
        EXPECT_EQ (image.getPixelAt (100, 14).getARGB(), muted ? 0xfffafad2u : 0x00000000u) << muted;
    }
}

TEST (NotificationArea, UnmutedKeepsTheButtonWhereItWas)
{
    Content::NotificationArea area (nullptr);
    area.inputMuted = true;
    area.setSize (1000, 28);
    const auto buttonBounds = area.settingsButton.getBounds();

    area.inputMuted = false;
    // The size has to change as well, because JUCE calls resized only for a new size. The label
    // now takes the full width, 500 - 4 = 496, while the button keeps its old bounds.
    area.setSize (500, 20);
    EXPECT_EQ (area.settingsButton.getBounds(), buttonBounds);
    EXPECT_EQ (area.notificationLabel.getBounds(), juce::Rectangle<int> (2, 2, 496, 16));
}
