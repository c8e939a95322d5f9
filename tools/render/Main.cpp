/*
 * Turns the command line into options, runs one render and reports how it went. Exit code 0 means
 * the file was written, 2 that the arguments, the input or the set-up were refused, and 1 that a
 * later step failed. Errors go to the error stream, results to standard output.
 */
#include "OfflineRenderer.h"
#include "RenderOptions.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char* argv[])
{
    juce::StringArray args;

    // Starts after the program's own name.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // A help request wins even when other arguments are wrong.
    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << RenderOptions::usage() << std::endl;
        return 0;
    }

    juce::String error;
    const auto options = RenderOptions::parse (args, error);

    if (! options.has_value())
    {
        std::cerr << "vexa-render: " << error << " (see --help)" << std::endl;
        return 2;
    }

    // The parameter tree and the news check expect the framework's message loop to exist.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto outcome = OfflineRenderer::render (*options);

    if (outcome.result.failed())
    {
        // One line, whatever a file name holds.
        std::cerr << "vexa-render: " << outcome.result.getErrorMessage().replaceCharacters ("\r\n", "  ") << std::endl;
        return outcome.refused ? 2 : 1;
    }

    std::cout << "wrote " << options->output.getFullPathName() << " (" << outcome.samplesWritten << " samples at " << outcome.sampleRate << " Hz)" << std::endl;
    std::cout << "latency: " << outcome.latencySamples << std::endl;
    return 0;
}
