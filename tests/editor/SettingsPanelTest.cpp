/*
 * Checks the settings panel and the two popup windows that host it, by geometry, by parameter
 * traffic and by painted pixels. Tests build a fresh processor and attach panels or windows to its
 * parameter tree, so that controls and parameters can be driven from either side and compared.
 * Expected rectangles are written as fractions and go through FloatPlacement before they meet the
 * integer bounds of the components. Where an effect may arrive as a message, the test runs the
 * message loop before it looks.
 */
#include "FloatPlacement.h"
#include "BaseLookAndFeel.h"
#include "KorvelAudioProcessor.h"
#include "KorvelSettingsComponent.h"
#include "KorvelSettingsWindow.h"
#include "KorvelStandaloneSettingsWindow.h"

#include "../standalone/DeviceSettingsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Dispatches queued messages on the calling thread for about the given time; a test that triggers
// something asynchronous calls this before its expectations.
void pump (int ms = 30)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Takes the value in the parameter's own units, such as -20 for the threshold, and converts it
// because setValueNotifyingHost expects the normalised range from 0 to 1. The id must name an
// existing parameter, since the pointer is used unchecked.
void setParameter (KorvelAudioProcessor& p, const char* id, float plainValue)
{
    auto* parameter = p.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// Gives the whole-pixel bounds for a fractional rectangle, so tables can state exact proportions
// and still be compared with getBounds().
juce::Rectangle<int> covering (float x, float y, float w, float h)
{
    return FloatPlacement::compute (x, y, w, h).bounds;
}

// One row of a layout table. The component is only borrowed, so its owner must outlive the call.
struct Placement
{
    const char* what;
    juce::Component* component;
    juce::Rectangle<float> expected; // in the parent's coordinates
};

// Uses EXPECT rather than ASSERT, so one misplaced component does not hide the rows after it.
void expectPlacements (std::initializer_list<Placement> placements)
{
    for (const auto& p : placements)
        EXPECT_EQ (p.component->getBounds(), covering (p.expected.getX(), p.expected.getY(), p.expected.getWidth(), p.expected.getHeight()))
            << p.what;
}
} // namespace

// Adding the input-mode row pushes the others down: the gate row's centre goes from 66 to 92, the
// threshold line from 134 to 156.
TEST (KorvelSettingsComponent, LayoutWithAndWithoutTheInputModeRow)
{
    KorvelAudioProcessor processor;
    KorvelSettingsComponent panel (processor.apvts);

    // W = 1000, H = 200: tick side 34, tick text 20.4 high and 71.4 wide.
    const float s = 34.0f, t = 20.4f, w = 71.4f;
    // The second tick follows the first tick, a gap, its text and another gap: 275 + 34 + 10 +
    // 71.4 + 20 = 410.4.
    const float firstX = 275.0f, secondX = firstX + s + 10.0f + w + 20.0f;

    // The order matters: the panel stays in the last mode, and the checks after the loop need the
    // input-mode row laid out.
    for (const bool withInputMode : { false, true })
    {
        SCOPED_TRACE (withInputMode ? "with the input-mode row" : "without the input-mode row");
        panel.showInputMode = withInputMode;
        panel.setFloatBounds (0.0f, 0.0f, 1000.0f, 200.0f);

        const float gateY = withInputMode ? 92.0f : 66.0f;
        const float thrY = withInputMode ? 156.0f : 134.0f;
        const float sh = 28.0f, d = 11.2f, bubble = 21.0f;
        // The dot's centre lies 0.469 along the slider's width of 0.92 * 550 = 506, less half a
        // dot: 275 + 237.314 - 5.6 = 506.714. Without the extra row its y is 134 + 16.8 = 150.8.
        const float dotX = firstX + 0.469f * 0.92f * 550.0f - 0.5f * d, dotY = thrY + 0.6f * sh;

        // The slider reaches 0.9 of its height above the threshold line, while the meter is
        // centred on it. The tooltip's right edge is 1.1 diameters left of the dot's centre, which
        // leaves a gap of 0.6 * 11.2 = 6.72 pixels to the dot.
        expectPlacements ({
            { "gate caption", &panel.gateLabel, { 0.0f, gateY - 11.0f, 265.0f, 22.0f } },
            { "on tick", &panel.gateOnButton, { firstX, gateY - 0.5f * s, s, s } },
            { "on text", &panel.gateOnLabel, { firstX + s + 10.0f, gateY - 0.5f * t, w, t } },
            { "off tick", &panel.gateOffButton, { secondX, gateY - 0.5f * s, s, s } },
            { "off text", &panel.gateOffLabel, { secondX + s + 10.0f, gateY - 0.5f * t, w, t } },
            { "threshold caption", &panel.thresholdLabel, { 0.0f, thrY - 11.0f, 265.0f, 22.0f } },
            { "gate meter", &panel.gateMeter, { firstX, thrY - 2.7f, 550.0f, 5.4f } },
            { "gate slider", &panel.gateSlider, { firstX, thrY - 0.9f * sh, 0.92f * 550.0f, sh } },
            { "reset dot", &panel.gateResetButton, { dotX - 0.5f * d, dotY - 0.5f * d, d, d } },
            { "reset tooltip", &panel.gateResetTooltip, { dotX - 1.1f * d - 4.85f * bubble, dotY - 0.5f * bubble, 4.85f * bubble, bubble } },
        });

        EXPECT_FLOAT_EQ (panel.gateLabel.getFont().getHeight(), 22.0f);
        EXPECT_FLOAT_EQ (panel.gateOnLabel.getFont().getHeight(), t);
        EXPECT_FLOAT_EQ (panel.gateValueLabel.labelWidth, 3.2f * bubble);
        EXPECT_FLOAT_EQ (panel.gateValueLabel.labelHeight, bubble);
        EXPECT_FLOAT_EQ (panel.gateValueLabel.labelGap, 0.1f * bubble);
    }

    // The input-mode row, laid out only while shown.
    expectPlacements ({
        { "input-mode caption", &panel.inputModeLabel, { 0.0f, 46.0f - 11.0f, 265.0f, 22.0f } },
        { "mono tick", &panel.monoButton, { firstX, 46.0f - 0.5f * s, s, s } },
        { "stereo tick", &panel.stereoButton, { secondX, 46.0f - 0.5f * s, s, s } },
        { "stereo text", &panel.stereoLabel, { secondX + s + 10.0f, 46.0f - 0.5f * t, w, t } },
    });

    EXPECT_EQ (panel.inputModeLabel.getText(), "Input Mode:");
    EXPECT_EQ (panel.inputModeLabel.getJustificationType().getFlags(), juce::Justification::right);
    // The two pairs need different group ids: JUCE unticks siblings with the same id, so a shared
    // one would let the gate ticks clear the mono and stereo ticks.
    EXPECT_EQ (panel.monoButton.getRadioGroupId(), 121);
    EXPECT_EQ (panel.gateOffButton.getRadioGroupId(), 122);
    EXPECT_FALSE (panel.quitButton.isVisible());
    EXPECT_FALSE (panel.drawShadow);
}

// Follows the gate state from parameter to ticks and then from ticks to parameter. The parameter
// is set before the panel is built, so the first checks cover the state picked up at construction.
TEST (KorvelSettingsComponent, GateTickFollowsTheParameterAndColoursTheThreshold)
{
    KorvelAudioProcessor processor;
    setParameter (processor, "Gate-Enable", 0.0f);
    KorvelSettingsComponent panel (processor.apvts);
    juce::SharedResourcePointer<VelariColourPalette> palette;

    EXPECT_TRUE (panel.gateOffButton.getToggleState());
    EXPECT_FALSE (panel.gateOnButton.getToggleState());

    // Here the section is refreshed explicitly; after the later parameter change, running the
    // message loop has to be enough.
    panel.updateGateControls();
    EXPECT_EQ (panel.thresholdLabel.findColour (juce::Label::textColourId), palette->colours[65]);
    EXPECT_FALSE (panel.gateSlider.isEnabled());
    EXPECT_FALSE (panel.gateMeter.active);

    // From outside the panel (automation, a restored state): the ticks and the section follow.
    setParameter (processor, "Gate-Enable", 1.0f);
    pump();
    EXPECT_TRUE (panel.gateOnButton.getToggleState());
    EXPECT_FALSE (panel.gateOffButton.getToggleState());
    EXPECT_EQ (panel.thresholdLabel.findColour (juce::Label::textColourId), palette->colours[62]);
    EXPECT_TRUE (panel.gateSlider.isEnabled());
    EXPECT_TRUE (panel.gateMeter.active);

    setParameter (processor, "Gate-Enable", 0.0f);
    pump();
    EXPECT_TRUE (panel.gateOffButton.getToggleState());
    EXPECT_FALSE (panel.gateOnButton.getToggleState());

    // The off tick switches the parameter off through the radio group; on again through the on tick.
    panel.gateOnButton.setToggleState (true, juce::sendNotificationSync);
    // Read without running the loop first, so the tick must write the parameter synchronously.
    EXPECT_GT (processor.apvts.getRawParameterValue ("Gate-Enable")->load(), 0.5f);
    panel.gateOffButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_LT (processor.apvts.getRawParameterValue ("Gate-Enable")->load(), 0.5f);
    EXPECT_FALSE (panel.gateOnButton.getToggleState());
}

// The gate is off and the slider's disabled state is asserted first, since an enabled slider would
// prove nothing about this case. Starting from -20 makes the jump to -60 visible.
TEST (KorvelSettingsComponent, ResetDotSetsMinus60EvenWithTheSliderDisabled)
{
    KorvelAudioProcessor processor;
    setParameter (processor, "Gate-Enable", 0.0f);
    setParameter (processor, "Gate-Threshold", -20.0f);
    KorvelSettingsComponent panel (processor.apvts);
    panel.updateGateControls();
    ASSERT_FALSE (panel.gateSlider.isEnabled());
    EXPECT_DOUBLE_EQ (panel.gateSlider.getValue(), -20.0);

    // Calls the handler directly, so mouse handling plays no part.
    panel.gateResetButton.onClick();
    pump();

    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("Gate-Threshold")->load(), -60.0f);
}

TEST (KorvelSettingsComponent, MonoAndStereoTicksReportTheMonoState)
{
    KorvelAudioProcessor processor;
    KorvelSettingsComponent panel (processor.apvts);
    std::vector<bool> reported;
    panel.setMonoStatus = [&] (bool mono)
    {
        reported.push_back (mono);
        processor.monoOn = mono;
    };

    panel.monoButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (processor.monoOn.load());

    // Choosing stereo: the stereo tick reports it, and so does the mono tick the group switches off.
    reported.clear();
    panel.stereoButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_FALSE (processor.monoOn.load());
    EXPECT_FALSE (panel.monoButton.getToggleState());
    // One choice of stereo arrives as two calls, both with false, so a receiver must treat the
    // report as a state and tolerate repeats.
    EXPECT_EQ (reported, (std::vector<bool> { false, false }));
}

// The panels have only the parameter tree in common, so their agreement shows that a change in one
// travels through the parameters to the other.
TEST (KorvelSettingsComponent, TwoPanelsOnTheSameParametersAgree)
{
    KorvelAudioProcessor processor;
    KorvelSettingsComponent first (processor.apvts), second (processor.apvts);

    first.gateSlider.setValue (-30.0, juce::sendNotificationSync);
    pump();
    EXPECT_DOUBLE_EQ (second.gateSlider.getValue(), -30.0);

    // Flips whatever state the gate starts in and compares the panels with each other, so the
    // parameter's default does not matter.
    first.gateOnButton.setToggleState (! first.gateOnButton.getToggleState(), juce::sendNotificationSync);
    pump();
    EXPECT_EQ (second.gateOnButton.getToggleState(), first.gateOnButton.getToggleState());
    EXPECT_EQ (second.gateOffButton.getToggleState(), first.gateOffButton.getToggleState());
}

//==============================================================================
TEST (KorvelSettingsWindow, PanelAndTitleBelowTheStrip)
{
    KorvelAudioProcessor processor;
    juce::Component editor;
    editor.setSize (1000, 700);
    KorvelSettingsWindow window (processor.apvts);
    // The window must have its parent before it is placed: the title strip is a share of the
    // editor's height, 0.038 * 700 = 26.6, not of the window's own 203.
    editor.addAndMakeVisible (window);
    window.setFloatBounds (160.0f, 248.5f, 680.0f, 203.0f);

    const float strip = 0.038f * 700.0f, W = 680.0f, H = 203.0f;
    // The y position 248.5 is not a whole pixel, so the component starts at 248 and keeps the
    // remaining 0.5 as an offset that its children are placed from.
    const float x0 = window.localFloatBounds.getX(), y0 = window.localFloatBounds.getY();
    EXPECT_FLOAT_EQ (x0, 0.0f);
    EXPECT_FLOAT_EQ (y0, 0.5f);
    EXPECT_FLOAT_EQ (window.titleStripHeight, strip);
    // The panel is right-aligned at nine tenths of the width: it starts at 680 - 612 = 68 and is
    // 203 - 26.6 = 176.4 high.
    EXPECT_EQ (window.settingsPanel.getBounds(), covering (x0 + W - 0.9f * W, y0 + strip, 0.9f * W, H - strip));
    EXPECT_EQ (window.titleLabel.getBounds(), covering (x0 + 0.5f * W - 0.5f * 0.25f * W, y0 + 0.5f * strip - 0.5f * strip, 0.25f * W, strip));
    EXPECT_EQ (window.titleLabel.getText(), "Audio Settings");
    EXPECT_FALSE (window.drawLogo);
    EXPECT_TRUE (window.quitButton.isVisible());
}

// The mute switch and the device selector share their columns: controls start at 0.275 of the
// width and captions at 0.065, here 192.5 and 45.5. The settings panel takes the bottom quarter.
TEST (KorvelStandaloneSettingsWindow, ColumnsOfTheSwitchTheDevicePanelAndTheSettingsPanel)
{
    KorvelAudioProcessor processor;
    juce::Component editor;
    editor.setSize (1000, 713);
    KorvelStandaloneSettingsWindow window (processor.apvts);
    editor.addAndMakeVisible (window);

    juce::AudioDeviceManager manager;
    std::vector<std::unique_ptr<juce::AudioIODeviceType>> types;
    // A test device type with a single device keeps the result independent of the machine's audio
    // hardware.
    types.push_back (std::make_unique<devicetest::Type> ("Only", std::map<juce::String, devicetest::Description> { { "Good", devicetest::stereoDevice() } }));
    devicetest::addTypes (manager, std::move (types));
    ASSERT_EQ (devicetest::choose (manager, "Good"), juce::String());

    // Before the device panel exists the layout leaves it out.
    const float W = 700.0f, H = 509.795f, x0 = 0.0f, y0 = 0.605f;
    window.setFloatBounds (150.0f, 101.605f, W, H);

    window.deviceSelector = std::make_unique<KorvelAudioDeviceSelectorComponent> (manager, 0, 2, 0, 2, false, false, false, false);
    window.addAndMakeVisible (*window.deviceSelector);
    // Same bounds as before, set again so that the selector, absent from the first layout, gets
    // its place.
    window.setFloatBounds (150.0f, 101.605f, W, H);

    const float S = 0.038f * 713.0f;
    EXPECT_FLOAT_EQ (window.titleStripHeight, S);

    expectPlacements ({
        { "switch", &window.muteButton, { x0 + 0.275f * W, y0 + S + 0.026f * H, 0.2f * W, 0.05f * H } },
        { "switch caption", &window.feedbackLabel, { x0 + 0.065f * W, y0 + S + 0.051f * H - 0.014f * H, 0.2f * W, 0.028f * H } },
        { "title", &window.titleLabel, { x0 + 0.5f * W - 0.125f * W, y0, 0.25f * W, S } },
        { "settings panel", &window.settingsPanel, { x0, y0 + 0.75f * H, W, 0.25f * H } },
    });

    auto& selector = *window.deviceSelector;
    // Height used above the selector: margin, title strip, switch and gap, about 13.25 + 27.09 +
    // 25.49 + 7.65 = 73.49. Taking off the settings quarter and a second gap as well leaves it
    // about 301.2.
    const float T = 0.026f * H + S + 0.05f * H + 0.015f * H;
    EXPECT_EQ (selector.getBounds(), covering (x0, y0 + T, W, H - T - 0.25f * H - 0.015f * H));
    EXPECT_FLOAT_EQ (selector.rowHeight, 0.97f * 0.05f * H);
    EXPECT_FLOAT_EQ (selector.labelHeight, 0.028f * H);
    EXPECT_FLOAT_EQ (selector.labelWidth, 0.2f * W);
    EXPECT_FLOAT_EQ (selector.controlX, 0.275f * W);
    EXPECT_FLOAT_EQ (selector.labelX, 0.065f * W);

    // The device boxes share the switch's column, their captions the caption's.
    ASSERT_NE (selector.audioDeviceSettingsComp, nullptr);
    // These positions are truncated to whole pixels, 192.5 to 192 and 45.5 to 45.
    EXPECT_EQ (selector.audioDeviceSettingsComp->inputDeviceDropDown->getX(), (int) (0.275f * W));
    EXPECT_EQ (selector.audioDeviceSettingsComp->inputDeviceLabel->getX(), (int) (0.065f * W));
    EXPECT_EQ (window.feedbackLabel.getText(), "Feedback Protection:");

    // The manager is declared after the window and so is destroyed before it; the selector that
    // uses the manager has to go first.
    window.deviceSelector.reset();
}

// The divider is centred where the settings panel begins, at 0.75 * 1000 = 750. Rows 748 and 751
// are only half covered and would show a blend, so they are not sampled.
TEST (KorvelStandaloneSettingsWindow, PaintsItsPanelWithTheDividerAboveTheSettings)
{
    KorvelAudioProcessor processor;
    KorvelStandaloneSettingsWindow window (processor.apvts);
    window.setFloatBounds (0.0f, 0.0f, 400.0f, 1000.0f);

    juce::Image image (juce::Image::ARGB, 400, 1000, true);
    {
        // The inner scope ends the Graphics object before the pixels are read.
        juce::Graphics g (image);
        window.paint (g);
    }

    juce::SharedResourcePointer<VelariColourPalette> palette;
    // The divider covers 748.5 to 751.5.
    EXPECT_EQ (image.getPixelAt (200, 749), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (200, 750), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (200, 745), palette->colours[3]);
    EXPECT_EQ (image.getPixelAt (200, 755), palette->colours[3]);
}

// The switch shares its state with an outside Value, so a click and an assignment from elsewhere
// act on the same thing.
TEST (MuteToggleButton, FollowsTheValueItRefersToAndLowersItsFaceWhenPressed)
{
    KorvelAudioProcessor processor;
    KorvelStandaloneSettingsWindow window (processor.apvts);
    auto& button = window.muteButton;
    EXPECT_EQ (button.getName(), "Mute");
    EXPECT_EQ (button.getHelpText(), "Mutes output to prevent feedback loop if I/O is not set up properly.");
    button.setFloatBounds (0.0f, 0.0f, 100.0f, 40.0f);

    juce::Value muted (true);
    button.getToggleStateValue().referTo (muted);
    EXPECT_TRUE (button.getToggleState());

    // A click flips the value, and the value flips the switch.
    button.triggerClick();
    // triggerClick only posts the click, so the value changes once the loop runs.
    pump();
    EXPECT_FALSE ((bool) muted.getValue());
    muted = true;
    // No loop is needed in this direction, because getToggleState reads the shared value itself.
    EXPECT_TRUE (button.getToggleState());

    juce::Image image (juce::Image::ARGB, 100, 40, true);
    juce::Graphics g (image);
    // Painting sets faceBounds, so the button is painted before each check. The face is 2 pixels
    // shorter than the button's 40; pressed, it moves from 0..38 to 2..40.
    button.paintButton (g, false, false);
    EXPECT_EQ (button.faceBounds, juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 38.0f));
    button.paintButton (g, true, true);
    EXPECT_EQ (button.faceBounds, juce::Rectangle<float> (0.0f, 2.0f, 100.0f, 38.0f));
    EXPECT_EQ (button.onText, "Mute On");
    EXPECT_EQ (button.offText, "Mute Off");
}

// The PNG files are for looking at; the test itself checks only one background pixel in each
// picture.
TEST (KorvelSettingsWindow, PicturesOfBothWindowsInTheEditorsPlace)
{
    BaseLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    KorvelAudioProcessor processor;
    const auto folder = juce::File (VEXA_BINARY_DIR).getChildFile ("test-output/editor");
    folder.createDirectory();
    juce::SharedResourcePointer<VelariColourPalette> palette;

    // The editor lives only for this call while the window belongs to the caller, hence the
    // removal at the end.
    auto picture = [&] (KorvelPopupWindow& window, float w, float h, const char* name)
    {
        juce::Component editor;
        editor.setSize (1000, 713);
        editor.addAndMakeVisible (window);
        window.setFloatBounds (0.5f * (1000.0f - w), 0.5f * (713.0f - h), w, h);

        const auto image = editor.createComponentSnapshot (editor.getLocalBounds());
        juce::FileOutputStream out (folder.getChildFile (name));
        // An existing file is opened for appending, so without the rewind and truncation a second
        // run would leave old image data in it.
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (image, out);

        // The window's own panel colour just inside its left edge, halfway down.
        EXPECT_EQ (image.getPixelAt (window.getX() + 20, window.getY() + window.getHeight() / 2), palette->colours[3]) << name;
        editor.removeChildComponent (&window);
    };

    KorvelSettingsWindow plugin (processor.apvts);
    // Must be set before picture() places the window, because the layout reads it.
    plugin.settingsPanel.showInputMode = true;
    for (auto* c : std::initializer_list<juce::Component*> { &plugin.settingsPanel.inputModeLabel, &plugin.settingsPanel.monoButton, &plugin.settingsPanel.stereoButton })
        c->setVisible (true);
    plugin.settingsPanel.updateGateControls();
    picture (plugin, 680.0f, 206.77f, "KorvelSettingsWindow.png");

    KorvelStandaloneSettingsWindow standalone (processor.apvts);
    standalone.settingsPanel.updateGateControls();
    picture (standalone, 700.0f, 509.795f, "KorvelStandaloneSettingsWindow.png");

    // The look-and-feel is a local object, so it must stop being the default before it is
    // destroyed and before other tests run.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
