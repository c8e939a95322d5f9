#pragma once

#include "KorvelParameters.h"
#include "VelariBackgroundVeil.h"
#include "VelariProcessorBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** The maker's editor base: a fixed aspect ratio that never grows taller than the screen allows,
    the dimming veil laid behind open popups, and construction split into hooks that always run
    in the same order (initialiseEditor). Message thread only.
*/
class VelariEditorBase : public juce::AudioProcessorEditor
{
public:
    VelariEditorBase (VelariProcessorBase<KorvelParameters>& processor, juce::AudioProcessorValueTreeState& state);
    ~VelariEditorBase() override;

    /** Keeps height = aspectRatio x width (truncated), limited to 0.9 of the main display's user
        area height, then lays out. The width alone decides the size. */
    void resized() override;

    virtual void setAttachments() {}
    virtual void setLambdas() {}
    virtual void hidePopupWindows() {}
    virtual void addAlwaysVisibleComponents() {}
    virtual void afterComponentsAdded() {}
    virtual void beforeVeilAdded() {}
    virtual void addPopupWindows() {}
    virtual void resizedMainUI() {}
    virtual void afterResizedMainUI() {}
    virtual void afterPopupWindowsAdded() {}
    virtual void reservedHook() {}

    void showBackgroundVeil();
    void hideBackgroundVeil();
    void fitBackgroundVeil();

    /** 0.9 x the user-area height of the display flagged as main; none when there is no such
        display or its area is empty (then only the aspect ratio applies). */
    static std::optional<float> screenHeightLimit();

    juce::AudioProcessorValueTreeState& valueTreeState;
    bool isStandalone;
    float aspectRatio = 0.5f;
    VelariBackgroundVeil backgroundVeil;

protected:
    /** The construction sequence; the subclass calls it once, after all its members exist. */
    void initialiseEditor();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelariEditorBase)
};
