#pragma once

#include <map>
#include <string>
#include <vector>

/** A child process with an environment of our choosing, its output going to a log file. */
class TestProcess
{
public:
    using Environment = std::map<std::string, std::string>;

    TestProcess() = default;
    ~TestProcess();

    TestProcess (const TestProcess&) = delete;
    TestProcess& operator= (const TestProcess&) = delete;

    bool start (const std::vector<std::string>& argv, const Environment& env, const std::string& logFile);

    bool isRunning();
    int getPid() const { return pid; }

    void sendSignal (int signalNumber);

    /** Waits up to timeoutMs; true when the process ended, with its exit code (128 + signal when killed). */
    bool waitForExit (int timeoutMs, int& exitCode);

    /** SIGTERM, then SIGKILL when it does not go within timeoutMs. */
    void stop (int timeoutMs = 3000);

    /** Runs a command to its end and returns its exit code; its standard output goes to output. */
    static int run (const std::vector<std::string>& argv, const Environment& env, std::string* output = nullptr, int timeoutMs = 20000);

    /** The current environment plus the given entries, minus those mapped to "<unset>". */
    static Environment environmentWith (const Environment& changes);

private:
    int pid = -1;
    bool reaped = false;
    int status = 0;
};
