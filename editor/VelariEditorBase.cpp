/*
 * Runs the editor's construction hooks in a fixed order, keeps its size within the aspect ratio
 * and the screen, and handles the veil behind popups. Each accepted resize ends by laying out the
 * subclass's parts and refitting the veil. Showing or hiding the veil leaves the popups themselves
 * alone.
 */
#include "VelariEditorBase.h"

VelariEditorBase::VelariEditorBase (VelariProcessorBase<KorvelParameters>& processorToEdit, juce::AudioProcessorValueTreeState& state)
    : juce::AudioProcessorEditor (processorToEdit)
    , valueTreeState (state)
    , isStandalone (processorToEdit.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
{
    backgroundVeil.setVisible (false);
}

VelariEditorBase::~VelariEditorBase() = default;

void VelariEditorBase::initialiseEditor()
{
    setAttachments();
    setLambdas();
    addAlwaysVisibleComponents();
    afterComponentsAdded();
    beforeVeilAdded();
    // Child order is paint order: the veil comes after the main controls, which it covers, and
    // before the popups, which stay above it.
    addChildComponent (backgroundVeil);
    addPopupWindows();
    afterPopupWindowsAdded();
}

std::optional<float> VelariEditorBase::screenHeightLimit()
{
    if (const auto* main = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
    {
        const float limit = 0.9f * (float) main->userArea.getHeight();

        if (limit > 0.0f)
            return limit;
    }

    return std::nullopt;
}

void VelariEditorBase::resized()
{
    const int w = getWidth();

    if (w <= 0 || aspectRatio <= 0.0f)
        return;

    float b = (float) w;

    // With a user area 400 high the limit is 360, so at ratio 0.5 a width of 1000 becomes 720 x
    // 360.
    if (const auto limit = screenHeightLimit())
        if (b * aspectRatio > *limit)
            b = *limit / aspectRatio;

    // The height comes from the float width, not from the truncated one; a size change calls
    // resized again from inside setBounds, which settles the size.
    setBounds (getX(), getY(), (int) b, (int) (aspectRatio * b));

    resizedMainUI();
    afterResizedMainUI();
    fitBackgroundVeil();
}

void VelariEditorBase::showBackgroundVeil()
{
    if (backgroundVeil.isVisible())
        return;

    backgroundVeil.setVisible (true);
    // Visibility must be set first, because fitBackgroundVeil does nothing while the veil is
    // hidden.
    fitBackgroundVeil();
}

void VelariEditorBase::hideBackgroundVeil()
{
    if (backgroundVeil.isVisible())
        backgroundVeil.setVisible (false);
}

void VelariEditorBase::fitBackgroundVeil()
{
    if (backgroundVeil.isVisible())
        backgroundVeil.setFloatBounds (0.0f, 0.0f, (float) getWidth(), (float) getHeight());
}
