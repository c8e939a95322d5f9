/*
 * Decides from the arguments alone whether the program ends here, giving an exit code, or goes on
 * to start.
 */
#include "AppCommandLine.h"

#include "VexaPaths.h"

std::optional<int> AppCommandLine::handle (const juce::StringArray& args, std::ostream& out, std::ostream& err)
{
    // Looked for in the whole list first, so help wins even after an unknown option.
    if (args.contains ("--help") || args.contains ("-h"))
    {
        out << usage() << std::endl;
        return 0;
    }

    // The first argument with a leading dash is reported; arguments without one are let through.
    for (const auto& arg : args)
    {
        if (arg.startsWith ("-"))
        {
            err << "torvane-vexa: unknown option " << arg << " (see --help)" << std::endl;
            return 2;
        }
    }

    return std::nullopt;
}

juce::String AppCommandLine::usage()
{
    return "usage: torvane-vexa [--help]\n"
           "Starts the amp with its window and audio; a second start hands over to the one running.\n"
           "Settings folder: "
           + VexaPaths::getUserSettingsFolder().getFullPathName()
           + "\n  (\"Torvane - Vexa.settings\" and \"Settings.xml\"; missing values are read from "
           + VexaPaths::getCommonSettingsFolder().getFullPathName() + ")";
}
