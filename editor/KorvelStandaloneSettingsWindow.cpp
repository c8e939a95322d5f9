/*
 * Stacks the title strip, mute row, device selector and settings panel from top to bottom. The
 * constructor adds everything but the device selector, which may still be null when
 * layoutComponents runs; once it exists, the layout has to run again to place it.
 */
#include "KorvelStandaloneSettingsWindow.h"

#include "KorvelSettingsWindow.h"

KorvelStandaloneSettingsWindow::KorvelStandaloneSettingsWindow (juce::AudioProcessorValueTreeState& state)
    : settingsPanel (state)
{
    drawLogo = false;

    texts->feedbackMute.applyTo (muteButton);
    muteButton.setClickingTogglesState (true);

    addAndMakeVisible (muteButton);
    addAndMakeVisible (feedbackLabel);
    addAndMakeVisible (settingsPanel);
    addAndMakeVisible (titleLabel);
}

KorvelStandaloneSettingsWindow::~KorvelStandaloneSettingsWindow() = default;

void KorvelStandaloneSettingsWindow::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (palette->colours[3]);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 0.01f * h);

    // The divider just above the gate and input-mode panel.
    g.setColour (juce::Colours::black);
    // Centred on the panel's top edge, so this 0.75 and the panel's 0.25 in layoutComponents must
    // change together.
    g.fillRect (0.0f, 0.75f * h - 0.0015f * h, w, 0.003f * h);
}

void KorvelStandaloneSettingsWindow::layoutComponents()
{
    const auto& b = localFloatBounds;
    const float x0 = b.getX(), y0 = b.getY(), W = b.getWidth(), H = b.getHeight();

    titleStripHeight = 0.038f * settingsWindowReferenceHeight (*this);
    const float S = titleStripHeight;

    muteButton.setFloatBounds (x0 + 0.275f * W, y0 + S + 0.026f * H, 0.2f * W, 0.05f * H);
    placeLabelAt (feedbackLabel, fonts->regular, x0 + 0.065f * W, y0 + S + 0.026f * H + 0.025f * H, 0.2f * W, 0.028f * H);
    placeLabelCentred (titleLabel, fonts->regular, x0 + 0.5f * W, y0 + 0.5f * S, 0.25f * W, S);
    settingsPanel.setFloatBounds (x0, y0 + H - 0.25f * H, W, 0.25f * H);

    if (deviceSelector != nullptr)
    {
        // These repeat the mute row's columns and are set before the bounds, so a resize triggered
        // there finds the new values.
        deviceSelector->rowHeight = 0.97f * 0.05f * H;
        deviceSelector->labelHeight = 0.028f * H;
        deviceSelector->labelWidth = 0.2f * W;
        deviceSelector->controlX = 0.275f * W;
        deviceSelector->labelX = 0.065f * W;

        // For H = 1000 and S = 38, T is 129 and the height 606, ending at 735, 15 above the panel.
        const float T = 0.026f * H + S + 0.05f * H + 0.015f * H;
        deviceSelector->setFloatBounds (x0, y0 + T, W, H - T - 0.25f * H - 0.015f * H);
    }
}
