// Relay processes on hosts of their own: network namespaces this test makes
// (named after its process id, so parallel runs never meet), joined by a
// bridge of its own in the test's namespace, where the clients run. The
// master on one host, a relay process with two relay ports on each of two
// others; three runtimes' relay clients on the bridge's address. The relay
// processes run on real time; before every frame the harness has each of
// them answer a live metrics request (see FleetSettle), so simulated time
// stands still while they have work in hand.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "backend/Features.h"
#include "standin/BackendStandIn.h"
#include "foundation/HandlerKey.h"
#include "net/objects/NetObjects.h"
#include "net/relayserver/RelayFleetPackets.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/MyClientID.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/NetMultiMessageStream.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayConfig.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/RealWork.h"
#include "platform/net/UdpSocket.h"
#include "platform/net/UdpSocketException.h"
#include "support/AppProcess.h"
#include "support/RuntimeHarness.h"
#include "support/SessionApp.h"

extern char** environ;

namespace {

using Engine::UdpEndpoint;
using Zorvik::RelayFleetPackets;
using Zorvik::RelayNode;
using Zorvik::StreamGUID;
using ZorvikTest::AppProcess;
using ZorvikTest::RuntimeHarness;
using Clock = std::chrono::steady_clock;

// Real time a relay process may take to answer or to start (a bound, not a pace).
constexpr std::chrono::seconds kProcessLimit{20};

// Runs a command to its end; its exit code (-1 when it could not run).
int Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char* kIp = "/usr/sbin/ip";

// Hosts 2, 3, 4 in namespaces of their own, host 1 the bridge here.
class Hosts {
public:
    Hosts() {
        const auto pid = static_cast<unsigned>(getpid());
        m_tag = std::to_string(pid);
        m_subnet = "10." + std::to_string(100 + (pid >> 8) % 150) + "." + std::to_string(pid & 0xFF) + ".";
    }
    ~Hosts() { Remove(); }
    Hosts(const Hosts&) = delete;
    Hosts& operator=(const Hosts&) = delete;

    // Empty when made, else what failed.
    std::string Create() {
        m_made = true;
        if (Run({kIp, "link", "add", Bridge(), "type", "bridge"}) != 0) return "cannot add a bridge";
        if (Run({kIp, "addr", "add", Address(1) + "/24", "dev", Bridge()}) != 0 ||
            Run({kIp, "link", "set", Bridge(), "up"}) != 0)
            return "cannot set the bridge up";
        for (int host = 2; host <= 4; ++host) {
            if (Run({kIp, "netns", "add", Namespace(host)}) != 0) return "cannot add a network namespace";
            if (Run({kIp, "link", "add", Veth(host), "type", "veth", "peer", "name", "eth0", "netns", Namespace(host)}) !=
                    0 ||
                Run({kIp, "link", "set", Veth(host), "master", Bridge(), "up"}) != 0 ||
                Run({kIp, "-n", Namespace(host), "addr", "add", Address(host) + "/24", "dev", "eth0"}) != 0 ||
                Run({kIp, "-n", Namespace(host), "link", "set", "eth0", "up"}) != 0 ||
                Run({kIp, "-n", Namespace(host), "link", "set", "lo", "up"}) != 0)
                return "cannot link host " + std::to_string(host);
        }
        return {};
    }
    void Remove() {
        if (!m_made) return;
        m_made = false;
        for (int host = 2; host <= 4; ++host) {
            Run({kIp, "netns", "del", Namespace(host)});
            Run({kIp, "link", "del", Veth(host)});
        }
        Run({kIp, "link", "del", Bridge()});
    }
    std::string Address(int host) const { return m_subnet + std::to_string(host); }
    std::string Namespace(int host) const { return "zvk" + m_tag + "h" + std::to_string(host); }
    UdpEndpoint At(int host, std::uint16_t port) const { return *UdpEndpoint::Parse(Address(host), port); }

    // The relay binary on a host.
    std::unique_ptr<AppProcess> Start(int host, std::vector<std::string> args) const {
        std::vector<std::string> all{"netns", "exec", Namespace(host), ZORVIK_RELAY_BINARY, "--bind", Address(host),
                                     "--seconds", "600"};
        all.insert(all.end(), args.begin(), args.end());
        return std::make_unique<AppProcess>(kIp, all);
    }

private:
    std::string Bridge() const { return "zvb" + m_tag; }
    std::string Veth(int host) const { return "zv" + m_tag + "h" + std::to_string(host); }
    std::string m_tag;
    std::string m_subnet;
    bool m_made = false;
};

// Settles the relay processes before each frame: every socket of theirs
// answers a live metrics request, after the datagrams it had, in two rounds
// (one relay's forwarding is another's work).
class FleetSettle {
public:
    FleetSettle() {
        m_probe.Bind(UdpEndpoint::Any(AF_INET, 0));
        m_registration = Engine::RealWork::Process().Add(
            "relay processes", {[this] { return !m_targets.empty() && RuntimeHarness::FrameClock() != m_settledAt; },
                                [this](Engine::RealWork::Clock::time_point deadline) { return Settle(deadline); }});
    }
    void Add(const UdpEndpoint& e) { m_targets.push_back(e); }
    void Forget(const UdpEndpoint& e) { m_targets.erase(std::remove(m_targets.begin(), m_targets.end(), e), m_targets.end()); }
    bool Settle(Clock::time_point deadline) {
        for (int round = 0; round < 2; ++round)
            if (!Ask(m_targets, deadline)) return false;
        m_settledAt = RuntimeHarness::FrameClock();
        return true;
    }
    // The latest answer of one endpoint.
    std::optional<RelayFleetPackets::Metrics> Metrics(const UdpEndpoint& e, Clock::time_point deadline) {
        if (!Ask({e}, deadline)) return std::nullopt;
        return m_latest[e.ToString()];
    }

private:
    // Every target is asked at once, and each has answered once the answer
    // to its own request has come: a socket answers in the order it was sent to.
    bool Ask(const std::vector<UdpEndpoint>& targets, Clock::time_point deadline) {
        std::map<std::string, std::uint32_t> waiting;
        for (const auto& target : targets) {
            const std::uint32_t token = ++m_token;
            m_probe.SendTo(RelayFleetPackets::BuildMetricsRequest(token), target);
            waiting[target.ToString()] = token;
        }
        std::array<std::uint8_t, 2048> buffer{};
        while (!waiting.empty()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0 || !m_probe.WaitReadable(static_cast<int>(std::min<long long>(left, 1000)))) {
                if (Clock::now() >= deadline) return false;
                continue;
            }
            UdpEndpoint from;
            const auto n = m_probe.ReceiveFrom(buffer, from);
            if (!n) continue;
            const auto m = RelayFleetPackets::ParseMetrics(std::span<const std::uint8_t>(buffer.data(), *n));
            if (!m) continue;
            const std::string key = from.ToString();
            m_latest[key] = *m;
            const auto it = waiting.find(key);
            if (it != waiting.end() && it->second == m->token) waiting.erase(it);
        }
        return true;
    }
    Engine::UdpSocket m_probe{AF_INET};
    std::uint32_t m_token = 0;
    std::vector<UdpEndpoint> m_targets;
    std::chrono::steady_clock::time_point m_settledAt{};
    std::map<std::string, RelayFleetPackets::Metrics> m_latest;
    Engine::RealWork::Registration m_registration;
};

// One app's relay client, on its own runtime, with an id chosen so that it
// lands on a given entry of the four-relay list.
struct Client {
    explicit Client(const char* name) : h(ZorvikTest::HarnessOptions{.name = name}) {}
    RuntimeHarness h;
    std::array<std::uint8_t, 16> id{};
    std::map<std::string, std::vector<int>> received;
    std::vector<std::unique_ptr<RelayNode::StreamReceiverCallback>> receivers;

    // An id on entry `entry` of a list of `listed` relays.
    void Start(const std::string& master, std::uint32_t entry, std::uint32_t listed = 4) {
        auto scope = h.Enter();
        h.Log().SetCapture(true);
        while (Zorvik::MyClientID()->GetPrefix() % listed != entry) Zorvik::NewMyClientID();
        id = Zorvik::MyClientID()->Bytes();
        RelayNode::Initialise();
        RelayNode::EnableRelayTraffic();
        RelayNode::SetMasterRelay(master, false);
    }
    template <class F>
    auto Do(F&& f) {
        auto scope = h.Enter();
        return f();
    }
    void Subscribe(const std::string& name, StreamGUID* stream) {
        receivers.push_back(std::make_unique<RelayNode::StreamReceiverCallback>(
            Zorvik::HandlerKey(this, receivers.size() + 1), [this, name](Zorvik::MemoryStream& s) {
                const auto v = Zorvik::NetSerialize::Deserialize(s);
                if (const int* i = v.As<int>()) received[name].push_back(*i);
            }));
        Do([&] {
            RelayNode::BeginSubscribe(stream, *receivers.back());
            return 0;
        });
    }
    void Publish(StreamGUID* stream, int value) {
        Do([&] {
            RelayNode::Publish(stream, Zorvik::NetValue(value));
            return 0;
        });
    }
    std::size_t ListSize() {
        return Do([] { return Zorvik::RelayConfig::instance().RelayList().size(); });
    }
    std::size_t Heard(const std::string& name) { return received[name].size(); }
};

StreamGUID* OwnStream(Client& c, const std::array<std::uint8_t, 16>& owner, const char* name) {
    return c.Do([&] { return StreamGUID::Get(Zorvik::ClientGUID::FromBytes(owner), name, "2.10"); });
}
StreamGUID* SessionStream(Client& c, const std::array<std::uint8_t, 16>& session, const char* name) {
    return c.Do([&] { return StreamGUID::Get(Zorvik::SessionGUID::FromBytes(session), name, "2.10"); });
}

// The master's list as a client gets it. A request that reaches the port
// before the master process has bound it is lost: it is asked again every
// 100 ms until it answers (kProcessLimit only guards against a hung master).
std::vector<UdpEndpoint> MasterList(const UdpEndpoint& master) {
    Engine::UdpSocket s(AF_INET);
    s.Bind(UdpEndpoint::Any(AF_INET, 0));
    const auto deadline = Clock::now() + kProcessLimit;
    std::array<std::uint8_t, 4096> buffer{};
    std::optional<std::size_t> n;
    UdpEndpoint from;
    while (!n) {
        if (Clock::now() >= deadline) return {};
        s.SendTo(Zorvik::RelayPackets::BuildConfigRequest(0), master);
        if (s.WaitReadable(100)) n = s.ReceiveFrom(buffer, from);
    }
    const auto reply = Zorvik::RelayPackets::ParseConfigReply(std::span<const std::uint8_t>(buffer.data(), *n));
    std::vector<UdpEndpoint> list;
    if (reply)
        for (const auto& e : reply->relays) list.push_back(*UdpEndpoint::Parse(e.address, e.port));
    return list;
}

// The fleet: the master on host 2, a relay process with two relay ports on
// each of hosts 3 and 4, settled before every frame.
class RelayFleetProcessTest : public ::testing::Test {
protected:
    static constexpr std::uint16_t kMasterPort = 9000, kPortA = 9001, kPortB = 9002;
    // Simulated seconds the clients have to move their streams once the master dropped a relay.
    static constexpr int kSecondsToMove = 5;

    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root to make network namespaces (ip netns)";
        if (const std::string why = hosts.Create(); !why.empty())
            GTEST_SKIP() << "network namespaces unavailable here: " << why;
        // The list, in this order: r1 a, r1 b (host 3), r2 a, r2 b (host 4).
        four = {hosts.At(3, kPortA), hosts.At(3, kPortB), hosts.At(4, kPortA), hosts.At(4, kPortB)};
        std::string relays;
        for (const auto& e : four) relays += (relays.empty() ? "" : ",") + e.ToString();
        master = hosts.At(2, kMasterPort);
        // The master drops a relay silent for 2 s of real time, and the
        // relays beat every 0.4 s: five beats to a window, as with the
        // process's defaults (5 s, 1 s), so that a stopped host is gone in
        // well under the default's 5 s.
        masterProcess = hosts.Start(2, {"--master-port", std::to_string(kMasterPort), "--relays", relays,
                                        "--liveness-seconds", "2"});
        const std::vector<std::string> relayArgs{"--relay-ports", std::to_string(kPortA) + "," + std::to_string(kPortB),
                                                 "--master", master.ToString(), "--heartbeat-seconds", "0.4"};
        r1 = hosts.Start(3, relayArgs);
        r2 = hosts.Start(4, relayArgs);
        // Bounded waits on the processes: until the master lists all four.
        ASSERT_TRUE(masterProcess->WaitUntil([&] { return MasterList(master) == four; }, kProcessLimit))
            << masterProcess->Joined() << r1->Joined() << r2->Joined();
        settle.Add(master);
        for (const auto& e : four) settle.Add(e);
    }

    // Host 3's relay process stops; returns once the master and host 4's
    // relays list only host 4 (a bounded wait on the processes; simulated
    // time stands still meanwhile).
    void StopHost3() {
        settle.Forget(four[0]);
        settle.Forget(four[1]);
        EXPECT_EQ(r1->Stop(), 0);
        const std::vector<UdpEndpoint> two{four[2], four[3]};
        ASSERT_TRUE(masterProcess->WaitUntil([&] { return MasterList(master) == two; }, kProcessLimit))
            << masterProcess->Joined();
        const auto dropDeadline = Clock::now() + kProcessLimit;
        std::optional<RelayFleetPackets::Metrics> seen;
        while (Clock::now() < dropDeadline &&
               (!(seen = settle.Metrics(four[2], dropDeadline)) || seen->relaysListed != 2)) {
        }
        ASSERT_TRUE(seen && seen->relaysListed == 2);
    }
    void StopTheRest() {
        EXPECT_EQ(r2->Stop(), 0);
        EXPECT_EQ(masterProcess->Stop(), 0);
    }

    Hosts hosts;
    std::vector<UdpEndpoint> four;
    UdpEndpoint master;
    std::unique_ptr<AppProcess> masterProcess, r1, r2;
    FleetSettle settle;
};

}  // namespace

TEST_F(RelayFleetProcessTest, MembersOnTwoRelayHostsAndASpectatorOnNeitherHearEachOtherAndGoOnWhenOneHostStops) {
    // Members on r1 a and r2 a; their session on r1 b; the spectator's own id on r2 b.
    Client ada("ada"), bea("bea"), spec("spectator");
    ada.Start(master.ToString(), 0);
    bea.Start(master.ToString(), 2);
    spec.Start(master.ToString(), 3);
    std::array<std::uint8_t, 16> session{};
    for (std::size_t i = 0; i < 16; ++i) session[i] = static_cast<std::uint8_t>(0x31 + 7 * i);
    session[15] = static_cast<std::uint8_t>(session[15] - session[15] % 4 + 1);
    std::vector<Client*> all{&ada, &bea, &spec};
    ASSERT_TRUE(ZorvikTest::RunPeers(all, [&] { return ada.ListSize() == 4 && bea.ListSize() == 4 && spec.ListSize() == 4; }));

    // Ada hosts: her voice and the session's avatars; Bea speaks; the spectator watches the session.
    StreamGUID* adaVoice = OwnStream(ada, ada.id, "Voice");
    StreamGUID* avatars = SessionStream(ada, session, "Avatars");
    StreamGUID* beaVoice = OwnStream(bea, bea.id, "Voice");
    ada.Subscribe("bea voice", OwnStream(ada, bea.id, "Voice"));
    bea.Subscribe("ada voice", OwnStream(bea, ada.id, "Voice"));
    bea.Subscribe("avatars", SessionStream(bea, session, "Avatars"));
    StreamGUID* watched = SessionStream(spec, session, "Avatars");
    spec.Do([&] {
        RelayNode::SetSpectatingSessionID(Zorvik::SessionGUID::FromBytes(session));
        // Subscribed at the relay of its own id, which carries none of these streams.
        EXPECT_EQ(Zorvik::RelayConfig::instance().GetRelayNodeFromStreamGUID(watched, 0), four[3]);
        return 0;
    });
    spec.Subscribe("avatars", watched);

    int n = 0;
    const auto talk = [&](int round) {
        if (round % 6) return;
        ++n;
        ada.Publish(adaVoice, n);
        ada.Publish(avatars, n);
        bea.Publish(beaVoice, n);
    };
    const auto everyoneHeardMoreThan = [&](std::size_t a, std::size_t b, std::size_t av, std::size_t s) {
        return ada.Heard("bea voice") > a && bea.Heard("ada voice") > b && bea.Heard("avatars") > av &&
               spec.Heard("avatars") > s;
    };
    ASSERT_TRUE(ZorvikTest::RunPeers(all, [&] { return everyoneHeardMoreThan(2, 2, 2, 2); }, 1800,
                                     RuntimeHarness::kFrame, talk))
        << ada.Heard("bea voice") << " " << bea.Heard("ada voice") << " " << bea.Heard("avatars") << " "
        << spec.Heard("avatars");
    // The spectator's copies came across from the other host.
    const auto r2Metrics = settle.Metrics(four[3], Clock::now() + kProcessLimit);
    ASSERT_TRUE(r2Metrics);
    EXPECT_GT(r2Metrics->fromRelays, 0u);
    EXPECT_GT(r2Metrics->upstream, 0u);

    // Host 3's relay process stops; the clients move its streams to host 4.
    ASSERT_NO_FATAL_FAILURE(StopHost3());
    const std::size_t a = ada.Heard("bea voice"), b = bea.Heard("ada voice"), av = bea.Heard("avatars"),
                      s = spec.Heard("avatars");
    EXPECT_TRUE(ZorvikTest::RunPeers(all, [&] { return everyoneHeardMoreThan(a + 2, b + 2, av + 2, s + 2); },
                                     kSecondsToMove * 60, RuntimeHarness::kFrame, talk))
        << ada.Heard("bea voice") - a << " " << bea.Heard("ada voice") - b << " " << bea.Heard("avatars") - av << " "
        << spec.Heard("avatars") - s << "\n"
        << masterProcess->Joined() << r2->Joined();
    for (Client* c : all) EXPECT_EQ(c->ListSize(), 2u);
    StopTheRest();
}

namespace {

using Zorvik::NetSession;
using Zorvik::NetSessions;
using ZorvikTest::SessionApp;

// An app signed in at the backend stand-in, on the fleet's master, its
// client id chosen so that its own streams land on a given entry of the
// four-relay list.
std::unique_ptr<SessionApp> AppOn(ZorvikTest::BackendStandIn& backend, const UdpEndpoint& master, const char* name,
                                  std::uint32_t entry) {
    auto app = std::make_unique<SessionApp>(name);
    app->Do([&] {
        while (Zorvik::MyClientID()->GetPrefix() % 4 != entry) Zorvik::NewMyClientID();
        return 0;
    });
    app->Begin(backend, master.ToString());
    return app;
}

// The entries of the four-relay list the host's session's own streams go
// to: its announces, member group and spectator streams.
std::set<std::uint32_t> SessionEntries(SessionApp& host) {
    return host.Do([] {
        NetSession* s = NetSessions::LocalSession();
        std::set<std::uint32_t> entries;
        for (StreamGUID* stream : {s->MakeSessionAnnounceStreamID(), s->GetSessionSpectatorListStream(),
                                   s->GetSessionSpectatorPingStream(), s->GetSessionSpectatorHostPingStream()})
            entries.insert(stream->GetPrefix() % 4);
        if (s->MemberComms()) entries.insert(s->MemberComms()->Stream()->GetPrefix() % 4);
        return entries;
    });
}

NetSession* SessionOf(SessionApp& m, const SessionApp& host) {
    return m.Do([&] { return NetSessions::GetSessionInfo(SessionApp::Session(host)); });
}

}  // namespace

// The same fleet under signed-in apps: Bea joins Ada's session, Cal watches
// it as a spectator; Ada's, Bea's and the session's streams on relays of
// both hosts, Cal's own relay carrying none of them.
TEST_F(RelayFleetProcessTest, AppsInASessionOnBothRelayHostsAndASpectatorOnNeitherGoOnWhenOneHostStops) {
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    // Ada's own streams on entry 0 (host 3). Her session's streams go by ids
    // derived from its id, made with her local session: Cal's own id goes on
    // an entry none of them uses, Bea's on host 4 beside it. Ada starts anew
    // when her session's streams use every other entry.
    std::unique_ptr<SessionApp> ada;
    std::set<std::uint32_t> sessionEntries;
    std::uint32_t calEntry = 0;
    for (int attempt = 0; attempt < 12 && calEntry == 0; ++attempt) {
        ada = AppOn(backend, master, "Ada", 0);
        sessionEntries = SessionEntries(*ada);
        for (std::uint32_t e : {3u, 1u, 2u})
            if (!sessionEntries.count(e)) {
                calEntry = e;
                break;
            }
    }
    ASSERT_NE(calEntry, 0u);
    const std::uint32_t beaEntry = calEntry == 2 ? 3 : 2;
    auto bea = AppOn(backend, master, "Bea", beaEntry);
    auto cal = AppOn(backend, master, "Cal", calEntry);
    std::vector<SessionApp*> all{ada.get(), bea.get(), cal.get()};
    const auto dump = [&] {
        std::string out;
        for (SessionApp* m : all)
            for (const auto& line : m->h.Messages()) out += m->name + ": " + line + "\n";
        return out;
    };
    const auto run = [&](const std::function<bool()>& cond, int rounds = 3000) {
        return ZorvikTest::RunPeers(all, cond, rounds);
    };
    ASSERT_TRUE(run([&] {
        for (SessionApp* m : all)
            if (!m->Online() || m->Do([] { return Zorvik::RelayConfig::instance().RelayList().size(); }) != 4)
                return false;
        return true;
    })) << dump();
    for (SessionApp* m : all) EXPECT_EQ(m->Do([] { return Zorvik::MyClientID()->GetPrefix() % 4; }),
                                        m == ada.get() ? 0u : m == bea.get() ? beaEntry : calEntry) << m->name;

    // Bea asks to join; Ada's user lets her in.
    bea->Do([&] {
        NetSessions::WatchSession(SessionApp::Session(*ada));
        return 0;
    });
    ASSERT_TRUE(run([&] { return SessionOf(*bea, *ada) != nullptr; })) << dump();
    bea->Do([&] {
        Zorvik::SessionConnector::Join(SessionApp::Session(*ada));
        return 0;
    });
    ASSERT_TRUE(run([&] { return ada->OpenPrompt() != nullptr; })) << "Ada was never asked\n" << dump();
    ASSERT_TRUE(ada->Select(1));
    const auto memberOf = [&](SessionApp& m, const SessionApp& who) {
        return m.Do([&] {
            const NetSession* s = NetSessions::GetSessionInfo(SessionApp::Session(*ada));
            return s && s->GetMember(SessionApp::Id(who)) != nullptr;
        });
    };
    const auto inGroup = [&](SessionApp& m) {
        return m.Do([&] {
            const NetSession* s = NetSessions::GetSessionInfo(SessionApp::Session(*ada));
            Zorvik::NetMultiMessageStream* g = s ? s->MemberComms() : nullptr;
            return g && g->HasMember(SessionApp::Id(*ada)) && g->HasMember(SessionApp::Id(*bea));
        });
    };
    const auto twoMembers = [&] {
        return bea->Idle() && memberOf(*ada, *bea) && memberOf(*bea, *bea) && memberOf(*bea, *ada) &&
               inGroup(*ada) && inGroup(*bea) &&
               ada->Do([] { return NetSessions::LocalSession()->GetMemberCount(); }) == 2 &&
               bea->Do([&] { return SessionOf(*bea, *ada)->GetMemberCount(); }) == 2;
    };
    ASSERT_TRUE(run(twoMembers)) << dump();

    // Cal asks to watch the session; Ada's user lets Cal in.
    ZorvikTest::EnableSpectating(backend, *ada);
    ZorvikTest::EnableSpectating(backend, *cal);
    ada->Do([] {
        NetSessions::m_spectableMode(NetSessions::SpectateModes::NoSpectate | NetSessions::SpectateModes::AllowSpectate |
                                     NetSessions::SpectateModes::PermissionSpectate);
        return 0;
    });
    cal->Do([&] {
        NetSessions::WatchSession(SessionApp::Session(*ada));
        return 0;
    });
    ASSERT_TRUE(run([&] { return SessionOf(*cal, *ada) && SessionOf(*cal, *ada)->IsPrivateSpectate(); })) << dump();
    cal->Do([&] {
        Zorvik::SessionConnector::Spectate(SessionApp::Session(*ada));
        return 0;
    });
    ASSERT_TRUE(run([&] { return ada->OpenPrompt() != nullptr; })) << "Ada was never asked\n" << dump();
    ASSERT_TRUE(ada->Select(1));
    const auto spectating = [&] {
        return cal->Do([&] {
                   NetSession* active = Zorvik::NetObjects::ActiveSession();
                   return cal->layer->IsSpectator() && active && active == NetSessions::GetSessionInfo(SessionApp::Session(*ada));
               }) &&
               ada->Do([&] { return NetSessions::LocalSession()->GetSpectator(SessionApp::Id(*cal)) != nullptr; }) &&
               cal->Do([&] { return SessionOf(*cal, *ada)->GetSpectator(Zorvik::MyClientID()) != nullptr; }) &&
               ada->Do([] { return NetSessions::LocalSession()->GetSpectatorCount(); }) == 1;
    };
    ASSERT_TRUE(run(spectating)) << cal->Do([&] { return cal->layer->IsSpectator(); })
                                 << ada->Do([&] { return NetSessions::LocalSession()->GetSpectator(SessionApp::Id(*cal)) != nullptr; })
                                 << cal->Do([&] { return SessionOf(*cal, *ada)->GetSpectator(Zorvik::MyClientID()) != nullptr; }) << ada->Do([] { return NetSessions::LocalSession()->GetSpectatorCount(); }) << dump();
    EXPECT_FALSE(memberOf(*ada, *cal));

    // Where the streams are: Ada's and Bea's own on hosts 3 and 4, the
    // session's on its entry; Cal receives the session at its own relay.
    const auto relayOf = [](SessionApp& m, const std::function<StreamGUID*()>& stream, RelayNode::Route route) {
        return m.Do([&] { return Zorvik::RelayConfig::instance().GetRelayNodeFromStreamGUID(stream(), static_cast<int>(route)); });
    };
    const auto voiceOf = [](const SessionApp& who) {
        return [&who] { return StreamGUID::Get(SessionApp::Id(who), "Voice", "2.10"); };
    };
    EXPECT_EQ(relayOf(*ada, voiceOf(*ada), RelayNode::Route::Direct), four[0]);
    EXPECT_EQ(relayOf(*bea, voiceOf(*bea), RelayNode::Route::Direct), four[beaEntry]);
    const auto groupAt = [&](SessionApp& m) {
        return [&m, &ada] { return SessionOf(m, *ada)->MemberComms()->Stream(); };
    };
    const std::uint32_t groupEntry = ada->Do([&] { return SessionOf(*ada, *ada)->MemberComms()->Stream()->GetPrefix() % 4; });
    EXPECT_TRUE(sessionEntries.count(groupEntry));
    EXPECT_EQ(relayOf(*ada, groupAt(*ada), RelayNode::Route::Direct), four[groupEntry]);
    EXPECT_EQ(relayOf(*bea, groupAt(*bea), RelayNode::Route::Receive), four[groupEntry]);
    const UdpEndpoint calRelay = four[calEntry];
    EXPECT_EQ(relayOf(*cal, [&] { return StreamGUID::Get(SessionApp::Session(*ada), "Avatars", "2.10"); },
                      RelayNode::Route::Receive),
              calRelay);
    EXPECT_NE(calRelay, four[0]);
    EXPECT_NE(calRelay, four[beaEntry]);
    for (std::uint32_t e : sessionEntries) EXPECT_NE(calRelay, four[e]);

    // The session's own traffic flows: Ada's announces and a group message
    // reach Bea, her announces Cal, through relays on both hosts.
    int said = 0;
    const auto say = [&](int round) {
        if (round % 30) return;
        ada->Do([&] {
            SessionOf(*ada, *ada)->MemberComms()->Send(Zorvik::NetValue(std::string("still here ") + std::to_string(++said)));
            return 0;
        });
    };
    struct Heard {
        std::int64_t beaAnnounce, calAnnounce;
        std::int32_t beaFrame;
    };
    const auto heard = [&] {
        return Heard{bea->Do([&] { return SessionOf(*bea, *ada)->m_lastReceiveTime.Ticks(); }),
                     cal->Do([&] { return SessionOf(*cal, *ada)->m_lastReceiveTime.Ticks(); }),
                     bea->Do([&] { return SessionOf(*bea, *ada)->MemberComms()->NextCompleteFrameIndex(); })};
    };
    const auto heardMoreThan = [&](const Heard& before) {
        const Heard now = heard();
        return now.beaAnnounce > before.beaAnnounce && now.calAnnounce > before.calAnnounce &&
               now.beaFrame > before.beaFrame;
    };
    Heard before = heard();
    ASSERT_TRUE(ZorvikTest::RunPeers(all, [&] { return heardMoreThan(before); }, 600, RuntimeHarness::kFrame, say))
        << dump();
    // Cal's copies came across from the session's relay on the other host.
    const auto calMetrics = settle.Metrics(calRelay, Clock::now() + kProcessLimit);
    ASSERT_TRUE(calMetrics);
    EXPECT_GT(calMetrics->fromRelays, 0u);
    EXPECT_GT(calMetrics->upstream, 0u);

    // Host 3's relay process stops; within the liveness window the apps
    // move its streams to host 4 and the session goes on as it was.
    ASSERT_NO_FATAL_FAILURE(StopHost3());
    before = heard();
    EXPECT_TRUE(ZorvikTest::RunPeers(all, [&] { return heardMoreThan(before) && twoMembers() && spectating(); },
                                     kSecondsToMove * 60, RuntimeHarness::kFrame, say))
        << masterProcess->Joined() << r2->Joined() << dump();
    for (SessionApp* m : all) EXPECT_EQ(m->Do([] { return Zorvik::RelayConfig::instance().RelayList().size(); }), 2u) << m->name;
    EXPECT_FALSE(memberOf(*ada, *cal));
    // And stays so past the host's purge of silent spectators and the
    // spectator's own timeout on a silent host: the pings go on both ways.
    ZorvikTest::RunPeers(all, [] { return false; }, 15 * 60, RuntimeHarness::kFrame, say);
    EXPECT_TRUE(spectating());
    EXPECT_TRUE(twoMembers());
    EXPECT_TRUE(heardMoreThan(before));
    StopTheRest();
}

namespace {

// A master and two relay ports in one relay process on a loopback address
// of this test's own (named after its process id, so parallel runs never
// meet), settled before every frame as the fleet is.
class RelayProcessTest : public ::testing::Test {
protected:
    static constexpr std::uint16_t kMasterPort = 9000, kPortA = 9001, kPortB = 9002;

    void SetUp() override {
        const auto pid = static_cast<unsigned>(getpid());
        address = "127." + std::to_string(100 + (pid >> 8) % 150) + "." + std::to_string(pid & 0xFF) + ".1";
        master = *UdpEndpoint::Parse(address, kMasterPort);
        relays = {*UdpEndpoint::Parse(address, kPortA), *UdpEndpoint::Parse(address, kPortB)};
        process = std::make_unique<AppProcess>(
            ZORVIK_RELAY_BINARY, std::vector<std::string>{"--bind", address, "--master-port", std::to_string(kMasterPort),
                                                          "--relay-ports", std::to_string(kPortA) + "," + std::to_string(kPortB),
                                                          "--seconds", "600"});
        ASSERT_TRUE(process->WaitUntil([&] { return MasterList(master) == relays; }, kProcessLimit)) << process->Joined();
        settle.Add(master);
        for (const auto& e : relays) settle.Add(e);
    }
    void TearDown() override {
        if (process) {
            EXPECT_EQ(process->Stop(), 0) << process->Joined();
        }
    }

    std::string address;
    UdpEndpoint master;
    std::vector<UdpEndpoint> relays;
    std::unique_ptr<AppProcess> process;
    FleetSettle settle;
};

}  // namespace

// A bare socket on a second loopback address stands for a forged source: it
// names itself at each port, then asks for the configuration a hundred times
// in the short form that earns most. All it gets back is at most three times
// what it sent; the apps then still get the list and hear each other through
// the relays it bound itself at.
TEST_F(RelayProcessTest, AForgedSourceGetsAtMostThreeTimesWhatItSentAndTheAppsStillMeet) {
    std::uint8_t seed = 80;
    for (const UdpEndpoint& port : {master, relays[0], relays[1]}) {
        SCOPED_TRACE(port.ToString());
        const auto before = settle.Metrics(port, Clock::now() + kProcessLimit);
        ASSERT_TRUE(before);
        Engine::UdpSocket forged(AF_INET);
        forged.Bind(*UdpEndpoint::Parse("127.0.0.2", 0));
        Zorvik::RelayPackets::ClientInfo info;
        info.clientId.fill(seed++);
        std::size_t sent = 0;
        const auto send = [&](const std::vector<std::uint8_t>& bytes) {
            forged.SendTo(bytes, port);
            sent += bytes.size();
        };
        send(Zorvik::RelayPackets::BuildClientInfo(info));
        const std::vector<std::uint8_t> bare{0, 0, 0, 0, 0, 1, 1};
        for (int i = 0; i < 100; ++i) send(bare);
        // The socket reads its datagrams in order: once it answered a metrics
        // request sent after them, it has answered all of them, and loopback
        // has delivered what it sent.
        const auto after = settle.Metrics(port, Clock::now() + kProcessLimit);
        ASSERT_TRUE(after);
        // (The count is of the relay ports'.)
        if (!(port == master)) {
            EXPECT_GE(after->received - before->received, 101u) << "every datagram reached the relay";
        }
        std::size_t received = 0, replies = 0;
        std::array<std::uint8_t, 4096> buffer{};
        while (forged.WaitReadable(0)) {
            UdpEndpoint from;
            if (const auto n = forged.ReceiveFrom(buffer, from)) {
                received += *n;
                ++replies;
            }
        }
        EXPECT_LE(received, 3 * sent) << replies << " replies to " << sent << " bytes";
        EXPECT_GT(replies, 0u) << "what it earned it gets";
    }

    // Two apps' relay clients, one on each relay port.
    Client ada("ada"), bea("bea");
    ada.Start(master.ToString(), 0, 2);
    bea.Start(master.ToString(), 1, 2);
    std::vector<Client*> both{&ada, &bea};
    ASSERT_TRUE(ZorvikTest::RunPeers(both, [&] { return ada.ListSize() == 2 && bea.ListSize() == 2; }));
    StreamGUID* adaVoice = OwnStream(ada, ada.id, "Voice");
    StreamGUID* beaVoice = OwnStream(bea, bea.id, "Voice");
    ada.Subscribe("bea voice", OwnStream(ada, bea.id, "Voice"));
    bea.Subscribe("ada voice", OwnStream(bea, ada.id, "Voice"));
    int n = 0;
    const auto talk = [&](int round) {
        if (round % 6) return;
        ++n;
        ada.Publish(adaVoice, n);
        bea.Publish(beaVoice, n);
    };
    EXPECT_TRUE(ZorvikTest::RunPeers(both, [&] { return ada.Heard("bea voice") > 2 && bea.Heard("ada voice") > 2; },
                                     1800, RuntimeHarness::kFrame, talk))
        << ada.Heard("bea voice") << " " << bea.Heard("ada voice") << "\n"
        << process->Joined();
    const auto r = settle.Metrics(relays[0], Clock::now() + kProcessLimit);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->senderDropped, 0u);
}

// A forged client information (from a second loopback address, never read
// while the test runs) subscribes that address to a stream a genuine client
// publishes at 200 packets a second for 5 s, and names itself again each
// second as a client would. The relay sends that address no more than three
// times what came from it (a token it cannot echo, and data within that
// budget), while the genuine subscriber, which echoes its token within a
// round trip, hears every packet.
TEST_F(RelayProcessTest, AForgedSubscriberGetsAtMostThreeTimesWhatItSentWhileTheGenuineOneHearsEveryPacket) {
    Client ada("ada"), bea("bea");
    ada.Start(master.ToString(), 0, 2);
    bea.Start(master.ToString(), 1, 2);
    std::vector<Client*> both{&ada, &bea};
    ASSERT_TRUE(ZorvikTest::RunPeers(both, [&] { return ada.ListSize() == 2 && bea.ListSize() == 2; }));
    StreamGUID* adaVoice = OwnStream(ada, ada.id, "Voice");
    const auto streamBytes = ada.Do([&] { return adaVoice->Bytes(); });
    bea.Subscribe("ada voice", OwnStream(bea, ada.id, "Voice"));
    // Bea's subscription reaches the relay and her token comes back.
    int n = 0;
    ASSERT_TRUE(ZorvikTest::RunPeers(both, [&] {
        ada.Publish(adaVoice, ++n);
        return bea.Heard("ada voice") > 0;
    }));
    const int first = n + 1;

    Engine::UdpSocket forged(AF_INET);
    try {
        forged.SetBufferSizes(4 * 1024 * 1024, 4 * 1024 * 1024);
    } catch (const Engine::UdpSocketException&) {
        // The system's limits stand; an unbounded relay would still overflow them.
    }
    forged.Bind(*UdpEndpoint::Parse("127.0.0.2", 0));
    Zorvik::RelayPackets::ClientInfo info;
    info.clientId.fill(0x66);
    info.subscriptions = {streamBytes};
    std::size_t sent = 0;
    const auto name = [&] {
        const auto bytes = Zorvik::RelayPackets::BuildClientInfo(info);
        for (const UdpEndpoint& port : relays) {
            forged.SendTo(bytes, port);
            sent += bytes.size();
        }
    };
    // 5 s at 60 frames a second, 200 packets a second: 10 packets every 3 frames.
    int frame = 0;
    ZorvikTest::RunPeers(both, [&] {
        if (frame % 60 == 0) name();
        if (frame % 3 == 0)
            for (int i = 0; i < 10; ++i) ada.Publish(adaVoice, ++n);
        return ++frame >= 300;
    }, 400);
    const int last = n;
    // Until bea has heard all, or for a second more.
    const auto heardAll = [&] {
        return std::count_if(bea.received["ada voice"].begin(), bea.received["ada voice"].end(),
                             [&](int v) { return v >= first; }) >= last - first + 1;
    };
    ZorvikTest::RunPeers(both, heardAll, 60);
    for (const UdpEndpoint& port : relays) ASSERT_TRUE(settle.Metrics(port, Clock::now() + kProcessLimit));

    std::size_t received = 0, datagrams = 0;
    std::array<std::uint8_t, 4096> buffer{};
    while (forged.WaitReadable(0)) {
        UdpEndpoint from;
        if (const auto got = forged.ReceiveFrom(buffer, from)) {
            received += *got;
            ++datagrams;
        }
    }
    EXPECT_LE(received, 3 * sent) << datagrams << " datagrams to " << sent << " bytes";
    EXPECT_GT(datagrams, 0u) << "its tokens, at least";
    // The genuine subscriber heard each packet once, in full.
    std::vector<int> heard;
    for (int v : bea.received["ada voice"])
        if (v >= first) heard.push_back(v);
    std::sort(heard.begin(), heard.end());
    std::vector<int> all;
    for (int v = first; v <= last; ++v) all.push_back(v);
    EXPECT_EQ(heard, all) << process->Joined();
}

namespace {

// A master with a heartbeat port of its own and two relay processes that
// heartbeat there, on a loopback address of this test's own.
class RelayHeartbeatFloodTest : public ::testing::Test {
protected:
    static constexpr std::uint16_t kMasterPort = 9100, kHeartbeatPort = 9103, kPortR1 = 9111, kPortR2 = 9121,
                                   kPortOld = 9131;
    // The master's liveness, real seconds: a relay whose beats (one a
    // second) the flood holds up for this long leaves the list. Long enough
    // that a loaded machine never delays a beat that much; the flood lasts
    // it and two beats more, so that a beat lost to the flood would show.
    static constexpr int kLiveness_s = 10;
    static constexpr int kFlood_s = kLiveness_s + 2;

    void SetUp() override {
        const auto pid = static_cast<unsigned>(getpid());
        address = "127." + std::to_string(100 + (pid >> 8) % 150) + "." + std::to_string(pid & 0xFF) + ".3";
        master = At(kMasterPort);
        heartbeats = At(kHeartbeatPort);
        relays = {At(kPortR1), At(kPortR2)};
        masterProcess = std::make_unique<AppProcess>(
            ZORVIK_RELAY_BINARY,
            std::vector<std::string>{"--bind", address, "--master-port", std::to_string(kMasterPort),
                                     "--heartbeat-port", std::to_string(kHeartbeatPort), "--relays",
                                     relays[0].ToString() + "," + relays[1].ToString() + "," + At(kPortOld).ToString(),
                                     "--liveness-seconds", std::to_string(kLiveness_s), "--seconds", "600"});
        for (const std::uint16_t port : {kPortR1, kPortR2}) relayProcesses.push_back(StartRelay(port, true));
        // Asked again and again: a request sent before the master bound its
        // socket is never answered.
        ASSERT_TRUE(masterProcess->WaitUntil(
            [&] {
                const auto m = settle.Metrics(heartbeats, Clock::now() + std::chrono::milliseconds(200));
                return m && m->relaysListed == 2;
            },
            kProcessLimit))
            << masterProcess->Joined();
        ASSERT_EQ(MasterList(master), relays);
    }
    void TearDown() override {
        for (auto& r : relayProcesses) EXPECT_EQ(r->Stop(), 0) << r->Joined();
        if (masterProcess && masterProcess->Running()) {
            EXPECT_EQ(masterProcess->Stop(), 0);
        }
    }
    UdpEndpoint At(std::uint16_t port) const { return *UdpEndpoint::Parse(address, port); }
    // A relay process with one port; `ownPort`: heartbeats to the heartbeat
    // port, else to the master port (a relay configured as before).
    std::unique_ptr<AppProcess> StartRelay(std::uint16_t port, bool ownPort) const {
        std::vector<std::string> args{"--bind", address, "--relay-ports", std::to_string(port), "--master",
                                      master.ToString(), "--seconds", "600"};
        if (ownPort) {
            args.push_back("--master-heartbeat");
            args.push_back(heartbeats.ToString());
        }
        return std::make_unique<AppProcess>(ZORVIK_RELAY_BINARY, args);
    }

    std::string address;
    UdpEndpoint master, heartbeats;
    std::vector<UdpEndpoint> relays;
    std::unique_ptr<AppProcess> masterProcess;
    std::vector<std::unique_ptr<AppProcess>> relayProcesses;
    FleetSettle settle;
};

}  // namespace

// Four sockets send 7-byte configuration requests to the master port as fast
// as they can, far more than the master reads, for longer than a relay may
// stay silent (kLiveness_s) and two heartbeat periods more. Asked at the heartbeat port
// throughout, the master lists both relays under one configuration id, and
// logs none leaving; a relay heartbeating to the master port as before is
// still listed once the flood ends.
TEST_F(RelayHeartbeatFloodTest, AFloodOfTheMasterPortDropsNoRelayThatHeartbeatsAtItsOwnPort) {
    const auto deadline = [] { return Clock::now() + kProcessLimit; };
    const auto before = settle.Metrics(heartbeats, deadline());
    ASSERT_TRUE(before);
    ASSERT_EQ(before->relaysListed, 2u);

    std::atomic<bool> flooding{true};
    std::atomic<std::uint64_t> sent{0};
    std::vector<std::thread> flood;
    for (int i = 0; i < 4; ++i)
        flood.emplace_back([&] {
            Engine::UdpSocket s(AF_INET);
            s.Bind(*UdpEndpoint::Parse(address, 0));
            const std::vector<std::uint8_t> bare{0, 0, 0, 0, 0, 1, 1};
            std::uint64_t n = 0;
            while (flooding.load(std::memory_order_relaxed)) {
                try {
                    s.SendTo(bare, master);
                    ++n;
                } catch (const Engine::UdpSocketException&) {
                    // A full send buffer: go on.
                }
            }
            sent += n;
        });
    // The flood's length is wall time: the master's liveness runs on its own clock.
    const auto floodEnd = Clock::now() + std::chrono::seconds(kFlood_s);
    std::size_t asked = 0, listedBoth = 0;
    std::int32_t lastConfig = before->configId;
    while (Clock::now() < floodEnd) {
        const auto m = settle.Metrics(heartbeats, deadline());
        if (!m) break;
        ++asked;
        lastConfig = m->configId;
        if (m->relaysListed == 2 && m->configId == before->configId) ++listedBoth;
    }
    flooding = false;
    for (auto& t : flood) t.join();
    EXPECT_GT(asked, 0u);
    EXPECT_EQ(listedBoth, asked) << "list " << lastConfig << " after " << before->configId << "; " << sent.load()
                                 << " requests sent";
    EXPECT_GT(sent.load(), 100000u) << "a flood";
    // Each relay holds the list it held before.
    for (const UdpEndpoint& r : relays) {
        const auto m = settle.Metrics(r, deadline());
        ASSERT_TRUE(m);
        EXPECT_EQ(m->configId, before->configId) << r.ToString();
        EXPECT_EQ(m->relaysListed, 2u) << r.ToString();
    }

    // The master port still takes heartbeats: a relay sending them there
    // joins. (Asked at the heartbeat port: a request the flood's backlog
    // lost at the master port would not be answered.)
    relayProcesses.push_back(StartRelay(kPortOld, false));
    EXPECT_TRUE(masterProcess->WaitUntil(
        [&] {
            const auto m = settle.Metrics(heartbeats, deadline());
            return m && m->relaysListed == 3;
        },
        kProcessLimit))
        << masterProcess->Joined();
    EXPECT_EQ(masterProcess->Stop(), 0);
    for (const std::string& line : masterProcess->lines())
        EXPECT_EQ(line.find("left the list"), std::string::npos) << line;
}
