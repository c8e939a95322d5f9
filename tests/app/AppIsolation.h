#pragma once

#include <string>

/** Keeps the application tests that run at the same time apart.

    The program's single-instance lock lives in /var/tmp and JACK keeps its server registry in
    /dev/shm, both machine-wide. Before its first test the test process enters a mount namespace
    of its own with a fresh tmpfs on both, which every program it starts (X server, JACK server,
    the application) inherits, so test processes can run side by side. Where no such namespace
    can be made (not privileged), the test process instead takes a machine-wide lock for its
    whole run, so the tests run one at a time.
*/
class AppIsolation
{
public:
    enum class Mode
    {
        notEntered,
        privateMounts,
        oneAtATime
    };

    /** Enters the private namespace, or else waits for the machine-wide lock; once per process. */
    static Mode enter();

    static Mode getMode();

    /** A line for the test output that says which mode runs, and why. */
    static std::string describe();
};
