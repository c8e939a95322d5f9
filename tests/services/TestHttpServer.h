#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/** A minimal HTTP/1.1 server on 127.0.0.1 and an ephemeral port, for tests only.

    Connections are served one at a time on the server's own thread: the handler gets the socket
    and the requested path, writes what it likes and returns; the server then closes the socket.
*/
class TestHttpServer
{
public:
    struct Connection
    {
        int socket;
        std::string path;
        const TestHttpServer& server;

        bool send (const std::string& bytes) const;
        /** Blocks until the client closes the connection or the server is stopped. */
        void waitForClientToClose() const;
    };

    using Handler = std::function<void (const Connection&)>;

    explicit TestHttpServer (Handler handler);
    ~TestHttpServer();

    int getPort() const noexcept { return port; }
    juce::URL urlFor (const std::string& path) const;

    std::vector<std::string> getRequestedPaths() const;
    int getNumConnectionsClosedByClient() const noexcept { return closedByClient.load(); }
    bool isStopping() const noexcept { return stopping.load(); }

    /** A whole response with Content-Length and "Connection: close". */
    static std::string response (int status, const std::string& body, const std::string& extraHeaders = {});

    /** A handler that answers every request with the same response. */
    static Handler answering (int status, const std::string& body, const std::string& extraHeaders = {});

    /** A handler that takes the request and says nothing until the client hangs up. */
    static Handler silent();

    /** A handler that answers 200 with a long body and sends it a byte every 5 ms, fast enough
        for no connection timeout to end it, until the client hangs up. */
    static Handler trickling();

    /** A port on 127.0.0.1 on which nothing listens. */
    static int findRefusingPort();

private:
    void run();
    static std::string readRequestPath (int socket);

    Handler handler;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping { false };
    mutable std::atomic<int> closedByClient { 0 };
    mutable std::mutex pathsLock;
    std::vector<std::string> paths;
    std::thread thread;
};
