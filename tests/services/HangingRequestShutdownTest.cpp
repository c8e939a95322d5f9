#include "TestHttpServer.h"

#include <NewsWorkerService.h>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace
{
struct HangingServer
{
    const char* name;
    TestHttpServer::Handler (*handler)();
};

// A silent server is cut by the 1 s connection limit; a trickling one only by the worker's 5 s
// request limit or the service's 3 s wait, so a shutdown that waits for the worker shows plainly.
const HangingServer hangingServers[] = { { "silent", &TestHttpServer::silent }, { "trickling", &TestHttpServer::trickling } };

// Generous for a loaded machine, well below the 1 s connection limit.
constexpr auto shutdownBound = 800ms;

void waitUntilRequested (const TestHttpServer& server)
{
    // Bounded only so that a broken build cannot hang the suite.
    for (int i = 0; i < 2000 && server.getRequestedPaths().empty(); ++i)
        std::this_thread::sleep_for (5ms);

    ASSERT_FALSE (server.getRequestedPaths().empty());
}

template <typename Action>
std::chrono::milliseconds timed (Action&& action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start);
}
} // namespace

TEST (HangingRequestShutdown, TheNewsServiceCancelsTheRequestInsteadOfWaitingItOut)
{
    for (const auto& s : hangingServers)
    {
        SCOPED_TRACE (s.name);
        NewsWorkerService::deleteInstance();
        TestHttpServer server (s.handler());

        auto future = NewsWorkerService::getInstance()->start (4, server.urlFor ("/tw.json"));
        waitUntilRequested (server);

        const auto took = timed ([]
                                 { NewsWorkerService::deleteInstance(); });
        std::cout << s.name << " server: the news service shut down in " << took.count() << " ms" << std::endl;

        EXPECT_LT (took, shutdownBound);
        ASSERT_EQ (future.wait_for (0s), std::future_status::ready);
        EXPECT_EQ (future.get(), nullptr);
    }
}
