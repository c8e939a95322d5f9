#include "AppIsolation.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

namespace
{
AppIsolation::Mode mode = AppIsolation::Mode::notEntered;
std::string reason;

// Held by the test process for its whole run in the one-at-a-time mode; not inherited by the
// programs it starts, which the test stops itself.
constexpr const char* machineWideLockPath = "/tmp/vexa-app-tests.lock";

bool mountPrivateFolders()
{
    if (unshare (CLONE_NEWNS) != 0)
    {
        reason = std::string ("no mount namespace: ") + std::strerror (errno);
        return false;
    }

    // Without this, mounts made here would show up in the machine's namespace as well.
    if (mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    {
        reason = std::string ("mounts cannot be made private: ") + std::strerror (errno);
        return false;
    }

    for (const auto* folder : { "/var/tmp", "/dev/shm" })
    {
        if (mount ("tmpfs", folder, "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0)
        {
            reason = std::string ("no tmpfs on ") + folder + ": " + std::strerror (errno);
            return false;
        }
    }

    return true;
}

bool takeMachineWideLock()
{
    const int fd = ::open (machineWideLockPath, O_RDWR | O_CREAT | O_CLOEXEC, 0666);

    if (fd < 0)
        return false;

    // Other test processes wait here; ctest's timeout bounds the wait.
    while (flock (fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return false;

    return true; // the descriptor stays open until the process ends
}

class AppIsolationEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        AppIsolation::enter();
        std::cout << AppIsolation::describe() << std::endl;
    }
};

const auto* const environment = testing::AddGlobalTestEnvironment (new AppIsolationEnvironment());
}

AppIsolation::Mode AppIsolation::enter()
{
    if (mode != Mode::notEntered)
        return mode;

    if (mountPrivateFolders())
    {
        mode = Mode::privateMounts;
        return mode;
    }

    if (! takeMachineWideLock())
        reason += std::string ("; and no lock on ") + machineWideLockPath + ": " + std::strerror (errno);

    mode = Mode::oneAtATime;
    return mode;
}

AppIsolation::Mode AppIsolation::getMode()
{
    return mode;
}

std::string AppIsolation::describe()
{
    switch (mode)
    {
        case Mode::privateMounts:
            return "app test isolation: private mount namespace (own /var/tmp and /dev/shm), runs side by side";
        case Mode::oneAtATime:
            return "app test isolation: shared /var/tmp and /dev/shm (" + reason + "), runs one at a time";
        case Mode::notEntered:
            break;
    }

    return "app test isolation: not entered";
}
