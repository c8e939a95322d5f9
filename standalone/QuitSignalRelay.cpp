/*
 * Turns termination signals into a call of the given action on the event loop. The signal handler
 * writes a byte into a pipe, and the loop calls drain when the read end has data.
 */
#include "QuitSignalRelay.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
volatile sig_atomic_t relayWriteFd = -1;
const int relayedSignals[] = { SIGINT, SIGTERM, SIGHUP };

extern "C" void relaySignal (int signalNumber)
{
    // write may change errno, which the interrupted code could be about to read.
    const int savedErrno = errno;
    const auto fd = relayWriteFd;

    if (fd >= 0)
    {
        const auto byte = (char) signalNumber;
        [[maybe_unused]] const auto written = ::write (fd, &byte, 1);
    }

    errno = savedErrno;
}
}

QuitSignalRelay::QuitSignalRelay (std::function<void()> onSignal)
    : action (std::move (onSignal))
{
    int fds[2];

    // Non-blocking, so a full pipe cannot stall the handler and the read loop in drain ends once
    // the pipe is empty.
    if (::pipe2 (fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    readFd = fds[0];
    relayWriteFd = fds[1];

    juce::LinuxEventLoop::registerFdCallback (readFd, [this] (int)
                                              { drain(); });

    struct sigaction sa = {};
    sa.sa_handler = relaySignal;
    sigemptyset (&sa.sa_mask);
    sa.sa_flags = SA_RESTART;

    for (auto s : relayedSignals)
        sigaction (s, &sa, nullptr);
}

QuitSignalRelay::~QuitSignalRelay()
{
    if (readFd < 0)
        return;

    // Default handling returns before the pipe closes, so later signals no longer reach
    // relaySignal.
    struct sigaction sa = {};
    sa.sa_handler = SIG_DFL;
    sigemptyset (&sa.sa_mask);

    for (auto s : relayedSignals)
        sigaction (s, &sa, nullptr);

    juce::LinuxEventLoop::unregisterFdCallback (readFd);

    const int writeFd = relayWriteFd;
    relayWriteFd = -1;
    ::close (writeFd);
    ::close (readFd);
    readFd = -1;
}

void QuitSignalRelay::drain()
{
    char buffer[64];
    bool any = false;

    // Signals that arrive close together are emptied in one go and cause a single call.
    while (::read (readFd, buffer, sizeof (buffer)) > 0)
        any = true;

    if (any && action)
        action();
}
