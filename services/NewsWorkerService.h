#pragma once

#include "WebsiteNews.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/** Owns the news workers so that none outlives the framework.

    Created by the first start() and deleted by the framework at shut-down. Its destructor cancels
    the requests still in flight and waits at most shutdownWaitMs for the workers to finish, joining
    every one that did; a worker that still has not finished is detached as a last resort (it holds
    only its own shared state). Finished workers are joined as new ones start.
*/
class NewsWorkerService : public juce::DeletedAtShutdown
{
public:
    static constexpr int shutdownWaitMs = 3000;

    /** Starts a thread for the callable; may throw std::system_error like std::thread. */
    using ThreadLauncher = std::function<std::thread (std::function<void()>)>;

    ~NewsWorkerService() override;

    /** Starts one worker. Never throws: when the thread cannot be started the future is already
        fulfilled with no news.
    */
    std::future<WebsiteNews::WebsiteNewsInfo> start (int lastStoreVersionChecked,
                                                     const juce::URL& newsUrl,
                                                     const ThreadLauncher& launcher = launchStdThread);

    /** Workers started and not yet joined. */
    int getNumWorkers() const;

    static std::thread launchStdThread (std::function<void()> body);

    JUCE_DECLARE_SINGLETON (NewsWorkerService, false)

private:
    friend juce::SingletonHolder<NewsWorkerService, juce::CriticalSection, false>;

    NewsWorkerService() = default;

    struct Job;
    void joinFinishedWorkers();

    mutable std::mutex jobsLock;
    std::vector<std::shared_ptr<Job>> jobs;

    JUCE_DECLARE_NON_COPYABLE (NewsWorkerService)
};
