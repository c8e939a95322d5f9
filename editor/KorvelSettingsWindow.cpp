/*
 * Frames the gate and input-mode panel with a title strip. The strip is sized from the parent's
 * height when there is one, and the panel takes the height that remains.
 */
#include "KorvelSettingsWindow.h"

float settingsWindowReferenceHeight (const juce::Component& window)
{
    if (const auto* parent = window.getParentComponent())
        return (float) parent->getHeight();

    // Shown on its own (as in the gallery) the window stands for 0.715 of an editor's height.
    return (float) window.getHeight() / 0.715f;
}

KorvelSettingsWindow::KorvelSettingsWindow (juce::AudioProcessorValueTreeState& state)
    : settingsPanel (state)
{
    drawLogo = false;
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (settingsPanel);
}

KorvelSettingsWindow::~KorvelSettingsWindow() = default;

void KorvelSettingsWindow::layoutComponents()
{
    const auto& b = localFloatBounds;
    const float x0 = b.getX(), y0 = b.getY(), W = b.getWidth(), H = b.getHeight();

    // A 1000 pixel parent gives a 38 pixel strip, and so does a parentless window 715 high.
    titleStripHeight = 0.038f * settingsWindowReferenceHeight (*this);

    settingsPanel.setFloatBounds (x0 + W - 0.9f * W, y0 + titleStripHeight, 0.9f * W, H - titleStripHeight);
    placeLabelCentred (titleLabel, fonts->regular, x0 + 0.5f * W, y0 + 0.5f * titleStripHeight, 0.25f * W, titleStripHeight);
}
