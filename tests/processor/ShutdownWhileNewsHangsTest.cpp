#include "KorvelAudioProcessor.h"
#include "NewsWorkerService.h"
#include "ScopedEnvironment.h"
#include "TestHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace
{
// Generous for a loaded machine, well below the news request's 1 s connection limit.
constexpr auto shutdownBound = 800ms;

std::chrono::milliseconds since (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start);
}
} // namespace

// What quitting does after the window has gone: the processor is destroyed, then the framework
// deletes the news service. Neither may wait for a request that does not come back; the
// trickling answer would keep a waiting shutdown for seconds, a silent one for over a second.
TEST (ShutdownWhileNewsHangs, TheProcessorAndThenTheNewsServiceGoAtOnce)
{
    struct Case
    {
        const char* name;
        TestHttpServer::Handler (*handler)();
    };

    const Case cases[] = { { "silent", &TestHttpServer::silent }, { "trickling", &TestHttpServer::trickling } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        NewsWorkerService::deleteInstance();
        TestHttpServer server (c.handler());
        const ScopedEnvironment news ("VEXA_NEWS_URL", server.urlFor ("/tw.json").toString (false).toStdString());

        auto processor = std::make_unique<KorvelAudioProcessor>();

        for (int i = 0; i < 2000 && server.getRequestedPaths().empty(); ++i)
            std::this_thread::sleep_for (5ms);

        ASSERT_FALSE (server.getRequestedPaths().empty());
        EXPECT_FALSE (processor->isWebsiteNewsReady());

        auto start = std::chrono::steady_clock::now();
        processor.reset();
        const auto processorTook = since (start);

        start = std::chrono::steady_clock::now();
        NewsWorkerService::deleteInstance();
        const auto serviceTook = since (start);

        std::cout << c.name << " server: processor destroyed in " << processorTook.count() << " ms, news service in "
                  << serviceTook.count() << " ms" << std::endl;
        EXPECT_LT (processorTook, shutdownBound);
        EXPECT_LT (serviceTook, shutdownBound);
    }
}
