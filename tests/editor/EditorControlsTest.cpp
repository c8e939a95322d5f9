/*
 * Drives a complete editor with a real processor and checks what passes between them: parameter
 * values, the tuner's capture flag, level peaks and the stored width. Clicks go through the
 * message loop, while mouse presses, timer steps and some callbacks are called directly so that
 * their effect can be read at once. The popup tests follow one pattern: a window opens over the
 * veil, and closing it takes the veil away. Processors are declared before their editors because
 * the editor refers to the processor until it is destroyed.
 */
#include "EditorTestSupport.h"
#include "ParameterIDs.h"
#include "../ui/UiTestSupport.h"

#include <gtest/gtest.h>

using editortest::raw;
using editortest::runLoop;
using editortest::setParameter;

namespace
{
/** A processor made as the standalone holder makes it, so that its editor is the standalone one. */
std::unique_ptr<KorvelAudioProcessor> makeStandaloneProcessor()
{
    // The AudioProcessor constructor reads this setting, so it must be made before the processor
    // is created. It is put back afterwards, or processors made later would count as standalone
    // too.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    auto processor = std::make_unique<KorvelAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

void click (juce::Button& button)
{
    // triggerClick only posts a message, so the loop has to run before the click takes effect.
    button.triggerClick();
    runLoop (20);
}
} // namespace

TEST (EditorControls, AttachmentsFollowTheParametersAndSetThem)
{
    KorvelAudioProcessor processor;
    KorvelAudioProcessorEditor editor (processor);

    // First direction: the editor already exists, so these changes must reach the controls through
    // the attachments.
    setParameter (processor, ParameterIDs::ampGain, 0.9f);
    setParameter (processor, ParameterIDs::inputVolume, -6.0f);
    setParameter (processor, ParameterIDs::outputVolume, 3.0f);
    setParameter (processor, ParameterIDs::bypass, 0.0f);
    setParameter (processor, ParameterIDs::cabOn, 0.0f);

    EXPECT_NEAR (editor.gainKnob.getValue(), 0.9, 1.0e-6);
    EXPECT_NEAR (editor.inputFader.getValue(), -6.0, 1.0e-6);
    EXPECT_NEAR (editor.outputFader.getValue(), 3.0, 1.0e-6);
    EXPECT_FALSE (editor.bypassButton.getToggleState());
    EXPECT_FALSE (editor.cabOnButton.getToggleState());

    // Second direction. The synchronous notification passes the value on before the call returns,
    // so the parameters can be read without running the loop.
    editor.gainKnob.setValue (0.4, juce::sendNotificationSync);
    editor.inputFader.setValue (6.0, juce::sendNotificationSync);
    editor.outputFader.setValue (-12.0, juce::sendNotificationSync);
    editor.bypassButton.setToggleState (true, juce::sendNotificationSync);
    editor.cabOnButton.setToggleState (true, juce::sendNotificationSync);

    EXPECT_NEAR (raw (processor, ParameterIDs::ampGain), 0.4f, 1.0e-6f);
    EXPECT_NEAR (raw (processor, ParameterIDs::inputVolume), 6.0f, 1.0e-6f);
    EXPECT_NEAR (raw (processor, ParameterIDs::outputVolume), -12.0f, 1.0e-6f);
    EXPECT_EQ (raw (processor, ParameterIDs::bypass), 1.0f);
    EXPECT_EQ (raw (processor, ParameterIDs::cabOn), 1.0f);

    // The slider takes the parameter's range and default (its double-click value).
    EXPECT_EQ (editor.inputFader.getMinimum(), -24.0);
    EXPECT_EQ (editor.inputFader.getMaximum(), 12.0);
    EXPECT_EQ (editor.gainKnob.getDoubleClickReturnValue(), 0.0);
}

TEST (EditorControls, MenuButtonTogglesTheDropDownAndOnlyOpeningLaysItOut)
{
    KorvelAudioProcessor processor;
    KorvelAudioProcessorEditor editor (processor);

    // The menu starts hidden, so the first click opens it and has to give it bounds.
    click (editor.menuButton);
    EXPECT_TRUE (editor.burgerMenu.isVisible());
    EXPECT_FALSE (editor.burgerMenu.getBounds().isEmpty());

    processor.uiWidth = 1; // a layout would write the real width back
    click (editor.menuButton);
    EXPECT_FALSE (editor.burgerMenu.isVisible());
    EXPECT_EQ (processor.uiWidth, 1);
}

TEST (EditorControls, PressingAnyControlOrTheBareBackgroundClosesTheDropDownFirst)
{
    KorvelAudioProcessor processor;
    KorvelAudioProcessorEditor editor (processor);

    const std::vector<std::pair<const char*, juce::Component*>> targets {
        { "knob", &editor.gainKnob },
        { "input fader", &editor.inputFader },
        { "output fader", &editor.outputFader },
        { "footswitch", &editor.bypassButton },
        { "cabinet switch", &editor.cabOnButton },
        { "tuner button", &editor.tunerButton },
        { "background", &editor },
    };

    for (const auto& [name, target] : targets)
    {
        // The menu is opened again for each target, since the press before has closed it.
        editor.burgerMenu.setVisible (true);
        target->mouseDown (uitest::mouseEvent (*target));
        EXPECT_FALSE (editor.burgerMenu.isVisible()) << name;
        // Ends the press, so that no slider or button is left held down when the next target is
        // tried.
        target->mouseUp (uitest::mouseEvent (*target));
    }
}

TEST (EditorControls, FootswitchStartsTheLampTowardTheNewStateAndASecondClickReversesIt)
{
    KorvelAudioProcessor processor;
    // Set before the editor is built, because the lamp takes its first state from the parameter.
    // The value 0 means the amp is bypassed.
    setParameter (processor, ParameterIDs::bypass, 0.0f);
    KorvelAudioProcessorEditor editor (processor);
    // With the editor's own timer stopped, frames advance only through the timerCallback calls
    // below. Otherwise the loop run inside click could add steps and the exact frame numbers would
    // not hold.
    editor.stopTimer();
    EXPECT_FALSE (editor.bypassLed.animating) << "a bypassed amp opens with the lamp dark";

    click (editor.bypassButton);
    EXPECT_EQ (raw (processor, ParameterIDs::bypass), 1.0f);
    EXPECT_TRUE (editor.bypassLed.animating);
    EXPECT_TRUE (editor.bypassLed.animatingUp);

    for (int i = 0; i < 5; ++i)
        editor.timerCallback();
    EXPECT_EQ (editor.bypassLed.frame, 5);

    // The lamp turns round where it is: one step after this click takes it from frame 5 to 4, not
    // back from an end of the animation.
    click (editor.bypassButton);
    EXPECT_EQ (raw (processor, ParameterIDs::bypass), 0.0f);
    EXPECT_FALSE (editor.bypassLed.animatingUp);
    editor.timerCallback();
    EXPECT_EQ (editor.bypassLed.frame, 4);
}

TEST (EditorControls, TunerButtonOpensAndClosesTheTunerWithItsCapture)
{
    KorvelAudioProcessor processor;
    KorvelAudioProcessorEditor editor (processor);

    click (editor.tunerButton);
    EXPECT_TRUE (editor.tunerWindow.isVisible());
    EXPECT_TRUE (editor.backgroundVeil.isVisible());
    // tunerActive tells the processor to capture for the tuner, so it has to change together with
    // the window's visibility.
    EXPECT_TRUE (processor.tunerActive.load());
    EXPECT_FALSE (editor.tunerWindow.getBounds().isEmpty());

    click (editor.tunerButton);
    EXPECT_FALSE (editor.tunerWindow.isVisible());
    EXPECT_FALSE (editor.backgroundVeil.isVisible());
    EXPECT_FALSE (processor.tunerActive.load());

    // The mute handler is called while the tuner is closed; the flag lives in the processor and
    // does not depend on the window being open.
    editor.tunerWindow.muteButtonClicked (true);
    EXPECT_TRUE (processor.tunerMuteOn.load());
}

TEST (EditorControls, MenuEntriesOpenTheirPopupsOverTheVeilAndAVeilClickClosesThem)
{
    KorvelAudioProcessor processor;
    KorvelAudioProcessorEditor editor (processor);

    // Pairs a menu entry with the popup it opens. The members are references into the editor
    // above, so an Entry must not outlive it.
    struct Entry
    {
        const char* name;
        juce::Button& entry;
        juce::Component& popup;
    };

    const Entry entries[] = { { "About", editor.burgerMenu.aboutEntry, editor.aboutWindow }, { "Gate and Settings", editor.burgerMenu.gateAndSettingsEntry, editor.settingsWindow } };

    for (const auto& e : entries)
    {
        // The menu is opened first, so that the check after the entry's click shows that the entry
        // closed it.
        click (editor.menuButton);
        click (e.entry);
        EXPECT_FALSE (editor.burgerMenu.isVisible()) << e.name;
        EXPECT_TRUE (e.popup.isVisible()) << e.name;
        EXPECT_TRUE (editor.backgroundVeil.isVisible()) << e.name;
        EXPECT_FALSE (e.popup.getBounds().isEmpty()) << e.name;

        // The press goes to the veil itself, which has to close the popup and then disappear as
        // well.
        editor.backgroundVeil.mouseDown (uitest::mouseEvent (editor.backgroundVeil));
        EXPECT_FALSE (e.popup.isVisible()) << e.name;
        EXPECT_FALSE (editor.backgroundVeil.isVisible()) << e.name;
    }
}

TEST (EditorControls, HidePopupWindowsClosesEachOpenPopupOnceAndOnlyThoseOfTheBuild)
{
    // Both kinds of editor are tried: each has both settings windows as members but adds only one
    // of them as a child.
    for (const bool standalone : { false, true })
    {
        auto processor = standalone ? makeStandaloneProcessor() : std::make_unique<KorvelAudioProcessor>();
        KorvelAudioProcessorEditor editor (*processor);
        ASSERT_EQ (editor.isStandalone, standalone);

        std::map<juce::String, int> closes;
        // The two windows have different types, so the cast to their common base gives the
        // conditional one type. The result is a reference to the editor's own window, not a copy.
        auto& own = standalone ? static_cast<KorvelPopupWindow&> (editor.standaloneSettingsWindow) : editor.settingsWindow;
        auto& other = standalone ? static_cast<KorvelPopupWindow&> (editor.settingsWindow) : editor.standaloneSettingsWindow;

        EXPECT_EQ (own.getParentComponent(), &editor);
        EXPECT_EQ (other.getParentComponent(), nullptr);

        // The other build's window is shown and given a callback too, although it has no parent.
        // If hidePopupWindows touched it, it would turn invisible or add a fourth entry to closes.
        for (auto* popup : { static_cast<KorvelPopupWindow*> (&editor.aboutWindow), &own, &other, static_cast<KorvelPopupWindow*> (&editor.tunerWindow) })
        {
            popup->setVisible (true);
            // The key joins name and address, so that two windows with the same name are still
            // counted apart.
            popup->onWindowClose = [&closes, popup]
            { ++closes[popup->getName() + juce::String ((juce::pointer_sized_int) popup)]; };
        }

        editor.hidePopupWindows();

        EXPECT_FALSE (editor.aboutWindow.isVisible());
        EXPECT_FALSE (own.isVisible());
        EXPECT_FALSE (editor.tunerWindow.isVisible());
        EXPECT_TRUE (other.isVisible()) << "the other build's window is never touched";
        // The three are the about window, the build's own settings window and the tuner.
        EXPECT_EQ (closes.size(), 3u);

        for (const auto& [name, count] : closes)
            EXPECT_EQ (count, 1);

        // With the counts cleared and the popups hidden, a second call must not run any close
        // callback.
        closes.clear();
        editor.hidePopupWindows();
        EXPECT_TRUE (closes.empty()) << "hidden popups are not closed again";
    }
}

TEST (EditorControls, ControlParameterIndicesAreTheLayoutPositions)
{
    KorvelAudioProcessor processor;
    KorvelAudioProcessorEditor editor (processor);

    // The result is the parameter's position in the processor's list, or -1 for a component that
    // controls no parameter, such as the menu button or the editor itself.
    const std::pair<juce::Component*, int> cases[] = {
        { &editor.bypassButton, 2 },
        { &editor.gainKnob, 3 },
        { &editor.inputFader, 4 },
        { &editor.outputFader, 5 },
        { &editor.cabOnButton, 6 },
        { &editor.menuButton, -1 },
        { &editor.tunerButton, -1 },
        { &editor.inputMeter, -1 },
        { &editor, -1 },
    };

    for (const auto& [component, index] : cases)
        EXPECT_EQ (editor.getControlParameterIndex (*component), index) << component->getName();

    const auto& layout = processor.getParameters();
    // getParameters hands out base class pointers without an ID, hence the cast. Checking
    // positions 2 and 6, the ends of the range used above, ties the numbers to real parameters, so
    // a shifted layout fails here.
    EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (layout[2])->paramID, "Bypass");
    EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (layout[6])->paramID, "Cab-On");
}

TEST (EditorControls, ClosingTheEditorWithTheTunerOpenStopsTheCapture)
{
    KorvelAudioProcessor processor;
    auto editor = std::make_unique<KorvelAudioProcessorEditor> (processor);
    click (editor->tunerButton);
    ASSERT_TRUE (processor.tunerActive.load());

    // The editor is destroyed without closing the tuner first, so its destruction has to clear the
    // flag. Otherwise the processor would go on capturing with no window to show it.
    editor.reset();
    EXPECT_FALSE (processor.tunerActive.load());
}

TEST (EditorControls, OpeningZeroesTheInputAndOutputPeaksButNotTheGatePeak)
{
    KorvelAudioProcessor processor;
    // Three different values, set before the editor exists, show which peaks its constructor
    // resets: 0.5 and 0.75 become 0, and 0.25 stays.
    processor.inputLevel = 0.5f;
    processor.gateLevel = 0.25f;
    processor.outputLevel = 0.75f;

    KorvelAudioProcessorEditor editor (processor);

    EXPECT_EQ (processor.inputLevel.load(), 0.0f);
    EXPECT_EQ (processor.gateLevel.load(), 0.25f);
    EXPECT_EQ (processor.outputLevel.load(), 0.0f);
}

TEST (EditorControls, TheAudioSettingsActionOpensTheStandaloneWindowAndNothingOnceTheEditorIsGone)
{
    auto processor = makeStandaloneProcessor();
    auto editor = std::make_unique<KorvelAudioProcessorEditor> (*processor);
    // The action is made once and kept, so the same object is run with the editor alive and again
    // after it is gone.
    const auto action = KorvelAudioProcessorEditor::makeAudioSettingsAction (*editor);

    // The tuner is opened by direct calls instead of a click, so no posted message is waiting when
    // the action runs.
    editor->tunerWindow.setVisible (true);
    editor->tunerWindow.onWindowOpen();
    action();
    EXPECT_TRUE (editor->standaloneSettingsWindow.isVisible());
    EXPECT_TRUE (editor->backgroundVeil.isVisible());
    EXPECT_FALSE (editor->tunerWindow.isVisible()) << "the tuner closes first";
    EXPECT_FALSE (processor->tunerActive.load());

    // The second run has no expectation of its own: the test passes if the action returns without
    // using the destroyed editor.
    editor.reset();
    action(); // the holder outlives the editor: its button may still run the action
}
