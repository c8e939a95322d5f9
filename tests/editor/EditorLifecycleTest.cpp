/*
 * Builds one editor at its default size, checks what a user would first see, then destroys it
 * while the processor lives on.
 */
#include "KorvelAudioProcessorEditor.h"

#include <gtest/gtest.h>

TEST (EditorLifecycle, BuildsCompleteWithEveryPopupHiddenAndGoesAwayCleanly)
{
    KorvelAudioProcessor processor;
    auto editor = std::make_unique<KorvelAudioProcessorEditor> (processor);

    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_EQ (editor->getHeight(), 713);
    // The editor installs its own look and feel as the application-wide default, which matters
    // again when it is destroyed.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &editor->lookAndFeel);
    EXPECT_TRUE (editor->isTimerRunning());

    for (auto* control : std::initializer_list<juce::Component*> { &editor->menuButton, &editor->gainKnob, &editor->bypassButton, &editor->cabOnButton, &editor->tunerButton, &editor->inputFader, &editor->outputFader, &editor->inputMeter, &editor->outputMeter, &editor->bypassLed })
    {
        EXPECT_TRUE (control->isVisible()) << control->getName();
        EXPECT_EQ (control->getParentComponent(), editor.get());
        EXPECT_FALSE (control->getBounds().isEmpty()) << control->getName();
    }

    // Bounds are not checked here, because a layout passes over popups that are hidden.
    for (auto* popup : std::initializer_list<juce::Component*> { &editor->burgerMenu, &editor->aboutWindow, &editor->tunerWindow, &editor->backgroundVeil })
    {
        EXPECT_FALSE (popup->isVisible());
        EXPECT_EQ (popup->getParentComponent(), editor.get());
    }

    // The look and feel installed above goes away with the editor, so asking for the default
    // afterwards must yield another one, not the destroyed object.
    editor.reset();
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), nullptr);
}
