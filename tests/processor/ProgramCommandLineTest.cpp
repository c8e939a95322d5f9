#include "ProgramRunner.h"

#include <gtest/gtest.h>

// Every program answers --help with its usage on stdout and exit 0, creating nothing, and refuses
// an unknown option with one line on stderr and exit 2. The application is asked too: it must
// answer before it opens a window, takes its single-instance lock or starts audio, so it runs
// here without a display.
TEST (ProgramCommandLine, HelpAndUnknownOptionsOfEveryProgram)
{
    struct Case
    {
        const char* program;
        const char* argument;
        int exitCode;
    };

    const Case cases[] = {
        { "vexa-render", "--help", 0 },
        { "vexa-render", "-h", 0 },
        { "vexa-render", "--loud", 2 },
        { "vexa-gallery", "--help", 0 },
        { "vexa-gallery", "-h", 0 },
        { "vexa-gallery", "--loud", 2 },
        { "vexa-assetgen", "--help", 0 },
        { "vexa-assetgen", "-h", 0 },
        { "vexa-assetgen", "--loud", 2 },
        { "torvane-vexa", "--help", 0 },
        { "torvane-vexa", "-h", 0 },
        { "torvane-vexa", "--loud", 2 },
    };

    int ran = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.program) + " " + c.argument);
        const auto program = juce::File (VEXA_BINARY_DIR).getChildFile ("bin").getChildFile (c.program);

        // The sanitizer build compiles only some of the programs.
        if (! program.existsAsFile())
            continue;

        ++ran;
        juce::TemporaryFile scratch ("program-command-line");
        const auto root = scratch.getFile();
        const auto cwd = root.getChildFile ("cwd");
        const auto config = root.getChildFile ("config");
        ASSERT_TRUE (cwd.createDirectory());

        const auto run = ProgramRunner::run (
            { program.getFullPathName(), c.argument },
            cwd,
            [&]
            {
            juce::StringPairArray env;
            env.set ("HOME", root.getChildFile ("home").getFullPathName());
            env.set ("XDG_CONFIG_HOME", config.getFullPathName());
            env.set ("DISPLAY", {});
            env.set ("WAYLAND_DISPLAY", {});
            return env;
            }(),
            30.0);
        ASSERT_TRUE (run.started);
        ASSERT_FALSE (run.timedOut) << "the program kept running";
        EXPECT_EQ (run.exitCode, c.exitCode) << run.out << run.err;

        if (c.exitCode == 0)
        {
            EXPECT_TRUE (run.out.startsWith ("usage: " + juce::String (c.program))) << run.out;
            EXPECT_TRUE (run.err.isEmpty()) << run.err;
        }
        else
        {
            EXPECT_TRUE (run.out.isEmpty()) << run.out;
            EXPECT_TRUE (run.err.startsWith (juce::String (c.program) + ": unknown option " + c.argument)) << run.err;
            EXPECT_EQ (run.err.trimEnd().indexOfChar ('\n'), -1) << run.err;
        }

        // Nothing made: no folder named after the option, no settings folder, no home.
        EXPECT_EQ (cwd.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 0);
        EXPECT_EQ (root.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

        // The application names the settings folder it would use.
        if (juce::String (c.program) == "torvane-vexa" && c.exitCode == 0)
        {
            EXPECT_TRUE (run.out.contains (config.getChildFile ("Tarnwick Digital").getChildFile ("Torvane - Vexa").getFullPathName())) << run.out;
        }

        root.deleteRecursively();
    }

    if (ran == 0)
        GTEST_SKIP() << "none of the programs is built";
}
