#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <ostream>

/** The application's own command line, answered before the framework's application object
    exists: --help (or -h) prints the usage and the settings folder, an unknown option is
    refused with one line. Either way nothing is started: no window, no single-instance lock, no
    audio. Any other command line starts the application as before.
*/
class AppCommandLine
{
public:
    /** The exit code when the program ends here, else nothing (start the application). */
    static std::optional<int> handle (const juce::StringArray& args, std::ostream& out, std::ostream& err);

    static juce::String usage();
};
