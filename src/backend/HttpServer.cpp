#include "backend/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <exception>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "backend/HttpRequestReader.h"
#include "backend/RepeatedLines.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/ObjectSync.h"
#include "foundation/StrongRandom.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/net/SocketPoller.h"
#include "platform/net/TcpConnection.h"
#include "platform/net/TcpListener.h"
#include "platform/net/TcpSocketException.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::HttpServer, "Zorvik.HttpServer");

namespace Zorvik {

using Clock = std::chrono::steady_clock;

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
    std::chrono::milliseconds headTimeout{2000};
    std::chrono::milliseconds responseTimeout{10000};
    std::size_t maxPerAddress = kMaxConnectionsPerAddress;
    std::size_t maxOpen = kMaxConnections;
    std::string serverName;
    std::shared_ptr<RouteTable> table;

    std::atomic<bool> quit{false};
    std::unique_ptr<Engine::TcpListener> listener;
    std::unique_ptr<Engine::SocketPoller> poller;
    std::thread loopThread;  // binds, listens, then accepts, reads and writes
    std::atomic<std::thread::id> loopId{};
    std::vector<std::thread> workers;

    std::mutex lock;
    std::condition_variable wake;             // route threads
    std::deque<std::function<void()>> tasks;  // requests to route
    // Responses for the loop to write, by connection; none: close unanswered.
    std::deque<std::pair<std::uint64_t, std::optional<std::string>>> answers;

    enum class Phase { Starting, Listening, Failed };
    Phase phase = Phase::Starting;  // under lock
    // Connections whose request has begun and is not yet answered; under lock.
    std::size_t inFlight = 0;
    std::size_t open = 0;                  // under lock
    std::uint64_t accepted = 0;            // under lock
    std::condition_variable phaseChanged;  // also when inFlight drops
    void SetPhase(Phase p) {
        {
            std::lock_guard guard(lock);
            phase = p;
        }
        phaseChanged.notify_all();
    }
    // Starting to listen, or a request begun and not answered (the
    // runtime's real work). A peer that has sent nothing is not work.
    bool BusyLocked() const { return !quit.load() && (phase == Phase::Starting || inFlight > 0); }
    bool Busy() {
        std::lock_guard guard(lock);
        return BusyLocked();
    }
    bool WaitSettled(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock guard(lock);
        return phaseChanged.wait_until(guard, deadline, [&] { return !BusyLocked(); });
    }

    void Route(std::function<void()> task) {
        std::lock_guard guard(lock);
        if (quit.load()) return;
        tasks.push_back(std::move(task));
        wake.notify_one();
    }
    void Deliver(std::uint64_t connection, std::optional<std::string> bytes) {
        {
            std::lock_guard guard(lock);
            if (quit.load()) return;
            answers.emplace_back(connection, std::move(bytes));
        }
        // An answer given on the loop is taken before it waits again.
        if (std::this_thread::get_id() != loopId.load()) poller->Wake();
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
            }
            try {
                task();
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e);
            }
        }
    }
};

namespace {

// The responder's state: a connection waiting for its one answer. Dropped
// unanswered (every copy of the responder gone), it closes the connection.
struct Answer {
    std::shared_ptr<HttpServer::Core> core;
    std::uint64_t connection = 0;
    std::atomic<bool> answered{false};
    ~Answer() {
        if (!answered.load()) core->Deliver(connection, std::nullopt);
    }
};

HttpRequestHandler::Responder MakeResponder(const std::shared_ptr<Answer>& answer) {
    return [answer](HttpResponse response) {
        if (answer->answered.exchange(true)) {
            Engine::Debug::LogWarning("HttpServer: a route answered twice; the second answer is dropped");
            return;
        }
        // Written by the loop, whichever thread answers.
        answer->core->Deliver(answer->connection, response.Serialize(answer->core->serverName));
    };
}

// Finds the request's route and calls it. On the loop (onLoop) a route that
// may wait is not called: that answers false, for a route thread to route
// the request again. No route matching is answered 404 at once.
bool RouteRequest(const std::shared_ptr<HttpServer::Core>& core, const HttpRequest& request,
                  const std::shared_ptr<Answer>& answer, bool onLoop) {
    const auto respond = MakeResponder(answer);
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
            return true;
        }
        if (onLoop && !route->AnswersAtOnce()) return false;
        route->Dispatch(request, respond);
    } catch (const std::exception& e) {
        // The detail stays here: a peer learns only that it failed.
        Engine::Debug::LogError("HttpServer: route " + (route ? route->pathDescription : std::string("?")) +
                                " failed for " + request.path + ": " + e.what());
        if (!answer->answered.load()) {
            HttpResponse failed(500);
            failed.Text("Internal server error");
            respond(std::move(failed));
        }
    }
    return true;
}

std::string DottedAddress(std::uint32_t address) {
    in_addr raw{};
    raw.s_addr = htonl(address);
    char text[INET_ADDRSTRLEN] = {};
    return ::inet_ntop(AF_INET, &raw, text, sizeof text) ? std::string(text) : std::string();
}

// The kinds of line a flood of peers repeats, each counted within a second.
namespace Lines {
const std::string RefusedFromAddress = "refused from an address";
const std::string Refused = "refused";
const std::string HeadTimedOut = "head timed out";
const std::string WriteTimedOut = "write timed out";
const std::string BadRequest = "bad request";
constexpr std::size_t kKinds = 5;
}  // namespace Lines

RepeatedLines MakeRepeatedLines() {
    return RepeatedLines(std::chrono::seconds(1), Lines::kKinds, Lines::Refused,
                         [](const std::string&, const std::string& text, std::uint64_t more) {
                             return text + " (" + std::to_string(more) + " more in the last second)";
                         });
}

// Takes connections off the listener, reads and writes all of them on one
// thread without waiting on any, and answers there what a route answers at
// once; only a route that may wait is handed to the route threads.
class ConnectionLoop {
public:
    ConnectionLoop(std::shared_ptr<HttpServer::Core> core, std::optional<std::string> host)
        : m_core(std::move(core)), m_host(host.value_or(std::string())) {
        // Held so that an accept can still take (and refuse) a connection when
        // the process is out of file descriptors; otherwise that connection
        // would wait in the backlog and every accept fail at once, for ever.
        m_reserve = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
    ~ConnectionLoop() {
        if (m_reserve >= 0) ::close(m_reserve);
    }
    ConnectionLoop(const ConnectionLoop&) = delete;
    ConnectionLoop& operator=(const ConnectionLoop&) = delete;

    void Run();

private:
    // Caps what a peer can make us read and throw away after the response.
    static constexpr std::size_t kMaxLinger_bytes = 1024 * 1024;
    // The peer has sent all it will once it has been quiet this long.
    static constexpr std::chrono::milliseconds kLingerQuiet{250};
    // Reads of one connection per wake, so that a fast sender cannot hold
    // the loop from the others.
    static constexpr int kReadsPerWake = 16;
    // Connections taken off the listener per wake, for the same reason.
    static constexpr int kAcceptsPerWake = 128;
    // The listener's key in the poller; connections count from kFirstId.
    static constexpr std::uint64_t kListenerKey = 0;
    static constexpr std::uint64_t kFirstId = 1;
    static_assert(kListenerKey < kFirstId);
    // Caps the system's buffer of each connection's answer (else it grows
    // to megabytes): a reader that stops leaves the rest with us, where its
    // deadline can see it.
    static constexpr int kSendBuffer_bytes = 64 * 1024;

    enum class Stage { Head, Routing, Writing, Lingering };
    struct Connection {
        std::uint64_t id = 0;
        Engine::TcpConnection socket;
        std::uint32_t address = 0;
        Stage stage = Stage::Head;
        HttpRequestReader reader;
        bool unread = false;  // the peer sent, or announced, more than the head
        bool inFlight = false;
        bool watched = false;
        std::string out;
        std::size_t sent = 0;
        std::optional<Clock::time_point> deadline;
        Clock::time_point lingerEnd;
        std::size_t drained = 0;
        explicit Connection(const std::string& host) : reader(host) {}
    };

    void AcceptWaiting();
    void Admit(Engine::TcpListener::Accepted accepted);
    void Refuse(std::uint32_t address, bool perAddress);
    void OnEvent(Connection& c, const Engine::SocketPoller::Event& e);
    void ReadHead(Connection& c);
    void StartRouting(Connection& c);
    void TakeAnswers();
    void Write(Connection& c);
    void Linger(Connection& c);
    void Expire();
    void Watch(Connection& c, std::uint32_t interest);
    void Unwatch(Connection& c);
    void SetDeadline(Connection& c, std::optional<Clock::time_point> when);
    void SetInFlight(Connection& c, bool inFlight);
    void Close(Connection& c);
    void CountOpen();

    std::shared_ptr<HttpServer::Core> m_core;
    std::string m_host;
    std::uint64_t m_nextId = kFirstId;
    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> m_open;
    std::unordered_map<std::uint32_t, std::size_t> m_perAddress;
    std::set<std::pair<Clock::time_point, std::uint64_t>> m_deadlines;
    RepeatedLines m_lines = MakeRepeatedLines();
    int m_reserve = -1;
};

void ConnectionLoop::Run() {
    m_core->poller->Add(m_core->listener->Handle(), Engine::SocketPoller::Readable, kListenerKey);
    std::vector<Engine::SocketPoller::Event> events;
    while (!m_core->quit.load()) {
        std::optional<Clock::time_point> next = m_lines.NextCount();
        if (!m_deadlines.empty() && (!next || m_deadlines.begin()->first < *next)) next = m_deadlines.begin()->first;
        int timeout_ms = -1;
        if (next) {
            const auto left = *next - Clock::now();
            // Rounded up, so that the loop does not spin before a deadline.
            timeout_ms = left.count() <= 0
                             ? 0
                             : static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 1);
        }
        m_core->poller->Wait(events, timeout_ms);
        if (m_core->quit.load()) break;
        for (const auto& e : events) {
            if (e.key == kListenerKey) {
                AcceptWaiting();
                continue;
            }
            auto it = m_open.find(e.key);
            if (it != m_open.end()) OnEvent(*it->second, e);
        }
        TakeAnswers();
        Expire();
        m_lines.Count(Clock::now());
    }
    m_core->poller->Remove(m_core->listener->Handle());
    for (auto& [id, c] : m_open)
        if (c->watched) m_core->poller->Remove(c->socket.Handle());
    m_open.clear();
    CountOpen();
    m_lines.Flush();
}

void ConnectionLoop::AcceptWaiting() {
    std::uint64_t taken = 0;
    for (int i = 0; i < kAcceptsPerWake; ++i) {
        std::optional<Engine::TcpListener::Accepted> accepted;
        try {
            accepted = m_core->listener->TryAcceptPeer();
        } catch (const Engine::TcpSocketException& e) {
            if ((e.Code() == EMFILE || e.Code() == ENFILE) && m_reserve >= 0) {
                ::close(m_reserve);
                try {
                    if (m_core->listener->TryAcceptPeer()) ++taken;  // taken and closed
                } catch (const std::exception&) {
                }
                m_reserve = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            }
            // Any other failed accept is not the listener's end; a stop sets quit first.
            break;
        }
        if (!accepted) break;
        Admit(std::move(*accepted));
        ++taken;
    }
    // Counted once admitted (and counted open) or refused (and closed).
    if (taken == 0) return;
    std::lock_guard guard(m_core->lock);
    m_core->accepted += taken;
}

void ConnectionLoop::Admit(Engine::TcpListener::Accepted accepted) {
    std::size_t& fromAddress = m_perAddress[accepted.peerAddress];
    if (fromAddress >= m_core->maxPerAddress || m_open.size() >= m_core->maxOpen) {
        const bool perAddress = fromAddress >= m_core->maxPerAddress;
        if (fromAddress == 0) m_perAddress.erase(accepted.peerAddress);
        Refuse(accepted.peerAddress, perAddress);
        return;  // closed as it goes
    }
    auto c = std::make_unique<Connection>(m_host);
    c->id = m_nextId++;
    c->socket = std::move(accepted.connection);
    c->address = accepted.peerAddress;
    c->socket.SetSendBuffer(kSendBuffer_bytes);
    ++fromAddress;
    Connection& added = *c;
    m_open.emplace(c->id, std::move(c));
    CountOpen();
    try {
        Watch(added, Engine::SocketPoller::Readable);
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning(std::string("HttpServer: ") + e.what());
        Close(added);
        return;
    }
    SetDeadline(added, Clock::now() + m_core->headTimeout);
}

void ConnectionLoop::Refuse(std::uint32_t address, bool perAddress) {
    if (perAddress)
        m_lines.Log(Lines::RefusedFromAddress, false,
                    "HttpServer: too many connections from " + DottedAddress(address) + "; the newest are refused",
                    Clock::now());
    else
        m_lines.Log(Lines::Refused, false, "HttpServer: too many connections; the newest are refused",
                    Clock::now());
}

void ConnectionLoop::OnEvent(Connection& c, const Engine::SocketPoller::Event& e) {
    // An error or hang-up shows in the next read or write.
    switch (c.stage) {
        case Stage::Head:
            if (e.readable || e.failed) ReadHead(c);
            break;
        case Stage::Writing:
            if (e.writable || e.failed) Write(c);
            break;
        case Stage::Lingering:
            if (e.readable || e.failed) Linger(c);
            break;
        case Stage::Routing: break;
    }
}

void ConnectionLoop::ReadHead(Connection& c) {
    std::uint8_t buffer[4096];
    try {
        for (int i = 0; i < kReadsPerWake && c.reader.state() == HttpRequestReader::State::Reading; ++i) {
            const std::optional<std::size_t> n = c.socket.TryRead(buffer, sizeof buffer);
            if (!n) break;
            if (*n == 0) {
                c.reader.Finish();
                break;
            }
            SetInFlight(c, true);
            if (c.reader.Feed(buffer, *n) < *n) c.unread = true;
        }
    } catch (const std::exception&) {
        Close(c);  // reset: nobody to answer
        return;
    }
    if (c.reader.state() == HttpRequestReader::State::Failed) {
        m_lines.Log(Lines::BadRequest, true, "HttpServer: " + c.reader.error(), Clock::now());
        Close(c);  // without a response
        return;
    }
    if (c.reader.state() == HttpRequestReader::State::Done) StartRouting(c);
}

void ConnectionLoop::StartRouting(Connection& c) {
    c.stage = Stage::Routing;
    Unwatch(c);
    SetDeadline(c, std::nullopt);
    SetInFlight(c, true);
    HttpRequest request = c.reader.request();
    request.remoteAddress = DottedAddress(c.address);
    const auto length = request.headers.Get("Content-Length");
    if ((length && length != "0") || request.headers.Get("Transfer-Encoding")) c.unread = true;
    auto answer = std::make_shared<Answer>();
    answer->core = m_core;
    answer->connection = c.id;
    auto shared = std::make_shared<HttpRequest>(std::move(request));
    // Answered here unless its route may wait; the answer is written when
    // this wake's answers are taken.
    if (RouteRequest(m_core, *shared, answer, true)) return;
    std::weak_ptr<HttpServer::Core> weak = m_core;
    m_core->Route([weak, shared, answer] {
        if (auto core = weak.lock()) RouteRequest(core, *shared, answer, false);
    });
}

void ConnectionLoop::TakeAnswers() {
    std::deque<std::pair<std::uint64_t, std::optional<std::string>>> taken;
    {
        std::lock_guard guard(m_core->lock);
        taken.swap(m_core->answers);
    }
    for (auto& [id, bytes] : taken) {
        auto it = m_open.find(id);
        if (it == m_open.end() || it->second->stage != Stage::Routing) continue;
        Connection& c = *it->second;
        if (!bytes) {
            Close(c);
            continue;
        }
        c.out = std::move(*bytes);
        c.sent = 0;
        c.stage = Stage::Writing;
        SetDeadline(c, Clock::now() + m_core->responseTimeout);
        Write(c);
    }
}

void ConnectionLoop::Write(Connection& c) {
    try {
        while (c.sent < c.out.size()) {
            const std::size_t n =
                c.socket.TryWrite(reinterpret_cast<const std::uint8_t*>(c.out.data()) + c.sent, c.out.size() - c.sent);
            if (n == 0) break;
            c.sent += n;
            SetDeadline(c, Clock::now() + m_core->responseTimeout);
        }
        if (c.sent < c.out.size()) {
            Watch(c, Engine::SocketPoller::Writable);
            return;
        }
        c.out = std::string();
        SetInFlight(c, false);
        c.socket.ShutdownSend();
        // The body is never read, and one request is served per connection,
        // so whatever else the peer sends (a body, a pipelined request) is
        // read and dropped before the close: closing with unread bytes
        // resets the connection, and the peer may lose the response it has
        // not read yet.
        if (!c.unread) {
            std::uint8_t probe[4096];
            const std::optional<std::size_t> n = c.socket.TryRead(probe, sizeof probe);
            if (!n || *n == 0) {
                Close(c);
                return;
            }
            c.drained = *n;
        }
        c.stage = Stage::Lingering;
        c.lingerEnd = Clock::now() + m_core->headTimeout;
        SetDeadline(c, std::min(c.lingerEnd, Clock::now() + kLingerQuiet));
        Watch(c, Engine::SocketPoller::Readable);
    } catch (const std::exception& e) {
        if (c.stage == Stage::Writing)
            Engine::Debug::LogWarning(std::string("HttpServer: writing the response failed: ") + e.what());
        Close(c);
    }
}

void ConnectionLoop::Linger(Connection& c) {
    std::uint8_t buffer[4096];
    try {
        for (int i = 0; i < kReadsPerWake; ++i) {
            const std::optional<std::size_t> n = c.socket.TryRead(buffer, sizeof buffer);
            if (!n) break;
            c.drained += *n;
            if (*n == 0 || c.drained >= kMaxLinger_bytes) {
                Close(c);
                return;
            }
        }
    } catch (const std::exception&) {
        Close(c);  // the peer has gone: nothing left to protect
        return;
    }
    SetDeadline(c, std::min(c.lingerEnd, Clock::now() + kLingerQuiet));
}

void ConnectionLoop::Expire() {
    const auto now = Clock::now();
    while (!m_deadlines.empty() && m_deadlines.begin()->first <= now) {
        auto it = m_open.find(m_deadlines.begin()->second);
        if (it == m_open.end()) {
            m_deadlines.erase(m_deadlines.begin());
            continue;
        }
        Connection& c = *it->second;
        if (c.stage == Stage::Head)
            m_lines.Log(Lines::HeadTimedOut, false, "HttpServer: request timed out", now);
        else if (c.stage == Stage::Writing) {
            m_lines.Log(Lines::WriteTimedOut, false,
                        "HttpServer: writing the response failed: the peer took nothing for " +
                            std::to_string(m_core->responseTimeout.count()) + " ms",
                        now);
            Unwatch(c);
            c.socket.Abort();  // the rest would only keep the system's buffer busy
        }
        Close(c);
    }
}

void ConnectionLoop::Watch(Connection& c, std::uint32_t interest) {
    if (c.watched)
        m_core->poller->Modify(c.socket.Handle(), interest, c.id);
    else
        m_core->poller->Add(c.socket.Handle(), interest, c.id);
    c.watched = true;
}

void ConnectionLoop::Unwatch(Connection& c) {
    if (c.watched) m_core->poller->Remove(c.socket.Handle());
    c.watched = false;
}

void ConnectionLoop::SetDeadline(Connection& c, std::optional<Clock::time_point> when) {
    if (c.deadline) m_deadlines.erase({*c.deadline, c.id});
    c.deadline = when;
    if (when) m_deadlines.insert({*when, c.id});
}

void ConnectionLoop::SetInFlight(Connection& c, bool inFlight) {
    if (c.inFlight == inFlight) return;
    c.inFlight = inFlight;
    {
        std::lock_guard guard(m_core->lock);
        if (inFlight)
            ++m_core->inFlight;
        else
            --m_core->inFlight;
    }
    if (!inFlight) m_core->phaseChanged.notify_all();
}

void ConnectionLoop::Close(Connection& c) {
    Unwatch(c);
    SetDeadline(c, std::nullopt);
    SetInFlight(c, false);
    auto count = m_perAddress.find(c.address);
    if (count != m_perAddress.end() && --count->second == 0) m_perAddress.erase(count);
    m_open.erase(c.id);  // closes the socket
    CountOpen();
}

void ConnectionLoop::CountOpen() {
    std::lock_guard guard(m_core->lock);
    m_core->open = m_open.size();
}

void Listen(const std::shared_ptr<HttpServer::Core>& core);

void ServeLoop(const std::shared_ptr<HttpServer::Core>& core) {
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
        // Room for every connection the caps would still take, and at least
        // the system's usual maximum (which also bounds it): a connect the
        // queue has no room for is dropped by the system, and its peer
        // retries only a second or more later.
        listener.Listen(static_cast<int>(std::max<std::size_t>(
            {static_cast<std::size_t>(SOMAXCONN), core->maxOpen, core->maxPerAddress})));
        listener.SetNonBlocking();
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
    try {
        ConnectionLoop(core, host).Run();
    } catch (const std::exception& e) {
        // Only the poller itself failing ends serving.
        Engine::Debug::LogError(std::string("HttpServer: ") + e.what());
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

std::size_t HttpServer::OpenConnections() const {
    const std::shared_ptr<Core> core = m_core;
    if (!core) return 0;
    std::lock_guard guard(core->lock);
    return core->open;
}

std::uint64_t HttpServer::AcceptedConnections() const {
    const std::shared_ptr<Core> core = m_core;
    if (!core) return 0;
    std::lock_guard guard(core->lock);
    return core->accepted;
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
    core->headTimeout = std::chrono::milliseconds(requestTimeout_ms);
    core->responseTimeout = std::chrono::milliseconds(responseTimeout_ms);
    core->maxPerAddress = maxConnectionsPerAddress;
    core->maxOpen = maxConnections;
    core->serverName = HttpResponse::ServerName();
    core->table = m_table;
    try {
        core->listener = std::make_unique<Engine::TcpListener>();
        core->poller = std::make_unique<Engine::SocketPoller>();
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
    core->loopThread = core->runtime->StartThread("http.loop", [core] {
        core->loopId = std::this_thread::get_id();
        ServeLoop(core);
    });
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
    // Dropped outside the lock: a dropped request's responder reports to it.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard guard(core->lock);
        core->quit = true;
        dropped.swap(core->tasks);
        core->answers.clear();
    }
    dropped.clear();
    core->wake.notify_all();
    core->phaseChanged.notify_all();
    core->poller->Wake();
    core->listener->Shutdown();
    if (core->loopThread.joinable()) core->loopThread.join();
    for (auto& t : core->workers)
        if (t.joinable()) t.join();
    core->listener->Close();
    port = 0;
}

}  // namespace Zorvik
