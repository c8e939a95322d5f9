// The whole editor at its default size, in its main states, and at its smallest.
#include "GalleryRegistry.h"

#include "KorvelAudioProcessorEditor.h"
#include "ParameterIDs.h"

namespace
{
// Steps the lamp by hand, since main runs no message loop that could deliver timer callbacks. The
// loop includes maxFrame, so a maxFrame of 23 would mean 24 steps.
void lightLampFully (KorvelAudioProcessorEditor& editor)
{
    for (int i = 0; i <= editor.bypassLed.maxFrame; ++i)
        KorvelAudioProcessorEditor::stepBypassLed (editor.bypassLed);
}

void renderEditor (GallerySink& sink)
{
    // The editor installs its own look-and-feel as the default and removes it when it goes.
    auto& galleryLookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    const juce::String name ("KorvelAudioProcessorEditor");

    {
        KorvelAudioProcessor processor;

        {
            KorvelAudioProcessorEditor editor (processor);
            lightLampFully (editor);
            editor.inputMeter.level = 0.5f;
            editor.outputMeter.level = 0.8f;
            sink.snapshot (name, "default", editor);

            editor.menuButton.onClick();
            sink.snapshot (name, "menu-open", editor);

            editor.menuButton.showNotificationDot = true;
            editor.burgerMenu.seeOurProductsEntry.showNotificationDot = true;
            sink.snapshot (name, "news", editor);

            editor.burgerMenu.aboutEntry.onClick();
            sink.snapshot (name, "about", editor);
        }

        {
            // The smallest window: every caption and tick must still read.
            KorvelAudioProcessorEditor editor (processor);
            lightLampFully (editor);
            editor.setSize (500, 356);
            editor.inputMeter.level = 0.5f;
            editor.outputMeter.level = 0.8f;
            sink.snapshot (name, "smallest-500", editor);
        }

        processor.apvts.getParameter (ParameterIDs::bypass.getParamID())->setValueNotifyingHost (0.0f);

        {
            KorvelAudioProcessorEditor editor (processor);
            editor.outputMeter.level = 1.0f;
            editor.outputMeter.clip = true;
            sink.snapshot (name, "bypassed", editor);
        }
    }

    juce::LookAndFeel::setDefaultLookAndFeel (&galleryLookAndFeel);
}

const GalleryRegistration editorEntry ("KorvelAudioProcessorEditor", renderEditor);
} // namespace
