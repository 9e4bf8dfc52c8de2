// Reliable channels through a relay on loopback with a third client that
// knows the channel id (it travels in the clear on the handshake stream) and
// publishes its own packets on the channel's streams: a bound channel takes
// nothing from it, while its two real ends go on talking.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/GUIDS.h"
#include "foundation/GuidData.h"
#include "foundation/HandlerKey.h"
#include "net/relayserver/RelayServer.h"
#include "net/sessions/NetClient.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetReliable.h"
#include "net/transport/NetReliableServer.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayNode.h"
#include "net/transport/StreamGUID.h"
#include "support/RelayPeer.h"

using namespace Zorvik;
using ZorvikTest::RelayPeer;

namespace {

constexpr const char* kName = "Chat";
constexpr int kForged = 666;
const GuidData kPrefix{0x0a0b0c0d01020304ull, 0x1111222233334444ull};

// Ints delivered to one end.
struct Inbox {
    std::vector<int> ints;
    void Watch(NetReliable& channel) {
        channel.AddOnReceive(NetReliable::ReceiveFunc(HandlerKey(this, 1), [this](const NetValue& v) {
            if (const int* i = v.As<int>()) ints.push_back(*i);
        }));
    }
};

void PutInt32(std::vector<std::uint8_t>& out, std::int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

// What a client outside the channel publishes on one of its data streams.
void Publish(const std::vector<GuidData>& prefixes, const std::vector<std::uint8_t>& bytes, bool loopBack,
             const std::string& name = kName) {
    std::vector<GUID*> ids;
    for (const auto& p : prefixes) ids.push_back(GUIDS<GUID>::Get(p));
    StreamGUID* stream = StreamGUID::Get(ids, "ReliableF_" + name, NetReliable::kCompatibility);
    MemoryStream payload{std::vector<std::uint8_t>(bytes)};
    payload.SetPosition(payload.Length());
    RelayNode::PublishRaw(stream, payload, true, loopBack);
}

// A whole one-fragment message holding value, numbered sequence.
std::vector<std::uint8_t> Fragment(std::int32_t sequence, int value) {
    MemoryStream encoded;
    NetSerialize::Serialize(encoded, NetValue(value));
    const auto body = encoded.ToArray();
    std::vector<std::uint8_t> packet;
    PutInt32(packet, sequence);
    packet.push_back(static_cast<std::uint8_t>(NetReliable::PacketType::Send));
    PutInt32(packet, -static_cast<std::int32_t>(body.size()));
    PutInt32(packet, static_cast<std::int32_t>(body.size()));
    packet.insert(packet.end(), body.begin(), body.end());
    return packet;
}

std::vector<std::uint8_t> Ack(std::int32_t sequence) {
    std::vector<std::uint8_t> packet;
    PutInt32(packet, sequence);
    packet.push_back(static_cast<std::uint8_t>(NetReliable::PacketType::Ack));
    return packet;
}

// host listens on (kPrefix, kName); joiner holds the client end; intruder
// only publishes.
class NetReliableSenderTest : public ::testing::Test {
protected:
    NetReliableSenderTest() : relay(ZorvikTest::LoopbackRelayOptions()), host("host", Peers()), joiner("joiner", Peers()), intruder("intruder", Peers()) {
        relay.Start();
        for (RelayPeer* p : {&host, &joiner, &intruder}) p->Start(relay.MasterPort());
        EXPECT_TRUE(Run([&] { return host.Online() && joiner.Online() && intruder.Online(); }));
        EXPECT_NE(host.id, joiner.id);
        EXPECT_NE(joiner.id, intruder.id);
    }
    ~NetReliableSenderTest() override {
        host.Do([&] { return server.reset(), 0; });
        joiner.Do([&] { return client.reset(), 0; });
    }
    static ZorvikTest::RelayPeerOptions Peers() { return {.sessions = false}; }

    bool Run(const std::function<bool()>& cond, int frames = 1500) {
        return ZorvikTest::RunPeers(std::vector<RelayPeer*>{&host, &joiner, &intruder}, cond, frames);
    }
    // A while longer, for anything still on its way.
    void Settle() { Run([] { return false; }, 60); }

    // Opens the channel and waits until both ends know each other.
    void Connect(const char* name, GuidData prefix) {
        host.Do([&] {
                server = std::make_unique<NetReliableServer>(GUIDS<GUID>::Get(prefix), name);
                server->AddOnReceive(NetReliableServer::ReceiveFunc(HandlerKey(this, 2), [this](const NetValue& v, GUID*) {
                    if (const int* i = v.As<int>()) atHost.push_back(*i);
                }));
                return 0;
            });
        joiner.Do([&] {
            client = NetReliable::Create(GUIDS<GUID>::Get(prefix), name);
            atJoiner.Watch(*client);
            channel = client->ThisID()->GetValues();
            return 0;
        });
        ASSERT_TRUE(Run([&] {
            return joiner.Do([&] { return client->IsConnected(); }) &&
                   host.Do([&] { return HostEnd() && HostEnd()->IsConnected(); });
        }));
    }
    NetReliable* HostEnd() {
        for (const auto& [remote, end] : server->connections()) return end.get();
        return nullptr;
    }
    GuidData JoinerId() const { return GUID::ArrayToVals(joiner.id, 0); }
    GuidData HostId() const { return GUID::ArrayToVals(host.id, 0); }

    RelayServer relay;
    RelayPeer host, joiner, intruder;
    std::unique_ptr<NetReliableServer> server;
    std::shared_ptr<NetReliable> client;
    GuidData channel{};
    std::vector<int> atHost;
    Inbox atJoiner;
};

TEST_F(NetReliableSenderTest, ServerEndTakesOnlyFromTheClientThatOpenedIt) {
    ASSERT_NO_FATAL_FAILURE(Connect(kName, kPrefix));
    const std::int32_t next = host.Do([&] { return HostEnd()->ReceiveSequenceIndex(); });
    const std::int32_t pending = host.Do([&] { return HostEnd()->SendSequenceIndex(); });
    intruder.Do([&] {
        // The joiner-to-host stream: (prefix, host's this id = prefix, remote = the channel id).
        Publish({kPrefix, kPrefix, channel}, Fragment(next, kForged), false);
        Publish({kPrefix, kPrefix, channel}, Ack(pending), false);
        // A handshake naming the channel does not take it over.
        MemoryStream hs;
        GUIDS<GUID>::Get(channel)->WriteToStream(hs);
        hs.SetPosition(hs.Length());
        RelayNode::PublishRaw(
            StreamGUID::Get(GUIDS<GUID>::Get(kPrefix), std::string("ReliableFHandhake_") + kName, NetReliable::kCompatibility),
            hs, true, false);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return host.Do([&] { return HostEnd()->DroppedFromOthers() >= 2 && server->ForeignHandshakes() >= 1; }); }));
    // Loop-back carries no sender: only the channel's own client may use it.
    host.Do([&] { return Publish({kPrefix, kPrefix, channel}, Fragment(next, kForged), true), 0; });

    joiner.Do([&] { return client->Send(NetValue(7)), 0; });
    ASSERT_TRUE(Run([&] { return !atHost.empty(); }));
    Settle();
    EXPECT_EQ(atHost, std::vector<int>{7});
    host.Do([&] {
        EXPECT_EQ(HostEnd()->DroppedFromOthers(), 3u);
        EXPECT_EQ(server->SenderOf(HostEnd()->RemoteID()), JoinerId());
        EXPECT_EQ(server->ForeignHandshakes(), 1u);
        EXPECT_EQ(host.h.LogCount("NetReliableServer Chat dropped 1 handshake(s) for a channel opened by another client"), 1);
        // One line for the burst, not one per packet.
        int lines = 0;
        for (const auto& m : host.h.Messages())
            if (m.find("not sent by its peer") != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1);
        return 0;
    });

    // Both ways still work after the intrusion.
    host.Do([&] { return server->SendAll(NetValue(8)), 0; });
    ASSERT_TRUE(Run([&] { return !atJoiner.ints.empty(); }));
    EXPECT_EQ(atJoiner.ints, std::vector<int>{8});
    host.h.ExpectNoErrors();
    joiner.h.ExpectNoErrors();
}

// The host-to-joiner stream of a client end: (prefix, this id = the channel
// id, remote = prefix). Unbound, the forged answer gets in and takes the
// place of the host's real one; bound, it does not.
TEST_F(NetReliableSenderTest, ClientEndTakesOnlyFromItsExpectedSender) {
    struct Case {
        bool bind;
        std::vector<int> delivered;
    };
    for (const Case& c : {Case{false, {kForged}}, Case{true, {8}}}) {
        SCOPED_TRACE(c.bind ? "bound" : "unbound");
        atHost.clear();
        atJoiner.ints.clear();
        ASSERT_NO_FATAL_FAILURE(Connect(kName, kPrefix));
        if (c.bind) joiner.Do([&] { return client->SetExpectedSender(HostId()), 0; });
        const std::int32_t next = joiner.Do([&] { return client->ReceiveSequenceIndex(); });
        intruder.Do([&] { return Publish({kPrefix, channel, kPrefix}, Fragment(next, kForged), false), 0; });
        Settle();
        host.Do([&] { return server->SendAll(NetValue(8)), 0; });
        ASSERT_TRUE(Run([&] { return atJoiner.ints.size() >= c.delivered.size(); }));
        Settle();
        EXPECT_EQ(atJoiner.ints, c.delivered);
        joiner.Do([&] {
            EXPECT_EQ(client->DroppedFromOthers(), c.bind ? 1u : 0u);
            client->Send(NetValue(9));
            return 0;
        });
        ASSERT_TRUE(Run([&] { return !atHost.empty(); }));
        EXPECT_EQ(atHost, std::vector<int>{9});
        joiner.Do([&] {
            client->Abandon();
            return client.reset(), 0;
        });
        host.Do([&] { return server.reset(), 0; });
    }
}

// A client's "ClientComms" is served by the client named by the prefix, so
// its client ends are bound to that client without being told.
TEST_F(NetReliableSenderTest, ControlChannelIsBoundToTheClientItIsFor) {
    const GuidData hostId = HostId();
    ASSERT_NO_FATAL_FAILURE(Connect(NetClient::kCommsName, hostId));
    EXPECT_EQ(joiner.Do([&] { return client->ExpectedSender(); }), std::optional<GuidData>(hostId));
    const std::int32_t next = joiner.Do([&] { return client->ReceiveSequenceIndex(); });
    intruder.Do([&] { return Publish({hostId, channel, hostId}, Fragment(next, kForged), false, NetClient::kCommsName), 0; });
    ASSERT_TRUE(Run([&] { return joiner.Do([&] { return client->DroppedFromOthers() == 1; }); }));
    host.Do([&] { return server->SendAll(NetValue(8)), 0; });
    ASSERT_TRUE(Run([&] { return !atJoiner.ints.empty(); }));
    Settle();
    EXPECT_EQ(atJoiner.ints, std::vector<int>{8});
    // Other channels stay unbound unless told.
    joiner.Do([&] {
        EXPECT_FALSE(NetReliable::Create(GUIDS<GUID>::Get(kPrefix), kName)->ExpectedSender());
        return 0;
    });
}

}  // namespace
