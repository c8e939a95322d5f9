/*
 * Starts a child program with its output and error streams sent to two temporary files, polls
 * until it ends or its time is up, then reads the files back into the result. Files rather than
 * pipes mean a child that writes a lot never blocks waiting for the parent to read.
 */
#include "ProgramRunner.h"

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
std::vector<std::string> childEnvironment (const juce::StringPairArray& changes)
{
    std::vector<std::string> result;

    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const auto text = juce::String::fromUTF8 (*entry);

        // An inherited entry whose name is in the changes is dropped here, so the loop below can
        // add its new value without leaving a duplicate, or add nothing when the value is empty.
        if (! changes.containsKey (text.upToFirstOccurrenceOf ("=", false, false)))
            result.emplace_back (*entry);
    }

    for (const auto& key : changes.getAllKeys())
        if (changes[key].isNotEmpty())
            result.push_back ((key + "=" + changes[key]).toStdString());

    return result;
}

// The pointers borrow the strings' own buffers, so the vector must outlive them and stay unchanged
// until execve, which also needs the closing null.
std::vector<char*> pointersTo (std::vector<std::string>& texts)
{
    std::vector<char*> pointers;

    for (auto& text : texts)
        pointers.push_back (text.data());

    pointers.push_back (nullptr);
    return pointers;
}
} // namespace

ProgramRunner::Run ProgramRunner::run (const juce::StringArray& command,
                                       const juce::File& workingDirectory,
                                       const juce::StringPairArray& environment,
                                       double timeoutSeconds)
{
    Run run;
    const auto outFile = juce::File::createTempFile ("out");
    const auto errFile = juce::File::createTempFile ("err");

    // Everything the child needs is made before the fork: it only changes folder, redirects and
    // runs the program.
    std::vector<std::string> args;

    for (const auto& arg : command)
        args.push_back (arg.toStdString());

    auto envTexts = childEnvironment (environment);
    auto argv = pointersTo (args);
    auto envp = pointersTo (envTexts);
    const auto folder = workingDirectory.getFullPathName().toStdString();
    // The descriptors close on exec, but the copies dup2 makes as 1 and 2 do not, so the program
    // keeps just those.
    const int outFd = open (outFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int errFd = open (errFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const pid_t pid = outFd >= 0 && errFd >= 0 ? fork() : -1;

    if (pid == 0)
    {
        if (chdir (folder.c_str()) != 0 || dup2 (outFd, 1) < 0 || dup2 (errFd, 2) < 0)
            _exit (126);

        execve (argv[0], argv.data(), envp.data());
        // Reached only when execve fails; _exit skips the exit handlers and stream buffers copied
        // from the parent.
        _exit (127);
    }

    if (pid > 0)
    {
        run.started = true;
        int status = 0;

        while (waitpid (pid, &status, WNOHANG) == 0)
        {
            if (juce::Time::getMillisecondCounterHiRes() - started > timeoutSeconds * 1000.0)
            {
                run.timedOut = true;
                kill (pid, SIGKILL);
                // Collects the killed child so no zombie stays; its status then reports a signal,
                // giving exit code -1.
                waitpid (pid, &status, 0);
                break;
            }

            juce::Thread::sleep (5);
        }

        run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }

    run.seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;

    if (outFd >= 0)
        close (outFd);

    if (errFd >= 0)
        close (errFd);

    run.out = outFile.loadFileAsString();
    run.err = errFile.loadFileAsString();
    outFile.deleteFile();
    errFile.deleteFile();
    return run;
}
