#pragma once
// The in-app HTTP/1.1 server: session members fetch file chunks from it and
// developers reach debug pages. It listens on a random port from minPort to
// maxPort, publishes HttpServer::Port and HttpServer::URL on the hub (from
// the main thread), reads one request per connection, hands it to the first
// route whose Matches claims the path and closes the connection after the
// response. What the peer sends beyond the request head (a body, a second
// request) is read and dropped, up to a cap, before the close, so that the
// close does not reset the connection under the response.
//
// Threads, all the server's own: one event-loop thread binds, listens (with
// room in the listen queue for every connection the caps would take, at
// least SOMAXCONN), takes connections off the queue, and reads and writes
// every connection without blocking (epoll), so a slow or silent peer holds
// only its connection, never a thread. A route that answers at once
// (AnswersAtOnce) is called there too, so such a request never leaves the
// loop; any other is called on one of kConnectionThreads route threads. A
// response, given on any thread, is written by the loop. A peer has
// requestTimeout_ms from its accept to send its request head; a response it
// leaves untaken for responseTimeout_ms is dropped. Open connections are
// capped per peer address and in all: the newest over either cap is closed
// at once, so one address cannot starve the others. Refusals, time-outs and
// bad requests log their first line of each second, and one line with the
// count of the rest once the second is over.
// While it starts to listen, or a connection has begun a request that has
// not been answered yet, the server is busy in its runtime's RealWork.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backend/HttpRequestHandler.h"
#include "foundation/Singleton.h"
#include "foundation/WrappedInt.h"
#include "foundation/WrappedString.h"
#include "platform/engine/RealWork.h"

namespace Engine {
class TcpConnection;
class TcpListener;
}  // namespace Engine

namespace Zorvik {

class HttpServer : public Singleton<HttpServer> {
public:
    class Port : public WrappedInt {
    public:
        using WrappedInt::WrappedInt;
    };
    class URL : public WrappedString {
    public:
        using WrappedString::WrappedString;
    };

    using Routes = std::vector<HttpRequestHandler*>;

    HttpServer();

    // Threads that call the routes.
    static constexpr int kConnectionThreads = 4;
    // Cap the sockets and buffers peers can make us hold: open connections
    // from one IPv4 address, and from all.
    static constexpr std::size_t kMaxConnectionsPerAddress = 64;
    static constexpr std::size_t kMaxConnections = 1024;
    static_assert(kMaxConnectionsPerAddress <= kMaxConnections);

    std::int32_t port = 0;            // set before Port is published
    std::string url;                  // set before URL is published
    std::optional<std::string> host;  // set before URL is published
    std::int32_t minPort = 8140;
    std::int32_t maxPort = 8240;
    std::int32_t maxRandomAttempts = 100;
    // Time a peer has, from its accept, to send its request head; also how
    // long what it sends after the response is read and dropped at most.
    int requestTimeout_ms = 2000;
    // Longest a peer may leave the response untaken (no byte of it written).
    int responseTimeout_ms = 10000;
    std::size_t maxConnectionsPerAddress = kMaxConnectionsPerAddress;
    std::size_t maxConnections = kMaxConnections;

    // Main thread. The array is replaced as a whole, so a request being
    // routed always sees a complete one. Remove returns once no connection
    // thread is inside the route any more (in Matches or a verb), so the
    // route may be destroyed right after it; a route therefore never waits
    // for the main thread inside those calls (it answers later instead).
    void Add(HttpRequestHandler* route);
    void Remove(HttpRequestHandler* route);
    std::shared_ptr<const Routes> routes() const;

    // The routes and the calls of connection threads inside them; shared
    // with the server's threads.
    struct RouteTable;

    // Text of the first of the best-scoring addresses (1000 IPv4, 100 IPv6,
    // +1 unless loopback or IPv6 site-local); none for no addresses.
    static std::optional<std::string> ChooseHost(const std::vector<std::string>& addresses);

    // Open connections now, and connections taken from the backlog since
    // listening (refused ones too). For tests and tools.
    std::size_t OpenConnections() const;
    std::uint64_t AcceptedConnections() const;

    // Blocks until the loop thread listens (true) or has given up or max
    // has passed (false). The URL is published at the next main-thread
    // drain. For tests and tools, never for app code.
    bool WaitForListening(std::chrono::milliseconds max) const;

    struct Core;
    // Whether core is this server's running one (stale publishes are dropped).
    bool Owns(const std::shared_ptr<Core>& core) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Teardown() override;

private:
    void Stop();
    std::shared_ptr<Core> m_core;
    std::shared_ptr<RouteTable> m_table;
    Engine::RealWork::Registration m_realWork;
};

}  // namespace Zorvik
