#pragma once

#include "KorvelQuitButton.h"
#include "KorvelUiTexts.h"
#include "VelariLibraryComponent.h"
#include "SizedPicture.h"

// The base of the editor's secondary windows: a panel drawn inside the editor with a soft
// shadow, an optional logo and a close button. Derived windows place their children in
// layoutComponents.
class KorvelPopupWindow : public VelariLibraryComponent
{
public:
    KorvelPopupWindow();

    void paint (juce::Graphics& g) override;
    void resized() override;
    virtual void layoutComponents() {}

    std::function<void()> onWindowClose = [] {};
    std::function<void()> onWindowOpen = [] {};
    juce::SharedResourcePointer<KorvelUiTexts> texts;
    float margin = 1.0f;
    float cornerSize = 1.0f;
    bool drawShadow = true;
    bool drawLogo = true;
    bool smallLogo = false;
    KorvelQuitButton quitButton;
    juce::Image logo;

private:
    /** The picture as drawn at the current size (it holds text or thin strokes). */
    SizedPicture sized;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelPopupWindow)
};
