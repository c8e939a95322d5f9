/*
 * Holds one constant text entry per control, filled at construction and then only read.
 */
#pragma once

#include "KorvelUiTextEntry.h"

/** Name, description and help text of every control that has them. Shared through
    juce::SharedResourcePointer and never changed after construction. */
class KorvelUiTexts
{
public:
    /* The entries are const, so their texts can be set only while this constructor initialises
       them, not in its body. They are initialised in the order of declaration below, whatever
       order an initialiser list uses. */
    KorvelUiTexts();

    /* KorvelPopupWindow gives these texts to its quit button. */
    const KorvelUiTextEntry close;
    const KorvelUiTextEntry websiteLink;
    const KorvelUiTextEntry tunerMute;
    const KorvelUiTextEntry tunerPitch;
    const KorvelUiTextEntry gateThreshold;
    const KorvelUiTextEntry gateReset;
    const KorvelUiTextEntry mono;
    const KorvelUiTextEntry stereo;
    const KorvelUiTextEntry gateOn;
    const KorvelUiTextEntry gateOff;
    const KorvelUiTextEntry feedbackMute;
    const KorvelUiTextEntry gateAndSettings;
    const KorvelUiTextEntry seeOurProducts;
    const KorvelUiTextEntry about;
    const KorvelUiTextEntry inputLevel;
    const KorvelUiTextEntry outputLevel;
    const KorvelUiTextEntry gain;
    const KorvelUiTextEntry bypass;
    const KorvelUiTextEntry menu;
    const KorvelUiTextEntry tuner;
    const KorvelUiTextEntry cabOn;

    JUCE_DECLARE_NON_COPYABLE (KorvelUiTexts)
};
