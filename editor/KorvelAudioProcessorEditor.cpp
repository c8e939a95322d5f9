/*
 * Builds the plug-in's editor: it loads the pictures, binds the controls to the parameters, opens
 * and closes the popup windows, and moves the processor's live values onto the screen. Clicks run
 * through callbacks set in the wire methods, while a timer tick takes levels and tuner data from
 * the processor and steps the bypass lamp. The layout is worked out from fractions of the editor's
 * width and height, and popups are placed only while visible, so each opening makes its window
 * visible first and lays out afterwards. Popups share one background veil, shown by their open
 * actions and hidden by their close actions. Delayed callbacks hold a safe pointer, because they
 * can fire after the editor is gone.
 */
#include "KorvelAudioProcessorEditor.h"

#include "ImageLoaders.h"
#include "ImageShrinker.h"
#include "ParameterIDs.h"
#include "TunerTimerStep.h"
#include "VelariSettingsManager.h"
#include "VelariStandalonePluginHolder.h"
#include "WebsiteLink.h"

#include <cmath>

namespace
{
/** Hides a shown popup and runs its close action; a hidden one is left alone. */
void closeIfShown (KorvelPopupWindow& popup)
{
    if (popup.isVisible())
    {
        // Hidden before its close action runs, so that action, and any layout it causes, already
        // finds the popup closed.
        popup.setVisible (false);
        popup.onWindowClose();
    }
}
}

// The order matters here: the pictures are loaded before the editor is initialised, the saved
// width is read before the resize limits cause a first layout, and the timer starts once
// everything its tick touches is in place.
KorvelAudioProcessorEditor::KorvelAudioProcessorEditor (KorvelAudioProcessor& processorToEdit)
    : VelariEditorBase (processorToEdit, processorToEdit.apvts)
    , audioProcessor (processorToEdit)
    , settingsWindow (processorToEdit.apvts)
    , standaloneSettingsWindow (processorToEdit.apvts)
    , tunerWindow (processorToEdit.apvts)
{
    menuButton.normalImage = loadImageAsset ("SettingsUp");
    menuButton.hoverImage = loadImageAsset ("SettingsHover");
    bypassButton.image = loadImageAsset ("BypassButtonOn");
    cabOnButton.onImage = loadImageAsset ("CAB");
    cabOnButton.onHoverImage = loadImageAsset ("CAB_hover");
    cabOnButton.offImage = loadImageAsset ("CAB_off");
    cabOnButton.offHoverImage = loadImageAsset ("CAB_off_hover");
    tunerButton.normalImage = loadImageAsset ("TunerIcon");
    tunerButton.hoverImage = loadImageAsset ("TunerIcon_hover");
    tunerButton.downImage = loadImageAsset ("TunerIcon_down");

    // Read before the resize limits below lay the editor out at width 500, which overwrites it.
    const int initialWidth = audioProcessor.getClampedUiWidth();

    backgroundImage = loadImageAsset ("Background");
    setOpaque (backgroundImage.isValid()); // the picture covers the editor: nothing behind it is repainted
    // The default look is shared by the whole process and JUCE doesn't take ownership of it, so
    // the destructor has to unset it before the object goes away.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    initialiseEditor();

    bypassLed.frame = 0;
    bypassLed.repaint();

    // An editor opened while bypass is already on starts the lamp at frame 0 and lets the timer
    // run it up, as if the switch had just been pressed.
    if (valueTreeState.getRawParameterValue (ParameterIDs::bypass.getParamID())->load() > 0.5f)
    {
        bypassLed.animating = true;
        bypassLed.animatingUp = true;
    }

    aspectRatio = editorAspectRatio;
    setResizable (true, true);
    setResizeLimits (KorvelAudioProcessor::minUiWidth, 100, KorvelAudioProcessor::maxUiWidth, 1000);
    // Applies the width read at the start. The height follows from it and is cut to a whole pixel.
    setBounds (getX(), getY(), initialWidth, (int) ((float) initialWidth * editorAspectRatio));

    // Throws away peaks left from before this editor existed, which the first tick would otherwise
    // show as current.
    audioProcessor.inputLevel.exchange (0.0f);
    audioProcessor.outputLevel.exchange (0.0f);

    startTimer (timerPeriodMs);
    checkWebsiteNews (audioProcessor);
}

KorvelAudioProcessorEditor::~KorvelAudioProcessorEditor()
{
    // Closing the editor with the tuner open doesn't run the tuner's close action, so its flag is
    // cleared here. Otherwise the processor would keep treating the tuner as open.
    audioProcessor.tunerActive.exchange (false);
    stopTimer();

    // The holder outlives this editor: its "Settings" button and menu item must not reach it.
    if (installedAudioSettingsAction)
        if (auto* holder = juce::VelariStandalonePluginHolder::getInstance())
            holder->onAudioSettingsRequested = nullptr;

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void KorvelAudioProcessorEditor::installAsProcessorEditor()
{
    // Sets a hook shared by all processor instances. The lambda returns a raw pointer to a new
    // editor, and ownership passes to the caller.
    KorvelAudioProcessor::editorFactory = [] (KorvelAudioProcessor& processor) -> juce::AudioProcessorEditor*
    { return new KorvelAudioProcessorEditor (processor); };
}

//==============================================================================
void KorvelAudioProcessorEditor::createButtonAttachment (juce::AudioProcessorValueTreeState& state,
                                                         std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>& attachment,
                                                         juce::Button& button,
                                                         const juce::String& parameterID)
{
    // The new attachment is complete, and has already put the parameter's value into the button,
    // before the assignment below destroys the previous one.
    auto replacement = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, parameterID, button);
    attachment = std::move (replacement);
}

void KorvelAudioProcessorEditor::createSliderAttachment (juce::AudioProcessorValueTreeState& state,
                                                         std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
                                                         juce::Slider& slider,
                                                         const juce::String& parameterID)
{
    // Besides the value, a JUCE slider attachment takes the slider's range and text conversion
    // from the parameter, so a range set on the slider beforehand is replaced.
    auto replacement = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterID, slider);
    attachment = std::move (replacement);
}

void KorvelAudioProcessorEditor::setAttachments()
{
    // Each attachment refers to its control for as long as it lives, so it must be destroyed
    // before that control.
    createButtonAttachment (valueTreeState, bypassAttachment, bypassButton, ParameterIDs::bypass.getParamID());
    createSliderAttachment (valueTreeState, gainAttachment, gainKnob, ParameterIDs::ampGain.getParamID());
    createSliderAttachment (valueTreeState, outputAttachment, outputFader, ParameterIDs::outputVolume.getParamID());
    createSliderAttachment (valueTreeState, inputAttachment, inputFader, ParameterIDs::inputVolume.getParamID());
    createButtonAttachment (valueTreeState, cabOnAttachment, cabOnButton, ParameterIDs::cabOn.getParamID());
}

void KorvelAudioProcessorEditor::addAlwaysVisibleComponents()
{
    texts->menu.applyTo (menuButton);
    texts->gain.applyTo (gainKnob);
    texts->bypass.applyTo (bypassButton);
    texts->cabOn.applyTo (cabOnButton);
    texts->tuner.applyTo (tunerButton);
    texts->inputLevel.applyTo (inputFader);
    texts->outputLevel.applyTo (outputFader);

    addAndMakeVisible (menuButton);
    addAndMakeVisible (bypassButton);
    addAndMakeVisible (cabOnButton);
    addAndMakeVisible (tunerButton);
    addAndMakeVisible (gainKnob);
    // Added without being shown. The knob receives only a plain pointer, so the label must stay
    // alive while the knob can use it.
    addChildComponent (gainValueLabel);
    gainKnob.valueLabel = &gainValueLabel;
    addAndMakeVisible (bypassLed);
    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);
    addAndMakeVisible (inputFader);
    addAndMakeVisible (outputFader);
    // Added after the meters and faders: later children are drawn on top, which keeps the value
    // bubbles above them.
    addChildComponent (inputValueLabel);
    addChildComponent (outputValueLabel);
    inputFader.valueLabel = &inputValueLabel;
    outputFader.valueLabel = &outputValueLabel;

    auto closeMenu = [this]
    { hideBurgerMenu(); };

    // A press on a child control doesn't reach the editor's own mouseDown, so these controls close
    // the menu themselves. The menu button is left out on purpose of order: closing on its press
    // would make the click that follows find the menu hidden and open it again.
    bypassButton.additionalOnMouseDown = closeMenu;
    cabOnButton.additionalOnMouseDown = closeMenu;
    tunerButton.additionalOnMouseDown = closeMenu;
    inputFader.additionalOnMouseDown = closeMenu;
    outputFader.additionalOnMouseDown = closeMenu;
    gainKnob.additionalOnMouseDown = closeMenu;
}

void KorvelAudioProcessorEditor::addPopupWindows()
{
    addChildComponent (burgerMenu);
    addChildComponent (aboutWindow);

    // The other window gets no parent and stays hidden, so the layout and the gate meters pass
    // over it.
    if (isStandalone)
        addChildComponent (standaloneSettingsWindow);
    else
        addChildComponent (settingsWindow);

    addChildComponent (tunerWindow);
}

//==============================================================================
void KorvelAudioProcessorEditor::setLambdas()
{
    // These must have run before a popup is opened, since the opening code calls the windows' open
    // and close actions without checking that they are set.
    wireMenu();
    wireFootswitch();
    wireTuner();
    wireSettings();
    wireAbout();
    wireVeil();
}

void KorvelAudioProcessorEditor::wireMenu()
{
    menuButton.onClick = [this]
    { toggleBurgerMenu(); };

    burgerMenu.seeOurProductsEntry.onClick = [this]
    { handleNewsEntryClick(); };
}

void KorvelAudioProcessorEditor::wireFootswitch()
{
    // The attachment hears of the click before onClick runs, so the parameter is already new.
    bypassButton.onClick = [this]
    {
        const float v = valueTreeState.getRawParameterValue (ParameterIDs::bypass.getParamID())->load();
        // Only the direction changes, not the lamp's counter, so a click in mid-animation turns it
        // round where it is: rising at 3, it goes on with 2, 1, 0.
        bypassLed.animatingUp = v > 0.5f;
        bypassLed.animating = true;
    };
}

void KorvelAudioProcessorEditor::wireTuner()
{
    tunerButton.onClick = [this]
    {
        if (tunerWindow.isVisible())
        {
            closeIfShown (tunerWindow);
        }
        else
        {
            // Visible first: the open action calls resizedMainUI, which skips hidden popups. The
            // other way round, the window would appear with the bounds of an earlier layout.
            tunerWindow.setVisible (true);
            tunerWindow.onWindowOpen();
        }
    };

    tunerWindow.onWindowOpen = [this]
    {
        showBackgroundVeil();
        resizedMainUI();
        audioProcessor.tunerActive.store (true);
        // The switch shows the stored mute; its click action must not run for that.
        tunerWindow.tunerMuteButton.setToggleState (audioProcessor.tunerMuteOn.load(), juce::dontSendNotification);
    };

    tunerWindow.onWindowClose = [this]
    {
        hideBackgroundVeil();
        audioProcessor.tunerActive.store (false);
    };

    // The mute goes straight into the processor's flag, which is read back at the next opening, so
    // the choice outlasts the window.
    tunerWindow.muteButtonClicked = [this] (bool state)
    { audioProcessor.tunerMuteOn.store (state); };
}

void KorvelAudioProcessorEditor::wireSettings()
{
    burgerMenu.gateAndSettingsEntry.onClick = [this]
    { openSettingsWindow(); };

    if (isStandalone)
    {
        if (auto* holder = juce::VelariStandalonePluginHolder::getInstance())
        {
            // Guarded as well as cleared by the destructor: it must never reach a destroyed editor.
            holder->onAudioSettingsRequested = makeAudioSettingsAction (*this);
            // Set only when a holder was really found, so the destructor clears the holder's
            // action only if this editor installed one.
            installedAudioSettingsAction = true;
        }
    }

    // Only the running build's window is wired; the other one is never shown.
    auto wireSettingsWindow = [this] (auto& window)
    {
        window.onWindowClose = [this]
        { hideBackgroundVeil(); };
        window.onWindowOpen = [this]
        { showBackgroundVeil(); };
        // The choice is written to the processor's flag at once, and showMonoState reads the same
        // flag whenever a settings window opens.
        window.settingsPanel.setMonoStatus = [this] (bool mono)
        { audioProcessor.monoOn.store (mono); };
    };

    if (isStandalone)
        wireSettingsWindow (standaloneSettingsWindow);
    else
        wireSettingsWindow (settingsWindow);
}

void KorvelAudioProcessorEditor::wireAbout()
{
    burgerMenu.aboutEntry.onClick = [this]
    { openAboutWindow(); };

    aboutWindow.onWindowClose = [this]
    { hideBackgroundVeil(); };
    aboutWindow.onWindowOpen = [this]
    { showBackgroundVeil(); };
}

void KorvelAudioProcessorEditor::wireVeil()
{
    // A press beside an open popup closes it. The popup's close action then hides the veil, so
    // this callback need not do so.
    backgroundVeil.callbackOnMouseDown = [this]
    { hidePopupWindows(); };
}

std::function<void()> KorvelAudioProcessorEditor::makeAudioSettingsAction (KorvelAudioProcessorEditor& editor)
{
    // The safe pointer turns null when the editor is deleted, so a copy of this action that is
    // called late does nothing.
    return [safeEditor = juce::Component::SafePointer<KorvelAudioProcessorEditor> (&editor)]
    {
        if (safeEditor != nullptr)
            safeEditor->showStandaloneSettingsWindow();
        };
}

void KorvelAudioProcessorEditor::hidePopupWindows()
{
    closeIfShown (aboutWindow);
    // Both branches are cast to the common base, because a conditional expression needs one type
    // for its two results.
    closeIfShown (isStandalone ? static_cast<KorvelPopupWindow&> (standaloneSettingsWindow)
                               : static_cast<KorvelPopupWindow&> (settingsWindow));
    closeIfShown (tunerWindow);
}

void KorvelAudioProcessorEditor::toggleBurgerMenu()
{
    if (burgerMenu.isVisible())
    {
        burgerMenu.setVisible (false);
        return;
    }

    // Shown before the other two steps: JUCE gives keyboard focus only to a component that is
    // showing, and resizedMainUI places the menu only while it is visible.
    burgerMenu.setVisible (true);
    burgerMenu.gateAndSettingsEntry.grabKeyboardFocus();
    resizedMainUI();
}

void KorvelAudioProcessorEditor::hideBurgerMenu()
{
    // No layout is needed on hiding, because the menu's place is worked out afresh at the next
    // opening.
    if (burgerMenu.isVisible())
        burgerMenu.setVisible (false);
}

void KorvelAudioProcessorEditor::openAboutWindow()
{
    hideBurgerMenu();
    aboutWindow.setVisible (true);
    aboutWindow.onWindowOpen();
    // Needed at every opening, since the window was passed over by each layout made while it was
    // hidden.
    resizedMainUI();
}

void KorvelAudioProcessorEditor::openSettingsWindow()
{
    hideBurgerMenu();

    if (isStandalone)
    {
        // The standalone window has one opening path, shared with the action installed in the
        // holder.
        showStandaloneSettingsWindow();
        return;
    }

    showBackgroundVeil();

    auto& panel = settingsWindow.settingsPanel;
    showMonoState (panel);
    // Asked again at each opening, so the row follows the processor's present channel count: with
    // 1 input the mono/stereo choice is hidden, with 2 it is shown.
    panel.showInputMode = audioProcessor.getTotalNumInputChannels() > 1;
    showInputModeRow (panel);
    panel.updateGateControls();

    settingsWindow.setVisible (true);
    settingsWindow.onWindowOpen();
    resizedMainUI();
}

void KorvelAudioProcessorEditor::showMonoState (KorvelSettingsComponent& panel)
{
    // Read once, so that the two buttons are always set to opposite states. They change without
    // notification, because showing the state must not act like a click.
    const bool mono = audioProcessor.monoOn.load();
    panel.monoButton.setToggleState (mono, juce::dontSendNotification);
    panel.stereoButton.setToggleState (! mono, juce::dontSendNotification);
}

void KorvelAudioProcessorEditor::showInputModeRow (KorvelSettingsComponent& panel)
{
    // Applies showInputMode but doesn't work it out: callers set that field first. The panel is
    // laid out again at the end because the set of visible controls may have changed.
    panel.inputModeLabel.setVisible (panel.showInputMode);
    panel.stereoButton.setVisible (panel.showInputMode);
    panel.monoButton.setVisible (panel.showInputMode);
    panel.layoutComponents();
}

void KorvelAudioProcessorEditor::showStandaloneSettingsWindow()
{
    // The holder's action can arrive while another popup is open. Closing that popup hides the
    // shared veil, so this has to come before the veil is shown below.
    closeIfShown (aboutWindow);
    closeIfShown (tunerWindow);

    showBackgroundVeil();

    // The input-mode row was set up once, with the device panel.
    showMonoState (standaloneSettingsWindow.settingsPanel);
    standaloneSettingsWindow.settingsPanel.updateGateControls();

    standaloneSettingsWindow.setVisible (true);
    standaloneSettingsWindow.onWindowOpen();
    resizedMainUI();
}

//==============================================================================
void KorvelAudioProcessorEditor::mouseDown (const juce::MouseEvent&)
{
    hideBurgerMenu();
}

void KorvelAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Without a picture the constructor has left the editor non-opaque, so painting nothing lets
    // what lies behind show through.
    if (! backgroundImage.isValid())
        return;

    // The shrunk picture is kept and rebuilt only when the size changes, so the frequent repaints
    // of meters and lamp cost no rescaling. An empty image has width 0, so the first paint builds
    // it too.
    if (scaledBackground.getWidth() != getWidth() || scaledBackground.getHeight() != getHeight())
        scaledBackground = ImageShrinker::shrink (backgroundImage, getWidth(), getHeight())
                               .convertedToFormat (juce::Image::RGB); // the picture is opaque: copied, not blended

    g.drawImageAt (scaledBackground, 0, 0);
}

juce::Component* KorvelAudioProcessorEditor::runningBuildGateSlider()
{
    return isStandalone ? &standaloneSettingsWindow.settingsPanel.gateSlider : &settingsWindow.settingsPanel.gateSlider;
}

// Tells the host which parameter a control stands for, so the numbers must stay in step with the
// processor's parameter order. Controls are compared by address: a component nested inside one of
// them gives -1, as does every other component.
int KorvelAudioProcessorEditor::getControlParameterIndex (juce::Component& component)
{
    if (auto* gateSlider = runningBuildGateSlider(); gateSlider != nullptr && &component == gateSlider)
        return 1;
    if (&component == &bypassButton)
        return 2;
    if (&component == &gainKnob)
        return 3;
    if (&component == &inputFader)
        return 4;
    if (&component == &outputFader)
        return 5;
    if (&component == &cabOnButton)
        return 6;
    return -1;
}

namespace
{
/** A control placed by its centre, (centreX W, centreY H); its main side is mainSide H and its
    other side otherSide times the main side. */
struct CentredControl
{
    // Both sides are derived from H alone, so widening the editor moves such a control but doesn't
    // stretch it.
    float mainSide, otherSide;
    bool mainSideIsHeight;
    float centreX, centreY;
};

/** A popup centred across: width of W by height of H, its centre at centreY of H. */
struct PopupPlace
{
    // Unlike the centred controls, a popup takes its width from W and its height from H, so its
    // shape follows the editor's.
    float width, height, centreY;
};

/** The editor's layout as fractions of its width W and height H, in single precision. */
struct EditorLayout
{
    float cornerMargin; // m, of H
    float smallButton; // s, of H: the side of the menu, cabinet and tuner buttons
    float smallButtonGap; // between the small buttons, of m

    CentredControl bypassButton, bypassLed, gainKnob;

    float meterWidth, meterHeight; // of W, of H
    float inputMeterX, outputMeterX; // of W
    float meterLine; // of H: the meters' line, on which the faders are centred
    float meterRaise; // the meter's top lies this much of its height above the line

    float faderHeight; // of H
    float faderNarrowing; // the fader is the meter's width narrowed by this, then widened
    float faderWidening;
    float faderShift; // the fader starts left of its meter by this much of the narrowed width

    float bubbleHeight; // of the fader's height
    float bubbleWidth, bubbleGap; // of the bubble's height

    float menuUnit; // of H: the drop-down menu's width and height are multiples of it
    float menuWidth, menuHeight;
    float menuGap; // of H: between the drop-down menu and the menu button

    PopupPlace about, settings, standaloneSettings, tuner;
};

// The values are matched to the fields by position. Nearly all are floats, so a swapped or
// inserted line would still compile and simply misplace things: keep this list and the struct in
// the same order.
constexpr EditorLayout layout {
    0.0205f, // cornerMargin
    0.07f, // smallButton
    0.4f, // smallButtonGap
    { 0.2465f, 0.808f, true, 0.26f, 0.5253f }, // bypassButton
    { 0.5105f, 1.075f, false, 0.4637f, 0.5575f }, // bypassLed
    { 0.5835f, 0.8426f, true, 0.7011f, 0.504f }, // gainKnob
    0.179f, // meterWidth
    0.0032f, // meterHeight
    0.0737f, // inputMeterX
    0.326f, // outputMeterX
    0.9435f, // meterLine
    0.365f, // meterRaise
    0.028f, // faderHeight
    0.92f, // faderNarrowing
    1.08f, // faderWidening
    0.04f, // faderShift
    1.3f, // bubbleHeight
    3.0f, // bubbleWidth
    0.2f, // bubbleGap
    0.237f, // menuUnit
    1.45f, // menuWidth
    0.75f, // menuHeight
    0.02f, // menuGap
    { 0.69f, 0.67f, 0.5f }, // about
    { 0.68f, 0.29f, 0.5f }, // settings
    { 0.7f, 0.715f, 0.5f }, // standaloneSettings
    { 0.957f, 0.405f, 0.4915f }, // tuner
};
}

void KorvelAudioProcessorEditor::resizedMainUI()
{
    // A degenerate size (no height yet, or none left) would give empty or negative bounds:
    // everything keeps its last valid place instead.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    // Kept in the processor, which outlives the editor, so the next editor can open at this width.
    audioProcessor.uiWidth = getWidth();

    const float W = (float) getWidth();
    const float H = (float) getHeight();
    const float m = layout.cornerMargin * H;
    const float s = layout.smallButton * H;
    // The distance from one small button to the next. At H = 600, m is 12.3 and s is 42, so step
    // is 0.4 * 12.3 + 42 = 46.92.
    const float step = layout.smallButtonGap * m + s;

    auto placeCentredControl = [W, H] (auto& control, const CentredControl& place)
    {
        // At W = 1000 and H = 600 the bypass button gets a height of 0.2465 * 600 = 147.9 and a
        // width of 0.808 * 147.9 = 119.5. Its centre is (260, 315.2), so its top left corner is
        // about (200.2, 241.2).
        const float main = place.mainSide * H, other = place.otherSide * main;
        const float w = place.mainSideIsHeight ? other : main;
        const float h = place.mainSideIsHeight ? main : other;
        control.setFloatBounds (place.centreX * W - w / 2.0f, place.centreY * H - h / 2.0f, w, h);
    };

    placeCentredControl (bypassButton, layout.bypassButton);
    placeCentredControl (bypassLed, layout.bypassLed);

    // The row is built from the right edge leftwards. At 1000 by 600 the left edges are 945.7 for
    // the menu, 898.78 for the cabinet and 851.86 for the tuner button, all with their top at
    // 545.7.
    menuButton.setFloatBounds (W - m - s, H - m - s, s, s);
    cabOnButton.setFloatBounds (W - m - s - step, H - m - s, s, s);
    tunerButton.setFloatBounds (W - m - s - 2.0f * step, H - m - s, s, s);

    placeCentredControl (gainKnob, layout.gainKnob);

    const float meterW = layout.meterWidth * W;
    const float meterH = layout.meterHeight * H;
    // At H = 600 the line is at 566.1 and the meter is 1.92 high, so its top lies 0.7 above the
    // line, at 565.4.
    const float meterY = layout.meterLine * H - layout.meterRaise * meterH;
    inputMeter.setFloatBounds (layout.inputMeterX * W, meterY, meterW, meterH);
    outputMeter.setFloatBounds (layout.outputMeterX * W, meterY, meterW, meterH);

    // At W = 1000 the meter is 179 wide and the fader 179 * 0.92 * 1.08 = 177.85. The shift is
    // 6.59, so the input fader runs from 67.1 to 245.0 beside a meter from 73.7 to 252.7.
    const float faderW = meterW * layout.faderNarrowing * layout.faderWidening;
    const float faderH = layout.faderHeight * H;
    const float faderY = layout.meterLine * H - faderH / 2.0f;
    const float faderShift = layout.faderShift * layout.faderNarrowing * meterW;
    inputFader.setFloatBounds (layout.inputMeterX * W - faderShift, faderY, faderW, faderH);
    outputFader.setFloatBounds (layout.outputMeterX * W - faderShift, faderY, faderW, faderH);

    const float bubble = layout.bubbleHeight * layout.faderHeight * H;

    for (auto* label : { &gainValueLabel, &inputValueLabel, &outputValueLabel })
    {
        // Only sizes are handed over here, not a position. At H = 600 a bubble is 21.84 high and
        // 65.52 wide, with a gap of 4.37.
        label->labelWidth = layout.bubbleWidth * bubble;
        label->labelHeight = bubble;
        label->labelGap = layout.bubbleGap * bubble;
    }

    if (burgerMenu.isVisible())
    {
        const float w = layout.menuWidth * layout.menuUnit * H, h = layout.menuHeight * layout.menuUnit * H;
        // The menu's right edge lines up with the menu button's, and its bottom lies menuGap above
        // the button. At 1000 by 600 it is 206.2 by 106.7 with its top left at (781.5, 427.05).
        burgerMenu.setFloatBounds (W - m - w, H - m - s - layout.menuGap * H - h, w, h);
    }

    auto placeCentred = [W, H] (FloatPrecisionComponent& popup, const PopupPlace& place)
    {
        if (! popup.isVisible())
            return;

        // At 1000 by 600 the about window is 690 by 402 with its top left at (155, 99).
        const float w = place.width * W, h = place.height * H;
        popup.setFloatBounds (W / 2.0f - w / 2.0f, place.centreY * H - h / 2.0f, w, h);
    };

    placeCentred (aboutWindow, layout.about);
    placeCentred (settingsWindow, layout.settings);
    placeCentred (standaloneSettingsWindow, layout.standaloneSettings);
    placeCentred (tunerWindow, layout.tuner);
}

//==============================================================================
void KorvelAudioProcessorEditor::timerCallback()
{
    // JUCE runs timer callbacks on the message thread, so the steps of a tick may touch components
    // directly.
    updateLevelMeters();
    updateTuner();
    stepBypassLamp();
    createDeviceSelector();
}

// Moves a meter one tick towards a new peak. A peak equal to the shown level leaves everything as
// it is, so a silent meter resting at 0 is not repainted.
void KorvelAudioProcessorEditor::updateMeter (LevelMeter& meter, float peak)
{
    // A NaN on either side counts as a change, and never becomes the level.
    if (! meter.active || peak == meter.level)
        return;

    // Rises at once but falls by a fixed factor per tick, however far below the new peak is. If a
    // fall passes under a steady peak, the next tick lifts the level back to it.
    if (meter.level < peak)
        meter.level = peak;
    else
        meter.level = meterDecay * meter.level;

    // The first test keeps zero and NaN away from the logarithm. Full scale already counts as
    // clipping: a peak of 1.0 gives 0 dB, while 0.5 gives about -6 dB and doesn't.
    if (peak > 0.0f && 20.0f * std::log10 (peak) >= 0.0f)
    {
        meter.clipHoldTicks = clipHoldTicks;
        meter.clip = true;
    }

    // The tick that sees the clip also counts. With a hold of 3 it leaves 2, the next two leave 1
    // and 0, and the fourth clears the mark. Ticks that returned early above don't count, and a
    // new clip restarts the hold.
    if (meter.clipHoldTicks < 1)
    {
        meter.clipHoldTicks = 0;
        meter.clip = false;
    }
    else
    {
        --meter.clipHoldTicks;
    }

    meter.repaint();
}

void KorvelAudioProcessorEditor::updateLevelMeters()
{
    // Reading and clearing in one atomic step means a peak stored by the processor between two
    // ticks is neither lost nor shown twice.
    const float inputPeak = audioProcessor.inputLevel.exchange (0.0f);
    // Taken even while no settings window is open, so that an old peak doesn't wait for the next
    // opening.
    const float gatePeak = audioProcessor.gateLevel.exchange (0.0f);
    const float outputPeak = audioProcessor.outputLevel.exchange (0.0f);

    updateMeter (inputMeter, inputPeak);
    updateMeter (outputMeter, outputPeak);
    updateGateMeters (gatePeak);
}

void KorvelAudioProcessorEditor::updateGateMeters (float gatePeak)
{
    // Only one of the two windows is ever shown; a hidden one keeps its meter's last level.
    if (settingsWindow.isVisible())
        updateMeter (settingsWindow.settingsPanel.gateMeter, gatePeak);

    if (standaloneSettingsWindow.isVisible())
        updateMeter (standaloneSettingsWindow.settingsPanel.gateMeter, gatePeak);
}

void KorvelAudioProcessorEditor::updateTuner()
{
    // Called on every tick, whether the tuner window is open or not.
    TunerTimerStep::run (audioProcessor, tunerWindow);
}

// Moves the lamp one frame per tick and keeps the counter within 0 and maxFrame. With maxFrame 10,
// a rise from 0 reaches 10 on the tenth tick, and the eleventh only ends the animation.
void KorvelAudioProcessorEditor::stepBypassLed (BypassLed& led)
{
    if (! led.animating)
        return;

    if (led.animatingUp)
    {
        if (led.counter < led.maxFrame)
            ++led.counter;
        else
            led.animating = false;
    }
    else
    {
        if (led.counter > 0)
            --led.counter;
        else
            led.animating = false;
    }

    led.frame = led.counter;
    led.repaint();
}

void KorvelAudioProcessorEditor::stepBypassLamp()
{
    stepBypassLed (bypassLed);
}

int KorvelAudioProcessorEditor::deviceChannelCount (bool isInput, const juce::VelariStandalonePluginHolder& holder) const
{
    // Uses the default layout of the first bus, not the current one, so the count doesn't depend
    // on the device that happens to be open.
    if (const auto* bus = audioProcessor.getBus (isInput, 0))
        return bus->getDefaultLayout().size();

    if (holder.channelConfiguration.isEmpty())
        return 0;

    const auto& preferred = holder.channelConfiguration.getReference (0);
    // The pair holds inputs first, then outputs. A negative count is raised to 0, so (-1, 2) gives
    // no inputs and 2 outputs.
    return juce::jmax (0, (int) (isInput ? preferred.first : preferred.second));
}

void KorvelAudioProcessorEditor::createDeviceSelector()
{
    if (! isStandalone || deviceSelectorCreated)
        return;

    // Without a holder (the window is not on the desktop yet) the next tick tries again.
    auto* holder = juce::VelariStandalonePluginHolder::getInstance();

    if (holder == nullptr)
        return;

    const int inputs = deviceChannelCount (true, *holder);
    const int outputs = deviceChannelCount (false, *holder);

    auto& window = standaloneSettingsWindow;
    // The window owns the selector through its pointer, and the selector works on the holder's own
    // device manager, so changes made in it apply to the running device.
    window.deviceSelector = std::make_unique<KorvelAudioDeviceSelectorComponent> (holder->deviceManager, 0, inputs, 0, outputs, false, false, false, false);
    window.addAndMakeVisible (*window.deviceSelector);

    auto& panel = window.settingsPanel;
    // Decided once from the count offered to the selector. Later openings of the window rely on it
    // and don't set up the row again.
    panel.showInputMode = inputs > 1;
    showInputModeRow (panel);

    // The switch now shows and sets the holder's input mute; "Mute On" means muted.
    window.muteButton.getToggleStateValue().referTo (holder->getMuteInputValue());

    deviceSelectorCreated = true;
}

//==============================================================================
void KorvelAudioProcessorEditor::checkWebsiteNews (KorvelAudioProcessor&)
{
    juce::Timer::callAfterDelay (newsCheckDelayMs,
                                 [safeThis = juce::Component::SafePointer<KorvelAudioProcessorEditor> (this)]
                                 {
        // The start time is taken when the delay has passed, so the waiting limit runs from the
        // first poll and not from the editor's construction.
        if (safeThis != nullptr)
            safeThis->pollWebsiteNews (juce::Time::getMillisecondCounterHiRes(), WebsiteNews::getNewsWaitLimitMs());
    });
}

void KorvelAudioProcessorEditor::pollWebsiteNews (double checkStartMs, int waitLimitMs)
{
    // Polled instead of waited for, so that a slow answer never freezes the window.
    if (! audioProcessor.hasWebsiteNewsPending())
        return;

    // Tested before the time limit, so an answer that has arrived by the last poll is still used.
    // Polling ends here whether or not the answer holds news.
    if (audioProcessor.isWebsiteNewsReady())
    {
        if (auto news = audioProcessor.getWebsiteNews())
            showNews (*news);

        return;
    }

    if (juce::Time::getMillisecondCounterHiRes() - checkStartMs >= waitLimitMs)
        return;

    // Each poll schedules at most one successor, and the start time is passed on unchanged, so the
    // limit covers the whole series of polls.
    juce::Timer::callAfterDelay (newsPollPeriodMs,
                                 [safeThis = juce::Component::SafePointer<KorvelAudioProcessorEditor> (this), checkStartMs, waitLimitMs]
                                 {
        if (safeThis != nullptr)
            safeThis->pollWebsiteNews (checkStartMs, waitLimitMs);
    });
}

void KorvelAudioProcessorEditor::showNews (const WebsiteNews::NewsRecord& news)
{
    auto* settings = VelariSettingsManager::getInstance();
    const auto* key = VelariSettingsManager::lastStoreVersionCheckedKey;

    // No versions are compared here: once a version has been stored, any record that arrives
    // lights both dots.
    if (settings->hasValue (key))
    {
        menuButton.showNotificationDot = true;
        menuButton.repaint();
        burgerMenu.seeOurProductsEntry.showNotificationDot = true;
        burgerMenu.seeOurProductsEntry.repaint();
        // Only remembered for now. It is stored as seen when the user clicks the products entry,
        // so ignored news is not marked as read.
        newStoreVersion = (double) news.storeVersion;
    }
    else
    {
        // First start: the announced version is acknowledged silently.
        settings->setIntValue (key, news.storeVersion);
    }
}

void KorvelAudioProcessorEditor::handleNewsEntryClick()
{
    hideBurgerMenu();
    WebsiteLink::open (WebsiteLink::productsQuery);

    auto* settings = VelariSettingsManager::getInstance();
    const auto* key = VelariSettingsManager::lastStoreVersionCheckedKey;
    // For example, with 7 stored and no news the version is 1 and 7 stays; with news of version 8,
    // 8 is stored. With nothing stored yet, the version is written as it is.
    const int version = (int) newStoreVersion;

    // Without news in this run the version is 1: a higher acknowledged one is kept, or dots
    // would come back for news already seen.
    if (! (settings->hasValue (key) && settings->getIntValue (key) > version))
        settings->setIntValue (key, version);

    // Both dots stand for the same news, so they go out together, just as showNews lights them
    // together.
    menuButton.showNotificationDot = false;
    menuButton.repaint();
    burgerMenu.seeOurProductsEntry.showNotificationDot = false;
    burgerMenu.seeOurProductsEntry.repaint();
}
