#pragma once

#include <juce_core/juce_core.h>

/** Runs one of our programs as a child process and keeps what it wrote to each stream apart. */
class ProgramRunner
{
public:
    struct Run
    {
        bool started = false;
        bool timedOut = false;
        int exitCode = -1; // -1 when the child was killed by a signal
        juce::String out, err;
        double seconds = 0;
    };

    /** The command's first entry is the program's path. The environment is this process's own
        with the given variables replaced (an empty value removes one); the child starts in
        workingDirectory and is killed after timeoutSeconds.
    */
    static Run run (const juce::StringArray& command,
                    const juce::File& workingDirectory,
                    const juce::StringPairArray& environment = {},
                    double timeoutSeconds = 60.0);
};
