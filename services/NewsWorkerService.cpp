/*
 * Runs each news request on its own thread and gives the caller a future for the result. Service
 * and thread share a Job, which holds the cancellation and the finished flag. start() first joins
 * finished workers, then launches and registers a new one; the destructor cancels whatever is left
 * and waits for it. jobsLock guards the list, each Job's own lock its flag.
 */
#include "NewsWorkerService.h"

#include "NewsCancellation.h"

#include <chrono>
#include <condition_variable>

JUCE_IMPLEMENT_SINGLETON (NewsWorkerService)

namespace
{
// Diagnostics are composed for debugging sessions and written nowhere.
void note (const juce::String&) {}
}

struct NewsWorkerService::Job
{
    NewsCancellation cancellation;
    std::mutex lock;
    std::condition_variable finishedCondition;
    bool finished = false;
    std::thread thread;

    // The worker's last step, so a join after it waits only for the thread to return.
    void markFinished()
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            finished = true;
        }

        finishedCondition.notify_all();
    }

    bool isFinished()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return finished;
    }
};

NewsWorkerService::~NewsWorkerService()
{
    std::vector<std::shared_ptr<Job>> remaining;

    {
        // The list is swapped out so that the waits below run without holding jobsLock.
        const std::lock_guard<std::mutex> guard (jobsLock);
        remaining.swap (jobs);
    }

    for (auto& job : remaining)
        job->cancellation.cancel();

    // One deadline serves all workers: if the first uses up the 3000 ms, the others get no further
    // wait, but those already finished are still seen as finished and joined.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (shutdownWaitMs);

    for (auto& job : remaining)
    {
        bool finished = false;

        {
            std::unique_lock<std::mutex> guard (job->lock);
            finished = job->finishedCondition.wait_until (guard, deadline, [&job]
                                                          { return job->finished; });
        }

        if (! job->thread.joinable())
            continue;

        // A worker that ignored its cancellation keeps only its own Job alive, never this object.
        if (finished)
            job->thread.join();
        else
            job->thread.detach();
    }

    clearSingletonInstance();
}

std::future<WebsiteNews::WebsiteNewsInfo> NewsWorkerService::start (int lastStoreVersionChecked,
                                                                    const juce::URL& newsUrl,
                                                                    const ThreadLauncher& launcher)
{
    joinFinishedWorkers();

    // std::function needs a copyable callable and a promise can only be moved, so it is shared;
    // this also keeps it within reach of the catch block.
    auto promise = std::make_shared<std::promise<WebsiteNews::WebsiteNewsInfo>>();
    auto future = promise->get_future();

    try
    {
        auto job = std::make_shared<Job>();

        std::function<void()> body = [job, promise, lastStoreVersionChecked, url = newsUrl]
        {
            WebsiteNews::fetchWebsiteNews (std::move (*promise), lastStoreVersionChecked, url, &job->cancellation);
            job->markFinished();
        };

        note ("Website - Getter - starting thread");

        // Registered under the lock before the thread exists, so the destructor always sees it.
        // Nothing after the launch may throw, or a running worker would be left unowned.
        const std::lock_guard<std::mutex> guard (jobsLock);
        // With two jobs listed this makes room for a third, so the push_back after the launch
        // cannot allocate and throw.
        jobs.reserve (jobs.size() + 1);
        job->thread = launcher (std::move (body));
        jobs.push_back (std::move (job));
    }
    catch (...)
    {
        // No thread (or no memory for one): no news, and the promise is still kept.
        try
        {
            // Throws future_error when the promise already has a result or was moved from; that is
            // swallowed so the future is still returned.
            promise->set_value ({});
        }
        catch (const std::future_error&)
        {
        }
    }

    return future;
}

int NewsWorkerService::getNumWorkers() const
{
    const std::lock_guard<std::mutex> guard (jobsLock);
    return (int) jobs.size();
}

std::thread NewsWorkerService::launchStdThread (std::function<void()> body)
{
    return std::thread (std::move (body));
}

void NewsWorkerService::joinFinishedWorkers()
{
    const std::lock_guard<std::mutex> guard (jobsLock);

    for (auto it = jobs.begin(); it != jobs.end();)
    {
        auto& job = *it;

        if (job->isFinished())
        {
            if (job->thread.joinable())
                job->thread.join();

            it = jobs.erase (it);
        }
        else
        {
            ++it;
        }
    }
}
