#include "AppCommandLine.h"
#include "KorvelAudioProcessorEditor.h"
#include "VelariStandaloneFilterApp.h"

#include <iostream>

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new juce::VelariStandaloneFilterApp(); }

int main (int argc, char* argv[])
{
    // Answered before the framework's application starts, so --help opens no window and takes
    // no single-instance lock.
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (const auto exitCode = AppCommandLine::handle (args, std::cout, std::cerr))
        return *exitCode;

    KorvelAudioProcessorEditor::installAsProcessorEditor();
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
