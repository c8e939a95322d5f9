/*
 * Draws and lays out the frame that the secondary windows share. On a change of size, margin and
 * cornerSize are worked out first, then layoutComponents runs, so a derived window can rely on
 * both there. Painting reuses the same two values for shadow, panel and logo position.
 */
#include "KorvelPopupWindow.h"

#include "ImageLoaders.h"
#include "SoftShadowPanel.h"

KorvelPopupWindow::KorvelPopupWindow()
{
    quitButton.setName (texts->close.name);
    quitButton.setDescription (texts->close.description);
    quitButton.setHelpText (texts->close.helpText);

    logo = loadImageAsset ("SettingsLogo");

    addAndMakeVisible (quitButton);
    // Hides the window before the callback, so onWindowClose already finds it invisible.
    quitButton.onClick = [this]
    {
        setVisible (false);
        onWindowClose();
    };
}

void KorvelPopupWindow::paint (juce::Graphics& g)
{
    const auto& b = localFloatBounds;
    const float x = b.getX(), y = b.getY(), h = b.getHeight();

    if (drawShadow)
        SoftShadowPanel::paintShadow (g, b, margin);

    SoftShadowPanel::paintPanel (g, b, margin, cornerSize, palette->colours[3]);

    if (drawLogo && logo.isValid())
    {
        // Sized by the editor; a window shown on its own falls back to its own height.
        const auto* parent = getParentComponent();
        const float referenceHeight = parent != nullptr ? (float) parent->getHeight() : h;
        // With a parent 1000 high, m is 262.2, or about 233.4 for the small logo.
        const float m = referenceHeight * 0.69f * 0.38f * (smallLogo ? 0.89f : 1.0f);
        sized.draw (g, logo, { x + margin, y + margin, m, 1.088f * m });
    }
}

void KorvelPopupWindow::resized()
{
    const auto& b = localFloatBounds;

    margin = 0.01f * b.getHeight();
    cornerSize = (b.getHeight() - 2.0f * margin) * 0.015f;

    layoutComponents();

    const auto* parent = getParentComponent();
    const float k = parent != nullptr ? (float) parent->getHeight() * 0.023f : b.getHeight() * 0.06f;

    // The gap to the top and right edges is 0.75 k: for k = 20 it is 15.
    quitButton.setFloatBounds ((b.getX() + b.getWidth()) - 0.75f * k - k, b.getY() + 0.75f * k, k, k);
}
