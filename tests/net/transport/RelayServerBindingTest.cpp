// What the relay checks of who sends: an endpoint speaks only as the client
// its client information named, one endpoint per live id, and a relay port
// answers configuration requests only to endpoints that receive there; and
// the relay client names itself before it sends.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "net/relayserver/RelayServer.h"
#include "net/sessions/NetClient.h"
#include "net/transport/MyClientID.h"
#include "net/transport/RelayNode.h"
#include "net/transport/StreamGUID.h"
#include "net/transport/RelayPackets.h"
#include "platform/net/UdpSocket.h"
#include "support/RelayPeer.h"

using Engine::UdpEndpoint;
using Engine::UdpSocket;
using Zorvik::RelayPackets;
using Zorvik::RelayServer;
using Bytes = std::vector<std::uint8_t>;

namespace {

RelayPackets::Id IdOf(std::uint8_t seed) {
    RelayPackets::Id id{};
    id.fill(seed);
    return id;
}

struct Socket {
    UdpSocket socket{AF_INET};
    Socket() { socket.Bind(UdpEndpoint::Loopback(0)); }
    // On another loopback address: the address a sender forging its source would name.
    explicit Socket(const char* address) { socket.Bind(*UdpEndpoint::Parse(address, 0)); }
    UdpEndpoint Endpoint() const { return socket.LocalEndpoint(); }
    void Send(const Bytes& b, std::uint16_t port) { socket.SendTo(b, UdpEndpoint::Loopback(port)); }
    void Info(std::uint16_t port, const RelayPackets::Id& me, std::vector<RelayPackets::Id> streams = {},
              std::optional<RelayPackets::Id> token = std::nullopt) {
        RelayPackets::ClientInfo info;
        info.clientId = me;
        info.subscriptions = std::move(streams);
        if (token) info.lanPeers.push_back(*token);
        Send(RelayPackets::BuildClientInfo(info), port);
    }
    // Client information, then the same echoing the relay's address token,
    // as a relay client sends: the relay then forwards it everything.
    void Shown(std::uint16_t port, const RelayPackets::Id& me, std::vector<RelayPackets::Id> streams = {}) {
        Info(port, me, streams);
        const auto answer = Receive(2000);
        ASSERT_TRUE(answer);
        const auto token = RelayPackets::ParseAddressToken(*answer);
        ASSERT_TRUE(token);
        Info(port, me, std::move(streams), token);
    }
    // The next datagram within timeout_ms of real time (loopback delivery).
    // With skipTokens, the address tokens the relay answers client
    // information with are passed over.
    std::optional<Bytes> Receive(int timeout_ms, bool skipTokens = false) {
        std::array<std::uint8_t, 65536> buf{};
        UdpEndpoint from;
        for (;;) {
            if (!socket.WaitReadable(timeout_ms)) return std::nullopt;
            auto n = socket.ReceiveFrom(buf, from);
            if (!n) return std::nullopt;
            Bytes b(buf.begin(), buf.begin() + static_cast<long>(*n));
            if (!skipTokens || !RelayPackets::ParseAddressToken(b)) return b;
        }
    }
};

class RelayServerBindingTest : public ::testing::Test {
protected:
    // Two relays; bindings and subscriptions last expiry_s after their client information.
    void Start(double expiry_s) {
        Zorvik::RelayServerOptions o;
        o.relayPorts = {0, 0};
        o.subscriptionExpiry_s = expiry_s;
        server = std::make_unique<RelayServer>(o);
        server->Start();
    }
    // Waits, in the relay's real time, until cond holds. The limit only ends
    // a hung relay: a loaded machine under the sanitizers can take seconds
    // over a burst of datagrams the relay thread handles in microseconds.
    bool Await(const std::function<bool()>& cond, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!cond() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        return cond();
    }
    bool BoundTo(const Socket& s, const RelayPackets::Id& id) {
        return Await([&] { return server->BoundClient(s.Endpoint()) == id; });
    }
    std::unique_ptr<RelayServer> server;
};

}  // namespace

// The tail's sender must be the id the packet's endpoint named, at whichever
// relay of the process it named it.
TEST_F(RelayServerBindingTest, DataIsForwardedOnlyInTheNameOfItsEndpointsClient) {
    Start(30.0);
    Socket sub, sender;
    const auto stream = IdOf(1);
    sub.Shown(server->RelayPort(0), IdOf(10), {stream});
    ASSERT_TRUE(Await([&] { return server->SubscriberCount(stream) == 1 && server->GetStats().addressesValidated == 1; }));

    struct Case {
        const char* what;
        std::optional<RelayPackets::Id> named;  // what the sender's client information said
        std::uint16_t infoRelay;
        RelayPackets::Id tail;
        bool forwarded;
    };
    const Case cases[] = {
        {"never named itself", std::nullopt, 0, IdOf(20), false},
        {"names itself, claims the subscriber", IdOf(21), 0, IdOf(10), false},
        {"names itself, claims a third id", IdOf(22), 0, IdOf(30), false},
        {"names itself, sends as itself", IdOf(23), 0, IdOf(23), true},
        {"named itself at the other relay", IdOf(24), 1, IdOf(24), true},
    };
    std::uint8_t mark = 0;
    for (const Case& c : cases) {
        Socket s;
        if (c.named) {
            s.Info(server->RelayPort(c.infoRelay), *c.named);
            ASSERT_TRUE(BoundTo(s, *c.named)) << c.what;
        }
        const auto dropped = server->GetStats().senderDropped.load();
        s.Send(RelayPackets::BuildData(Bytes{++mark}, stream, c.tail), server->RelayPort(0));
        // A marker from the subscriber's own registered neighbour follows, so
        // "nothing arrived" is known once the marker has.
        sender.Info(server->RelayPort(0), IdOf(40));
        ASSERT_TRUE(BoundTo(sender, IdOf(40)));
        sender.Send(RelayPackets::BuildData(Bytes{0xEE}, stream, IdOf(40)), server->RelayPort(0));
        std::vector<std::uint8_t> got;
        while (auto d = sub.Receive(2000, true)) {
            got.push_back(d->front());
            if (d->front() == 0xEE) break;
        }
        ASSERT_FALSE(got.empty()) << c.what;
        EXPECT_EQ(got.back(), 0xEE) << c.what;
        EXPECT_EQ(got.size() == 2 && got.front() == mark, c.forwarded) << c.what;
        EXPECT_EQ(server->GetStats().senderDropped.load() - dropped, c.forwarded ? 0u : 1u) << c.what;
    }
}

// A live client's id cannot be taken by another endpoint; once the holder
// falls silent past the expiry it can. An endpoint may move to a new id of its
// own, which frees the old one.
TEST_F(RelayServerBindingTest, AnotherEndpointCannotTakeALiveClientsIdUntilItsBindingExpires) {
    Start(0.5);
    Socket victim, thief, sub;
    const auto stream = IdOf(2);
    victim.Info(server->RelayPort(0), IdOf(50));
    ASSERT_TRUE(BoundTo(victim, IdOf(50)));

    const auto refused = server->GetStats().claimsRefused.load();
    thief.Info(server->RelayPort(1), IdOf(50), {stream});
    ASSERT_TRUE(Await([&] { return server->GetStats().claimsRefused.load() == refused + 1; }));
    EXPECT_EQ(server->BoundClient(thief.Endpoint()), std::nullopt);
    EXPECT_EQ(server->BoundClient(victim.Endpoint()), IdOf(50));
    EXPECT_EQ(server->SubscriberCount(stream), 0u) << "a refused claim subscribes nothing";

    // The victim moves to a new id: the old one is free for whoever claims it next.
    victim.Info(server->RelayPort(0), IdOf(51));
    ASSERT_TRUE(BoundTo(victim, IdOf(51)));
    thief.Info(server->RelayPort(1), IdOf(50), {stream});
    ASSERT_TRUE(BoundTo(thief, IdOf(50)));
    ASSERT_TRUE(Await([&] { return server->SubscriberCount(stream) == 1; }));

    // Nobody keeps the thief's claim alive: after the expiry the id is free again.
    ASSERT_TRUE(Await([&] { return !server->BoundClient(thief.Endpoint()); }));
    sub.Info(server->RelayPort(0), IdOf(50));
    EXPECT_TRUE(BoundTo(sub, IdOf(50)));
}

// A relay port sends a configuration reply only to an endpoint that has
// named itself there (an unnamed source address gets nothing); the master
// answers anyone, as a client's first request must be.
TEST_F(RelayServerBindingTest, ARelayPortAnswersConfigurationRequestsOnlyFromNamedEndpoints) {
    Start(30.0);
    Socket stranger, client;
    const Bytes request = RelayPackets::BuildConfigRequest(0);
    stranger.Send(request, server->RelayPort(0));
    ASSERT_TRUE(Await([&] { return server->GetStats().configRefused.load() == 1; }));
    EXPECT_FALSE(stranger.Receive(50));

    client.Info(server->RelayPort(1), IdOf(60));
    ASSERT_TRUE(BoundTo(client, IdOf(60)));
    client.Send(request, server->RelayPort(0));
    const auto reply = client.Receive(2000, true);
    ASSERT_TRUE(reply);
    ASSERT_TRUE(RelayPackets::ParseConfigReply(*reply));
    EXPECT_LE(reply->size(), 3 * request.size());

    stranger.Send(request, server->MasterPort());
    EXPECT_TRUE(stranger.Receive(2000));
}

// A source address may be forged: whatever arrives from one, the master and
// each relay port send it at most three times the bytes that came from it.
// Client information then 100 bare configuration requests, from an address
// other than the test's own: the replies it gets stay within that; a
// client's padded request is answered at once.
TEST_F(RelayServerBindingTest, NoPortSendsAnAddressMoreThanThreeTimesWhatCameFromIt) {
    Start(30.0);
    auto& stats = server->GetStats();
    const auto handled = [&] {
        return stats.configReplies.load() + stats.repliesWithheld.load() + stats.configRefused.load();
    };
    struct Case {
        const char* what;
        std::uint16_t port;
    };
    std::uint8_t seed = 80;
    for (const Case& c : {Case{"master", server->MasterPort()}, Case{"relay 0", server->RelayPort(0)},
                          Case{"relay 1", server->RelayPort(1)}}) {
        SCOPED_TRACE(c.what);
        Socket victim("127.0.0.2");
        std::size_t sent = 0;
        RelayPackets::ClientInfo info;
        info.clientId = IdOf(seed++);
        const Bytes infoBytes = RelayPackets::BuildClientInfo(info);
        victim.Send(infoBytes, c.port);
        sent += infoBytes.size();
        ASSERT_TRUE(Await([&] { return c.port == server->MasterPort() || server->BoundClient(victim.Endpoint()); }));
        // The binding shows before the client information is handled to its
        // end: its list push, or the push withheld, counts among handled()
        // a moment later. Counted from before that, the 100 came to 101.
        ASSERT_TRUE(server->WaitIdle(std::chrono::steady_clock::now() + std::chrono::seconds(60)));
        const Bytes bare{0, 0, 0, 0, 0, 1, 1};
        const auto before = handled();
        for (int i = 0; i < 100; ++i) {
            victim.Send(bare, c.port);
            sent += bare.size();
        }
        ASSERT_TRUE(Await([&] { return handled() - before == 100; }));
        std::size_t received = 0, replies = 0;
        while (const auto reply = victim.Receive(0)) {
            received += reply->size();
            ++replies;
        }
        EXPECT_LE(received, 3 * sent) << replies << " replies";
        EXPECT_GT(replies, 0u) << "what it earned it gets";

        Socket app;
        app.Info(c.port, IdOf(seed++));
        ASSERT_TRUE(Await([&] { return c.port == server->MasterPort() || server->BoundClient(app.Endpoint()); }));
        app.Send(RelayPackets::BuildConfigRequest(0), c.port);
        const auto reply = app.Receive(2000, true);
        ASSERT_TRUE(reply);
        EXPECT_TRUE(RelayPackets::ParseConfigReply(*reply));
    }
}

// The relay client names itself to a relay before its first packet there,
// and again under a new client id: a client that subscribes nothing at a relay
// (so its rounds list nothing there) is still heard from its first packet on.
TEST(RelayClientNamingTest, AClientsFirstPacketAtARelayAndItsFirstUnderANewIdAreForwarded) {
    const auto relay = ZorvikTest::StartLoopbackRelay();
    ZorvikTest::RelayPeer a("naming-a", {.sessions = false});
    a.Start(relay->MasterPort());
    ASSERT_TRUE(ZorvikTest::RunPeers<ZorvikTest::RelayPeer>({&a}, [&] { return a.Online(); }));
    Socket sub;
    Zorvik::StreamGUID* stream = a.Do([] { return Zorvik::StreamGUID::GetGlobal("RelayClientNamingTest", "2.10"); });
    sub.Shown(relay->RelayPort(0), IdOf(70), {stream->Bytes()});
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while ((relay->SubscriberCount(stream->Bytes()) != 1 || relay->GetStats().addressesValidated.load() == 0) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    const UdpEndpoint endpoint =
        a.Do([] { return UdpEndpoint::Loopback(Zorvik::RelayNode::Class().m_sendClient->LocalEndpoint().Port()); });
    ASSERT_EQ(relay->BoundClient(endpoint), std::nullopt) << "nothing to list: no client information yet";

    auto publish = [&](std::uint8_t mark) {
        a.Do([&] {
            Zorvik::MemoryStream m(Bytes{mark});
            m.SetPosition(1);
            Zorvik::RelayNode::PublishRaw(stream, m, false, false);
            return 0;
        });
        const auto got = sub.Receive(2000, true);
        return got && got->front() == mark ? std::optional(RelayPackets::ReadDataTail(*got)->second) : std::nullopt;
    };
    EXPECT_EQ(publish(1), a.id);
    const auto renamed = a.Do([] {
        Zorvik::NetClient::ChangeClientGUID();
        return Zorvik::MyClientID()->Bytes();
    });
    EXPECT_EQ(publish(2), renamed);
    EXPECT_EQ(relay->GetStats().senderDropped.load(), 0u);
}
