#pragma once

#include <juce_core/juce_core.h>

#include <future>
#include <memory>

class NewsCancellation;

/** The maker's news check.

    Every processor calls startNewsCheck() once from its constructor:

        newsUrl = WebsiteNews::getNewsUrl();
        newsFuture = WebsiteNews::startNewsCheck (VelariSettingsManager::getInstance()
                                                      ->getIntValue (VelariSettingsManager::lastStoreVersionCheckedKey),
                                                  newsUrl);

    A background worker fetches the news document (GET, 1000 ms connection timeout, no redirects,
    only an HTTP 200 answer, at most maxDocumentBytes of body) and fulfils the future exactly once:
    with a record when "TarnwickDigital" / "Global" / "StoreVersion" is strictly greater than the
    acknowledged version, empty otherwise (network or parse problems, missing keys, a thread that
    cannot start). The future never throws. The processor may be destroyed while the worker runs;
    NewsWorkerService owns the workers and ends them at shut-down.
*/
namespace WebsiteNews
{
/** One piece of news. */
struct NewsRecord
{
    int storeVersion = 0; // greater than the acknowledged version
    juce::URL link; // the document's "Link"
};

/** The worker's result: empty means no news. Movable, not copyable. */
using WebsiteNewsInfo = std::unique_ptr<NewsRecord>;

constexpr int connectionTimeoutMs = 1000;
constexpr int maxDocumentBytes = 64 * 1024;
/** Bounds a request whose answer trickles in; the connection timeout bounds a silent one. */
constexpr int requestTimeLimitMs = 5000;
/** How long the editor waits for the answer once its check starts. */
constexpr int newsWaitLimitMs = 2000;

/** The request's time limit: $VEXA_NEWS_TIME_LIMIT_MS when set to a positive number of
    milliseconds, else requestTimeLimitMs.
*/
int getRequestTimeLimitMs();

/** The editor's wait for the answer: $VEXA_NEWS_WAIT_LIMIT_MS when set to a positive number of
    milliseconds, else newsWaitLimitMs.
*/
int getNewsWaitLimitMs();

/** The news document's address: $VEXA_NEWS_URL when set, else the build's VEXA_NEWS_URL. */
juce::URL getNewsUrl();

/** The maker's web-site address without query (the caller appends "?utm_source=..."):
    $VEXA_WEBSITE_URL when set, else the build's VEXA_WEBSITE_URL.
*/
juce::String getWebsiteUrl();

/** Starts the worker and returns the future of its result. Never throws: when no thread can be
    started the future is already fulfilled with no news.
*/
std::future<WebsiteNewsInfo> startNewsCheck (int lastStoreVersionChecked, const juce::URL& newsUrl);

/** The request and decision, run on the calling thread. A cancelled request gives no news.
    No request is made for an empty address or a host under the reserved ".invalid" domain.
*/
WebsiteNewsInfo downloadWebsiteNews (const juce::URL& newsUrl,
                                     int lastStoreVersionChecked,
                                     NewsCancellation* cancellation = nullptr);

/** The decision on a served body: no news unless it is strict UTF-8. */
WebsiteNewsInfo readNewsBody (const juce::MemoryBlock& body, int lastStoreVersionChecked);

/** The decision on a document's text alone. */
WebsiteNewsInfo readNewsDocument (const juce::String& text, int lastStoreVersionChecked);

/** The worker body: downloads and fulfils the promise exactly once. */
void fetchWebsiteNews (std::promise<WebsiteNewsInfo> promise,
                       int lastStoreVersionChecked,
                       juce::URL newsUrl,
                       NewsCancellation* cancellation = nullptr);
}
