#pragma once

#include <functional>

/** Turns SIGINT, SIGTERM and SIGHUP into a call on the message thread.

    The signal handler only writes one byte into a pipe; the message loop watches the pipe's read
    end and runs the action there. Linux has no system quit request of its own, so this is how a
    session log-out, a kill or Ctrl+C reaches the application's quit path.
*/
class QuitSignalRelay
{
public:
    explicit QuitSignalRelay (std::function<void()> onSignal);
    ~QuitSignalRelay();

    bool isActive() const noexcept { return readFd >= 0; }

private:
    void drain();

    std::function<void()> action;
    int readFd = -1;
};
