/*
 * Runs the editor's install step and sets the factory for the application object before handing
 * control to JUCE, whose main calls that factory.
 */
#include "KorvelAudioProcessorEditor.h"
#include "VelariStandaloneFilterApp.h"

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new juce::VelariStandaloneFilterApp(); }

int main (int argc, char* argv[])
{
    KorvelAudioProcessorEditor::installAsProcessorEditor();
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
