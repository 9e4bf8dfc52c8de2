// The listening end and the updater, with client ends in the same runtime
// reaching the server by local loop-back.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/GUIDS.h"
#include "foundation/HandlerKey.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetReliable.h"
#include "net/transport/NetReliableServer.h"
#include "net/transport/NetReliableUpdater.h"
#include "net/transport/RelayNode.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

using Zorvik::GUID;
using Zorvik::GUIDS;
using Zorvik::MemoryStream;
using Zorvik::NetReliable;
using Zorvik::NetReliableServer;
using Zorvik::NetReliableUpdater;
using Zorvik::NetValue;
using Zorvik::RelayNode;

namespace {

struct Received {
    int value;
    GUID* remote;
};

class NetReliableServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        updater = Engine::GameObject::Create("NetReliableUpdater")->AddComponent<NetReliableUpdater>();
        // A client's control channel is listened on by that client: its ends
        // only take what that client sends, here by loop-back.
        prefix = Zorvik::MyClientID();
        server = std::make_unique<NetReliableServer>(prefix, "ClientComms");
        server->AddOnReceive(NetReliableServer::ReceiveFunc(Zorvik::HandlerKey(this, 1),
                                                            [this](const NetValue& v, GUID* remote) {
                                                                if (const int* i = v.As<int>())
                                                                    atServer.push_back({*i, remote});
                                                            }));
    }
    std::shared_ptr<NetReliable> Client(std::vector<int>* sink) {
        auto c = NetReliable::Create(prefix, "ClientComms");
        c->AddOnReceive(NetReliable::ReceiveFunc(Zorvik::HandlerKey(sink, 1), [sink](const NetValue& v) {
            if (const int* i = v.As<int>()) sink->push_back(*i);
        }));
        return c;
    }

    ZorvikTest::RuntimeHarness h;
    NetReliableUpdater* updater = nullptr;
    GUID* prefix = nullptr;
    std::unique_ptr<NetReliableServer> server;
    std::vector<Received> atServer;
};

TEST_F(NetReliableServerTest, TwoClientEndsOfOneClientGetSeparateChannels) {
    std::vector<int> atA, atB;
    auto a = Client(&atA);
    auto b = Client(&atB);
    EXPECT_NE(a->ThisID()->GetValues(), b->ThisID()->GetValues());
    EXPECT_TRUE(a->IsConnected());  // loop-back: the server's Alive came back at once
    EXPECT_TRUE(b->IsConnected());
    ASSERT_EQ(server->connections().size(), 2u);

    // Repeated handshakes never make a second channel.
    h.StepSeconds(1.0);
    EXPECT_EQ(server->connections().size(), 2u);

    a->Send(NetValue(1));
    b->Send(NetValue(2));
    ASSERT_EQ(atServer.size(), 2u);
    EXPECT_EQ(atServer[0].value, 1);
    EXPECT_EQ(atServer[0].remote->GetValues(), a->ThisID()->GetValues());
    EXPECT_EQ(atServer[1].remote->GetValues(), b->ThisID()->GetValues());

    EXPECT_TRUE(server->Send(atServer[0].remote, NetValue(10)));
    EXPECT_EQ(atA, (std::vector<int>{10}));
    EXPECT_TRUE(atB.empty());
    server->SendAll(NetValue(20));
    EXPECT_EQ(atA, (std::vector<int>{10, 20}));
    EXPECT_EQ(atB, (std::vector<int>{20}));
    EXPECT_FALSE(server->Send(GUIDS<GUID>::Get(1, 2), NetValue(30)));
    h.ExpectNoErrors();
}

TEST_F(NetReliableServerTest, AConnectionClosedByItsClientStillTakesSendsUntilDropped) {
    std::vector<int> atA;
    auto a = Client(&atA);
    GUID* remote = server->connections().begin()->first;
    NetReliable* serverEnd = server->Connection(remote);
    a->Close(2.0);
    EXPECT_FALSE(serverEnd->IsOpen());
    EXPECT_TRUE(server->Send(remote, NetValue(5)));
    const auto sent = serverEnd->SendSequenceIndex();
    EXPECT_TRUE(server->Send(remote, NetValue(6)));
    EXPECT_EQ(serverEnd->SendSequenceIndex(), sent);  // nothing sent
    EXPECT_TRUE(atA.empty());
    h.StepSeconds(2.5);
    EXPECT_TRUE(serverEnd->RemoveMe());
    EXPECT_FALSE(updater->Contains(serverEnd));
}

TEST_F(NetReliableServerTest, CloseClosesEveryConnectionAndForgetsThem) {
    std::vector<int> atA, atB;
    auto a = Client(&atA);
    auto b = Client(&atB);
    std::vector<GUID*> remotes;
    for (const auto& [remote, channel] : server->connections()) remotes.push_back(remote);
    server->Close();
    EXPECT_TRUE(server->connections().empty());
    for (GUID* r : remotes) EXPECT_FALSE(server->Send(r, NetValue(1)));
    // The close messages reached both client ends; everything finishes 2 s on.
    EXPECT_FALSE(a->IsOpen());
    EXPECT_FALSE(b->IsOpen());
    h.StepSeconds(2.1);
    EXPECT_TRUE(a->RemoveMe());
    EXPECT_TRUE(b->RemoveMe());
    EXPECT_EQ(updater->ChannelCount(), 0u);
    // Not listening any more: a new client end gets no channel.
    auto c = Client(&atA);
    EXPECT_TRUE(server->connections().empty());
    EXPECT_FALSE(c->IsConnected());
}

// Handshakes cost a sender nothing: what they make a server hold is capped
// and given up when the client end never connects.
TEST_F(NetReliableServerTest, HandshakeFloodIsCappedAndUnconnectedChannelsAreGivenUp) {
    auto handshake = [&](std::uint64_t id) {
        GUID* fake = GUIDS<GUID>::Get(0xfeed, id);
        MemoryStream s;
        fake->WriteToStream(s);
        RelayNode::PublishRaw(server->HandshakeStream(), s, false, true);
    };
    for (std::uint64_t i = 0; i < NetReliableServer::kMaxConnections + 20; ++i) handshake(i);
    EXPECT_EQ(server->connections().size(), NetReliableServer::kMaxConnections);
    h.ExpectLogged("NetReliableServer ClientComms has 64 connections; new handshakes ignored",
                   Engine::LogType::Warning);
    EXPECT_EQ(h.LogCount("NetReliableServer ClientComms has 64 connections; new handshakes ignored"), 1);
    // A handshake cut short is dropped.
    {
        MemoryStream s;
        s.Write(std::vector<std::uint8_t>(7, 1));
        RelayNode::PublishRaw(server->HandshakeStream(), s, false, true);
    }
    h.StepSeconds(NetReliableServer::kConnectTimeout_s + 1);
    EXPECT_EQ(updater->ChannelCount(), 0u);  // none retransmits for ever
    // Given-up channels make room for a real client end.
    std::vector<int> atA;
    auto a = Client(&atA);
    EXPECT_TRUE(a->IsConnected());
    EXPECT_EQ(server->connections().size(), 1u);
}

// Peers that connected and went silent (crashed, or a handshake, a fragment
// and an ack) must not lock newcomers out of a full server: the session
// host's membership server and every client's control server alike.
TEST_F(NetReliableServerTest, SilentConnectedPeersMakeRoomForAGenuineNewcomer) {
    GUID* session = GUIDS<GUID>::Get(0x5e55, 1);
    auto membership = std::make_unique<NetReliableServer>(session, "SessionMembership");
    struct Case {
        NetReliableServer* target;
        GUID* prefix;
        const char* name;
    };
    for (const Case& c : {Case{server.get(), prefix, "ClientComms"}, Case{membership.get(), session, "SessionMembership"}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<NetReliable>> silent;
        for (std::size_t i = 0; i < NetReliableServer::kMaxConnections; ++i) {
            silent.push_back(NetReliable::Create(c.prefix, c.name));
            ASSERT_TRUE(silent.back()->IsConnected());
        }
        ASSERT_EQ(c.target->connections().size(), NetReliableServer::kMaxConnections);
        for (const auto& peer : silent) peer->Abandon();  // gone without a close message
        for (const auto& [remote, channel] : c.target->connections())
            EXPECT_EQ(channel->AwaitingAcknowledgement(), 0u);

        // Right away, a newcomer pushes out nobody.
        auto early = NetReliable::Create(c.prefix, c.name);
        EXPECT_FALSE(early->IsConnected());
        early->Abandon();

        ASSERT_LT(NetReliableServer::kEvictSilent_s + 1, NetReliableServer::kIdleTimeout_s);
        h.StepSeconds(NetReliableServer::kEvictSilent_s + 1);
        auto joiner = NetReliable::Create(c.prefix, c.name);
        EXPECT_TRUE(joiner->IsConnected());
        ASSERT_NE(c.target->Connection(joiner->ThisID()), nullptr);
        EXPECT_EQ(c.target->connections().size(), NetReliableServer::kMaxConnections);
        // A peer that stays connected but says nothing.
        auto quiet = NetReliable::Create(c.prefix, c.name);
        ASSERT_TRUE(quiet->IsConnected());

        // Past the idle time every silent channel is given up although
        // nothing awaits an ack; the joiner keeps talking and stays, and the
        // quiet one answers the server's probes and stays too.
        for (int s = 0; s < 13; ++s) {
            h.StepSeconds(10.0);
            joiner->Send(NetValue(s));
        }
        std::size_t live = 0;
        for (const auto& [remote, channel] : c.target->connections())
            if (!channel->RemoveMe()) ++live;
        EXPECT_EQ(live, 2u);
        EXPECT_FALSE(c.target->Connection(joiner->ThisID())->RemoveMe());
        ASSERT_NE(c.target->Connection(quiet->ThisID()), nullptr);
        EXPECT_FALSE(c.target->Connection(quiet->ThisID())->RemoveMe());
        EXPECT_TRUE(c.target->Send(quiet->ThisID(), NetValue(7)));
        EXPECT_EQ(c.target->Connection(quiet->ThisID())->AwaitingAcknowledgement(), 0u) << "the quiet end still answers";
        joiner->Close(0.1);
        quiet->Close(0.1);
    }
}

TEST_F(NetReliableServerTest, ConnectionsFollowTheirRemoteIdWhenIdsChangeValue) {
    std::vector<int> atA;
    auto a = Client(&atA);
    GUID* remote = server->connections().begin()->first;
    const Zorvik::GuidData old = remote->GetValues();
    const Zorvik::GuidData fresh{old.v1 ^ 0xffff, old.v2};
    ASSERT_TRUE(GUID::ChangeGUIDValues(old, fresh, true));
    EXPECT_TRUE(server->Send(GUIDS<GUID>::Get(fresh), NetValue(3)));
    h.ExpectNoErrors();
}

TEST_F(NetReliableServerTest, UpdaterTicksGroupStreamsFirstAndDropsFinishedChannelsInTheSamePass) {
    std::vector<std::string> order;
    auto tick = NetReliableUpdater::GroupStreamTick(Zorvik::HandlerKey(this, 5), [&] { order.push_back("group"); });
    auto failing = NetReliableUpdater::GroupStreamTick(Zorvik::HandlerKey(this, 6), [] {
        throw std::runtime_error("group stream failed");
    });
    NetReliableUpdater::AddGroupStreamTick(failing);
    NetReliableUpdater::AddGroupStreamTick(tick);
    std::vector<int> atA;
    auto a = Client(&atA);
    a->verbose = true;
    h.ClearLog();
    h.StepFrames(1);
    // The failing tick is logged and the pass goes on: the group tick, then the channel.
    const auto messages = h.Messages();
    ASSERT_EQ(order.size(), 1u);
    bool statusAfterFailure = false, sawFailure = false;
    for (const auto& m : messages) {
        if (m.find("group stream failed") != std::string::npos) sawFailure = true;
        if (m.rfind("m_connected=True rsi=1 ssi=1", 0) == 0 && sawFailure) statusAfterFailure = true;
    }
    EXPECT_TRUE(statusAfterFailure);

    a->Close(0.05);
    int frames = 0;
    while (!a->RemoveMe() && frames < 10) {
        EXPECT_TRUE(updater->Contains(a.get()));
        h.StepFrames(1);
        ++frames;
    }
    EXPECT_TRUE(a->RemoveMe());
    EXPECT_FALSE(updater->Contains(a.get()));  // dropped in the pass that finished it
    h.ClearLog();
    h.StepFrames(1);
    for (const auto& m : h.Messages()) EXPECT_EQ(m.find("m_connected="), std::string::npos) << "ticked after finishing";
    NetReliableUpdater::RemoveGroupStreamTick(tick);
    NetReliableUpdater::RemoveGroupStreamTick(failing);
    h.StepFrames(1);
    EXPECT_EQ(order.size(), static_cast<std::size_t>(2 + frames));
}

}  // namespace
