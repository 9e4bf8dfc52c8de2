#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <cstring>
#include <span>
#include <thread>
#include <vector>

#include "net/relayserver/RelayFleetPackets.h"
#include "net/relayserver/RelayServer.h"
#include "net/transport/RelayPackets.h"
#include "platform/net/UdpSocket.h"

using Engine::UdpEndpoint;
using Engine::UdpSocket;
using Zorvik::RelayPackets;
using Zorvik::RelayPacketType;
using Zorvik::RelayServer;
using Bytes = std::vector<std::uint8_t>;

namespace {

RelayPackets::Id IdOf(std::uint8_t seed) {
    RelayPackets::Id id{};
    id.fill(seed);
    return id;
}

// The relay's time, which the tests advance.
struct ManualClock {
    std::atomic<RelayServer::Clock::time_point> now{RelayServer::Clock::time_point{} + std::chrono::hours(1)};
    void Advance(double seconds) {
        now = now.load() + std::chrono::duration_cast<RelayServer::Clock::duration>(std::chrono::duration<double>(seconds));
    }
};

// Real time the relay may take to handle what it was sent (not a protocol timer).
constexpr std::chrono::seconds kRelayLimit{20};

// A raw client socket on loopback, on a relay.
struct Peer {
    static RelayServer* relay;
    UdpSocket socket{AF_INET};
    Peer() { socket.Bind(UdpEndpoint::Loopback(0)); }
    void Send(const Bytes& b, std::uint16_t port) { socket.SendTo(b, UdpEndpoint::Loopback(port)); }
    // The next datagram once the relay has handled everything it was sent;
    // none if nothing waits then.
    // Address tokens are taken (and echoed, as a relay client does) on the way.
    std::optional<Bytes> Receive() {
        if (!held.empty()) {
            Bytes b = std::move(held.front());
            held.erase(held.begin());
            return b;
        }
        for (;;) {
            EXPECT_TRUE(relay->WaitIdle(RelayServer::Clock::now() + kRelayLimit));
            auto b = ReadOne();
            if (!b || !TakeToken(*b)) return b;
        }
    }
    // Names itself with its subscriptions and, as a relay client does,
    // echoes the address token the relay answers with, so it is forwarded
    // everything.
    void Subscribe(std::uint16_t relayPort, RelayPackets::Id me, std::vector<RelayPackets::Id> streams) {
        last = {};
        last.clientId = me;
        last.subscriptions = std::move(streams);
        lastPort = relayPort;
        SendInfo();
        EXPECT_TRUE(relay->WaitIdle(RelayServer::Clock::now() + kRelayLimit));
        while (auto b = ReadOne())
            if (!TakeToken(*b)) held.push_back(std::move(*b));
        EXPECT_TRUE(relay->WaitIdle(RelayServer::Clock::now() + kRelayLimit));
    }

    std::vector<Bytes> held;
    RelayPackets::ClientInfo last;
    std::uint16_t lastPort = 0;
    std::optional<RelayPackets::Id> token;

private:
    std::optional<Bytes> ReadOne() {
        std::array<std::uint8_t, 65536> buf{};
        UdpEndpoint from;
        if (!socket.WaitReadable(0)) return std::nullopt;
        auto n = socket.ReceiveFrom(buf, from);
        if (!n) return std::nullopt;
        return Bytes(buf.begin(), buf.begin() + static_cast<long>(*n));
    }
    void SendInfo() {
        RelayPackets::ClientInfo info = last;
        if (token) info.lanPeers.push_back(*token);
        Send(RelayPackets::BuildClientInfo(info), lastPort);
    }
    // True when b was a token (echoed at once).
    bool TakeToken(const Bytes& b) {
        const auto t = RelayPackets::ParseAddressToken(b);
        if (!t) return false;
        token = *t;
        SendInfo();
        return true;
    }
};

RelayServer* Peer::relay = nullptr;

class RelayServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Zorvik::RelayServerOptions o;
        o.relayPorts = {0, 0};
        o.subscriptionExpiry_s = 5;
        o.clock = [this] { return clock.now.load(); };
        server = std::make_unique<RelayServer>(o);
        server->Start();
        Peer::relay = server.get();
    }
    void TearDown() override { Peer::relay = nullptr; }
    // Once the relay has handled what it was sent.
    void AwaitSubscribers(const RelayPackets::Id& stream, std::size_t n) {
        ASSERT_TRUE(server->WaitIdle(RelayServer::Clock::now() + kRelayLimit));
        ASSERT_EQ(server->SubscriberCount(stream), n);
    }
    ManualClock clock;
    std::unique_ptr<RelayServer> server;
};

}  // namespace

TEST_F(RelayServerTest, MasterListsTheRelaysInOrder) {
    Peer c;
    c.Send(RelayPackets::BuildConfigRequest(0), server->MasterPort());
    auto reply = c.Receive();
    ASSERT_TRUE(reply);
    auto trailer = RelayPackets::ReadTrailer(*reply);
    ASSERT_TRUE(trailer);
    EXPECT_EQ(trailer->type, RelayPacketType::MasterRelayConfig);
    EXPECT_NE(trailer->relayByte, 0);
    auto parsed = RelayPackets::ParseConfigReply(*reply);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->relays.size(), 2u);
    EXPECT_EQ(parsed->relays[0].address, "127.0.0.1");
    EXPECT_EQ(parsed->relays[0].port, server->RelayPort(0));
    EXPECT_EQ(parsed->relays[1].port, server->RelayPort(1));
}

TEST_F(RelayServerTest, ForwardsDataToEverySubscriberMarkedAsRelayed) {
    Peer pub, a, b, other;
    const auto stream = IdOf(1);
    a.Subscribe(server->RelayPort(0), IdOf(10), {stream});
    b.Subscribe(server->RelayPort(0), IdOf(11), {stream});
    other.Subscribe(server->RelayPort(0), IdOf(12), {IdOf(2)});
    AwaitSubscribers(stream, 2);
    pub.Subscribe(server->RelayPort(0), IdOf(20), {});
    const Bytes sent = RelayPackets::BuildData(Bytes{1, 2, 3}, stream, IdOf(20));
    pub.Send(sent, server->RelayPort(0));
    for (Peer* p : {&a, &b}) {
        auto got = p->Receive();
        ASSERT_TRUE(got);
        Bytes expected = sent;
        RelayPackets::SetRelayByte(expected, 1);
        EXPECT_EQ(*got, expected);
    }
    EXPECT_FALSE(other.Receive());
    EXPECT_FALSE(pub.Receive());
}

TEST_F(RelayServerTest, SubscriberAtAnotherRelayIsServedFromThatRelay) {
    Peer pub, spectator;
    const auto stream = IdOf(3);
    spectator.Subscribe(server->RelayPort(1), IdOf(30), {stream});
    AwaitSubscribers(stream, 1);
    pub.Subscribe(server->RelayPort(0), IdOf(31), {});
    pub.Send(RelayPackets::BuildData(Bytes{9}, stream, IdOf(31)), server->RelayPort(0));
    ASSERT_TRUE(server->WaitIdle(RelayServer::Clock::now() + kRelayLimit));
    std::array<std::uint8_t, 256> buf{};
    UdpEndpoint from;
    ASSERT_TRUE(spectator.socket.WaitReadable(0));
    auto n = spectator.socket.ReceiveFrom(buf, from);
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, 1u + 35u);
    EXPECT_EQ(from.Port(), server->RelayPort(1));
}

TEST_F(RelayServerTest, SubscriptionsEndWhenUnlistedOrNotRefreshed) {
    Peer a, b;
    const auto s1 = IdOf(4), s2 = IdOf(5);
    a.Subscribe(server->RelayPort(0), IdOf(40), {s1, s2});
    b.Subscribe(server->RelayPort(0), IdOf(41), {s1});
    AwaitSubscribers(s1, 2);
    a.Subscribe(server->RelayPort(0), IdOf(40), {s2});
    AwaitSubscribers(s1, 1);
    EXPECT_EQ(server->SubscriberCount(s2), 1u);
    // b refreshes at 4 s; a does not. Each expires 5 s after its last word.
    clock.Advance(4);
    b.Subscribe(server->RelayPort(0), IdOf(41), {s1});
    AwaitSubscribers(s1, 1);
    EXPECT_EQ(server->SubscriberCount(s2), 1u);
    clock.Advance(1.001);
    AwaitSubscribers(s2, 0);
    EXPECT_EQ(server->SubscriberCount(s1), 1u);
    clock.Advance(4);
    AwaitSubscribers(s1, 0);
}

TEST_F(RelayServerTest, GarbageNeverDisturbsAnotherClientsSubscriptions) {
    Peer victim, attacker, pub;
    const auto stream = IdOf(6);
    victim.Subscribe(server->RelayPort(0), IdOf(60), {stream});
    AwaitSubscribers(stream, 1);
    std::mt19937 rng(99);
    RelayPackets::ClientInfo info;
    info.clientId = IdOf(60);  // even claiming the victim's id
    info.subscriptions = {IdOf(7)};
    const Bytes seed = RelayPackets::BuildClientInfo(info);
    for (int i = 0; i < 2000; ++i) {
        Bytes d;
        if (i % 2) {
            d = seed;
            d[rng() % d.size()] = static_cast<std::uint8_t>(rng());
        } else {
            d.resize(rng() % 80);
            for (auto& x : d) x = static_cast<std::uint8_t>(rng());
            if (!d.empty() && i % 4 == 0) d.back() = 1;
        }
        attacker.Send(d, server->RelayPort(0));
        attacker.Send(d, server->MasterPort());
    }
    // The attacker's packets are its own endpoint's: the victim still gets the stream.
    pub.Subscribe(server->RelayPort(0), IdOf(61), {});
    pub.Send(RelayPackets::BuildData(Bytes{42}, stream, IdOf(61)), server->RelayPort(0));
    std::optional<Bytes> got;
    while ((got = victim.Receive()) && (*got)[0] != 42) {
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(server->SubscriberCount(stream), 1u);
    EXPECT_GT(server->GetStats().dropped.load(), 0u);
}

namespace {
// Sends packets 0..count-1 of one stream in small bursts (a burst fits the
// subscriber's socket buffer) and collects what the subscriber has once the
// relay has handled each burst, held packets included. The publisher names
// itself each burst: the relay forwards only from named endpoints.
std::vector<int> SendNumbered(Peer& pub, Peer& sub, std::uint16_t port, const RelayPackets::Id& stream, int count) {
    constexpr int kBurst = 25;
    std::vector<int> got;
    for (int start = 0; start < count; start += kBurst) {
        sub.Subscribe(port, IdOf(90), {stream});
        pub.Subscribe(port, IdOf(91), {});
        for (int i = start; i < std::min(count, start + kBurst); ++i) {
            const Bytes payload{static_cast<std::uint8_t>(i & 0xff), static_cast<std::uint8_t>(i >> 8)};
            pub.Send(RelayPackets::BuildData(payload, stream, IdOf(91)), port);
        }
        while (auto d = sub.Receive()) got.push_back((*d)[0] | ((*d)[1] << 8));
    }
    return got;
}
}  // namespace

TEST_F(RelayServerTest, ForwardFaultDropsDuplicatesAndReordersReproducibly) {
    Peer pub, sub;
    const auto stream = IdOf(8);
    sub.Subscribe(server->RelayPort(0), IdOf(90), {stream});
    AwaitSubscribers(stream, 1);
    const int count = 300;
    Zorvik::RelayForwardFault fault;
    fault.seed = 42;
    fault.drop = 0.1;
    fault.duplicate = 0.1;
    fault.reorder = 0.1;
    fault.holdBack = 3;

    struct Run {
        std::vector<int> got;
        std::uint64_t dropped, duplicated, reordered;
    };
    auto run = [&] {
        auto& st = server->GetStats();
        const auto d0 = st.faultDropped.load(), u0 = st.faultDuplicated.load(), r0 = st.faultReordered.load();
        server->SetForwardFault(fault);
        Run r{SendNumbered(pub, sub, server->RelayPort(0), stream, count), 0, 0, 0};
        r.dropped = st.faultDropped.load() - d0;
        r.duplicated = st.faultDuplicated.load() - u0;
        r.reordered = st.faultReordered.load() - r0;
        return r;
    };
    const Run first = run();
    EXPECT_GT(first.dropped, 0u);
    EXPECT_GT(first.duplicated, 0u);
    EXPECT_GT(first.reordered, 0u);
    // Every packet not dropped arrives, held ones too; duplicates twice.
    EXPECT_EQ(first.got.size(), count - first.dropped + first.duplicated);
    std::vector<int> counts(count, 0);
    for (int n : first.got) ++counts[static_cast<std::size_t>(n)];
    EXPECT_EQ(static_cast<std::uint64_t>(std::count(counts.begin(), counts.end(), 0)), first.dropped);
    EXPECT_EQ(static_cast<std::uint64_t>(std::count(counts.begin(), counts.end(), 2)), first.duplicated);
    EXPECT_FALSE(std::is_sorted(first.got.begin(), first.got.end()));

    // The same seed and packet order give the same fates.
    const Run second = run();
    EXPECT_EQ(second.dropped, first.dropped);
    EXPECT_EQ(second.duplicated, first.duplicated);
    EXPECT_EQ(second.reordered, first.reordered);
    auto a = first.got, b = second.got;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);

    // Off again: everything once, in order.
    server->SetForwardFault({});
    const auto clean = SendNumbered(pub, sub, server->RelayPort(0), stream, count);
    ASSERT_EQ(clean.size(), static_cast<std::size_t>(count));
    EXPECT_TRUE(std::is_sorted(clean.begin(), clean.end()));
}

TEST_F(RelayServerTest, AStreamListedTwiceIsDeliveredOnce) {
    Peer pub, sub;
    const auto s = IdOf(6), s2 = IdOf(7);
    pub.Subscribe(server->RelayPort(0), IdOf(61), {});
    // Each listing in turn, as the subscriber's client information; the
    // earlier ones are already held when the next comes.
    const std::vector<std::vector<RelayPackets::Id>> listings = {
        {s, s}, {s, s}, {s2, s, s2, s}, {s}, {s, s2, s},
    };
    std::uint8_t seq = 0;
    for (std::size_t i = 0; i < listings.size(); ++i) {
        SCOPED_TRACE("listing " + std::to_string(i));
        sub.Subscribe(server->RelayPort(0), IdOf(60), listings[i]);
        AwaitSubscribers(s, 1);
        for (int k = 0; k < 3; ++k) pub.Send(RelayPackets::BuildData(Bytes{++seq}, s, IdOf(61)), server->RelayPort(0));
        for (int k = 0; k < 3; ++k) {
            auto got = sub.Receive();
            ASSERT_TRUE(got) << k;
            EXPECT_EQ((*got)[0], seq - 2 + k);
        }
        EXPECT_FALSE(sub.Receive()) << "a datagram came twice";
    }
}

TEST_F(RelayServerTest, AClientInformationWithBytesLeftBeforeTheTrailerSubscribesNothing) {
    Peer sub;
    const auto s = IdOf(8);
    RelayPackets::ClientInfo info;
    info.clientId = IdOf(80);
    info.subscriptions = {s};
    Bytes packet = RelayPackets::BuildClientInfo(info);
    packet.insert(packet.end() - RelayPackets::kTrailerSize, std::uint8_t{0});
    sub.Send(packet, server->RelayPort(0));
    AwaitSubscribers(s, 0);
    sub.Subscribe(server->RelayPort(0), IdOf(80), {s});
    AwaitSubscribers(s, 1);
}

// ---- Relays of separate processes: a master, relays that heartbeat to it.

namespace {

using Zorvik::RelayFleetPackets;

constexpr const char* kFleetKey = "a fleet key of this test only";

std::span<const std::uint8_t> KeyBytes(const char* key) {
    return {reinterpret_cast<const std::uint8_t*>(key), std::strlen(key)};
}

// A stream id whose relay is entry `entry` of a list of `of` relays.
RelayPackets::Id StreamAt(std::uint8_t seed, std::uint32_t entry, std::uint32_t of) {
    RelayPackets::Id id = IdOf(seed);
    std::uint32_t prefix = 1000u * seed;
    prefix += (entry + of - prefix % of) % of;
    for (int i = 0; i < 4; ++i) id[static_cast<std::size_t>(12 + i)] = static_cast<std::uint8_t>(prefix >> (24 - 8 * i));
    return id;
}

// A socket on loopback talking to several servers; reads once all of them
// have handled what they were sent.
struct FleetPeer {
    UdpSocket socket{AF_INET};
    FleetPeer() { socket.Bind(UdpEndpoint::Loopback(0)); }
    UdpEndpoint Endpoint() const { return socket.LocalEndpoint(); }
    void Send(const Bytes& b, const UdpEndpoint& to) { socket.SendTo(b, to); }
    void Name(const UdpEndpoint& relay, const RelayPackets::Id& me, std::vector<RelayPackets::Id> streams = {},
              std::uint8_t configIdLow = 0) {
        RelayPackets::ClientInfo& info = named[relay];
        info = {};
        info.clientId = me;
        info.configIdLow = configIdLow;
        info.subscriptions = std::move(streams);
        SendInfo(relay);
    }
    // What came, but for address tokens: those are echoed at once, as a
    // relay client does (the next settle sees the relay take them).
    std::vector<Bytes> Drain() {
        std::vector<Bytes> got;
        std::array<std::uint8_t, 65536> buf{};
        UdpEndpoint from;
        while (socket.WaitReadable(0)) {
            auto n = socket.ReceiveFrom(buf, from);
            if (!n) break;
            Bytes b(buf.begin(), buf.begin() + static_cast<long>(*n));
            if (const auto token = RelayPackets::ParseAddressToken(b); token && named.count(from)) {
                tokens[from] = *token;
                SendInfo(from);
                continue;
            }
            got.push_back(std::move(b));
        }
        return got;
    }
    void SendInfo(const UdpEndpoint& relay) {
        RelayPackets::ClientInfo info = named[relay];
        if (const auto t = tokens.find(relay); t != tokens.end()) info.lanPeers.push_back(t->second);
        Send(RelayPackets::BuildClientInfo(info), relay);
    }
    std::map<UdpEndpoint, RelayPackets::ClientInfo> named;
    std::map<UdpEndpoint, RelayPackets::Id> tokens;
};

class RelayFleetTest : public ::testing::Test {
protected:
    // A master without relays of its own, taking relays that prove the key.
    void StartMaster(std::vector<UdpEndpoint> configured = {}, std::string key = kFleetKey) {
        Zorvik::RelayServerOptions o;
        o.master = true;
        o.relays = std::move(configured);
        o.fleetKey = std::move(key);
        o.clock = [this] { return clock.now.load(); };
        master = std::make_unique<RelayServer>(o);
        master->Start();
    }
    RelayServer& AddRelay(std::uint16_t port = 0, std::string key = kFleetKey) {
        Zorvik::RelayServerOptions o;
        o.master = false;
        o.relayPorts = {port};
        o.masterRelay = UdpEndpoint::Loopback(master->MasterPort());
        o.fleetKey = std::move(key);
        o.clock = [this] { return clock.now.load(); };
        relays.push_back(std::make_unique<RelayServer>(o));
        relays.back()->Start();
        return *relays.back();
    }
    // Until every server has handled everything, twice round (an answer
    // from one is work for another).
    void Settle() {
        for (int quiet = 0; quiet < 2;) {
            bool busy = false;
            for (RelayServer* s : Servers()) {
                busy = busy || s->Busy();
                ASSERT_TRUE(s->WaitIdle(RelayServer::Clock::now() + kRelayLimit));
            }
            quiet = busy ? 0 : quiet + 1;
        }
    }
    // Heartbeat rounds of `seconds` one second apart.
    void Seconds(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            clock.Advance(1);
            Settle();
        }
    }
    std::vector<RelayServer*> Servers() {
        std::vector<RelayServer*> all;
        if (master) all.push_back(master.get());
        for (auto& r : relays)
            if (r->Running()) all.push_back(r.get());
        return all;
    }
    std::vector<UdpEndpoint> MasterList(FleetPeer& asker) {
        asker.Send(RelayPackets::BuildConfigRequest(0), UdpEndpoint::Loopback(master->MasterPort()));
        Settle();
        for (const Bytes& d : asker.Drain()) {
            if (auto reply = RelayPackets::ParseConfigReply(d)) {
                std::vector<UdpEndpoint> list;
                for (const auto& e : reply->relays) list.push_back(*UdpEndpoint::Parse(e.address, e.port));
                return list;
            }
        }
        ADD_FAILURE() << "no reply from the master";
        return {};
    }
    ManualClock clock;
    std::unique_ptr<RelayServer> master;
    std::vector<std::unique_ptr<RelayServer>> relays;
};

}  // namespace

TEST_F(RelayFleetTest, TheMasterListsRelaysWhileTheyHeartbeatAndDropsOneSilentForMoreThanTheLiveness) {
    StartMaster();
    FleetPeer client;
    EXPECT_TRUE(MasterList(client).empty());
    RelayServer& r1 = AddRelay();
    RelayServer& r2 = AddRelay();
    Settle();
    std::vector<UdpEndpoint> both{r1.RelayEndpoint(0), r2.RelayEndpoint(0)};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(MasterList(client), both);
    // The relays hold the master's list and id.
    EXPECT_EQ(r1.RelayList(), both);
    EXPECT_EQ(r2.RelayList(), both);
    EXPECT_EQ(r1.ConfigId(), master->ConfigId());
    const std::int32_t firstId = master->ConfigId();
    const std::uint16_t r2Port = r2.RelayPort(0);

    r2.Stop();
    // Its last heartbeat was at 0: still listed at exactly 5 s, gone after.
    Seconds(5);
    EXPECT_EQ(MasterList(client), both);
    clock.Advance(0.001);
    Settle();
    const std::vector<UdpEndpoint> one{r1.RelayEndpoint(0)};
    EXPECT_EQ(MasterList(client), one);
    EXPECT_NE(master->ConfigId(), firstId);
    Seconds(1);
    EXPECT_EQ(r1.RelayList(), one);
    EXPECT_EQ(r1.ConfigId(), master->ConfigId());
    // Back again: listed again under a newer id.
    RelayServer& again = AddRelay(r2Port);
    Settle();
    EXPECT_EQ(MasterList(client), both);
    EXPECT_EQ(again.RelayList(), both);
}

TEST_F(RelayFleetTest, NoHeartbeatFromABareSocketPutsItInTheList) {
    StartMaster();
    RelayServer& r1 = AddRelay();
    Settle();
    FleetPeer bare, client;
    const UdpEndpoint masterAt = UdpEndpoint::Loopback(master->MasterPort());
    struct Case {
        const char* what;
        const char* key;
        std::string address;
        bool ownPort;
    };
    const std::vector<Case> cases = {
        {"no key", "", "127.0.0.1", true},
        {"another key", "not the fleet key at all", "127.0.0.1", true},
        {"another host's address", kFleetKey, "127.0.0.2", true},
        {"ports without its own", kFleetKey, "127.0.0.1", false},
    };
    std::uint64_t sequence = 1;
    for (const Case& c : cases) {
        RelayFleetPackets::Heartbeat beat;
        beat.address = c.address;
        beat.ports = {c.ownPort ? bare.Endpoint().Port() : static_cast<std::uint16_t>(bare.Endpoint().Port() + 1)};
        beat.sequence = sequence++;
        const auto before = master->GetStats().heartbeatsRefused.load();
        bare.Send(RelayFleetPackets::BuildHeartbeat(beat, KeyBytes(c.key)), masterAt);
        Settle();
        EXPECT_EQ(master->GetStats().heartbeatsRefused.load(), before + 1) << c.what;
        EXPECT_TRUE(bare.Drain().empty()) << c.what;
        EXPECT_EQ(MasterList(client), std::vector<UdpEndpoint>{r1.RelayEndpoint(0)}) << c.what;
    }
    // Its own valid heartbeat once more (a replay) is refused too.
    RelayFleetPackets::Heartbeat beat;
    beat.address = "127.0.0.1";
    beat.ports = {bare.Endpoint().Port()};
    beat.sequence = 100;
    bare.Send(RelayFleetPackets::BuildHeartbeat(beat, KeyBytes(kFleetKey)), masterAt);
    Settle();
    EXPECT_EQ(MasterList(client).size(), 2u);
    const auto before = master->GetStats().heartbeatsRefused.load();
    bare.Send(RelayFleetPackets::BuildHeartbeat(beat, KeyBytes(kFleetKey)), masterAt);
    Settle();
    EXPECT_EQ(master->GetStats().heartbeatsRefused.load(), before + 1);
}

TEST_F(RelayFleetTest, WithoutAKeyTheMasterTakesOnlyItsConfiguredRelays) {
    // Ports taken for the relays before the master is told them.
    std::uint16_t ports[2];
    for (auto& p : ports) {
        UdpSocket s(AF_INET);
        s.Bind(UdpEndpoint::Loopback(0));
        p = s.LocalEndpoint().Port();
    }
    StartMaster({UdpEndpoint::Loopback(ports[1])}, "");
    RelayServer& unlisted = AddRelay(ports[0], "");
    RelayServer& listed = AddRelay(ports[1], "");
    Settle();
    FleetPeer client;
    EXPECT_EQ(MasterList(client), std::vector<UdpEndpoint>{listed.RelayEndpoint(0)});
    EXPECT_GT(master->GetStats().heartbeatsRefused.load(), 0u);
    // The unlisted relay never got a list, so it trusts no relay.
    EXPECT_TRUE(unlisted.RelayList().empty());
}

TEST_F(RelayFleetTest, ASubscriptionAtARelayNotCarryingTheStreamIsFedByTheStreamsRelayUntilItsLastSubscriberGoes) {
    StartMaster();
    RelayServer& r1 = AddRelay();
    RelayServer& r2 = AddRelay();
    Settle();
    const auto list = r1.RelayList();
    ASSERT_EQ(list.size(), 2u);
    const std::size_t at1 = list[0] == r1.RelayEndpoint(0) ? 0 : 1;
    // Carried by r1; subscribed at r2 (a spectator on the relay of its own id) and at r1.
    const auto stream = StreamAt(3, static_cast<std::uint32_t>(at1), 2);
    FleetPeer publisher, spectator, spectator2, member;
    const auto pubId = IdOf(31);
    publisher.Name(r1.RelayEndpoint(0), pubId);
    spectator.Name(r2.RelayEndpoint(0), IdOf(32), {stream});
    spectator2.Name(r2.RelayEndpoint(0), IdOf(33), {stream});
    member.Name(r1.RelayEndpoint(0), IdOf(34), {stream});
    Settle();
    EXPECT_EQ(r2.UpstreamCount(), 1u);
    EXPECT_EQ(r1.SubscriberCount(stream), 2u);  // the member and r2

    const Bytes sent = RelayPackets::BuildData(Bytes{7, 7, 7}, stream, pubId);
    publisher.Send(sent, r1.RelayEndpoint(0));
    Settle();
    Bytes expected = sent;
    RelayPackets::SetRelayByte(expected, 1);
    // Each gets it once, its sender unchanged; nothing goes back to r1.
    for (FleetPeer* p : {&spectator, &spectator2, &member}) EXPECT_EQ(p->Drain(), std::vector<Bytes>{expected});
    EXPECT_TRUE(publisher.Drain().empty());
    EXPECT_EQ(r1.GetStats().crossForwarded.load(), 1u);
    EXPECT_EQ(r2.GetStats().fromRelays.load(), 1u);
    EXPECT_EQ(r2.GetStats().crossForwarded.load(), 0u);

    // The first spectator goes: r2 still subscribes. The second goes: it ends at r1 at once.
    spectator.Name(r2.RelayEndpoint(0), IdOf(32));
    Settle();
    EXPECT_EQ(r1.SubscriberCount(stream), 2u);
    spectator2.Name(r2.RelayEndpoint(0), IdOf(33));
    Settle();
    EXPECT_EQ(r2.UpstreamCount(), 0u);
    EXPECT_EQ(r1.SubscriberCount(stream), 1u);
    publisher.Send(sent, r1.RelayEndpoint(0));
    Settle();
    EXPECT_EQ(member.Drain().size(), 1u);
    EXPECT_TRUE(spectator2.Drain().empty());

    // Live metrics from each server, only for a request as large as the answer.
    FleetPeer tool;
    tool.Send(RelayFleetPackets::BuildMetricsRequest(7), r1.RelayEndpoint(0));
    tool.Send(RelayFleetPackets::BuildMetricsRequest(8), UdpEndpoint::Loopback(master->MasterPort()));
    Bytes shortRequest;
    RelayPackets::AppendTrailer(shortRequest, Zorvik::RelayPacketType::RequestLiveRelayMetrics);
    tool.Send(shortRequest, r2.RelayEndpoint(0));
    Settle();
    const auto answers = tool.Drain();
    ASSERT_EQ(answers.size(), 2u);
    for (const Bytes& a : answers) EXPECT_LE(a.size(), RelayFleetPackets::kMetricsPacketSize);
    auto relayMetrics = RelayFleetPackets::ParseMetrics(answers[0]);
    auto masterMetrics = RelayFleetPackets::ParseMetrics(answers[1]);
    ASSERT_TRUE(relayMetrics && masterMetrics);
    if (relayMetrics->token == 8) std::swap(relayMetrics, masterMetrics);
    EXPECT_EQ(relayMetrics->token, 7u);
    EXPECT_EQ(masterMetrics->token, 8u);
    EXPECT_EQ(relayMetrics->role, RelayFleetPackets::Role::Relay);
    EXPECT_EQ(relayMetrics->clients, 3u);  // publisher, member, r2
    EXPECT_EQ(relayMetrics->streams, 1u);
    EXPECT_EQ(relayMetrics->crossForwarded, 1u);
    EXPECT_EQ(masterMetrics->role, RelayFleetPackets::Role::Master);
    EXPECT_EQ(masterMetrics->relaysListed, 2u);
}

// However much a relay is fed, it heartbeats on its own clock: a publisher
// that never pauses, each of whose packets goes to 32 subscribers, keeps the
// relay reading full batches for 30 s of its clock; every second's beat
// leaves within a few batches of falling due, reaches the master, and the
// relay stays listed.
TEST_F(RelayFleetTest, ASaturatedRelayHeartbeatsOnItsClockAndStaysListed) {
    StartMaster();
    RelayServer& r = AddRelay();
    Settle();
    const std::vector<UdpEndpoint> listed{r.RelayEndpoint(0)};
    ASSERT_EQ(master->RelayList(), listed);
    const auto stream = IdOf(90);
    std::vector<std::unique_ptr<FleetPeer>> subscribers;
    const auto name = [&] {
        for (std::size_t i = 0; i < subscribers.size(); ++i)
            subscribers[i]->Name(r.RelayEndpoint(0), IdOf(static_cast<std::uint8_t>(100 + i)), {stream});
    };
    for (int i = 0; i < 32; ++i) subscribers.push_back(std::make_unique<FleetPeer>());
    name();
    FleetPeer publisher;
    publisher.Name(r.RelayEndpoint(0), IdOf(99));
    Settle();
    ASSERT_EQ(r.SubscriberCount(stream), 32u);
    // Each subscriber echoes the address token the relay answered with, as a
    // relay client does, so that the feed is forwarded to it in full.
    for (auto& s : subscribers) s->Drain();
    Settle();
    std::atomic<bool> stop{false};
    std::thread feed([&] {
        const Bytes packet = RelayPackets::BuildData(Bytes(200, 7), stream, IdOf(99));
        for (std::uint64_t n = 0; !stop.load(); ++n) {
            try {
                if (n % 4096 == 0) publisher.Name(r.RelayEndpoint(0), IdOf(99));
                publisher.Send(packet, r.RelayEndpoint(0));
            } catch (const std::exception&) {
                // A full buffer: the relay is behind, as meant.
            }
        }
    });
    // Counted, not timed, so that a loaded machine changes nothing: the
    // beat due when the clock moves leaves before the relay has read a few
    // batches more (it looks at its clock after each), and the clock moves
    // on only once the master has taken it. Real time only ends a hung run.
    auto& taken = master->GetStats().heartbeatsTaken;
    auto& sent = r.GetStats().heartbeatsSent;
    auto& read = r.GetStats().received;
    constexpr std::uint64_t kReadBeforeBeat = 4 * 64;  // four of the relay's batches
    const auto hung = [start = std::chrono::steady_clock::now()] {
        return std::chrono::steady_clock::now() > start + std::chrono::seconds(120);
    };
    bool stillListed = true;
    bool beatOnTime = true;
    int second = 0;
    for (; second < 30 && stillListed && beatOnTime && !hung(); ++second) {
        const auto sentBefore = sent.load();
        const auto takenBefore = taken.load();
        const auto readBefore = read.load();
        clock.Advance(1);
        name();
        while (sent.load() == sentBefore && read.load() - readBefore <= kReadBeforeBeat && !hung())
            std::this_thread::yield();
        beatOnTime = sent.load() > sentBefore;
        while (beatOnTime && taken.load() == takenBefore && !hung()) std::this_thread::yield();
        stillListed = master->RelayList() == listed;
    }
    EXPECT_TRUE(beatOnTime) << "no beat at " << second << " s within " << kReadBeforeBeat << " datagrams read";
    EXPECT_FALSE(hung());
    const auto forwarded = r.GetStats().forwarded.load();
    stop = true;
    feed.join();
    EXPECT_TRUE(stillListed) << "left the list at " << second << " s";
    EXPECT_GT(forwarded, 0u);
    for (auto& s : subscribers) s->Drain();
}

TEST_F(RelayFleetTest, OnlyRelaysOfTheListAreTrustedAsRelays) {
    StartMaster();
    RelayServer& r1 = AddRelay();
    RelayServer& r2 = AddRelay();
    Settle();
    const auto stream = StreamAt(4, 0, 2);
    FleetPeer spectator, bare;
    spectator.Name(r2.RelayEndpoint(0), IdOf(41), {stream});
    Settle();
    // A bare socket sends data in a client's name marked as relayed, and a list of its own.
    Bytes forged = RelayPackets::BuildData(Bytes{1}, stream, IdOf(42), 1);
    bare.Send(forged, r2.RelayEndpoint(0));
    bare.Send(forged, r1.RelayEndpoint(0));
    RelayPackets::ConfigReply fake;
    fake.configId = 99;
    fake.relays.push_back({"127.0.0.1", bare.Endpoint().Port(), std::nullopt, false});
    bare.Send(RelayPackets::BuildConfigReply(fake, Zorvik::RelayPacketType::MasterRelayConfig, 1), r2.RelayEndpoint(0));
    // And names itself as a client, then forwards as if it were a relay.
    bare.Name(r2.RelayEndpoint(0), IdOf(43));
    Settle();
    bare.Send(forged, r2.RelayEndpoint(0));
    Settle();
    EXPECT_TRUE(spectator.Drain().empty());
    EXPECT_EQ(r2.GetStats().senderDropped.load(), 2u);
    EXPECT_EQ(r2.GetStats().fromRelays.load(), 0u);
    EXPECT_NE(r2.ConfigId(), 99);
    EXPECT_EQ(r2.RelayList().size(), 2u);
}

TEST_F(RelayFleetTest, AClientOnAnOlderListIsSentTheCurrentOne) {
    StartMaster();
    RelayServer& r1 = AddRelay();
    RelayServer& r2 = AddRelay();
    Settle();
    const auto oldId = static_cast<std::uint8_t>(r1.ConfigId() & 0xFF);
    r2.Stop();
    Seconds(7);
    const auto newId = static_cast<std::uint8_t>(r1.ConfigId() & 0xFF);
    ASSERT_NE(oldId, newId);
    struct Case {
        std::uint8_t held;
        bool sent;
    };
    std::uint8_t n = 50;
    for (const Case c : {Case{oldId, true}, Case{newId, false}, Case{static_cast<std::uint8_t>(newId + 7), false}}) {
        FleetPeer client;
        client.Name(r1.RelayEndpoint(0), IdOf(n++), {}, c.held);
        Settle();
        const auto got = client.Drain();
        ASSERT_EQ(got.size(), c.sent ? 1u : 0u) << int(c.held);
        if (!c.sent) continue;
        EXPECT_EQ(RelayPackets::ReadTrailer(got[0])->type, Zorvik::RelayPacketType::GeneralRelayConfig);
        const auto reply = RelayPackets::ParseConfigReply(got[0]);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->configId, r1.ConfigId());
        ASSERT_EQ(reply->relays.size(), 1u);
        EXPECT_EQ(reply->relays[0].port, r1.RelayPort(0));
        // Not again within the second.
        client.Name(r1.RelayEndpoint(0), IdOf(static_cast<std::uint8_t>(n - 1)), {}, c.held);
        Settle();
        EXPECT_TRUE(client.Drain().empty());
    }
}

TEST(RelayCapsTest, ARelayKeepsNoMoreClientsThanItsCap) {
    Zorvik::RelayServerOptions o;
    o.relayPorts = {0};
    o.maxClients = 2;
    RelayServer server(o);
    server.Start();
    FleetPeer a, b, c, sub;
    const auto stream = IdOf(9);
    const UdpEndpoint at = UdpEndpoint::Loopback(server.RelayPort(0));
    a.Name(at, IdOf(1), {stream});
    b.Name(at, IdOf(2));
    c.Name(at, IdOf(3), {stream});
    ASSERT_TRUE(server.WaitIdle(RelayServer::Clock::now() + kRelayLimit));
    EXPECT_EQ(server.GetStats().capRefused.load(), 1u);
    EXPECT_FALSE(server.BoundClient(c.Endpoint()));
    EXPECT_EQ(server.SubscriberCount(stream), 1u);
}

namespace {
Bytes FromHex(const std::string& text) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}
}  // namespace

TEST(RelayFleetPacketsTest, TheHeartbeatAndTheMastersListAreLaidOutAsDocumented) {
    RelayFleetPackets::Heartbeat beat;
    beat.configId = 3;
    beat.address = "10.0.0.3";
    beat.ports = {9001, 9002};
    beat.clients = 2;
    beat.streams = 5;
    beat.load = 120;
    beat.sequence = 0x0000018D2A3B4C5Dull;
    const Bytes wire = FromHex(
        "03000000 08 31302e302e302e33 02 29230000 2a230000 02000000 05000000 78000000 5d4c3b2a8d010000 "
        "00000000000000000000000000000000 010401");
    EXPECT_EQ(RelayFleetPackets::BuildHeartbeat(beat, {}), wire);
    bool macValid = true;
    const auto parsed = RelayFleetPackets::ParseHeartbeat(wire, {}, macValid);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->ports, beat.ports);
    EXPECT_EQ(parsed->sequence, beat.sequence);
    // Under a key: valid with it, not with another or after any byte changed.
    const Bytes keyed = RelayFleetPackets::BuildHeartbeat(beat, KeyBytes(kFleetKey));
    RelayFleetPackets::ParseHeartbeat(keyed, KeyBytes(kFleetKey), macValid);
    EXPECT_TRUE(macValid);
    RelayFleetPackets::ParseHeartbeat(keyed, KeyBytes("another key of sixteen"), macValid);
    EXPECT_FALSE(macValid);
    Bytes changed = keyed;
    changed[26] ^= 1;  // the stream count
    ASSERT_TRUE(RelayFleetPackets::ParseHeartbeat(changed, KeyBytes(kFleetKey), macValid));
    EXPECT_FALSE(macValid);
    // Cut anywhere: no heartbeat.
    for (std::size_t cut = 1; cut < wire.size() - 3; ++cut) {
        Bytes shorter(wire.begin(), wire.end() - static_cast<long>(cut) - 3);
        shorter.insert(shorter.end(), {1, 4, 1});
        EXPECT_FALSE(RelayFleetPackets::ParseHeartbeat(shorter, {}, macValid)) << cut;
    }

    RelayPackets::ConfigReply list;
    list.configId = 4;
    list.relays = {{"10.0.0.3", 9001, std::nullopt, false}, {"10.0.0.4", 9001, std::nullopt, false}};
    EXPECT_EQ(RelayPackets::BuildConfigReply(list, Zorvik::RelayPacketType::MasterRelayConfig, 1),
              FromHex("04000000 02000000 08 31302e302e302e33 29230000 08 31302e302e302e34 29230000 " +
                      std::string(64, '0') + " 010201"));
}
