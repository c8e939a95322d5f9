/*
 * Drives the tuner window through its real buttons and checks the processor's flags on the other
 * side. Opening the window copies the stored mute onto the switch, a click on the switch writes it
 * back, and the timer tick hands audio to the pitch analysis just while the tuner is open. Clicks
 * are queued as messages, so the loop must run before a result is visible.
 */
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The processor is declared before the editor because the editor is built from it and must be
// destroyed first.
struct EditorRig
{
    void pump() { editortest::runLoop (30); }

    void clickTunerButton()
    {
        editor->tunerButton.triggerClick();
        pump();
    }

    KorvelAudioProcessor processor;
    std::unique_ptr<KorvelAudioProcessorEditor> editor { std::make_unique<KorvelAudioProcessorEditor> (processor) };
};
}

TEST (EditorTunerActions, MuteSwitchSetsTheProcessorsTunerMute)
{
    EditorRig rig;
    auto& mute = rig.editor->tunerWindow.tunerMuteButton;
    rig.clickTunerButton();

    mute.triggerClick();
    rig.pump();
    EXPECT_TRUE (rig.processor.tunerMuteOn.load());

    // Closed and reopened, the switch shows the stored state.
    rig.editor->tunerWindow.tunerQuitButton.triggerClick();
    rig.pump();
    EXPECT_FALSE (rig.processor.tunerActive.load());
    // Puts the switch out of step on purpose. Without a notification the processor keeps its mute
    // on, so the switch can be on again only if reopening reads the stored state.
    mute.setToggleState (false, juce::dontSendNotification);
    rig.clickTunerButton();
    EXPECT_TRUE (mute.getToggleState());
    EXPECT_TRUE (rig.processor.tunerMuteOn.load());

    mute.triggerClick();
    rig.pump();
    EXPECT_FALSE (rig.processor.tunerMuteOn.load());
}

TEST (EditorTunerActions, RestoredMuteShowsOnTheSwitchWithoutRunningItsAction)
{
    EditorRig rig;
    // Saves a state with the mute on, then turns it off, so the mute seen after restoring can have
    // come only from the chunk.
    const auto chunk = [&]
    {
        juce::MemoryBlock block;
        rig.processor.tunerMuteOn = true;
        rig.processor.getStateInformation (block);
        rig.processor.tunerMuteOn = false;
        return block;
    }();
    rig.processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    ASSERT_TRUE (rig.processor.tunerMuteOn.load());

    int clicks = 0;
    // Replaces the window's own handler with a counter. Setting the switch with a notification on
    // opening would show up here as a click.
    rig.editor->tunerWindow.muteButtonClicked = [&clicks] (bool)
    { ++clicks; };
    rig.clickTunerButton();

    EXPECT_TRUE (rig.editor->tunerWindow.tunerMuteButton.getToggleState());
    EXPECT_EQ (clicks, 0);
}

TEST (EditorTunerActions, TimerTickAnalysesOnlyWhileTheTunerIsOpen)
{
    EditorRig rig;
    rig.editor->stopTimer(); // ticks are driven by hand
    auto& p = rig.processor;

    // Writes a 110 Hz sine, an A two octaves below 440. The factor 2 * k makes it a signal at half
    // the detector's sample rate. The ready flag is set last, once the samples are in place.
    auto handOverA = [&p]
    {
        auto* samples = p.tunerBuffer.getWritePointer (0);
        for (int k = 0; k < p.tunerBuffer.getNumSamples(); ++k)
            samples[k] = 0.4f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * (double) (2 * k) / p.pitchDetector.sampleRate);
        p.tunerNoSignal = false;
        p.tunerBufferReady = true;
    };

    handOverA();
    rig.editor->timerCallback();
    // With the tuner closed the buffer stays unclaimed, and the window still shows no note.
    EXPECT_TRUE (p.tunerBufferReady.load());
    EXPECT_TRUE (rig.editor->tunerWindow.noNote);

    rig.clickTunerButton();
    // The buffer handed over earlier is still waiting, so this tick analyses it and clears the
    // flag.
    rig.editor->timerCallback();
    EXPECT_FALSE (p.tunerBufferReady.load());
    EXPECT_EQ (rig.editor->tunerWindow.noteName, "A");
}
