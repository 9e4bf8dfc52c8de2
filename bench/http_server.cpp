// The in-app HTTP server under load: small answers to 1, 64 and 512 clients
// at once, each client a new connection per request (the server serves one
// request per connection), against the same load on the backend stand-in
// (libmicrohttpd, a thread per connection) in the same run. BM_InAppServer
// reports x_standin: its requests per second over the stand-in's at the
// same concurrency (run the stand-in first, as registered).
//
// The in-app server listens with a backlog of 5, the stand-in with the
// system's maximum: connects that come faster than the accept thread takes
// them off are dropped by the system and retried a second later, which is
// what the ratio at 64 and 512 clients mostly measures on a busy machine.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/HttpServer.h"
#include "standin/BackendStandIn.h"
#include "foundation/BackgroundTasks.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

namespace {

constexpr int kRequestsPerIteration = 2000;
// Clients come from several loopback addresses, as a session's members
// would; the in-app server caps connections per address.
constexpr int kClientAddresses = 16;

std::map<int, double> g_standInRate;  // by concurrency

class SmallRoute : public Zorvik::HttpRequestHandler {
public:
    SmallRoute() : HttpRequestHandler("/about") {}
    bool Matches(const std::string& path) override { return path == "/about"; }
    void GET(const Zorvik::HttpRequest&, const Responder& respond) override {
        Zorvik::HttpResponse r;
        r.headers.Set("Content-Type", "application/json");
        r.Text(R"({"name":"Zorvik backend stand-in","version":"1"})");
        respond(std::move(r));
    }
};

// Keeps `concurrency` requests in flight on one thread until `total` have
// been answered; answers how many were answered 200.
int Load(std::uint16_t port, int concurrency, int total) {
    const std::string request = "GET /about HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    struct Client {
        int fd = -1;
        std::size_t sent = 0;
        std::string got;
    };
    const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
    std::vector<Client> clients(static_cast<std::size_t>(concurrency));
    int started = 0, finished = 0, ok = 0;
    auto start = [&](std::size_t slot) {
        Client& c = clients[slot];
        c = Client{};
        c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int one = 1;
        ::setsockopt(c.fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1 + static_cast<std::uint32_t>(started % kClientAddresses));
        ::bind(c.fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(c.fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
        epoll_event e{};
        e.events = EPOLLOUT | EPOLLIN;
        e.data.u64 = slot;
        ::epoll_ctl(epoll, EPOLL_CTL_ADD, c.fd, &e);
        ++started;
    };
    auto finish = [&](std::size_t slot) {
        Client& c = clients[slot];
        ::epoll_ctl(epoll, EPOLL_CTL_DEL, c.fd, nullptr);
        ::close(c.fd);
        c.fd = -1;
        if (c.got.rfind("HTTP/1.1 200 ", 0) == 0) ++ok;
        ++finished;
        if (started < total) start(slot);
    };
    for (std::size_t i = 0; i < clients.size() && started < total; ++i) start(i);
    std::vector<epoll_event> ready(1024);
    while (finished < total) {
        const int n = ::epoll_wait(epoll, ready.data(), static_cast<int>(ready.size()), 60000);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // stalled: the rest count as failed
        for (int i = 0; i < n; ++i) {
            const std::size_t slot = ready[static_cast<std::size_t>(i)].data.u64;
            Client& c = clients[slot];
            if (c.fd < 0) continue;
            const std::uint32_t events = ready[static_cast<std::size_t>(i)].events;
            if ((events & EPOLLOUT) && c.sent < request.size()) {
                const ssize_t w = ::send(c.fd, request.data() + c.sent, request.size() - c.sent, MSG_NOSIGNAL);
                if (w > 0) c.sent += static_cast<std::size_t>(w);
                if (w < 0 && errno != EAGAIN) {
                    finish(slot);
                    continue;
                }
                if (c.sent == request.size()) {
                    epoll_event e{};
                    e.events = EPOLLIN;
                    e.data.u64 = slot;
                    ::epoll_ctl(epoll, EPOLL_CTL_MOD, c.fd, &e);
                }
            }
            if (events & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
                char buf[4096];
                for (;;) {
                    const ssize_t r = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
                    if (r > 0) {
                        c.got.append(buf, static_cast<std::size_t>(r));
                        continue;
                    }
                    if (r == 0 || errno != EAGAIN) finish(slot);
                    break;
                }
            }
        }
    }
    for (auto& c : clients)
        if (c.fd >= 0) ::close(c.fd);
    ::close(epoll);
    return ok;
}

void Run(benchmark::State& state, std::uint16_t port) {
    const int concurrency = static_cast<int>(state.range(0));
    std::int64_t answered = 0;
    for (auto _ : state) {
        const int ok = Load(port, concurrency, kRequestsPerIteration);
        answered += ok;
        if (ok != kRequestsPerIteration) {
            state.SkipWithError(("only " + std::to_string(ok) + " of the requests were answered").c_str());
            break;
        }
    }
    state.SetItemsProcessed(answered);
}

double Rate(const benchmark::State& state, double seconds) {
    return seconds > 0 ? static_cast<double>(state.iterations()) * kRequestsPerIteration / seconds : 0;
}

void BM_StandIn(benchmark::State& state) {
    ZorvikTest::BackendStandIn backend;
    const std::uint16_t port = backend.Start();
    const auto start = std::chrono::steady_clock::now();
    Run(state, port);
    g_standInRate[static_cast<int>(state.range(0))] =
        Rate(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void BM_InAppServer(benchmark::State& state) {
    ZorvikTest::RuntimeHarness h;
    Zorvik::HttpServer* server = nullptr;
    {
        auto scope = h.Enter();
        Engine::GameObject::Create("Tasks")->AddComponent<Zorvik::BackgroundTasks>();
        Engine::GameObject* object = Engine::GameObject::Create("Http");
        object->SetActive(false);
        server = object->AddComponent<Zorvik::HttpServer>();
        object->AddComponent<SmallRoute>();
        object->SetActive(true);
        if (!server->WaitForListening(std::chrono::seconds(20))) throw std::runtime_error("the server did not listen");
        h.StepFrames(2);  // publishes the port
    }
    const std::uint16_t port = static_cast<std::uint16_t>(server->port);
    const auto start = std::chrono::steady_clock::now();
    Run(state, port);
    const double rate = Rate(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    const auto standIn = g_standInRate.find(static_cast<int>(state.range(0)));
    if (standIn != g_standInRate.end() && standIn->second > 0) state.counters["x_standin"] = rate / standIn->second;
}

}  // namespace

BENCHMARK(BM_StandIn)->Arg(1)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InAppServer)->Arg(1)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond)->UseRealTime();
