#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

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
    std::optional<Bytes> Receive() {
        EXPECT_TRUE(relay->WaitIdle(RelayServer::Clock::now() + kRelayLimit));
        std::array<std::uint8_t, 65536> buf{};
        UdpEndpoint from;
        if (!socket.WaitReadable(0)) return std::nullopt;
        auto n = socket.ReceiveFrom(buf, from);
        if (!n) return std::nullopt;
        return Bytes(buf.begin(), buf.begin() + static_cast<long>(*n));
    }
    void Subscribe(std::uint16_t relayPort, RelayPackets::Id me, std::vector<RelayPackets::Id> streams) {
        RelayPackets::ClientInfo info;
        info.clientId = me;
        info.subscriptions = std::move(streams);
        Send(RelayPackets::BuildClientInfo(info), relayPort);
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
