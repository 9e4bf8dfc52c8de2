// The relay fleet as it scales out, on loopback: 1, 2, 4 and 8 zorvik-relay
// processes (relay-only, each pinned to its own core with taskset) under a
// master in this process, fed four-person voice sessions.
//
// A session's four voice streams are derived from its id, so they live at
// the session's relay (prefix mod relays); each member publishes one and
// subscribes the other three there; one spectator a session subscribes all
// four at the relay of its own id, the next relay of the list (with one
// relay, the same one), which takes them from the session's relay. Load
// generators send every member's 200-byte packets as fast as the kernel
// takes them, so the relays run at their limit.
//
//   sessions: four-person voice sessions the fleet carries, at 50 packets a
//     second a speaker: deliveries by the stream's relay / (4 streams x 50 x 4).
//   ratio_to_linear: sessions / (relays x the one-relay figure of this run).
//   cross_share: deliveries to another relay / all deliveries.
//   left_list: relays the master dropped for want of a heartbeat during the run.
//
// The zorvik-relay binary is the one this build made. RELAY_FLEET_CORES=0-14
// (a taskset list) runs every relay on those cores instead, to compare.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/relayserver/RelayFleetPackets.h"
#include "net/relayserver/RelayServer.h"
#include "net/transport/RelayPackets.h"
#include "platform/net/UdpSocket.h"

extern char** environ;

namespace {

using Engine::UdpEndpoint;
using Engine::UdpSocket;
using Zorvik::RelayFleetPackets;
using Zorvik::RelayPackets;
using Bytes = std::vector<std::uint8_t>;

constexpr int kSessionsPerRelay = 16;
constexpr int kMembers = 4;
constexpr std::size_t kPayload_bytes = 200 - RelayPackets::kDataTailSize;
constexpr auto kWindow = std::chrono::milliseconds(1000);
constexpr double kDeliveriesPerSessionSecond = kMembers * 50.0 * 4;  // 3 members and the spectator's copy

double g_oneRelaySessions = 0;

RelayPackets::Id Id(std::uint32_t kind, std::uint32_t n, std::uint32_t prefix) {
    RelayPackets::Id id{};
    for (int i = 0; i < 4; ++i) id[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(kind >> (8 * i));
    for (int i = 0; i < 4; ++i) id[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(n >> (8 * i));
    for (int i = 0; i < 4; ++i) id[static_cast<std::size_t>(12 + i)] = static_cast<std::uint8_t>(prefix >> (24 - 8 * i));
    return id;
}

std::string RelayBinary() { return ZORVIK_RELAY_BINARY; }

// A relay process pinned to one core.
class RelayProcess {
public:
    RelayProcess(int core, std::uint16_t port, std::uint16_t masterPort, const std::string& key) {
        const char* cores = std::getenv("RELAY_FLEET_CORES");  // "0-14": unpinned, to compare
        std::vector<std::string> args{"/usr/bin/taskset", "-c", cores ? std::string(cores) : std::to_string(core), RelayBinary(), "--bind",
                                      "127.0.0.1", "--relay-ports", std::to_string(port), "--master",
                                      "127.0.0.1:" + std::to_string(masterPort), "--fleet-key-file", key,
                                      "--expiry-seconds", "600", "--seconds", "600"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RelayProcess() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    bool Started() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

// One load thread per relay: that relay's sessions' members, each naming
// itself and its subscriptions, then publishing as fast as it can.
class SessionLoad {
public:
    SessionLoad(const std::vector<UdpEndpoint>& relays, std::size_t owner) {
        const std::size_t n = relays.size();
        const UdpEndpoint at = relays[owner];
        const UdpEndpoint spectatorAt = relays[(owner + 1) % n];
        for (int s = 0; s < kSessionsPerRelay; ++s) {
            const std::uint32_t session = static_cast<std::uint32_t>(owner * 1000 + static_cast<std::size_t>(s));
            std::vector<RelayPackets::Id> streams;
            for (int m = 0; m < kMembers; ++m)
                streams.push_back(Id(1, session * 8 + static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(owner)));
            for (int m = 0; m < kMembers; ++m) {
                auto socket = std::make_unique<UdpSocket>(AF_INET);
                socket->Bind(UdpEndpoint::Loopback(0));
                RelayPackets::ClientInfo info;
                info.clientId = Id(2, session * 8 + static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(owner));
                for (int o = 0; o < kMembers; ++o)
                    if (o != m) info.subscriptions.push_back(streams[static_cast<std::size_t>(o)]);
                m_infos.push_back({RelayPackets::BuildClientInfo(info), at, m_sockets.size()});
                m_packets.push_back(RelayPackets::BuildData(Bytes(kPayload_bytes, 0x5A), streams[static_cast<std::size_t>(m)],
                                                            info.clientId));
                m_sockets.push_back(std::move(socket));
                m_targets.push_back(at);
            }
            auto spectator = std::make_unique<UdpSocket>(AF_INET);
            spectator->Bind(UdpEndpoint::Loopback(0));
            RelayPackets::ClientInfo info;
            info.clientId = Id(3, session, static_cast<std::uint32_t>((owner + 1) % n));
            info.subscriptions = streams;
            m_infos.push_back({RelayPackets::BuildClientInfo(info), spectatorAt, m_spectators.size() + 1000000});
            m_spectators.push_back(std::move(spectator));
        }
        Name();
    }
    void Name() {
        for (const auto& i : m_infos) {
            UdpSocket& s = i.socket >= 1000000 ? *m_spectators[i.socket - 1000000] : *m_sockets[i.socket];
            s.SendTo(i.bytes, i.to);
        }
    }
    void Start() { m_thread = std::thread([this] { Run(); }); }
    ~SessionLoad() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }

private:
    void Run() {
        std::vector<std::vector<UdpSocket::Datagram>> batches(m_sockets.size());
        for (std::size_t i = 0; i < m_sockets.size(); ++i)
            for (int k = 0; k < 8; ++k) batches[i].push_back({std::span<std::uint8_t>(m_packets[i]), m_packets[i].size(), m_targets[i]});
        while (!m_stop.load(std::memory_order_relaxed))
            for (std::size_t i = 0; i < m_sockets.size(); ++i) {
                try {
                    m_sockets[i]->SendBatch(batches[i]);
                } catch (const std::exception&) {
                    // A full buffer: the relay is behind, as intended.
                }
            }
    }
    struct Info {
        Bytes bytes;
        UdpEndpoint to;
        std::size_t socket;
    };
    std::vector<Info> m_infos;
    std::vector<std::unique_ptr<UdpSocket>> m_sockets;
    std::vector<std::unique_ptr<UdpSocket>> m_spectators;
    std::vector<Bytes> m_packets;
    std::vector<UdpEndpoint> m_targets;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A relay at its limit drops most of what reaches its full socket, a request
// too: asked again every few milliseconds until one is answered.
std::optional<RelayFleetPackets::Metrics> Ask(UdpSocket& probe, const UdpEndpoint& at) {
    std::array<std::uint8_t, 2048> buffer{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    static std::uint32_t token = 0;
    const std::uint32_t first = token + 1;
    while (std::chrono::steady_clock::now() < deadline) {
        probe.SendTo(RelayFleetPackets::BuildMetricsRequest(++token), at);
        if (!probe.WaitReadable(3)) continue;
        UdpEndpoint from;
        const auto n = probe.ReceiveFrom(buffer, from);
        if (!n || !(from == at)) continue;
        // An answer to this round's requests, not a late one to an earlier round's.
        if (auto m = RelayFleetPackets::ParseMetrics(std::span<const std::uint8_t>(buffer.data(), *n));
            m && m->token >= first)
            return m;
    }
    return std::nullopt;
}

void BM_RelayFleet(benchmark::State& state) {
    const int relays = static_cast<int>(state.range(0));
    const std::string keyFile = (std::filesystem::temp_directory_path() / ("relay_fleet_key_" + std::to_string(getpid()))).string();
    {
        FILE* f = std::fopen(keyFile.c_str(), "w");
        std::fputs("the relay fleet benchmark's own key", f);
        std::fclose(f);
    }
    Zorvik::RelayServerOptions o;
    o.master = true;
    o.fleetKey = "the relay fleet benchmark's own key";
    Zorvik::RelayServer master(o);
    master.Start();
    // Ports for the relays, taken and let go (loopback, this machine only).
    std::vector<std::uint16_t> ports;
    for (int i = 0; i < relays; ++i) {
        UdpSocket s(AF_INET);
        s.Bind(UdpEndpoint::Loopback(0));
        ports.push_back(s.LocalEndpoint().Port());
    }
    std::vector<std::unique_ptr<RelayProcess>> processes;
    for (int i = 0; i < relays; ++i)
        processes.push_back(std::make_unique<RelayProcess>(1 + i, ports[static_cast<std::size_t>(i)], master.MasterPort(), keyFile));
    const auto joinBy = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (master.RelayList().size() != static_cast<std::size_t>(relays)) {
        if (std::chrono::steady_clock::now() > joinBy) {
            std::filesystem::remove(keyFile);
            state.SkipWithError("the relay processes did not join the master");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::vector<UdpEndpoint> list = master.RelayList();
    std::filesystem::remove(keyFile);
    // Every relay holds the whole list before the load names itself.
    UdpSocket probe(AF_INET);
    probe.Bind(UdpEndpoint::Loopback(0));
    for (const auto& e : list)
        for (int tries = 0; tries < 500; ++tries) {
            auto m = Ask(probe, e);
            if (m && m->relaysListed == list.size()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    std::vector<std::unique_ptr<SessionLoad>> loads;
    for (std::size_t i = 0; i < list.size(); ++i) loads.push_back(std::make_unique<SessionLoad>(list, i));
    // Subscriptions in place (the relays' cross subscriptions included).
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (auto& l : loads) l->Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    double sessions = 0, cross = 0, all = 0;
    for (auto _ : state) {
        const auto before = std::vector<std::optional<RelayFleetPackets::Metrics>>([&] {
            std::vector<std::optional<RelayFleetPackets::Metrics>> v;
            for (const auto& e : list) v.push_back(Ask(probe, e));
            return v;
        }());
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kWindow);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        double owned = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto after = Ask(probe, list[i]);
            if (!after || !before[i]) continue;
            const double forwarded = static_cast<double>(after->forwarded - before[i]->forwarded);
            const double fromRelays = static_cast<double>(after->fromRelays - before[i]->fromRelays);
            owned += forwarded - fromRelays;  // each packet from a relay goes to one spectator here
            all += forwarded;
            cross += static_cast<double>(after->crossForwarded - before[i]->crossForwarded);
        }
        state.SetIterationTime(took.count());
        sessions += owned / took.count() / kDeliveriesPerSessionSecond;
    }
    sessions /= static_cast<double>(state.iterations());
    if (relays == 1) g_oneRelaySessions = sessions;
    state.counters["relays"] = relays;
    state.counters["sessions"] = sessions;
    state.counters["ratio_to_linear"] = g_oneRelaySessions > 0 ? sessions / (relays * g_oneRelaySessions) : 0;
    state.counters["cross_share"] = all > 0 ? cross / all : 0;
    // Relays the master lost for want of a heartbeat while under load: 0 when
    // every relay heartbeats on its own clock however busy.
    state.counters["left_list"] = static_cast<double>(master.GetStats().relaysLeft.load());
    loads.clear();
    processes.clear();
}
BENCHMARK(BM_RelayFleet)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
