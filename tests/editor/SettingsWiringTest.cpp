/*
 * Drives a real editor through its menu entry, veil and timer callback to check how it connects
 * the settings windows to the processor. The processor's wrapper type, fixed at construction,
 * decides which of the two windows the editor uses. Handlers and timer ticks are called directly,
 * so the tests choose the order of events and wait for nothing.
 */
#include "KorvelAudioProcessorEditor.h"

#include <gtest/gtest.h>

namespace
{
// JUCE hands the wrapper type to the next processor constructed, so it is set just before and put
// back to undefined afterwards; otherwise later processors on this thread could count as
// standalone too.
std::unique_ptr<KorvelAudioProcessor> makeProcessor (bool standalone)
{
    if (standalone)
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);

    auto processor = std::make_unique<KorvelAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}
} // namespace

TEST (EditorSettings, StandaloneEditorWithoutAPluginHolderWaitsForOne)
{
    auto processor = makeProcessor (true);
    KorvelAudioProcessorEditor editor (*processor);
    ASSERT_TRUE (editor.isStandalone);
    // Only the window that fits the mode is added to the editor; the other stays without a parent.
    EXPECT_EQ (editor.standaloneSettingsWindow.getParentComponent(), &editor);
    EXPECT_EQ (editor.settingsWindow.getParentComponent(), nullptr);

    // No main window on the desktop, so no holder: the ticks leave the panel for later.
    for (int i = 0; i < 3; ++i)
        editor.timerCallback();

    EXPECT_FALSE (editor.deviceSelectorCreated);
    EXPECT_EQ (editor.standaloneSettingsWindow.deviceSelector, nullptr);

    // The window still opens, with the switch and the settings panel only.
    editor.burgerMenu.gateAndSettingsEntry.onClick();
    EXPECT_TRUE (editor.standaloneSettingsWindow.isVisible());
    EXPECT_TRUE (editor.backgroundVeil.isVisible());
    EXPECT_FALSE (editor.standaloneSettingsWindow.getBounds().isEmpty());
}

TEST (EditorSettings, PluginWindowShowsTheInputModeRowAndStoresTheMonoChoice)
{
    auto processor = makeProcessor (false);
    processor->monoOn = true;
    KorvelAudioProcessorEditor editor (*processor);
    auto& panel = editor.settingsWindow.settingsPanel;

    // Shown by hand so that the entry's closing of the menu can be observed.
    editor.burgerMenu.setVisible (true);
    editor.burgerMenu.gateAndSettingsEntry.onClick();

    EXPECT_FALSE (editor.burgerMenu.isVisible());
    EXPECT_TRUE (editor.settingsWindow.isVisible());
    EXPECT_TRUE (panel.showInputMode) << "a stereo processor has two inputs";
    EXPECT_TRUE (panel.monoButton.isVisible());
    EXPECT_TRUE (panel.monoButton.getToggleState());
    EXPECT_FALSE (panel.stereoButton.getToggleState());

    panel.stereoButton.setToggleState (true, juce::sendNotificationSync);
    // Here the editor has installed the panel's mono callback, so ticking alone reaches the
    // processor.
    EXPECT_FALSE (processor->monoOn.load());
    panel.monoButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (processor->monoOn.load());

    EXPECT_EQ (editor.getControlParameterIndex (panel.gateSlider), 1);

    // The veil's click closes it again.
    editor.backgroundVeil.callbackOnMouseDown();
    EXPECT_FALSE (editor.settingsWindow.isVisible());
}

// A tick takes the gate peak and resets it to zero whether or not a window is shown, but passes it
// on only to a visible one. The level therefore has to be set again before each tick.
TEST (EditorSettings, TimerFeedsTheGateMeterOfTheShownWindowOnly)
{
    auto processor = makeProcessor (false);
    processor->apvts.getParameter ("Gate-Enable")->setValueNotifyingHost (1.0f);
    KorvelAudioProcessorEditor editor (*processor);
    auto& meter = editor.settingsWindow.settingsPanel.gateMeter;

    processor->gateLevel = 0.5f;
    editor.timerCallback();
    EXPECT_EQ (meter.level, 0.0f) << "a hidden window's meter is not fed";
    EXPECT_EQ (processor->gateLevel.load(), 0.0f) << "the peak is taken every tick";

    editor.burgerMenu.gateAndSettingsEntry.onClick();
    processor->gateLevel = 0.5f;
    editor.timerCallback();
    EXPECT_FLOAT_EQ (meter.level, 0.5f);

    // Hidden again, the meter keeps its last level.
    editor.backgroundVeil.callbackOnMouseDown();
    // A value other than 0.5, so that a level leaking into the hidden meter would show.
    processor->gateLevel = 0.9f;
    editor.timerCallback();
    EXPECT_FLOAT_EQ (meter.level, 0.5f);
}

// Opening the settings must also switch the processor's tuner off, not just hide its window.
TEST (EditorSettings, StandaloneWindowClosesTheTunerFirst)
{
    auto processor = makeProcessor (true);
    KorvelAudioProcessorEditor editor (*processor);

    editor.tunerButton.onClick();
    ASSERT_TRUE (editor.tunerWindow.isVisible());
    ASSERT_TRUE (processor->tunerActive.load());

    // Set before opening, since the stereo tick is expected to show the processor's state at that
    // moment.
    processor->monoOn = false;
    editor.burgerMenu.gateAndSettingsEntry.onClick();
    EXPECT_FALSE (editor.tunerWindow.isVisible());
    EXPECT_FALSE (processor->tunerActive.load());
    EXPECT_TRUE (editor.standaloneSettingsWindow.isVisible());
    EXPECT_TRUE (editor.standaloneSettingsWindow.settingsPanel.stereoButton.getToggleState());
}
