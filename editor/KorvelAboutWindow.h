#pragma once

#include "KorvelPopupWindow.h"
#include "LinkButton.h"
#include "VelariCentredLabel.h"

/** The about popup: product and edition, version with processor and operating system, rights
    line, a link to the maker's web site and the plug-in format trademark notice.
*/
class KorvelAboutWindow : public KorvelPopupWindow
{
public:
    KorvelAboutWindow();
    ~KorvelAboutWindow() override;

    void paintOverChildren (juce::Graphics&) override {}
    void layoutComponents() override;

    /** Fills the texts once and gives the link its action. */
    void setLabelTexts();

    /** The processor's brand text cut before its first blank, then before its first "(". */
    static juce::String processorWord (const juce::String& cpuModel);

    /** "1.2.1 (<word> x64), <system>". */
    static juce::String versionText (const juce::String& cpuModel, const juce::String& systemName);

    /** The rights line for a build year. */
    static juce::String rightsText (const juce::String& year);

    /** The last four characters of the compiler's build date ("Mmm dd yyyy"). */
    static juce::String buildYear();

    VelariCentredLabel titleLabel { "title", {} };
    VelariCentredLabel versionLabel { "version", {} };
    VelariCentredLabel rightsLabel { "rights", {} };
    LinkButton linkButton;
    VelariCentredLabel trademarkLabel;
    juce::SharedResourcePointer<VelariFontSet> fonts;
    juce::SharedResourcePointer<VelariColourPalette> palette;

    static constexpr const char* trademarkText = "VST is a trademark of Steinberg Media Technologies GmbH, registered in Europe and other countries.";

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelAboutWindow)
};
