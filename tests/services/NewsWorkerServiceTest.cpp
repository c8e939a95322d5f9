#include "TestHttpServer.h"

#include <NewsWorkerService.h>

#include <gtest/gtest.h>

#include <chrono>
#include <system_error>

using namespace std::chrono_literals;

namespace
{
int countThreadsOfThisProcess()
{
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

// A server that takes the request and then says nothing until the client hangs up.
class SilentServerTest : public testing::Test
{
protected:
    void SetUp() override { NewsWorkerService::deleteInstance(); }
    void TearDown() override { NewsWorkerService::deleteInstance(); }

    void waitUntilRequested() const
    {
        // Bounded only so that a broken build cannot hang the suite.
        for (int i = 0; i < 2000 && server.getRequestedPaths().empty(); ++i)
            std::this_thread::sleep_for (5ms);

        ASSERT_FALSE (server.getRequestedPaths().empty());
    }

    TestHttpServer server { [] (const TestHttpServer::Connection& c)
                            { c.waitForClientToClose(); } };
};
}

TEST_F (SilentServerTest, ShutDownWhileAWorkerWaitsLeavesNothingBehind)
{
    // As when the processor is destroyed right after construction: its future is dropped at once.
    const auto threadsBefore = countThreadsOfThisProcess();

    NewsWorkerService::getInstance()->start (4, server.urlFor ("/tw.json"));
    waitUntilRequested();
    EXPECT_EQ (NewsWorkerService::getInstance()->getNumWorkers(), 1);

    NewsWorkerService::deleteInstance();

    // A helper thread of the network library may still be on its way out, and the server's own
    // thread notices the hang-up a moment later; both waits are bounded so they cannot hang.
    for (int i = 0; i < 400 && countThreadsOfThisProcess() != threadsBefore; ++i)
        std::this_thread::sleep_for (5ms);

    EXPECT_EQ (countThreadsOfThisProcess(), threadsBefore);

    for (int i = 0; i < 400 && server.getNumConnectionsClosedByClient() == 0; ++i)
        std::this_thread::sleep_for (5ms);

    EXPECT_EQ (server.getNumConnectionsClosedByClient(), 1);
}

TEST_F (SilentServerTest, ShutDownFulfilsAFutureThatIsStillHeld)
{
    auto future = NewsWorkerService::getInstance()->start (4, server.urlFor ("/tw.json"));
    waitUntilRequested();

    NewsWorkerService::deleteInstance();

    ASSERT_EQ (future.wait_for (0s), std::future_status::ready);
    EXPECT_EQ (future.get(), nullptr);
}

TEST (NewsWorkerService, AThreadThatCannotStartGivesNoNewsAtOnce)
{
    NewsWorkerService::deleteInstance();

    const auto refuse = [] (std::function<void()>) -> std::thread
    {
        throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again), "thread constructor failed");
    };

    auto future = NewsWorkerService::getInstance()->start (4, juce::URL ("http://127.0.0.1:9/tw.json"), refuse);

    ASSERT_EQ (future.wait_for (0s), std::future_status::ready);
    EXPECT_EQ (future.get(), nullptr);
    EXPECT_EQ (NewsWorkerService::getInstance()->getNumWorkers(), 0);

    NewsWorkerService::deleteInstance();
}

TEST (NewsWorkerService, FinishedWorkersAreJoinedWhenTheNextStarts)
{
    NewsWorkerService::deleteInstance();
    TestHttpServer server (TestHttpServer::answering (200, R"({ "TarnwickDigital": { "Global": { "StoreVersion": 2 } } })"));
    auto& service = *NewsWorkerService::getInstance();

    for (int run = 0; run < 3; ++run)
    {
        auto future = service.start (1, server.urlFor ("/tw.json"));
        ASSERT_EQ (future.wait_for (20s), std::future_status::ready);
        EXPECT_NE (future.get(), nullptr);
    }

    // The last one may still be on its way out; the earlier ones must be gone.
    EXPECT_LE (service.getNumWorkers(), 2);

    NewsWorkerService::deleteInstance();
}
