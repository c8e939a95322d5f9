#include "ScopedEnvironment.h"
#include "TestHttpServer.h"

#include <DeploymentSettings.h>
#include <WebsiteNews.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace
{
// The version goes in as raw JSON, so the caller also chooses its type: 5 makes a number, "7" with
// its quotes a text, {} an object. The result can be malformed on purpose.
std::string newsDocument (const std::string& storeVersion)
{
    return R"({ "TarnwickDigital": { "Global": { "StoreVersion": )" + storeVersion
           + R"(, "Link": "https://products.example.invalid/new" } } })";
}

// The bound only keeps a broken build from hanging the suite; it is not a speed goal.
WebsiteNews::WebsiteNewsInfo collect (std::future<WebsiteNews::WebsiteNewsInfo> future)
{
    // get() alone would block without limit. After a timeout the null result comes with a recorded
    // failure, so a test that expects null fails as well.
    if (future.wait_for (20s) != std::future_status::ready)
    {
        ADD_FAILURE() << "the news future was never fulfilled";
        return {};
    }

    return future.get();
}

// Blocks until the result is in, so the caller's server stays alive for the whole request.
WebsiteNews::WebsiteNewsInfo checkAgainst (const TestHttpServer& server, int acknowledged)
{
    return collect (WebsiteNews::startNewsCheck (acknowledged, server.urlFor ("/tw.json")));
}

struct DocumentCase
{
    const char* name;
    int status;
    std::string body;
    // Only a higher served version is news: 5 against 4 gives 5, while 5 against 5 or 6 gives
    // none.
    int acknowledged;
    int expectedVersion; // 0: no news
};

void expectNews (const WebsiteNews::WebsiteNewsInfo& news, const DocumentCase& c)
{
    if (c.expectedVersion == 0)
    {
        EXPECT_EQ (news, nullptr) << c.name;
        return;
    }

    // Leaves only this function, so the caller's loop still runs the remaining cases.
    ASSERT_NE (news, nullptr) << c.name;
    EXPECT_EQ (news->storeVersion, c.expectedVersion) << c.name;
}
}

TEST (WebsiteNews, DecidesFromTheServedDocument)
{
    const std::string bom = "\xEF\xBB\xBF";

    // 4294967301 is 2^32 + 5 and 18446744073709551621 is 2^64 + 5: cut to 32 or 64 bits, both
    // would read as 5 and pass as news against 4, so the expected 0 shows that they are refused
    // and not wrapped. The null and object versions run against -1, because a version mistaken for
    // 0 would then show up as news.
    const DocumentCase cases[] = {
        { "newer", 200, newsDocument ("5"), 4, 5 },
        { "same", 200, newsDocument ("5"), 5, 0 },
        { "older", 200, newsDocument ("5"), 6, 0 },
        { "first run", 200, newsDocument ("1"), 0, 1 },
        { "version as text", 200, newsDocument ("\"7\""), 4, 7 },
        { "text with trailing letters", 200, newsDocument ("\"8b\""), 4, 8 },
        { "fractional version", 200, newsDocument ("5.9"), 4, 5 },
        { "version missing", 200, R"({ "TarnwickDigital": { "Global": { "Link": "x" } } })", 4, 0 },
        { "version null", 200, newsDocument ("null"), -1, 0 },
        { "version is an object", 200, newsDocument ("{}"), -1, 0 },
        { "Global missing", 200, R"({ "TarnwickDigital": { "StoreVersion": 9 } })", 4, 0 },
        { "Global null", 200, R"({ "TarnwickDigital": { "Global": null } })", 4, 0 },
        { "TarnwickDigital missing", 200, R"({ "Global": { "StoreVersion": 9 } })", 4, 0 },
        { "array at the top", 200, "[ " + newsDocument ("9") + " ]", 4, 0 },
        { "malformed", 200, R"({ "TarnwickDigital": { "Global": { "StoreVersion": 9 )", 4, 0 },
        { "empty body", 200, "", 4, 0 },
        { "byte-order mark", 200, bom + newsDocument ("6"), 4, 6 },
        { "only a byte-order mark", 200, bom, 4, 0 },
        { "just above the int range", 200, newsDocument ("2147483648"), 4, 0 },
        { "wraps to a small int", 200, newsDocument ("4294967301"), 4, 0 },
        { "more digits than 64 bits", 200, newsDocument ("18446744073709551621"), 4, 0 },
        { "huge fraction", 200, newsDocument ("1e30"), 4, 0 },
        { "huge text", 200, newsDocument ("\"99999999999\""), 4, 0 },
        { "largest int", 200, newsDocument ("2147483647"), 4, 2147483647 },
        { "not found with a valid body", 404, newsDocument ("9"), 4, 0 },
        { "server error with a valid body", 500, newsDocument ("9"), 4, 0 },
        { "created with a valid body", 201, newsDocument ("9"), 4, 0 },
        { "partial content with a valid body", 206, newsDocument ("9"), 4, 0 },
    };

    // The rows with status 201, 206, 404 and 500 carry a body that would be news with 200, so the
    // status alone makes them null.
    for (const auto& c : cases)
    {
        TestHttpServer server (TestHttpServer::answering (c.status, c.body));
        const auto news = checkAgainst (server, c.acknowledged);

        expectNews (news, c);

        // One request and no more, even after an error status: the check does not try again.
        EXPECT_EQ (server.getRequestedPaths(), std::vector<std::string> { "/tw.json" }) << c.name;
    }
}

// Answers a hostile server on 127.0.0.1 could give: each is no news (or the news it holds), and
// the worker survives them all.
TEST (WebsiteNews, HostileAnswersAreNoNewsAndLeaveTheWorkerStanding)
{
    // Repeats the opening only and closes nothing: "[" three times around 1 gives [[[1.
    const auto nested = [] (const std::string& open, int times, const std::string& inner)
    {
        std::string text;

        for (int i = 0; i < times; ++i)
            text += open;

        return text + inner;
    };

    // Several rows hold a complete document with version 9, followed or surrounded by something
    // unacceptable; null shows that the body is refused as a whole and the 9 is not picked out of
    // it. The 1000 brackets inside Link are plain text, so that row must still give 9. The "-x"
    // row runs against -10, so that even a version read as 0 would surface as news.
    const DocumentCase cases[] = {
        { "60000 brackets (stack overflow in the framework's parser)", 200, std::string (60000, '['), 4, 0 },
        { "60000 nested objects", 200, nested ("{\"a\":", 60000, "1"), 4, 0 },
        { "news nested deeper than any news document", 200, nested ("[", 40, newsDocument ("9")), 4, 0 },
        { "brackets inside a text are no nesting", 200, R"({ "TarnwickDigital": { "Global": { "StoreVersion": 9, "Link": ")" + std::string (1000, '[') + R"(" } } })", 4, 9 },
        { "invalid UTF-8", 200, newsDocument ("9") + " \xc3", 4, 0 },
        { "a NUL byte", 200, newsDocument ("9") + std::string (1, '\0'), 4, 0 },
        { "a surrogate", 200, R"({ "TarnwickDigital": { "Global": { "StoreVersion": 9, "Link": ")"
                              "\xed\xa0\x80"
                              R"(" } } })",
          4,
          0 },
        { "an endless number", 200, newsDocument (std::string (60000, '9')), 4, 0 },
        { "brackets after a single-quoted quote (stack overflow in the framework's parser)", 200, "['\"'," + std::string (60000, '['), 4, 0 },
        { "brackets after a minus and a quote", 200, "[-\"1," + std::string (60000, '['), 4, 0 },
        { "a minus at the end", 200, "[-", 4, 0 },
        { "a minus before a letter", 200, newsDocument ("-x"), -10, 0 },
    };

    for (const auto& c : cases)
    {
        TestHttpServer server (TestHttpServer::answering (c.status, c.body));
        // A stack overflow would end the whole test process, so getting to the next case is part
        // of the check.
        const auto news = checkAgainst (server, c.acknowledged);

        expectNews (news, c);
    }
}

// The framework's reader also takes single-quoted texts, with escapes inside, and after a minus
// sign whatever character comes next. A text before the version that hides its digits from the
// check let a number wrap around 64 bits into news (2^64 + 5 read as 5).
TEST (WebsiteNews, TextsAreFollowedAsTheFrameworkReadsThem)
{
    // The note stands before the version, so a check that misjudges where the note ends also
    // misjudges the digits after it. Both parts go in raw, quotes included.
    const auto withNote = [] (const std::string& note, const std::string& storeVersion)
    {
        return R"({ "TarnwickDigital": { "Global": { "Note": )" + note + R"(, "StoreVersion": )" + storeVersion
               + R"(, "Link": "https://products.example.invalid/new" } } })";
    };

    const std::string wraps = "18446744073709551621";

    // After C++ escaping, the note in "escaped backslash before the closing quote" is '\\': the
    // second backslash belongs to the first, and the quote ends the text. Taking that quote as
    // escaped would hide the version that follows. The last rows mark the limits: 18 digits pass
    // and 29 do not, and an exponent may have four digits but not five. Its sign is not counted,
    // so 2E+0004 passes, but leading zeros are, so -2.5E-00001 is refused however small its value.
    const DocumentCase cases[] = {
        { "single-quoted double quote", 200, withNote ("'\"'", wraps), 4, 0 },
        { "escaped single quote", 200, withNote ("'it\\'s \"'", wraps), 4, 0 },
        { "escaped double quote in a single-quoted text", 200, withNote ("'\\\"'", wraps), 4, 0 },
        { "single quote in a double-quoted text", 200, withNote ("\"'\"", wraps), 4, 0 },
        { "escaped backslash before the closing quote", 200, withNote ("'\\\\'", wraps), 4, 0 },
        { "29 digits", 200, withNote ("'\"'", "12345678901234567890123456789"), 4, 0 },
        { "a minus before a quote", 200, withNote ("-\"1", wraps), 4, 0 },
        { "brackets in a single-quoted text are no nesting", 200, withNote ("'" + std::string (100, '[') + "'", "9"), 4, 9 },
        { "digits in a single-quoted text are no number", 200, withNote ("'" + std::string (40, '9') + "'", "9"), 4, 9 },
        { "a quote escaped in a single-quoted text", 200, withNote ("'\\'" + std::string (40, '[') + "'", "9"), 4, 9 },
        { "negative numbers with blanks", 200, withNote ("[- 5, -1.5e-3, -0]", "9"), 4, 9 },
        { "18 digits", 200, withNote ("999999999999999999", "9"), 4, 9 },
        { "an exponent of ten digits", 200, withNote ("1e9999999999", "9"), 4, 0 },
        { "a signed exponent of five digits", 200, withNote ("-2.5E-00001", "9"), 4, 0 },
        { "an exponent of four digits", 200, withNote ("[1e-300, 2E+0004]", "9"), 4, 9 },
    };

    // The bodies go straight to the reader, so the rows' status plays no part here.
    for (const auto& c : cases)
        expectNews (WebsiteNews::readNewsBody (juce::MemoryBlock (c.body.data(), c.body.size()), c.acknowledged), c);
}

// A body trickling in at 200 bytes a second would take 20 s; the request's time limit (set
// shorter here than the program's own) ends it.
TEST (WebsiteNews, ATricklingAnswerIsCutAtTheTimeLimit)
{
    constexpr int limitMs = 1000;
    // Set before startNewsCheck() is called and kept until the test ends, so the limit holds for
    // the whole request.
    const ScopedEnvironment limit ("VEXA_NEWS_TIME_LIMIT_MS", std::to_string (limitMs));

    TestHttpServer server ([] (const TestHttpServer::Connection& c)
                           {
                               std::string body = newsDocument ("9");
                               // Blanks after the document leave it valid, so the full body would
                               // be news. 4000 bytes in pieces of 20, with 100 ms between them,
                               // make 200 pieces.
                               body += std::string (4000 - body.size(), ' ');

                               if (! c.send ("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + std::to_string (body.size()) + "\r\n\r\n"))
                                   return;

                               // The server has one thread, and it is in this loop; without the
                               // isStopping() check, stopping the server would have to wait for
                               // the remaining pieces.
                               for (size_t sent = 0; sent < body.size() && ! c.server.isStopping(); sent += 20)
                               {
                                   // A failed send means the client has gone, which is how this
                                   // handler normally ends.
                                   if (! c.send (body.substr (sent, 20)))
                                       return;

                                   std::this_thread::sleep_for (100ms);
                               } });

    const auto started = std::chrono::steady_clock::now();
    auto future = WebsiteNews::startNewsCheck (4, server.urlFor ("/tw.json"));

    // The limit plus the time one small read can take at the slowest speed the connection accepts.
    ASSERT_EQ (future.wait_for (std::chrono::milliseconds (limitMs) + 3s), std::future_status::ready);
    EXPECT_EQ (future.get(), nullptr);
    // The lower bound shows that the time limit ended the request and not an early refusal of the
    // answer.
    EXPECT_GE (std::chrono::steady_clock::now() - started, std::chrono::milliseconds (limitMs));
}

TEST (WebsiteNews, NewsCarriesTheLink)
{
    TestHttpServer server (TestHttpServer::answering (200, newsDocument ("5")));
    const auto news = checkAgainst (server, 4);

    ASSERT_NE (news, nullptr);
    EXPECT_EQ (news->link.toString (false), "https://products.example.invalid/new");
}

TEST (WebsiteNews, ARedirectIsNotFollowed)
{
    // The redirecting answer itself carries a news document: still no news, and no second request.
    std::string target;
    TestHttpServer server ([&target] (const TestHttpServer::Connection& c)
                           {
                               // Reached only if the redirect is followed; the 9 would then turn
                               // up as news and /target as a second requested path.
                               if (c.path == "/target")
                                   c.send (TestHttpServer::response (200, newsDocument ("9")));
                               else
                                   c.send (TestHttpServer::response (302, newsDocument ("9"), "Location: " + target + "\r\n")); });
    // The address contains the port, which is known only once the server exists. It is filled in
    // before the first request, so the handler, which runs on the server's thread, finds it
    // complete.
    target = server.urlFor ("/target").toString (false).toStdString();

    EXPECT_EQ (checkAgainst (server, 4), nullptr);
    EXPECT_EQ (server.getRequestedPaths(), std::vector<std::string> { "/tw.json" });
}

TEST (WebsiteNews, ARefusedConnectionIsNoNews)
{
    const auto port = TestHttpServer::findRefusingPort();
    const juce::URL url ("http://127.0.0.1:" + juce::String (port) + "/tw.json");

    // A failed connection still has to fulfil the future, and with null: an exception stored in it
    // would be thrown by get() and fail the test.
    EXPECT_EQ (collect (WebsiteNews::startNewsCheck (4, url)), nullptr);
}

TEST (WebsiteNews, ASilentServerGivesNoNewsBeforeTheEditorGivesUp)
{
    // The editor waits 2 s, starting 0.5 s after it opens.
    TestHttpServer server ([] (const TestHttpServer::Connection& c)
                           { c.waitForClientToClose(); });

    auto future = WebsiteNews::startNewsCheck (4, server.urlFor ("/tw.json"));

    // 3 s is less than the 5000 ms a whole request may take by default, so a server that sends
    // nothing has to be given up sooner than one that is merely slow.
    ASSERT_EQ (future.wait_for (3s), std::future_status::ready);
    EXPECT_EQ (future.get(), nullptr);
}

TEST (WebsiteNews, TheBodyIsCapped)
{
    const auto document = newsDocument ("9");
    // The size must not be below the document's own length, as the unsigned subtraction would wrap
    // to a huge count. The blanks keep the document valid, so only its size changes.
    const auto padTo = [&document] (size_t size)
    { return document + std::string (size - document.size(), ' '); };

    {
        // The cap is inclusive: exactly maxDocumentBytes still yields the news.
        TestHttpServer server (TestHttpServer::answering (200, padTo ((size_t) WebsiteNews::maxDocumentBytes)));
        const auto news = checkAgainst (server, 4);
        ASSERT_NE (news, nullptr) << "a document at the cap is still read";
        EXPECT_EQ (news->storeVersion, 9);
    }

    {
        // One byte more drops the whole body. Cutting it at the cap would remove just a blank and
        // still give version 9.
        TestHttpServer server (TestHttpServer::answering (200, padTo ((size_t) WebsiteNews::maxDocumentBytes + 1)));
        EXPECT_EQ (checkAgainst (server, 4), nullptr) << "a document over the cap";
    }

    // Runs with and without an announced length, since the cap cannot rely on Content-Length being
    // there.
    for (const bool announceLength : { false, true })
    {
        // A valid document followed by blanks without end: only the cap can stop it.
        TestHttpServer server ([&document, announceLength] (const TestHttpServer::Connection& c)
                               {
                                   std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
                                   // Without Content-Length the body lasts until the connection
                                   // closes, which this handler does not bring about by itself.
                                   head += announceLength ? "Content-Length: 1000000000\r\n\r\n" : "\r\n";

                                   if (! c.send (head + document))
                                       return;

                                   const std::string blanks (16384, ' ');

                                   // Ends when send() fails because the client has hung up, or
                                   // when the server is being stopped.
                                   while (! c.server.isStopping() && c.send (blanks))
                                   {
                                   } });

        EXPECT_EQ (checkAgainst (server, 4), nullptr) << "endless body, length announced: " << announceLength;
    }
}

// Calls the download directly, without a future. The host written as INVALID. covers capitals and
// a trailing dot, so recognising a reserved name must not depend on either. With -1 acknowledged,
// even version 0 would count as news.
TEST (WebsiteNews, ReservedAddressesAreNeverRequested)
{
    // Nothing listens anywhere here: the answer must come without a connection attempt.
    for (const auto* address : { "", "https://storage.tarnwick-digital.invalid/tw.json", "http://INVALID./tw.json" })
        EXPECT_EQ (WebsiteNews::downloadWebsiteNews (juce::URL (address), -1), nullptr) << address;
}

TEST (WebsiteNews, TimeLimitsAreTheProgramsOwnUnlessTheEnvironmentSetsAPositiveNumber)
{
    struct Case
    {
        // nullopt leaves the variable unset, which is different from setting it to a text.
        std::optional<std::string> value;
        int requestMs, waitMs;
    };

    // Blanks around the number are accepted, but the rest must be a number as a whole: "12ms"
    // falls back to the defaults and is not read as 12. Zero, negative and oversized numbers fall
    // back too, to 5000 for the request and 2000 for the wait.
    const Case cases[] = {
        { std::nullopt, 5000, 2000 },
        { "", 5000, 2000 },
        { "750", 750, 750 },
        { " 1200 ", 1200, 1200 },
        { "0", 5000, 2000 },
        { "-5", 5000, 2000 },
        { "12ms", 5000, 2000 },
        { "99999999999", 5000, 2000 },
    };

    // Pins the built-in limits, so that the 5000 and 2000 in the table are known to be the
    // defaults.
    EXPECT_EQ (WebsiteNews::requestTimeLimitMs, 5000);
    EXPECT_EQ (WebsiteNews::newsWaitLimitMs, 2000);

    for (const auto& c : cases)
    {
        // Both variables get the same text, so a valid number gives the same limit twice, while a
        // fallback shows each function's own default.
        const ScopedEnvironment request ("VEXA_NEWS_TIME_LIMIT_MS", c.value);
        const ScopedEnvironment wait ("VEXA_NEWS_WAIT_LIMIT_MS", c.value);
        EXPECT_EQ (WebsiteNews::getRequestTimeLimitMs(), c.requestMs) << c.value.value_or ("<unset>");
        EXPECT_EQ (WebsiteNews::getNewsWaitLimitMs(), c.waitMs) << c.value.value_or ("<unset>");
    }
}

TEST (WebsiteNews, DeploymentAddressesComeFromTheBuildUnlessTheEnvironmentSaysOtherwise)
{
    {
        // Unsets the variables, so that values from the shell that started the tests cannot decide
        // the outcome.
        const ScopedEnvironment news ("VEXA_NEWS_URL", std::nullopt);
        const ScopedEnvironment site ("VEXA_WEBSITE_URL", std::nullopt);
        EXPECT_EQ (WebsiteNews::getNewsUrl().toString (false), VEXA_DEFAULT_NEWS_URL);
        EXPECT_EQ (WebsiteNews::getWebsiteUrl(), VEXA_DEFAULT_WEBSITE_URL);
    }

    {
        // The same process has just read the defaults, so the getters must look at the environment
        // on each call and not keep their first answer. Only the addresses are compared; nothing
        // is requested from them.
        const ScopedEnvironment news ("VEXA_NEWS_URL", "http://127.0.0.1:9/other/tw.json");
        const ScopedEnvironment site ("VEXA_WEBSITE_URL", "http://127.0.0.1:9/site");
        EXPECT_EQ (WebsiteNews::getNewsUrl().toString (false), "http://127.0.0.1:9/other/tw.json");
        EXPECT_EQ (WebsiteNews::getWebsiteUrl(), "http://127.0.0.1:9/site");
    }

    {
        const ScopedEnvironment news ("VEXA_NEWS_URL", "");
        EXPECT_EQ (WebsiteNews::getNewsUrl().toString (false), VEXA_DEFAULT_NEWS_URL);
    }
}
