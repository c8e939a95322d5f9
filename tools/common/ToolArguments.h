#pragma once

#include <juce_core/juce_core.h>

#include <iostream>
#include <optional>

/** The command-line rules every tool of the project keeps: --help (or -h) prints the usage and
    exits 0, and an option the tool does not know is refused in one line with exit 2. */
struct ToolArguments
{
    /** The arguments after the program's name. */
    static juce::StringArray from (int argc, char** argv)
    {
        juce::StringArray args;

        for (int i = 1; i < argc; ++i)
            args.add (juce::String::fromUTF8 (argv[i]));

        return args;
    }

    /** The exit code when the arguments end the run here (help asked for, or an unknown option),
        nothing when the tool goes on. The tools take no options but --help. */
    static std::optional<int> answerHelpOrRefuse (const char* program, const char* usage, const juce::StringArray& args)
    {
        if (args.contains ("--help") || args.contains ("-h"))
        {
            std::cout << usage << std::endl;
            return 0;
        }

        for (const auto& arg : args)
        {
            if (arg.startsWith ("-"))
            {
                std::cerr << program << ": unknown option " << arg << " (see --help)" << std::endl;
                return 2;
            }
        }

        return std::nullopt;
    }
};
