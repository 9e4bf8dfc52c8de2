#include "backend/HttpServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <cstdlib>
#include <latch>

#include "foundation/BackgroundTasks.h"
#include "foundation/Handler.h"
#include "foundation/ObjectSync.h"
#include "platform/engine/GameObject.h"
#include "platform/net/TcpConnection.h"
#include "platform/net/TcpListener.h"
#include "platform/net/TcpSocketException.h"
#include "foundation/ProductVersion.h"
#include "storage/DBLogger.h"
#include "storage/Database.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::TcpConnection;
using Zorvik::HttpRequest;
using Zorvik::HttpRequestHandler;
using Zorvik::HttpResponse;
using Zorvik::HttpServer;

TcpConnection::Clock::time_point In(int ms) { return TcpConnection::Clock::now() + std::chrono::milliseconds(ms); }

// Sends request (then, when halfClose, ends the sending side) and reads what
// comes back until the server closes. A reset counts as a close; *reset,
// when given, tells whether the connection was reset while sending or
// receiving.
std::string Exchange(std::uint16_t port, const std::string& request, bool halfClose = false, bool* reset = nullptr) {
    TcpConnection c = TcpConnection::Connect("127.0.0.1", port);
    if (reset) {
        // A small send buffer, so that what the server leaves unread stays
        // in flight rather than hidden in loopback's large buffers.
        const int size = 4096;
        ::setsockopt(c.Handle(), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    }
    try {
        c.WriteAll(request, In(5000));
        if (halfClose) c.ShutdownSend();
    } catch (const Engine::TcpSocketException&) {
        // the server may close on us mid-request
        if (reset) *reset = true;
    }
    std::string got;
    std::uint8_t buf[4096];
    try {
        for (;;) {
            const std::size_t n = c.Read(buf, sizeof buf, In(10000));
            if (n == 0) break;
            got.append(reinterpret_cast<char*>(buf), n);
        }
    } catch (const Engine::TcpSocketException& e) {
        if (e.Code() == 0) ADD_FAILURE() << "server did not close the connection";
        if (reset) *reset = true;
    }
    return got;
}

// A connection from another loopback address (127.0.0.x): the server caps
// connections per peer address.
TcpConnection From(const std::string& address, std::uint16_t port) {
    return TcpConnection::Connect("127.0.0.1", port, 5000, address);
}

// Whether the server closes c (end of stream or a reset) within ms; bytes
// that come first are added to *got.
bool ClosedWithin(TcpConnection& c, int ms, std::string* got = nullptr) {
    std::uint8_t buf[4096];
    const auto deadline = In(ms);
    try {
        for (;;) {
            const std::size_t n = c.Read(buf, sizeof buf, deadline);
            if (n == 0) return true;
            if (got) got->append(reinterpret_cast<char*>(buf), n);
        }
    } catch (const Engine::TcpSocketException& e) {
        return e.Code() != 0;
    }
}

std::string AskFrom(const std::string& address, std::uint16_t port, const std::string& request) {
    TcpConnection c = From(address, port);
    c.WriteAll(request, In(5000));
    std::string got;
    EXPECT_TRUE(ClosedWithin(c, 10000, &got)) << "server did not close the connection";
    return got;
}

bool IsOk(const std::string& answer, const std::string& body) {
    return answer.rfind("HTTP/1.1 200 OK\r\n", 0) == 0 && answer.size() >= body.size() &&
           answer.compare(answer.size() - body.size(), body.size(), body) == 0;
}

// The server's threads work in real time: waits (without sleeping) until
// cond holds, at most 30 s.
bool Eventually(const std::function<bool()>& cond) {
    const auto end = In(30000);
    while (!cond()) {
        if (TcpConnection::Clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

// How often the server logged line: its own lines, and the counts of the
// lines that sum up its repeats within a second.
int Occurrences(ZorvikTest::RuntimeHarness& h, const std::string& line) {
    int n = 0;
    const std::string counted = line + " (";
    for (const auto& m : h.Messages()) {
        if (m == line)
            ++n;
        else if (m.rfind(counted, 0) == 0)
            n += std::atoi(m.c_str() + counted.size());
    }
    return n;
}

// Many connections are open at once in these tests: server and client ends.
void RaiseOpenFileLimit(rlim_t wanted) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted) return;
    limit.rlim_cur = std::min(wanted, limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// Answers GET on /hello* with "hi " + the header X-Name; throws on /hello/boom.
class HelloRoute : public HttpRequestHandler {
public:
    HelloRoute() : HttpRequestHandler("/hello") {}
    bool Matches(const std::string& path) override { return path.rfind("/hello", 0) == 0; }
    void GET(const HttpRequest& request, const Responder& respond) override {
        if (request.path == "/hello/boom") throw std::runtime_error("secret detail at /etc/keys");
        HttpResponse r;
        r.Text("hi " + request.headers.Get("X-Name").value_or("?"));
        respond(std::move(r));
    }
};

// Answers GET /big with kSize bytes.
class BigRoute : public HttpRequestHandler {
public:
    static constexpr std::size_t kSize = 3 * 1024 * 1024;
    BigRoute() : HttpRequestHandler("/big") {}
    bool Matches(const std::string& path) override { return path == "/big"; }
    void GET(const HttpRequest&, const Responder& respond) override {
        HttpResponse r;
        r.Bytes = std::vector<std::uint8_t>(kSize, 'z');
        respond(std::move(r));
    }
};

// Keeps the responder so that the test answers on the main thread.
class LaterRoute : public HttpRequestHandler {
public:
    LaterRoute() : HttpRequestHandler("/later") {}
    bool Matches(const std::string& path) override { return path == "/later"; }
    void GET(const HttpRequest&, const Responder& respond) override {
        {
            std::lock_guard guard(lock);
            held = respond;
            called = true;
        }
        calledChanged.notify_all();
    }
    // The route runs on a server thread, not in a frame: wait for it there.
    bool WaitCalled() {
        std::unique_lock guard(lock);
        return calledChanged.wait_for(guard, std::chrono::seconds(30), [&] { return called.load(); });
    }
    std::mutex lock;
    std::condition_variable calledChanged;
    Responder held;
    std::atomic<bool> called{false};
};

// Stays inside GET until it has been taken off the server's routes, then
// gives a removal that did not wait the time to destroy it, then answers from
// its own state: a route destroyed under it would be read after free.
struct SlowRouteState {
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false;
    bool destroyed = false;
    std::optional<bool> aliveWhenAnswering;
};
SlowRouteState g_slow;

class SlowRoute : public HttpRequestHandler {
public:
    SlowRoute() : HttpRequestHandler("/slow") {}
    ~SlowRoute() override {
        std::lock_guard guard(g_slow.lock);
        g_slow.destroyed = true;
        g_slow.changed.notify_all();
    }
    bool Matches(const std::string& path) override { return path == "/slow"; }
    void GET(const HttpRequest&, const Responder& respond) override {
        {
            std::lock_guard guard(g_slow.lock);
            g_slow.entered = true;
        }
        g_slow.changed.notify_all();
        const auto listed = [&] {
            const auto routes = server->routes();
            return std::find(routes->begin(), routes->end(), this) != routes->end();
        };
        while (listed()) std::this_thread::yield();
        std::unique_lock guard(g_slow.lock);
        g_slow.changed.wait_for(guard, std::chrono::milliseconds(300), [] { return g_slow.destroyed; });
        g_slow.aliveWhenAnswering = !g_slow.destroyed;
        guard.unlock();
        HttpResponse r;
        r.Text(m_reply);
        respond(std::move(r));
    }
    HttpServer* server = nullptr;

private:
    std::string m_reply = "still here";
};

struct PortWatch {
    std::optional<int> port;
    std::optional<std::string> url;
    std::thread::id portThread, urlThread;
    void OnPort(const std::shared_ptr<HttpServer::Port>& p) {
        if (!p) return;
        port = *p;
        portThread = std::this_thread::get_id();
    }
    void OnURL(const std::shared_ptr<HttpServer::URL>& u) {
        if (!u) return;
        url = u->ToString();
        urlThread = std::this_thread::get_id();
    }
};

class HttpServerTest : public ::testing::Test {
protected:
    // A server object with the routes as components; enabled unless told.
    HttpServer* StartServer(std::function<void(HttpServer&)> configure = {}) {
        Engine::GameObject* tasks = Engine::GameObject::Create("Tasks");
        tasks->AddComponent<Zorvik::BackgroundTasks>();
        Zorvik::ObjectSync::Subscribe(Zorvik::MakeHandler(&watch, &PortWatch::OnPort));
        Zorvik::ObjectSync::Subscribe(Zorvik::MakeHandler(&watch, &PortWatch::OnURL));
        object = Engine::GameObject::Create("Http");
        object->SetActive(false);
        server = object->AddComponent<HttpServer>();
        hello = object->AddComponent<HelloRoute>();
        Engine::GameObject* child = Engine::GameObject::Create("Later");
        child->transform()->SetParent(object->transform(), false);
        later = child->AddComponent<LaterRoute>();
        if (configure) configure(*server);
        object->SetActive(true);
        return server;
    }
    // The loop thread binds and looks up the host in real time; then the
    // URL is published at the next frame's drain.
    bool WaitListening() {
        return server->WaitForListening(std::chrono::seconds(20)) &&
               h.RunUntil([&] { return watch.url.has_value(); });
    }
    std::uint16_t Port() const { return static_cast<std::uint16_t>(server->port); }

    void TearDown() override {
        if (object) Engine::Object::Destroy(object);
        h.StepFrames(1);
        Zorvik::ObjectSync::UnSubscribe(Zorvik::MakeHandler(&watch, &PortWatch::OnPort));
        Zorvik::ObjectSync::UnSubscribe(Zorvik::MakeHandler(&watch, &PortWatch::OnURL));
    }

    // A new connection from address, once the server has taken it from its
    // listen queue: what a test asserts next (open counts, refusals) is then
    // about this connection, whatever order the server's loop sees them in.
    TcpConnection Open(const std::string& address) {
        const std::uint64_t before = server->AcceptedConnections();
        TcpConnection c = From(address, Port());
        EXPECT_TRUE(Eventually([&] { return server->AcceptedConnections() > before; }));
        return c;
    }

    std::string Version() { return "Server: Zorvik/" + Zorvik::ProductVersion::VERSION() + "\r\n"; }

    ZorvikTest::RuntimeHarness h;
    PortWatch watch;
    Engine::GameObject* object = nullptr;
    HttpServer* server = nullptr;
    HelloRoute* hello = nullptr;
    LaterRoute* later = nullptr;
};

TEST_F(HttpServerTest, BindsInRangeAndPublishesPortAndUrlOnTheMainThread) {
    StartServer();
    ASSERT_TRUE(WaitListening());
    ASSERT_TRUE(watch.port.has_value());
    EXPECT_GE(*watch.port, 8140);
    EXPECT_LE(*watch.port, 8240);
    EXPECT_EQ(server->port, *watch.port);
    EXPECT_EQ(watch.portThread, std::this_thread::get_id());
    EXPECT_EQ(watch.urlThread, std::this_thread::get_id());
    EXPECT_EQ(*watch.url, "http://" + server->host.value_or("") + ":" + std::to_string(*watch.port) + "/");
    EXPECT_EQ(server->url, *watch.url);
    EXPECT_EQ(server->routes()->size(), 2u);  // own object, then the child
}

TEST_F(HttpServerTest, AnswersInTheWireFormat) {
    StartServer();
    ASSERT_TRUE(WaitListening());
    struct Case {
        std::string request;
        std::string response;
    } cases[] = {
        {"GET /hello HTTP/1.1\r\nX-Name: ann\r\n\r\n",
         "HTTP/1.1 200 OK\r\nContent-type: text/plain\r\nContent-length: 6\r\nConnection: close\r\n" + Version() +
             "\r\nhi ann"},
        {"get /hello?q=1 HTTP/1.1\r\nHost: peer\r\n\r\n",
         "HTTP/1.1 200 OK\r\nContent-type: text/plain\r\nContent-length: 4\r\nConnection: close\r\n" + Version() +
             "\r\nhi ?"},
        {"GET /nothing HTTP/1.1\r\n\r\n",
         "HTTP/1.1 404 Not Found\r\nContent-type: text/plain\r\nContent-length: 10\r\nConnection: close\r\n" +
             Version() + "\r\nNot found!"},
        {"PUT /hello HTTP/1.1\r\n\r\n", "HTTP/1.1 405 Method Not Allowed\r\nConnection: close\r\n" + Version() + "\r\n"},
        {"PATCH /hello HTTP/1.1\r\n\r\n",
         "HTTP/1.1 405 Method Not Allowed\r\nConnection: close\r\n" + Version() + "\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(Exchange(Port(), c.request), c.response) << c.request;
}

TEST_F(HttpServerTest, WhatFollowsTheHeadIsReadAndDroppedSoThePeerGetsItsOneAnswer) {
    StartServer();
    ASSERT_TRUE(WaitListening());
    auto ok = [&](const std::string& text) {
        return "HTTP/1.1 200 OK\r\nContent-type: text/plain\r\nContent-length: " + std::to_string(text.size()) +
               "\r\nConnection: close\r\n" + Version() + "\r\n" + text;
    };
    // Larger than the socket buffers hold unread: closing on it would reset
    // the connection under the response.
    const std::string body(900 * 1024, 'b');
    const std::string head = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    struct Case {
        std::string name, request;
        bool halfClose;
        std::string response;
    } cases[] = {
        {"a body the peer then ends", "GET /hello HTTP/1.1\r\n" + head + body, true, ok("hi ?")},
        {"a body, and the peer waits", "GET /hello HTTP/1.1\r\nX-Name: ann\r\n" + head + body, false, ok("hi ann")},
        {"a body to a refused method", "POST /hello HTTP/1.1\r\n" + head + body, false,
         "HTTP/1.1 405 Method Not Allowed\r\nConnection: close\r\n" + Version() + "\r\n"},
        {"a pipelined second request",
         "GET /hello HTTP/1.1\r\nX-Name: ann\r\n\r\nGET /hello HTTP/1.1\r\nX-Name: bob\r\n\r\n", false,
         ok("hi ann")},
    };
    for (const auto& c : cases) {
        bool reset = false;
        EXPECT_EQ(Exchange(Port(), c.request, c.halfClose, &reset), c.response) << c.name;
        EXPECT_FALSE(reset) << c.name << ": the connection must end with a close, not a reset";
    }
}

TEST_F(HttpServerTest, RouteFailureAnswersAGeneric500AndLogsTheDetailLocally) {
    StartServer();
    ASSERT_TRUE(WaitListening());
    const std::string got = Exchange(Port(), "GET /hello/boom HTTP/1.1\r\n\r\n");
    EXPECT_EQ(got, "HTTP/1.1 500 Internal Server Error\r\nContent-type: text/plain\r\nContent-length: 21\r\n"
                   "Connection: close\r\n" +
                       Version() + "\r\nInternal server error");
    EXPECT_EQ(got.find("secret"), std::string::npos);
    h.ExpectLogged("HttpServer: route /hello failed for /hello/boom: secret detail at /etc/keys",
                   Engine::LogType::Error);
}

TEST_F(HttpServerTest, AResponseGivenOnTheMainThreadIsWrittenAndAddRemoveReplaceTheRoutes) {
    StartServer();
    ASSERT_TRUE(WaitListening());
    std::string got;
    std::thread client([&] { got = Exchange(Port(), "GET /later HTTP/1.1\r\n\r\n"); });
    ASSERT_TRUE(later->WaitCalled());
    {
        HttpResponse r(204);
        std::lock_guard guard(later->lock);
        later->held(std::move(r));
        later->held(HttpResponse(500));  // a second answer is dropped
    }
    client.join();
    // 204 has no phrase in the status table: the phrase is empty.
    EXPECT_EQ(got, "HTTP/1.1 204 \r\nConnection: close\r\n" + Version() + "\r\n");

    server->Remove(hello);
    EXPECT_EQ(Exchange(Port(), "GET /hello HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u);
    server->Add(hello);
    EXPECT_EQ(Exchange(Port(), "GET /hello HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
}

TEST_F(HttpServerTest, ARouteTakenAwayWhileARequestIsInsideItLivesUntilTheRequestLeaves) {
    StartServer();
    ASSERT_TRUE(WaitListening());
    struct Case {
        const char* name;
        bool removeFirst;  // as the developer pages do when disabled; else destroyed while listed
    };
    for (const Case& c : {Case{"removed, then destroyed", true}, Case{"destroyed while listed", false}}) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard guard(g_slow.lock);
            g_slow.entered = g_slow.destroyed = false;
            g_slow.aliveWhenAnswering.reset();
        }
        Engine::GameObject* holder = Engine::GameObject::Create("Slow");
        SlowRoute* slow = holder->AddComponent<SlowRoute>();
        slow->server = server;
        server->Add(slow);
        std::string got;
        std::thread client([&] { got = Exchange(Port(), "GET /slow HTTP/1.1\r\n\r\n"); });
        {
            std::unique_lock guard(g_slow.lock);
            ASSERT_TRUE(g_slow.changed.wait_for(guard, std::chrono::seconds(30), [] { return g_slow.entered; }));
        }
        if (c.removeFirst) server->Remove(slow);
        Engine::Object::DestroyImmediate(holder);
        h.StepFrames(1);  // the engine frees destroyed objects at the end of the frame
        client.join();
        EXPECT_EQ(g_slow.aliveWhenAnswering, true);
        EXPECT_TRUE(g_slow.destroyed);
        EXPECT_NE(got.find("\r\n\r\nstill here"), std::string::npos) << got;
        EXPECT_EQ(server->routes()->size(), 2u);
        EXPECT_EQ(Exchange(Port(), "GET /slow HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u);
    }
}

TEST_F(HttpServerTest, BadRequestsAreClosedWithoutAnAnswerAndOthersAreStillServed) {
    StartServer([](HttpServer& s) { s.requestTimeout_ms = 300; });
    ASSERT_TRUE(WaitListening());
    std::string garbage;
    for (int i = 0; i < 3000; ++i) garbage.push_back(static_cast<char>((i * 131 + 7) & 0xff));
    std::string manyHeaders = "GET /hello HTTP/1.1\r\n";
    for (int i = 0; i < 10000; ++i) manyHeaders += "X" + std::to_string(i) + ": v\r\n";
    struct Case {
        std::string name, request;
        bool halfClose;
    } cases[] = {
        {"version 1.0", "GET /hello HTTP/1.0\r\n\r\n", false},
        {"header without colon", "GET /hello HTTP/1.1\r\nBroken\r\n\r\n", false},
        {"binary garbage", garbage, false},
        {"1 MB request line", "GET /" + std::string(1 << 20, 'a'), false},
        {"10,000 headers", manyHeaders, false},
        {"nothing, then end of stream", "", true},
        {"nothing, and silence", "", false},
        {"half a request, and silence", "GET /hello HT", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Exchange(Port(), c.request, c.halfClose), "") << c.name;
        EXPECT_EQ(Exchange(Port(), "GET /hello HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << c.name;
    }
}

TEST_F(HttpServerTest, SlowAndSilentPeersDoNotStallTheOthers) {
    StartServer([](HttpServer& s) { s.requestTimeout_ms = 400; });
    ASSERT_TRUE(WaitListening());
    // Silent peers hold all but one connection thread.
    std::vector<TcpConnection> silent;
    for (int i = 0; i < HttpServer::kConnectionThreads - 1; ++i)
        silent.push_back(TcpConnection::Connect("127.0.0.1", Port()));
    EXPECT_EQ(Exchange(Port(), "GET /hello HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 200 OK\r\n", 0), 0u);

    // A peer that drips one byte at a time is cut off at its time-out, long
    // before it would finish.
    TcpConnection drip = TcpConnection::Connect("127.0.0.1", Port());
    const std::string request = "GET /hello HTTP/1.1\r\n" + std::string(2000, 'X');
    bool closed = false;
    std::uint8_t buf[64];
    for (std::size_t i = 0; i < request.size() && !closed; ++i) {
        try {
            drip.WriteAll(reinterpret_cast<const std::uint8_t*>(&request[i]), 1, In(1000));
            if (drip.WaitReadable(In(5))) closed = drip.Read(buf, sizeof buf, In(1000)) == 0;
        } catch (const Engine::TcpSocketException&) {
            closed = true;
        }
    }
    EXPECT_TRUE(closed);
    // The silent ones were closed too.
    for (auto& s : silent) {
        std::size_t n = 1;
        try {
            n = s.Read(buf, sizeof buf, In(10000));
        } catch (const Engine::TcpSocketException& e) {
            if (e.Code() != 0) n = 0;
        }
        EXPECT_EQ(n, 0u);
    }
    h.ExpectLogged("HttpServer: request timed out", Engine::LogType::Warning);
}

TEST_F(HttpServerTest, WithEveryPortTakenItGivesUpAndPublishesNothing) {
    Engine::TcpListener holder;
    holder.Bind(0);
    holder.Listen(1);
    const int taken = holder.LocalPort();
    StartServer([&](HttpServer& s) {
        s.minPort = taken;
        s.maxPort = taken;
    });
    const std::string expected =
        "HttpServer: no port to listen on: TcpListener: bind port " + std::to_string(taken) + ": Address already in use";
    EXPECT_FALSE(server->WaitForListening(std::chrono::seconds(20)));
    h.ExpectLogged(expected, Engine::LogType::Error);
    h.StepFrames(2);
    EXPECT_FALSE(watch.port.has_value());
    EXPECT_FALSE(watch.url.has_value());
    EXPECT_EQ(server->port, 0);
}

// A port the system has just handed out and taken back. The default range
// is shared by every server of the tests that run at the same time: once
// this test's server has let its port go, another's may take it, and a
// check that nothing listens there any more would meet that one.
std::uint16_t SystemChosenPort() {
    Engine::TcpListener probe;
    probe.Bind(0);
    return probe.LocalPort();
}

class HttpServerOnOnePortTest : public HttpServerTest {
protected:
    // Enables the (disabled) server on a range of one system-chosen port and
    // waits until it listens there; returns the port. Between the probe and
    // the server's bind a socket elsewhere on the machine (another test's
    // outgoing connection takes its local port from the same pool) may take
    // that port: the server then gives up at once, as it should, and the
    // test tries another, a few times at most.
    std::uint16_t ListenOnOneChosenPort() {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const std::uint16_t port = SystemChosenPort();
            server->minPort = server->maxPort = port;
            watch.url.reset();
            object->SetActive(true);
            if (WaitListening()) return port;
            object->SetActive(false);
        }
        return 0;
    }
};

TEST_F(HttpServerOnOnePortTest, EnablingAgainAfterAStopServesAnew) {
    std::uint16_t first = 0;
    StartServer([&](HttpServer& s) { s.minPort = s.maxPort = first = SystemChosenPort(); });
    if (!WaitListening()) {
        object->SetActive(false);
        first = ListenOnOneChosenPort();
    }
    ASSERT_NE(first, 0);
    ASSERT_EQ(Port(), first);
    object->SetActive(false);
    EXPECT_EQ(server->port, 0);
    EXPECT_THROW(TcpConnection::Connect("127.0.0.1", first, 2000), Engine::TcpSocketException);
    // The range is read again on enabling.
    const std::uint16_t second = ListenOnOneChosenPort();
    ASSERT_NE(second, 0);
    EXPECT_EQ(server->port, second);
    EXPECT_EQ(Exchange(Port(), "GET /hello HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
}

TEST_F(HttpServerTest, HalfRequestsHeldOpenFromOneAddressHoldUpNoneOfAnothersRequests) {
    // Long enough for what follows on a loaded machine: the held connections
    // must still be open when the last real answer arrives.
    StartServer([](HttpServer& s) { s.requestTimeout_ms = 4000; });
    ASSERT_TRUE(WaitListening());
    RaiseOpenFileLimit(4096);
    std::vector<TcpConnection> idle;
    for (int i = 0; i < 200; ++i) {
        idle.push_back(Open("127.0.0.1"));
        try {
            idle.back().WriteAll(std::string("GET /hello HT"), In(5000));
        } catch (const Engine::TcpSocketException&) {
            // refused already
        }
    }
    // The newest over the address's cap were closed at once, unanswered.
    constexpr std::size_t held = HttpServer::kMaxConnectionsPerAddress;
    for (std::size_t i = held; i < idle.size(); ++i) {
        std::string got;
        EXPECT_TRUE(ClosedWithin(idle[i], 10000, &got)) << i;
        EXPECT_EQ(got, "") << i;
    }
    EXPECT_EQ(server->OpenConnections(), held);

    std::chrono::steady_clock::duration slowest{};
    for (int i = 0; i < 50; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const std::string answer =
            AskFrom("127.0.0.2", Port(), "GET /hello HTTP/1.1\r\nX-Name: n" + std::to_string(i) + "\r\n\r\n");
        slowest = std::max(slowest, std::chrono::steady_clock::now() - start);
        EXPECT_TRUE(IsOk(answer, "hi n" + std::to_string(i))) << answer;
    }
    // Every answer came while the idle ones were still held.
    EXPECT_EQ(h.LogCount("HttpServer: request timed out"), 0);
    RecordProperty("slowest_answer_us",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(slowest).count()));

    // Then their deadline, counted from their accept, closes them unanswered.
    for (std::size_t i = 0; i < held; ++i) {
        std::string got;
        EXPECT_TRUE(ClosedWithin(idle[i], 20000, &got)) << i;
        EXPECT_EQ(got, "") << i;
    }
    // Each time-out is counted, the repeats of a second in one line.
    EXPECT_TRUE(Eventually([&] { return Occurrences(h, "HttpServer: request timed out") == static_cast<int>(held); }))
        << Occurrences(h, "HttpServer: request timed out");
    EXPECT_LT(h.LogCount("HttpServer: request timed out"), static_cast<int>(held));
    EXPECT_TRUE(Eventually([&] { return server->OpenConnections() == 0; }));
}

// A flood of peers that each send half a request and go, with others that
// stay silent to their time-out or come over their address's cap, logs a
// few lines a second with their counts: the log database's budget for the
// run (2000 rows) is left for the app's own lines.
TEST_F(HttpServerTest, AFloodOfHalfRequestsLeavesTheLogDatabaseItsBudget) {
    StartServer([](HttpServer& s) { s.requestTimeout_ms = 300; });
    Engine::GameObject* system = Engine::GameObject::Create("System");
    system->AddComponent<Zorvik::DBLogger>();
    auto* database = system->AddComponent<Zorvik::Database>();
    ASSERT_TRUE(h.RunUntil([] { return Zorvik::ObjectSync::Get<Zorvik::Database::Opened>() != nullptr; }));
    ASSERT_TRUE(WaitListening());
    RaiseOpenFileLimit(4096);
    constexpr int kFlood = 2500;
    static_assert(kFlood > Zorvik::DBLogger::MAX_ENTRIES_PER_LAUNCH);
    constexpr int kSilent = 100;
    static_assert(kSilent > HttpServer::kMaxConnectionsPerAddress);
    std::vector<TcpConnection> silent;
    for (int i = 0; i < kSilent; ++i) silent.push_back(From("127.0.0.3", Port()));
    for (int i = 0; i < kFlood; ++i) {
        TcpConnection c = From("127.0.0.2", Port());
        try {
            c.WriteAll(std::string("GET /hello HT"), In(5000));
            c.ShutdownSend();
        } catch (const Engine::TcpSocketException&) {
            // refused already
        }
    }
    ASSERT_TRUE(Eventually([&] {
        return server->AcceptedConnections() >= static_cast<std::uint64_t>(kFlood + kSilent) &&
               server->OpenConnections() == 0;
    }));
    silent.clear();
    Engine::Debug::Log("The app goes on after the flood");
    // Every row queued so far is written.
    auto done = std::make_shared<std::latch>(1);
    Zorvik::BackgroundTasks::EnqueueSingleThredead([done] { done->count_down(); });
    done->wait();

    auto db = database->GetLogDB();
    ASSERT_TRUE(db);
    std::lock_guard lock(*db);
    Zorvik::SQLiteQuery q(*db, "SELECT `Message` FROM Log ORDER BY rowid");
    bool stored = false;
    int serverRows = 0;
    while (q.Step()) {
        const std::string m = q.GetString(0).value_or("");
        stored = stored || m == "The app goes on after the flood";
        if (m.rfind("HttpServer: ", 0) == 0) ++serverRows;
    }
    q.Release();
    EXPECT_TRUE(stored);
    // Five kinds of line, two a second each at most, over a few seconds.
    EXPECT_LT(serverRows, 100);
    EXPECT_GT(serverRows, 0);
}

TEST_F(HttpServerTest, AThousandRequestsAtOnceAreAllAnsweredAndABurstOfConnectsLeavesItServing) {
    StartServer([](HttpServer& s) { s.requestTimeout_ms = 30000; });
    ASSERT_TRUE(WaitListening());
    RaiseOpenFileLimit(12000);
    // From twenty addresses, fifty each: every request is in before the
    // first answer is read.
    std::vector<TcpConnection> clients;
    for (int i = 0; i < 1000; ++i) {
        clients.push_back(Open("127.0.0." + std::to_string(10 + i % 20)));
        clients.back().WriteAll("GET /hello HTTP/1.1\r\nX-Name: c" + std::to_string(i) + "\r\n\r\n", In(5000));
    }
    for (int i = 0; i < 1000; ++i) {
        std::string got;
        EXPECT_TRUE(ClosedWithin(clients[static_cast<std::size_t>(i)], 20000, &got)) << i;
        EXPECT_TRUE(IsOk(got, "hi c" + std::to_string(i))) << i << ": " << got;
    }
    clients.clear();

    // Ten thousand connection attempts at once, then all dropped.
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(Port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<int> burst;
    for (int i = 0; i < 10000; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) break;
        burst.push_back(fd);
        [[maybe_unused]] const int r = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    EXPECT_EQ(burst.size(), 10000u);
    for (const int fd : burst) ::close(fd);
    // The burst's connections from 127.0.0.1 count against that address's cap
    // until the loop has seen each one close, which takes a while on a loaded
    // machine: the server must serve that address again once it has.
    for (const char* from : {"127.0.0.1", "127.0.0.2"})
        EXPECT_TRUE(Eventually([&] {
            return IsOk(AskFrom(from, Port(), "GET /hello HTTP/1.1\r\nX-Name: after\r\n\r\n"), "hi after");
        })) << from;
}

TEST_F(HttpServerTest, SlowReadersOfALargeAnswerDelayNoOneAndOneThatStopsIsDroppedAtTheDeadline) {
    StartServer([](HttpServer& s) { s.responseTimeout_ms = 500; });
    ASSERT_TRUE(WaitListening());
    Engine::GameObject* holder = Engine::GameObject::Create("Big");
    server->Add(holder->AddComponent<BigRoute>());
    // More slow readers than route threads: none of them holds one.
    std::vector<TcpConnection> slow;
    std::vector<std::size_t> taken;
    for (int i = 0; i < 2 * HttpServer::kConnectionThreads; ++i) {
        slow.push_back(Open("127.0.0.1"));
        // Small buffers, so that the answer cannot hide in them.
        const int size = 4096;
        ::setsockopt(slow.back().Handle(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        slow.back().WriteAll(std::string("GET /big HTTP/1.1\r\n\r\n"), In(5000));
        taken.push_back(0);
    }
    // Each takes 1 KiB between two other clients' whole answers.
    std::uint8_t kib[1024];
    for (int round = 0; round < 20; ++round) {
        for (std::size_t i = 0; i < slow.size(); ++i) {
            std::size_t got = 0;
            while (got < sizeof kib) {
                const std::size_t n = slow[i].Read(kib + got, sizeof kib - got, In(10000));
                ASSERT_GT(n, 0u) << "slow reader " << i << " was closed early";
                got += n;
            }
            taken[i] += got;
        }
        EXPECT_TRUE(IsOk(AskFrom("127.0.0.2", Port(), "GET /hello HTTP/1.1\r\n\r\n"), "hi ?")) << round;
    }
    // Now they stop: each is dropped once it has taken nothing for the
    // deadline, long before its answer is through.
    const std::string dropped = "HttpServer: writing the response failed: the peer took nothing for 500 ms";
    // Each drop is counted, the repeats of a second in one line.
    EXPECT_TRUE(Eventually([&] { return Occurrences(h, dropped) == static_cast<int>(slow.size()); }))
        << Occurrences(h, dropped);
    for (std::size_t i = 0; i < slow.size(); ++i) {
        std::string rest;
        ASSERT_TRUE(ClosedWithin(slow[i], 20000, &rest));
        EXPECT_LT(taken[i] + rest.size(), BigRoute::kSize) << i;
    }
    Engine::Object::Destroy(holder);
}

TEST_F(HttpServerTest, OpenConnectionCapsHoldExactlyAtTheirLimits) {
    constexpr std::size_t perAddress = HttpServer::kMaxConnectionsPerAddress;
    constexpr std::size_t total = perAddress + 10;
    StartServer([](HttpServer& s) {
        s.requestTimeout_ms = 30000;
        s.maxConnections = total;
    });
    ASSERT_TRUE(WaitListening());
    const std::string request = "GET /hello HTTP/1.1\r\n\r\n";
    std::vector<TcpConnection> open;
    struct Case {
        const char* cap;
        std::string address;
        std::size_t count;  // that fill the cap
    } cases[] = {{"per address", "127.0.0.3", perAddress}, {"in all", "127.0.0.4", total - perAddress}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cap);
        for (std::size_t i = 0; i < c.count; ++i) open.push_back(Open(c.address));
        EXPECT_EQ(server->OpenConnections(), open.size());
        // The next is refused: closed at once, unanswered, its request whole.
        TcpConnection next = Open(c.address);
        try {
            next.WriteAll(request, In(5000));
        } catch (const Engine::TcpSocketException&) {
        }
        std::string got;
        EXPECT_TRUE(ClosedWithin(next, 10000, &got));
        EXPECT_EQ(got, "");
        // The last allowed was accepted and is answered; its place is then
        // free again.
        open.back().WriteAll(request, In(5000));
        got.clear();
        EXPECT_TRUE(ClosedWithin(open.back(), 10000, &got));
        EXPECT_TRUE(IsOk(got, "hi ?")) << got;
        open.pop_back();
        open.push_back(Open(c.address));
        EXPECT_EQ(server->OpenConnections(), open.size());
    }
}

TEST(HttpServerHostTest, PrefersRoutableIPv4InLookUpOrder) {
    struct Case {
        std::vector<std::string> addresses;
        std::optional<std::string> host;
    } cases[] = {
        {{}, std::nullopt},
        {{"127.0.0.1"}, "127.0.0.1"},
        {{"::1", "fe80::1", "127.0.1.1"}, "127.0.1.1"},
        {{"127.0.0.1", "192.168.1.4", "10.0.0.2"}, "192.168.1.4"},
        {{"fec0::5", "2001:db8::1"}, "2001:db8::1"},
        {{"fec0::5", "::1"}, "fec0::5"},
    };
    for (const auto& c : cases) EXPECT_EQ(HttpServer::ChooseHost(c.addresses), c.host);
}

}  // namespace
