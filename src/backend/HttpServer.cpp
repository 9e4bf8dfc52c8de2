#include "backend/HttpServer.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <map>
#include <utility>

#include "backend/HttpRequestReader.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/ObjectSync.h"
#include "foundation/StrongRandom.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/net/TcpConnection.h"
#include "platform/net/TcpListener.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::HttpServer, "Zorvik.HttpServer");

namespace Zorvik {

using Clock = Engine::TcpConnection::Clock;

struct HttpServer::RouteTable {
    std::mutex lock;
    std::condition_variable released;
    std::shared_ptr<const Routes> routes = std::make_shared<Routes>();
    std::map<const HttpRequestHandler*, int> inUse;  // calls inside each route

    std::shared_ptr<const Routes> Current() {
        std::lock_guard guard(lock);
        return routes;
    }
    void Replace(Routes next) {
        std::lock_guard guard(lock);
        routes = std::make_shared<const Routes>(std::move(next));
    }
    // Marks a call into the route; false when it has been removed since the
    // caller's snapshot (it may be gone).
    bool Enter(const HttpRequestHandler* route) {
        std::lock_guard guard(lock);
        if (std::find(routes->begin(), routes->end(), route) == routes->end()) return false;
        ++inUse[route];
        return true;
    }
    void Leave(const HttpRequestHandler* route) {
        std::lock_guard guard(lock);
        auto it = inUse.find(route);
        if (it == inUse.end() || --it->second > 0) return;
        inUse.erase(it);
        released.notify_all();
    }
    void Remove(const HttpRequestHandler* route) {
        std::unique_lock guard(lock);
        auto next = std::make_shared<Routes>(*routes);
        next->erase(std::remove(next->begin(), next->end(), route), next->end());
        routes = std::move(next);
        released.wait(guard, [&] { return !inUse.count(route); });
    }
};

// What the server's threads share; outlives the component while a late
// responder still holds it.
struct HttpServer::Core {
    Engine::Runtime* runtime = nullptr;
    std::int32_t minPort = 0, maxPort = 0, attempts = 0;
    std::chrono::milliseconds timeout{5000};
    std::string serverName;
    std::shared_ptr<RouteTable> table;

    std::atomic<bool> quit{false};
    std::unique_ptr<Engine::TcpListener> listener;
    std::thread acceptThread;
    std::vector<std::thread> workers;

    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;  // connections to serve, responses to write
    std::size_t pendingConnections = 0;

    enum class Phase { Starting, Listening, Failed };
    Phase phase = Phase::Starting;  // under lock
    std::size_t serving = 0;        // tasks running on connection threads, under lock
    std::condition_variable phaseChanged;  // also when a task ends
    void SetPhase(Phase p) {
        {
            std::lock_guard guard(lock);
            phase = p;
        }
        phaseChanged.notify_all();
    }
    // Starting to listen, or a connection or response waiting for or on a
    // connection thread (the runtime's real work).
    bool BusyLocked() const { return !quit.load() && (phase == Phase::Starting || !tasks.empty() || serving > 0); }
    bool Busy() {
        std::lock_guard guard(lock);
        return BusyLocked();
    }
    bool WaitSettled(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock guard(lock);
        return phaseChanged.wait_until(guard, deadline, [&] { return !BusyLocked(); });
    }

    // Queues work for the connection threads; false once stopping.
    bool Post(std::function<void()> task, bool isConnection) {
        std::lock_guard guard(lock);
        if (quit.load()) return false;
        if (isConnection) {
            if (pendingConnections >= kMaxPendingConnections) return false;
            ++pendingConnections;
        }
        tasks.push_back(std::move(task));
        wake.notify_one();
        return true;
    }

    void WorkerLoop() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock guard(lock);
                wake.wait(guard, [&] { return quit.load() || !tasks.empty(); });
                if (quit.load()) return;
                task = std::move(tasks.front());
                tasks.pop_front();
                ++serving;
            }
            try {
                task();
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e);
            }
            {
                std::lock_guard guard(lock);
                --serving;
            }
            phaseChanged.notify_all();
        }
    }
};

namespace {

// One connection and whether it has been answered: the responder's state.
struct Exchange {
    // Caps what a peer can make a connection thread read and throw away
    // after the response.
    static constexpr std::size_t kMaxLinger_bytes = 1024 * 1024;
    // The peer has sent all it will once it has been quiet this long.
    static constexpr std::chrono::milliseconds kLingerQuiet{250};

    std::shared_ptr<HttpServer::Core> core;
    Engine::TcpConnection connection;
    std::atomic<bool> answered{false};
    // The peer sent, or announced, more than the request head.
    bool unread = false;

    void Write(HttpResponse response) {
        const std::string bytes = response.Serialize(core->serverName);
        try {
            connection.WriteAll(bytes, Clock::now() + core->timeout);
            connection.ShutdownSend();
            Linger();
        } catch (const std::exception& e) {
            connection.Close();
            Engine::Debug::LogWarning(std::string("HttpServer: writing the response failed: ") + e.what());
            return;
        }
        connection.Close();
    }

    // The body is never read, and one request is served per connection, so
    // whatever else the peer sends (a body, a pipelined request) is read
    // here and dropped: closing with unread bytes resets the connection,
    // and the peer may then lose the response it has not read yet.
    void Linger() {
        if (!unread && !connection.WaitReadable(Clock::now())) return;
        const auto end = Clock::now() + core->timeout;
        std::size_t drained = 0;
        std::uint8_t buffer[4096];
        try {
            while (drained < kMaxLinger_bytes && !core->quit.load()) {
                const auto now = Clock::now();
                if (now >= end || !connection.WaitReadable(std::min(end, now + kLingerQuiet))) return;
                const std::size_t n = connection.Read(buffer, sizeof buffer, Clock::now());
                if (n == 0) return;
                drained += n;
            }
        } catch (const std::exception&) {
            // The peer has gone: nothing left to protect.
        }
    }
};

std::string PeerAddress(int fd) {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 || peer.sin_family != AF_INET) return {};
    char text[INET_ADDRSTRLEN] = {};
    return ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text) ? std::string(text) : std::string();
}

HttpRequestHandler::Responder MakeResponder(const std::shared_ptr<Exchange>& exchange) {
    return [exchange](HttpResponse response) {
        if (exchange->answered.exchange(true)) {
            Engine::Debug::LogWarning("HttpServer: a route answered twice; the second answer is dropped");
            return;
        }
        if (Engine::Runtime::Get().IsMainThread()) {
            auto shared = std::make_shared<HttpResponse>(std::move(response));
            exchange->core->Post([exchange, shared] { exchange->Write(std::move(*shared)); }, false);
            return;
        }
        exchange->Write(std::move(response));
    };
}

void Serve(const std::shared_ptr<HttpServer::Core>& core, Engine::TcpConnection connection,
           const std::optional<std::string>& host) {
    auto exchange = std::make_shared<Exchange>();
    exchange->core = core;
    exchange->connection = std::move(connection);
    Engine::TcpConnection& c = exchange->connection;

    HttpRequestReader reader(host.value_or(std::string()));
    const auto deadline = Clock::now() + core->timeout;
    std::uint8_t buffer[4096];
    while (reader.state() == HttpRequestReader::State::Reading) {
        if (core->quit.load()) return;
        const auto now = Clock::now();
        if (now >= deadline) {
            Engine::Debug::LogWarning("HttpServer: request timed out");
            return;
        }
        // Short waits, so that a stop is not held up by a silent peer.
        if (!c.WaitReadable(std::min(deadline, now + std::chrono::milliseconds(100)))) continue;
        const std::size_t n = c.Read(buffer, sizeof buffer, Clock::now());
        if (n == 0)
            reader.Finish();
        else if (reader.Feed(buffer, n) < n)
            exchange->unread = true;
    }
    if (reader.state() == HttpRequestReader::State::Failed) {
        Engine::Debug::LogError("HttpServer: " + reader.error());
        return;  // closed without a response
    }

    HttpRequest request = reader.request();
    request.remoteAddress = PeerAddress(c.Handle());
    const auto length = request.headers.Get("Content-Length");
    if ((length && length != "0") || request.headers.Get("Transfer-Encoding")) exchange->unread = true;
    const auto respond = MakeResponder(exchange);
    const auto routes = core->table->Current();
    HttpRequestHandler* route = nullptr;
    // Holds the route this thread is inside, so that its removal waits.
    struct Inside {
        HttpServer::RouteTable& table;
        const HttpRequestHandler* route = nullptr;
        ~Inside() {
            if (route) table.Leave(route);
        }
    } inside{*core->table};
    try {
        for (HttpRequestHandler* r : *routes) {
            if (!r || !core->table->Enter(r)) continue;
            inside.route = r;
            if (r->Matches(request.path)) {
                route = r;
                break;
            }
            core->table->Leave(r);
            inside.route = nullptr;
        }
        if (!route) {
            HttpResponse notFound(404);
            notFound.Text("Not found!");
            respond(std::move(notFound));
            return;
        }
        route->Dispatch(request, respond);
    } catch (const std::exception& e) {
        // The detail stays here: a peer learns only that it failed.
        Engine::Debug::LogError("HttpServer: route " + (route ? route->pathDescription : std::string("?")) +
                                " failed for " + request.path + ": " + e.what());
        if (!exchange->answered.load()) {
            HttpResponse failed(500);
            failed.Text("Internal server error");
            respond(std::move(failed));
        }
    }
}

void Listen(const std::shared_ptr<HttpServer::Core>& core);

void AcceptLoop(const std::shared_ptr<HttpServer::Core>& core) {
    Listen(core);
    // Whatever ended the loop, nobody waits for listening any more.
    std::lock_guard guard(core->lock);
    if (core->phase == HttpServer::Core::Phase::Starting) {
        core->phase = HttpServer::Core::Phase::Failed;
        core->phaseChanged.notify_all();
    }
}

void Listen(const std::shared_ptr<HttpServer::Core>& core) {
    auto& listener = *core->listener;
    std::int32_t bound = 0;
    std::string lastError;
    for (std::int32_t i = 0; i < core->attempts && !core->quit.load(); ++i) {
        const std::int32_t candidate = StrongRandom::Range(core->minPort, core->maxPort + 1);
        try {
            listener.Bind(static_cast<std::uint16_t>(candidate));
            bound = candidate;
            break;
        } catch (const std::exception& e) {
            lastError = e.what();
        }
    }
    if (!bound) {
        if (!core->quit.load()) Engine::Debug::LogError("HttpServer: no port to listen on: " + lastError);
        return;
    }
    std::weak_ptr<HttpServer::Core> weak = core;
    BackgroundTasks::EnqueueMainThread([weak, bound] {
        auto c = weak.lock();
        if (!c || c->quit.load() || !HttpServer::exists() || !HttpServer::instance()->Owns(c)) return;
        HttpServer::instance()->port = bound;
        ObjectSync::Publish(HttpServer::Port(bound));
    });

    std::vector<std::string> addresses;
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) == 0) {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (::getaddrinfo(name, nullptr, &hints, &found) == 0) {
            for (addrinfo* a = found; a; a = a->ai_next) {
                char text[INET6_ADDRSTRLEN] = {};
                const void* raw = a->ai_family == AF_INET
                                      ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr)
                                      : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr);
                if ((a->ai_family == AF_INET || a->ai_family == AF_INET6) &&
                    ::inet_ntop(a->ai_family, raw, text, sizeof text))
                    addresses.emplace_back(text);
            }
            ::freeaddrinfo(found);
        }
    }
    const std::optional<std::string> host = HttpServer::ChooseHost(addresses);
    const std::string url = "http://" + host.value_or(std::string()) + ":" + std::to_string(bound) + "/";

    try {
        listener.Listen(5);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("HttpServer: ") + e.what());
        return;
    }
    BackgroundTasks::EnqueueMainThread([weak, host, url] {
        auto c = weak.lock();
        if (!c || c->quit.load() || !HttpServer::exists() || !HttpServer::instance()->Owns(c)) return;
        HttpServer::instance()->host = host;
        HttpServer::instance()->url = url;
        ObjectSync::Publish(HttpServer::URL(url));
    });
    core->SetPhase(HttpServer::Core::Phase::Listening);

    while (!core->quit.load()) {
        try {
            auto connection = std::make_shared<Engine::TcpConnection>(listener.Accept());
            const bool queued = core->Post(
                [core, connection, host] {
                    {
                        std::lock_guard guard(core->lock);
                        --core->pendingConnections;
                    }
                    Serve(core, std::move(*connection), host);
                },
                true);
            if (!queued) connection->Close();
        } catch (const std::exception&) {
            // A failed accept is not the listener's end; a stop sets quit first.
        }
    }
}

int Score(const std::string& address) {
    in_addr v4{};
    if (::inet_pton(AF_INET, address.c_str(), &v4) == 1) return 1000 + ((ntohl(v4.s_addr) >> 24) == 127 ? 0 : 1);
    in6_addr v6{};
    if (::inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
        const bool loopback = IN6_IS_ADDR_LOOPBACK(&v6);
        const bool siteLocal = IN6_IS_ADDR_SITELOCAL(&v6);
        return 100 + (loopback || siteLocal ? 0 : 1);
    }
    return 0;
}

}  // namespace

bool HttpServer::WaitForListening(std::chrono::milliseconds max) const {
    const std::shared_ptr<Core> core = m_core;
    if (!core) return false;
    std::unique_lock guard(core->lock);
    core->phaseChanged.wait_for(guard, max, [&] { return core->phase != Core::Phase::Starting; });
    return core->phase == Core::Phase::Listening;
}

bool HttpServer::Owns(const std::shared_ptr<Core>& core) const { return m_core == core; }

std::optional<std::string> HttpServer::ChooseHost(const std::vector<std::string>& addresses) {
    std::optional<std::string> best;
    int bestScore = -1;
    for (const auto& a : addresses) {
        const int s = Score(a);
        if (s > bestScore) {
            bestScore = s;
            best = a;
        }
    }
    return best;
}

HttpServer::HttpServer() : m_table(std::make_shared<RouteTable>()) {}

void HttpServer::Add(HttpRequestHandler* route) {
    Routes next = *m_table->Current();
    next.push_back(route);
    m_table->Replace(std::move(next));
}

void HttpServer::Remove(HttpRequestHandler* route) { m_table->Remove(route); }

std::shared_ptr<const HttpServer::Routes> HttpServer::routes() const { return m_table->Current(); }

void HttpServer::OnEnable() {
    Stop();
    m_table->Replace(gameObject()->GetComponentsInChildren<HttpRequestHandler>(false));
    auto core = std::make_shared<Core>();
    core->runtime = &Engine::Runtime::Get();
    core->minPort = minPort;
    core->maxPort = maxPort;
    core->attempts = maxRandomAttempts;
    core->timeout = std::chrono::milliseconds(requestTimeout_ms);
    core->serverName = HttpResponse::ServerName();
    core->table = m_table;
    try {
        core->listener = std::make_unique<Engine::TcpListener>();
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("HttpServer: ") + e.what());
        return;
    }
    m_core = core;
    std::weak_ptr<Core> weak = core;
    m_realWork = core->runtime->Service<Engine::RealWork>().Add(
        "in-app HTTP server", {[weak] {
                                   auto c = weak.lock();
                                   return c && c->Busy();
                               },
                               [weak](Engine::RealWork::Clock::time_point deadline) {
                                   auto c = weak.lock();
                                   return !c || c->WaitSettled(deadline);
                               }});
    for (int i = 0; i < kConnectionThreads; ++i)
        core->workers.push_back(core->runtime->StartThread("http." + std::to_string(i), [core] { core->WorkerLoop(); }));
    core->acceptThread = core->runtime->StartThread("http.accept", [core] { AcceptLoop(core); });
}

void HttpServer::OnDisable() { Stop(); }

void HttpServer::Teardown() {
    Stop();
    Singleton<HttpServer>::Teardown();
}

void HttpServer::Stop() {
    auto core = std::exchange(m_core, nullptr);
    if (!core) return;
    m_realWork.Reset();
    {
        std::lock_guard guard(core->lock);
        core->quit = true;
        core->tasks.clear();
    }
    core->wake.notify_all();
    core->listener->Shutdown();
    if (core->acceptThread.joinable()) core->acceptThread.join();
    for (auto& t : core->workers)
        if (t.joinable()) t.join();
    core->listener->Close();
    port = 0;
}

}  // namespace Zorvik
