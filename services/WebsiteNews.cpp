#include "WebsiteNews.h"

#include "NewsCancellation.h"
#include "NewsWorkerService.h"
#include "StrictUtf8.h"

#include <DeploymentSettings.h>

#include <cmath>
#include <limits>
#include <optional>

namespace
{
// Diagnostics are composed for debugging sessions and written nowhere.
void note (const juce::String&) {}

juce::String settingFromEnvironment (const char* name, const char* fallback)
{
    const auto value = juce::SystemStats::getEnvironmentVariable (name, {}).trim();
    return value.isNotEmpty() ? value : juce::String (fallback);
}

int millisecondsFromEnvironment (const char* name, int fallback)
{
    const auto value = juce::SystemStats::getEnvironmentVariable (name, {}).trim();

    if (value.isEmpty() || ! value.containsOnly ("0123456789") || value.length() > 9)
        return fallback;

    const int ms = value.getIntValue();
    return ms > 0 ? ms : fallback;
}

bool isReservedInvalidHost (const juce::URL& url)
{
    auto host = url.getDomain().toLowerCase();

    if (host.endsWithChar ('.'))
        host = host.dropLastCharacters (1);

    return host == "invalid" || host.endsWith (".invalid");
}

std::optional<int> toVersionNumber (juce::int64 value)
{
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return {};

    return static_cast<int> (value);
}

// A number, or a text that starts with an integer (no digits gives 0); anything out of the int
// range is refused.
std::optional<int> readStoreVersion (const juce::var& value)
{
    if (value.isInt() || value.isInt64())
        return toVersionNumber (static_cast<juce::int64> (value));

    if (value.isDouble())
    {
        const auto d = static_cast<double> (value);

        if (! std::isfinite (d) || d <= -2147483649.0 || d >= 2147483648.0)
            return {};

        return static_cast<int> (d);
    }

    if (value.isString())
    {
        auto p = value.toString().getCharPointer();

        while (p.isWhitespace())
            ++p;

        bool negative = false;

        if (*p == '-' || *p == '+')
        {
            negative = (*p == '-');
            ++p;
        }

        juce::int64 magnitude = 0;
        bool anyDigit = false;

        for (; p.isDigit(); ++p)
        {
            anyDigit = true;
            magnitude = magnitude * 10 + (*p - '0');

            if (magnitude > static_cast<juce::int64> (std::numeric_limits<int>::max()) + 1)
                return {};
        }

        if (! anyDigit)
            return 0;

        return toVersionNumber (negative ? -magnitude : magnitude);
    }

    // null, true, an object or an array is no version at all.
    return {};
}

// The framework's JSON reader recurses once per nesting level, accumulates integer digits in 64
// bits and an exponent's digits in an int without an overflow check, and after a minus sign takes
// whatever character follows as the first digit. So a document is refused before it is parsed
// when it nests deeper than any news document could, holds a run of more digits than 64 bits
// take, an exponent of more than a few digits, or a minus sign that no digit follows. Texts are
// followed as that reader reads them: between double or single quotes, a backslash taking the
// next character with it, so nothing inside a text counts.
bool isSafeToParse (const juce::String& text)
{
    constexpr int maxNesting = 32;
    constexpr int maxDigits = 18;
    constexpr int maxExponentDigits = 4;
    juce::juce_wchar quote = 0, before = 0, beforeThat = 0;
    int run = 0, depth = 0;
    bool inExponent = false;

    const auto isDigit = [] (juce::juce_wchar c)
    { return c >= '0' && c <= '9'; };

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
            else if (c == '\\' && (++p).isEmpty())
                break;

            continue;
        }

        if (isDigit (c) && run == 0)
            inExponent = before == 'e' || before == 'E'
                         || ((before == '+' || before == '-') && (beforeThat == 'e' || beforeThat == 'E'));

        run = isDigit (c) ? run + 1 : 0;
        beforeThat = before;
        before = c;

        if (run > (inExponent ? maxExponentDigits : maxDigits))
            return false;

        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '-' && ! isDigit (*(p + 1).findEndOfWhitespace()))
            return false;
        else if ((c == '[' || c == '{') && ++depth > maxNesting)
            return false;
        else if (c == ']' || c == '}')
            --depth;
    }

    return true;
}

std::optional<juce::MemoryBlock> readBody (juce::WebInputStream& stream, juce::uint32 deadline)
{
    juce::MemoryBlock body;

    // Small reads: the framework's read returns only when it has them all, and the time limit is
    // checked between reads (a silent or crawling answer is cut by the connection's own limits).
    char chunk[128];

    while (! stream.isExhausted())
    {
        if (juce::Time::getMillisecondCounter() - deadline < 0x80000000u)
            return {};

        const auto numRead = stream.read (chunk, (int) sizeof (chunk));

        if (numRead <= 0)
            break;

        if (body.getSize() + (size_t) numRead > (size_t) WebsiteNews::maxDocumentBytes)
            return {};

        body.append (chunk, (size_t) numRead);
    }

    if (stream.isError())
        return {};

    return body;
}
}

namespace WebsiteNews
{
juce::URL getNewsUrl()
{
    return juce::URL (settingFromEnvironment ("VEXA_NEWS_URL", VEXA_DEFAULT_NEWS_URL));
}

juce::String getWebsiteUrl()
{
    return settingFromEnvironment ("VEXA_WEBSITE_URL", VEXA_DEFAULT_WEBSITE_URL);
}

int getRequestTimeLimitMs()
{
    return millisecondsFromEnvironment ("VEXA_NEWS_TIME_LIMIT_MS", requestTimeLimitMs);
}

int getNewsWaitLimitMs()
{
    return millisecondsFromEnvironment ("VEXA_NEWS_WAIT_LIMIT_MS", newsWaitLimitMs);
}

std::future<WebsiteNewsInfo> startNewsCheck (int lastStoreVersionChecked, const juce::URL& newsUrl)
{
    note ("Website - Getter - checking for news");

    if (auto* service = NewsWorkerService::getInstance())
        return service->start (lastStoreVersionChecked, newsUrl);

    // Only when called from inside the service's own construction.
    std::promise<WebsiteNewsInfo> promise;
    promise.set_value ({});
    return promise.get_future();
}

WebsiteNewsInfo readNewsDocument (const juce::String& text, int lastStoreVersionChecked)
{
    const auto document = isSafeToParse (text) ? juce::JSON::parse (text) : juce::var();

    if (document.isVoid())
    {
        note ("Website - Getter - main json void");
        return {};
    }

    const auto tarnwick = document.getProperty ("TarnwickDigital", {});

    if (tarnwick.isVoid())
    {
        note ("Website - Getter - tarnwick void");
        return {};
    }

    const auto global = tarnwick.getProperty ("Global", {});

    if (global.isVoid())
        return {};

    note ("Website - Getter - website news version from json loaded fine");

    const auto storeVersion = global.hasProperty ("StoreVersion")
                                  ? readStoreVersion (global.getProperty ("StoreVersion", {}))
                                  : std::optional<int> (lastStoreVersionChecked);

    if (! storeVersion.has_value() || *storeVersion <= lastStoreVersionChecked)
    {
        note ("Website - Getter - No new version available");
        return {};
    }

    note ("Website - Getter - THERE'S A NEW VERSION AVAILABLE");
    auto record = std::make_unique<NewsRecord>();
    record->storeVersion = *storeVersion;
    record->link = juce::URL (global.getProperty ("Link", {}).toString());
    return record;
}

WebsiteNewsInfo readNewsBody (const juce::MemoryBlock& body, int lastStoreVersionChecked)
{
    // The framework's UTF-8 decoder trusts every lead byte and would read past the body's end.
    const auto text = StrictUtf8::toString (static_cast<const char*> (body.getData()), body.getSize());

    if (! text.has_value())
        return {};

    return readNewsDocument (*text, lastStoreVersionChecked);
}

WebsiteNewsInfo downloadWebsiteNews (const juce::URL& newsUrl,
                                     int lastStoreVersionChecked,
                                     NewsCancellation* cancellation)
{
    if (newsUrl.isEmpty() || isReservedInvalidHost (newsUrl))
        return {};

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) getRequestTimeLimitMs();

    // Built by hand rather than through URL::createInputStream so that a cancellation can
    // reach it while it connects.
    juce::WebInputStream stream (newsUrl, false);
    stream.withConnectionTimeout (connectionTimeoutMs)
        .withNumRedirectsToFollow (0);

    if (cancellation != nullptr && ! cancellation->attach (stream))
        return {};

    struct Detach
    {
        ~Detach()
        {
            if (c != nullptr)
                c->detach();
        }
        NewsCancellation* c;
    } detachOnExit { cancellation };

    if (! stream.connect (nullptr) || stream.isError())
    {
        note ("Website - Getter - couldn't create stream");
        return {};
    }

    note ("Website - Getter - stream created from url");

    if (stream.getStatusCode() != 200 || stream.getTotalLength() > maxDocumentBytes)
        return {};

    const auto body = readBody (stream, deadline);

    if (! body.has_value() || (cancellation != nullptr && cancellation->isCancelled()))
        return {};

    return readNewsBody (*body, lastStoreVersionChecked);
}

void fetchWebsiteNews (std::promise<WebsiteNewsInfo> promise,
                       int lastStoreVersionChecked,
                       juce::URL newsUrl,
                       NewsCancellation* cancellation)
{
    note ("Website - Getter - thread started");
    WebsiteNewsInfo result;

    try
    {
        result = downloadWebsiteNews (newsUrl, lastStoreVersionChecked, cancellation);
    }
    catch (...)
    {
        // An allocation failure is still no news, and the promise must still be kept.
        result.reset();
    }

    promise.set_value (std::move (result));
}
}
