/*
 * Runs a small HTTP server on a loopback port for tests of network code. One thread takes a
 * connection, reads and records the request path, lets the handler deal with the client and closes
 * the connection before it takes the next. The handler decides what the client meets: an answer,
 * silence or a trickle. The accept loop and the long-running handlers watch the stopping flag,
 * which lets the destructor join the thread.
 */
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace
{
sockaddr_in loopback (int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons ((uint16_t) port);
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    return address;
}

// Returns a bound socket that is not listening yet and that the caller has to close. portOut is
// set only on success.
int boundLoopbackSocket (int& portOut)
{
    const int s = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (s < 0)
        throw std::runtime_error ("socket failed");

    // Port 0 lets the system pick a free one; getsockname then tells which.
    auto address = loopback (0);

    if (::bind (s, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
    {
        ::close (s);
        throw std::runtime_error ("bind failed");
    }

    socklen_t length = sizeof (address);
    ::getsockname (s, reinterpret_cast<sockaddr*> (&address), &length);
    portOut = ntohs (address.sin_port);
    return s;
}

const char* reasonFor (int status)
{
    switch (status)
    {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}
}

bool TestHttpServer::Connection::send (const std::string& bytes) const
{
    size_t done = 0;

    while (done < bytes.size())
    {
        // MSG_NOSIGNAL turns writing to a closed connection into an error; without it SIGPIPE
        // could end the test program. A send may take only part of the bytes, hence the loop.
        const auto n = ::send (socket, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);

        if (n <= 0)
            return false;

        done += (size_t) n;
    }

    return true;
}

// Blocks the server thread until the client hangs up or the server stops; only a hang-up is
// counted in closedByClient.
void TestHttpServer::Connection::waitForClientToClose() const
{
    while (! server.isStopping())
    {
        pollfd p { socket, POLLIN, 0 };

        if (::poll (&p, 1, 20) > 0)
        {
            char scratch[256];

            // 0 is an orderly close and a negative value an error such as a reset; both count as
            // closed. Data that still arrives is read and dropped.
            if (::recv (socket, scratch, sizeof (scratch), 0) <= 0)
            {
                ++server.closedByClient;
                return;
            }
        }
    }
}

TestHttpServer::Handler TestHttpServer::silent()
{
    return [] (const Connection& c)
    { c.waitForClientToClose(); };
}

// Promises 60000 bytes and sends one space every 5 ms, so the full answer would take at least 300
// s while something keeps arriving.
TestHttpServer::Handler TestHttpServer::trickling()
{
    return [] (const Connection& c)
    {
        if (! c.send ("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 60000\r\nConnection: close\r\n\r\n"))
            return;

        for (int i = 0; i < 60000 && ! c.server.isStopping(); ++i)
        {
            // A hang-up shows here as a failed send, which may come a few sends after the client
            // has closed.
            if (! c.send (" "))
            {
                ++c.server.closedByClient;
                return;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
        };
}

TestHttpServer::TestHttpServer (Handler h)
    : handler (std::move (h))
{
    // A proxy from the environment would send loopback requests elsewhere.
    for (auto* name : { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
        ::unsetenv (name);

    listener = boundLoopbackSocket (port);

    // The destructor does not run when a constructor throws, so the socket has to be closed here.
    if (::listen (listener, 8) != 0)
    {
        ::close (listener);
        throw std::runtime_error ("listen failed");
    }

    // Started last, because run() uses the listener at once.
    thread = std::thread ([this]
                          { run(); });
}

TestHttpServer::~TestHttpServer()
{
    // The flag must be set before the join, or run() would not return. The listener is closed only
    // afterwards, as run() polls it until then.
    stopping = true;
    thread.join();
    ::close (listener);
}

juce::URL TestHttpServer::urlFor (const std::string& path) const
{
    return juce::URL ("http://127.0.0.1:" + juce::String (port) + juce::String (path));
}

// Returns a copy, as the server thread may add to the list at any time.
std::vector<std::string> TestHttpServer::getRequestedPaths() const
{
    const std::lock_guard<std::mutex> guard (pathsLock);
    return paths;
}

// extraHeaders goes in as it is, so each header in it has to end with \r\n.
std::string TestHttpServer::response (int status, const std::string& body, const std::string& extraHeaders)
{
    return "HTTP/1.1 " + std::to_string (status) + " " + reasonFor (status) + "\r\n"
           + "Content-Type: application/json\r\n"
           + "Content-Length: " + std::to_string (body.size()) + "\r\n"
           + extraHeaders
           + "Connection: close\r\n\r\n"
           + body;
}

TestHttpServer::Handler TestHttpServer::answering (int status, const std::string& body, const std::string& extraHeaders)
{
    const auto whole = response (status, body, extraHeaders);
    // The text is captured by value, as the handler lives on after the arguments are gone.
    return [whole] (const Connection& c)
    { c.send (whole); };
}

// The port is free again on return, and connecting to it is refused as long as nothing else
// listens there.
int TestHttpServer::findRefusingPort()
{
    int port = 0;
    ::close (boundLoopbackSocket (port));
    return port;
}

void TestHttpServer::run()
{
    while (! stopping)
    {
        pollfd p { listener, POLLIN, 0 };

        if (::poll (&p, 1, 20) <= 0)
            continue;

        const int s = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);

        if (s < 0)
            continue;

        auto path = readRequestPath (s);

        {
            // The lock is released before the handler runs: a handler can block for long, and
            // getRequestedPaths would wait with it. Recording the path first lets a test see a
            // request that is still being served.
            const std::lock_guard<std::mutex> guard (pathsLock);
            paths.push_back (path);
        }

        handler (Connection { s, path, *this });
        ::shutdown (s, SHUT_RDWR);
        ::close (s);
    }
}

// Gives an empty path if the request has fewer than two spaces, as when the client closes early or
// sends nothing for 5 s; run() records that one too.
std::string TestHttpServer::readRequestPath (int socket)
{
    std::string request;
    char buffer[1024];

    // Reads up to the blank line that ends the headers and does not wait for a body. The size
    // limit stops a request whose headers never end.
    while (request.find ("\r\n\r\n") == std::string::npos && request.size() < 65536)
    {
        pollfd p { socket, POLLIN, 0 };

        if (::poll (&p, 1, 5000) <= 0)
            break;

        const auto n = ::recv (socket, buffer, sizeof (buffer), 0);

        if (n <= 0)
            break;

        request.append (buffer, (size_t) n);
    }

    // "GET /path HTTP/1.1"
    const auto first = request.find (' ');
    // If the first search fails, first + 1 wraps to 0 and this one fails too, so the check below
    // catches both.
    const auto second = request.find (' ', first + 1);

    if (first == std::string::npos || second == std::string::npos)
        return {};

    // For GET /tw.json HTTP/1.1 the spaces are at 3 and 12, so 8 characters from position 4 give
    // /tw.json.
    return request.substr (first + 1, second - first - 1);
}
