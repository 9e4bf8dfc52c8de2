// The in-app HTTP server under load beside libmicrohttpd serving the same
// 1 KiB answer in the same run: 1, 4, 100 and 512 clients at once, from 16
// loopback addresses (as a session's members would come; the in-app server
// caps connections per address). Each client keeps one request in flight.
//
//   BM_InAppServer      a new connection per request (the server answers one
//                       request per connection and closes)
//   BM_MhdClose         libmicrohttpd, one epoll thread, closing after each answer
//   BM_MhdKeepAlive     libmicrohttpd, the clients keeping their connections
//
// Counters: rps (requests answered per second), p99_ms and max_ms (from the
// connect, or the request on a kept connection, to the whole answer),
// overflows (the kernel's TcpExt ListenOverflows during the run: connects
// dropped because a listen queue was full, each costing its client a SYN
// retransmit a second later), and on BM_InAppServer x_mhd_close: its rate
// over BM_MhdClose's at the same concurrency (run in the order registered).

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/HttpServer.h"
#include "foundation/BackgroundTasks.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRequestsPerIteration = 2000;
constexpr int kClientAddresses = 16;
const std::string kAnswer = std::string(1024, 'x');

std::map<int, double> g_mhdCloseRate;  // by concurrency

// The kernel's count of connects dropped at a full listen queue, since boot.
std::int64_t ListenOverflows() {
    std::ifstream in("/proc/net/netstat");
    std::string names, values;
    while (std::getline(in, names) && std::getline(in, values)) {
        if (names.rfind("TcpExt:", 0) != 0) continue;
        std::istringstream n(names), v(values);
        std::string name, value;
        while (n >> name && v >> value)
            if (name == "ListenOverflows") return std::stoll(value);
    }
    return -1;
}

void RaiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 8192) {
        limit.rlim_cur = std::min<rlim_t>(8192, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

class SmallRoute : public Zorvik::HttpRequestHandler {
public:
    SmallRoute() : HttpRequestHandler("/about") {}
    bool Matches(const std::string& path) override { return path == "/about"; }
    bool AnswersAtOnce() const override { return true; }
    void GET(const Zorvik::HttpRequest&, const Responder& respond) override {
        Zorvik::HttpResponse r;
        r.headers.Set("Content-Type", "application/octet-stream");
        r.Bytes = std::vector<std::uint8_t>(kAnswer.begin(), kAnswer.end());
        respond(std::move(r));
    }
};

// libmicrohttpd answering every request with the same 1 KiB.
class Mhd {
public:
    explicit Mhd(bool close) : m_close(close) {
        RaiseOpenFileLimit();  // before the daemon sizes itself
        m_daemon = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL, 0, nullptr, nullptr, &Answer, this,
                                    MHD_OPTION_CONNECTION_LIMIT, 4096u, MHD_OPTION_END);
        if (!m_daemon) throw std::runtime_error("libmicrohttpd did not start");
        port = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT)->port;
    }
    ~Mhd() { MHD_stop_daemon(m_daemon); }
    std::uint16_t port = 0;

private:
    static MHD_Result Answer(void* self, MHD_Connection* connection, const char*, const char*, const char*,
                             const char*, size_t*, void** state) {
        if (!*state) {  // the head only; answered on the next call
            *state = self;
            return MHD_YES;
        }
        MHD_Response* r = MHD_create_response_from_buffer(kAnswer.size(), const_cast<char*>(kAnswer.data()),
                                                          MHD_RESPMEM_PERSISTENT);
        MHD_add_response_header(r, "Content-Type", "application/octet-stream");
        if (static_cast<Mhd*>(self)->m_close) MHD_add_response_header(r, MHD_HTTP_HEADER_CONNECTION, "close");
        const MHD_Result ok = MHD_queue_response(connection, MHD_HTTP_OK, r);
        MHD_destroy_response(r);
        return ok;
    }
    bool m_close;
    MHD_Daemon* m_daemon = nullptr;
};

struct LoadResult {
    int ok = 0;
    int reconnects = 0;  // kept connections the server closed between requests
    std::vector<double> latencies_ms;
};

// Keeps `concurrency` requests in flight on one thread until `total` have
// been answered. keepAlive: each client sends its next request on the same
// connection once the answer (by its Content-Length) is whole; otherwise a
// new connection per request, the answer read to the server's close.
LoadResult Load(std::uint16_t port, int concurrency, int total, bool keepAlive) {
    const std::string request = keepAlive ? "GET /about HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                                          : "GET /about HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    struct Client {
        int fd = -1;
        std::size_t sent = 0;
        std::string got;
        Clock::time_point start;
        std::uint32_t address = 0;
    };
    LoadResult result;
    result.latencies_ms.reserve(static_cast<std::size_t>(total));
    const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
    std::vector<Client> clients(static_cast<std::size_t>(concurrency));
    int started = 0, finished = 0;
    auto watch = [&](std::size_t slot, std::uint32_t events, int op) {
        epoll_event e{};
        e.events = events;
        e.data.u64 = slot;
        ::epoll_ctl(epoll, op, clients[slot].fd, &e);
    };
    auto connect = [&](std::size_t slot) {
        Client& c = clients[slot];
        c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int one = 1;
        ::setsockopt(c.fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(c.address);
        ::bind(c.fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(c.fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
        watch(slot, EPOLLOUT | EPOLLIN, EPOLL_CTL_ADD);
    };
    auto start = [&](std::size_t slot) {
        Client& c = clients[slot];
        c.sent = 0;
        c.got.clear();
        c.start = Clock::now();
        ++started;
        if (c.fd < 0) {
            connect(slot);
        } else {
            watch(slot, EPOLLOUT | EPOLLIN, EPOLL_CTL_MOD);
        }
    };
    auto drop = [&](std::size_t slot) {
        Client& c = clients[slot];
        ::epoll_ctl(epoll, EPOLL_CTL_DEL, c.fd, nullptr);
        ::close(c.fd);
        c.fd = -1;
    };
    auto finish = [&](std::size_t slot, bool whole) {
        Client& c = clients[slot];
        if (whole && c.got.rfind("HTTP/1.1 200 ", 0) == 0) {
            ++result.ok;
            result.latencies_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - c.start).count());
        }
        if (!keepAlive || !whole) drop(slot);
        ++finished;
        if (started < total) start(slot);
    };
    // Whether a kept connection's answer is whole.
    auto whole = [](const std::string& got) {
        const std::size_t head = got.find("\r\n\r\n");
        if (head == std::string::npos) return false;
        std::size_t at = got.find("Content-Length: ");
        if (at == std::string::npos || at > head) at = got.find("content-length: ");
        if (at == std::string::npos || at > head) return false;
        return got.size() >= head + 4 + std::stoul(got.substr(at + 16));
    };
    for (std::size_t i = 0; i < clients.size(); ++i)
        clients[i].address = INADDR_LOOPBACK + 1 + static_cast<std::uint32_t>(i % kClientAddresses);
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
                    finish(slot, false);
                    continue;
                }
                if (c.sent == request.size()) watch(slot, EPOLLIN, EPOLL_CTL_MOD);
            }
            if (events & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
                char buf[4096];
                for (;;) {
                    const ssize_t r = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
                    if (r > 0) {
                        c.got.append(buf, static_cast<std::size_t>(r));
                        if (keepAlive && whole(c.got)) {
                            finish(slot, true);
                            break;
                        }
                        continue;
                    }
                    if (r == 0 && keepAlive && c.got.empty()) {
                        // The server closed a kept connection between two
                        // requests: the request goes again on a new one.
                        drop(slot);
                        ++result.reconnects;
                        c.sent = 0;
                        connect(slot);
                    } else if (r == 0 || errno != EAGAIN) {
                        finish(slot, !keepAlive && r == 0);
                    }
                    break;
                }
            }
        }
    }
    for (auto& c : clients)
        if (c.fd >= 0) ::close(c.fd);
    ::close(epoll);
    return result;
}

// Runs the load and sets the counters; answers the rate.
double Run(benchmark::State& state, std::uint16_t port, bool keepAlive) {
    RaiseOpenFileLimit();
    const int concurrency = static_cast<int>(state.range(0));
    std::int64_t answered = 0, reconnects = 0;
    std::vector<double> latencies;
    const std::int64_t overflowsBefore = ListenOverflows();
    const auto begin = Clock::now();
    for (auto _ : state) {
        LoadResult r = Load(port, concurrency, kRequestsPerIteration, keepAlive);
        answered += r.ok;
        reconnects += r.reconnects;
        latencies.insert(latencies.end(), r.latencies_ms.begin(), r.latencies_ms.end());
        if (r.ok != kRequestsPerIteration) {
            state.SkipWithError(("only " + std::to_string(r.ok) + " of the requests were answered").c_str());
            break;
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    const std::int64_t overflowsAfter = ListenOverflows();
    state.SetItemsProcessed(answered);
    const double rate = seconds > 0 ? static_cast<double>(answered) / seconds : 0;
    state.counters["rps"] = rate;
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        state.counters["p99_ms"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
        state.counters["max_ms"] = latencies.back();
    }
    state.counters["overflows"] = static_cast<double>(overflowsAfter - overflowsBefore);
    if (keepAlive) state.counters["reconnects"] = static_cast<double>(reconnects);
    return rate;
}

void BM_MhdClose(benchmark::State& state) {
    Mhd server(true);
    g_mhdCloseRate[static_cast<int>(state.range(0))] = Run(state, server.port, false);
}

void BM_MhdKeepAlive(benchmark::State& state) {
    Mhd server(false);
    Run(state, server.port, true);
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
    const double rate = Run(state, static_cast<std::uint16_t>(server->port), false);
    const auto mhd = g_mhdCloseRate.find(static_cast<int>(state.range(0)));
    if (mhd != g_mhdCloseRate.end() && mhd->second > 0) state.counters["x_mhd_close"] = rate / mhd->second;
}

}  // namespace

BENCHMARK(BM_MhdClose)->Arg(1)->Arg(4)->Arg(100)->Arg(512)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MhdKeepAlive)->Arg(1)->Arg(4)->Arg(100)->Arg(512)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InAppServer)->Arg(1)->Arg(4)->Arg(100)->Arg(512)->Unit(benchmark::kMillisecond)->UseRealTime();
