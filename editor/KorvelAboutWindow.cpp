/*
 * Fills and lays out the about popup. The constructor sets the texts once, using static helpers
 * that take the processor, system and year as arguments, so that the strings can be built without
 * a window. layoutComponents then stacks the parts around the vertical centre line, with font
 * sizes and positions scaled mainly by the window's height.
 */
#include "KorvelAboutWindow.h"

#include "WebsiteLink.h"

KorvelAboutWindow::KorvelAboutWindow()
    : linkButton (WebsiteLink::displayName())
    , trademarkLabel ("trademark", trademarkText)
{
    texts->websiteLink.applyTo (linkButton);
    setLabelTexts();

    addAndMakeVisible (titleLabel);
    addAndMakeVisible (versionLabel);
    addAndMakeVisible (rightsLabel);
    addAndMakeVisible (trademarkLabel);
    addAndMakeVisible (linkButton);
}

KorvelAboutWindow::~KorvelAboutWindow() = default;

juce::String KorvelAboutWindow::processorWord (const juce::String& cpuModel)
{
    // "Abc(R) Xyz 9" becomes "Abc(R)" at the blank and then "Abc" at the bracket; a text with
    // neither is kept whole.
    return cpuModel.upToFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf ("(", false, false);
}

juce::String KorvelAboutWindow::versionText (const juce::String& cpuModel, const juce::String& systemName)
{
    return juce::String (JUCE_APPLICATION_VERSION_STRING) + " (" + processorWord (cpuModel) + " " + "x64" + "), " + systemName;
}

juce::String KorvelAboutWindow::rightsText (const juce::String& year)
{
    return juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 ")) + year + " Tarnwick Digital. All rights reserved.";
}

juce::String KorvelAboutWindow::buildYear()
{
    // __DATE__ ends in the four-digit year, so this is the year in which this source was compiled,
    // not the current one.
    return juce::String (__DATE__).getLastCharacters (4);
}

void KorvelAboutWindow::setLabelTexts()
{
    titleLabel.setText ("Torvane\nVexa", juce::dontSendNotification);
    versionLabel.setText (versionText (juce::SystemStats::getCpuModel(), juce::SystemStats::getOperatingSystemName()),
                          juce::dontSendNotification);
    rightsLabel.setText (rightsText (buildYear()), juce::dontSendNotification);
    trademarkLabel.setText (trademarkText, juce::dontSendNotification);

    linkButton.onClick = []
    { WebsiteLink::open (WebsiteLink::aboutQuery); };
}

void KorvelAboutWindow::layoutComponents()
{
    const auto& b = localFloatBounds;
    const float x0 = b.getX(), y0 = b.getY(), W = b.getWidth(), H = b.getHeight();
    const float cx = x0 + 0.5f * W;

    const float f = 0.072f * H;
    // The title has two lines of font height f; its box is 2.4 f tall and starts 1.2 f higher,
    // which centres it on 0.39 H.
    titleLabel.setFloatBounds (cx - 0.5f * W, y0 + 0.39f * H - 1.2f * f, W, 2.4f * f);
    titleLabel.setFont (fonts->medium.withHeight (f));

    placeLabelCentred (versionLabel, fonts->regular, cx, y0 + 0.6f * H, W, 0.049f * H);
    placeLabelCentred (rightsLabel, fonts->bold, cx, y0 + 0.67f * H, W, 0.048f * H);

    const float k = 0.05f * H;
    linkButton.setFloatBounds (cx - 3.5f * k, y0 + 0.74f * H - 0.5f * k, 7.0f * k, k);

    placeLabelCentred (trademarkLabel, fonts->light, cx, y0 + H - margin - 1.1f * 0.024f * H, 0.8f * W, 0.024f * H);
}
