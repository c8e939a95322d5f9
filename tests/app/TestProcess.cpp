/*
 * Starts child processes and collects their exit status, either in the background through start()
 * or to completion through run(). Both prepare the arguments before fork(), redirect the standard
 * streams in the child and then exec. For a background child, isRunning() is the one place that
 * calls waitpid(); it stores the result in status and reaped, which sendSignal(), waitForExit()
 * and stop() rely on. The destructor stops a child that is still running.
 */
#include "TestProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
std::vector<char*> toPointers (std::vector<std::string>& strings)
{
    std::vector<char*> p;

    for (auto& s : strings)
        p.push_back (s.data());

    p.push_back (nullptr);
    return p;
}

/** The command line and environment as execvpe takes them, built before the fork. */
struct ExecArguments
{
    ExecArguments (const std::vector<std::string>& argv, const TestProcess::Environment& env)
        : args (argv)
    {
        for (const auto& [key, value] : env)
            envStrings.push_back (key + "=" + value);

        // The pointers refer to the characters inside args and envStrings, so both vectors must be
        // complete here and stay unchanged until exec. Copying this object would leave the copy
        // pointing into the original's strings.
        argp = toPointers (args);
        envp = toPointers (envStrings);
    }

    [[noreturn]] void run()
    {
        // Returns only on failure. _exit() then leaves without running the exit handlers or
        // flushing the stdio buffers the child got from the test, and 127 is the shell's code for
        // a command not found.
        execvpe (argp[0], argp.data(), envp.data());
        _exit (127);
    }

    std::vector<std::string> args, envStrings;
    std::vector<char*> argp, envp;
};

int decodeStatus (int status)
{
    if (WIFEXITED (status))
        return WEXITSTATUS (status);

    // An exit with 3 gives 3, while a death by SIGKILL (9) gives 128 + 9 = 137.
    if (WIFSIGNALED (status))
        return 128 + WTERMSIG (status);

    return -1;
}
}

TestProcess::~TestProcess()
{
    stop (2000);
}

TestProcess::Environment TestProcess::environmentWith (const Environment& changes)
{
    Environment env;

    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry (*e);
        // Splits at the first '=', so a value may contain more of them: "A=b=c" becomes key A with
        // value "b=c".
        const auto eq = entry.find ('=');

        if (eq != std::string::npos)
            env[entry.substr (0, eq)] = entry.substr (eq + 1);
    }

    for (const auto& [key, value] : changes)
    {
        if (value == "<unset>")
            env.erase (key);
        else
            env[key] = value;
    }

    return env;
}

bool TestProcess::start (const std::vector<std::string>& argv, const Environment& env, const std::string& logFile)
{
    // A child that goes away must not take the test down through a broken pipe.
    signal (SIGPIPE, SIG_IGN);

    ExecArguments command (argv, env);

    const int child = fork();

    if (child < 0)
        return false;

    if (child == 0)
    {
        // In a process group of its own, the child does not get signals sent to the test's group,
        // such as Ctrl-C in a terminal.
        setpgid (0, 0);
        const int fd = ::open (logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);

        if (fd >= 0)
        {
            dup2 (fd, 1);
            dup2 (fd, 2);
            ::close (fd);
        }

        const int devNull = ::open ("/dev/null", O_RDONLY);

        if (devNull >= 0)
            dup2 (devNull, 0);

        // The child must not inherit the test's signal mask or ignored signals, and must not
        // outlive the test when the test itself dies.
        sigset_t none;
        sigemptyset (&none);
        sigprocmask (SIG_SETMASK, &none, nullptr);
        signal (SIGPIPE, SIG_DFL);
        prctl (PR_SET_PDEATHSIG, SIGKILL);

        command.run();
    }

    pid = child;
    reaped = false;
    return true;
}

bool TestProcess::isRunning()
{
    // Once the child is reaped its pid may be given to another process, so it must not be waited
    // for or signalled again.
    if (pid <= 0 || reaped)
        return false;

    const int r = waitpid (pid, &status, WNOHANG);

    if (r == pid)
    {
        reaped = true;
        return false;
    }

    return r == 0;
}

void TestProcess::sendSignal (int signalNumber)
{
    if (isRunning())
        ::kill (pid, signalNumber);
}

bool TestProcess::waitForExit (int timeoutMs, int& exitCode)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    while (isRunning())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    // A child that was never started has no exit code. After a real exit, later calls return at
    // once with the same stored status.
    if (pid <= 0)
        return false;

    exitCode = decodeStatus (status);
    return true;
}

void TestProcess::stop (int timeoutMs)
{
    if (! isRunning())
        return;

    ::kill (pid, SIGTERM);
    int code = 0;

    if (! waitForExit (timeoutMs, code))
    {
        ::kill (pid, SIGKILL);
        // SIGKILL cannot be caught, but the child stays a zombie until this wait reaps it.
        waitForExit (5000, code);
    }
}

int TestProcess::run (const std::vector<std::string>& argv, const Environment& env, std::string* output, int timeoutMs)
{
    int fds[2];

    if (pipe (fds) != 0)
        return -1;

    ExecArguments command (argv, env);

    const int child = fork();

    if (child == 0)
    {
        dup2 (fds[1], 1);
        const int devNull = ::open ("/dev/null", O_WRONLY);
        dup2 (devNull, 2);
        ::close (fds[0]);
        ::close (fds[1]);
        command.run();
    }

    ::close (fds[1]);
    // Non-blocking reads let the loop below also check for the child's exit and the deadline. An
    // empty pipe gives -1 and a closed one 0; both fall through to waitpid().
    fcntl (fds[0], F_SETFL, O_NONBLOCK);

    std::string text;
    int st = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    bool done = false;

    while (! done)
    {
        char buffer[4096];
        const auto n = ::read (fds[0], buffer, sizeof (buffer));

        if (n > 0)
        {
            text.append (buffer, (size_t) n);
            continue;
        }

        if (waitpid (child, &st, WNOHANG) == child)
        {
            ssize_t rest;

            // The child may have written between the last read and its exit, so what remains in
            // the pipe is fetched before returning.
            while ((rest = ::read (fds[0], buffer, sizeof (buffer))) > 0)
                text.append (buffer, (size_t) rest);
            done = true;
            break;
        }

        if (std::chrono::steady_clock::now() > deadline)
        {
            ::kill (child, SIGKILL);
            waitpid (child, &st, 0);
            ::close (fds[0]);
            // On a timeout the output string is left untouched.
            return -1;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    ::close (fds[0]);

    if (output != nullptr)
        *output = text;

    return decodeStatus (st);
}
