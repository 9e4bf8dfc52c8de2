// The listening end and the updater, with client ends in the same runtime
// reaching the server by local loop-back.

#include <gtest/gtest.h>

#include <algorithm>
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
#include "net/transport/RelayPackets.h"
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

    // A handshake for channel id as the relay hands it on from another
    // client: the id, then the tail naming that client as its sender.
    static void ForgedHandshake(NetReliableServer& to, const Zorvik::GuidData& channel,
                                const Zorvik::GuidData& sender) {
        const auto id = channel.Bytes();
        MemoryStream packet(Zorvik::RelayPackets::BuildData(id, to.HandshakeStream()->Bytes(), sender.Bytes(), 1));
        packet.SetPosition(packet.Length());
        RelayNode::PublishRaw(to.HandshakeStream(), packet, false, true);
    }
    std::size_t HeldFor(const Zorvik::GuidData& sender) const {
        std::size_t n = 0;
        for (const auto& [remote, channel] : server->connections())
            if (server->SenderOf(remote) == sender && !channel->RemoveMe()) ++n;
        return n;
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
        // The newcomer's handshakes get the silent peers probed; one that
        // leaves its probe unanswered makes room.
        auto joiner = NetReliable::Create(c.prefix, c.name);
        EXPECT_FALSE(joiner->IsConnected());
        ASSERT_TRUE(h.RunUntil([&] { return joiner->IsConnected(); }));
        const auto warnings = h.Messages(Engine::LogType::Warning);
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& m) {
            return m.ends_with(", which did not answer a probe, to make room");
        }));
        ASSERT_NE(c.target->Connection(joiner->ThisID()), nullptr);
        EXPECT_EQ(c.target->connections().size(), NetReliableServer::kMaxConnections);
        // A peer that stays connected but says nothing.
        auto quiet = NetReliable::Create(c.prefix, c.name);
        ASSERT_TRUE(h.RunUntil([&] { return quiet->IsConnected(); }));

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

// Handshakes for made-up channel ids from other clients, sent while a
// genuine client has been quiet for 16 s: the genuine channel stays and
// carries its next message, and no sender holds more than its share.
TEST_F(NetReliableServerTest, AQuietClientKeepsItsChannelThroughAHandshakeFlood) {
    struct Case {
        const char* what;
        std::uint64_t senders;
    };
    for (const Case& c : {Case{"one sender, 64 channel ids", 1}, Case{"8 senders, 8 ids each", 8},
                          Case{"64 senders, one id each", 64}}) {
        SCOPED_TRACE(c.what);
        std::vector<int> atA;
        auto a = Client(&atA);
        ASSERT_TRUE(a->IsConnected());
        NetReliable* held = server->Connection(a->ThisID());
        h.StepSeconds(16.0);
        const std::uint64_t perSender = 64 / c.senders;
        const auto sender = [&](std::uint64_t i) { return Zorvik::GuidData{0x5742a, c.senders * 1000 + i}; };
        const auto flood = [&](std::uint64_t round) {
            for (std::uint64_t i = 0; i < 64; ++i)
                ForgedHandshake(*server, {0xf0f0 + round, c.senders * 1000 + i}, sender(i / perSender));
        };
        flood(0);
        // The forgers go on trying for a while: never answering, they make
        // room only among themselves.
        for (std::uint64_t round = 1; round <= 50; ++round) {
            h.StepSeconds(0.1);
            flood(round);
        }
        EXPECT_EQ(server->Connection(a->ThisID()), held);
        EXPECT_TRUE(a->IsOpen());
        for (std::uint64_t s = 0; s < c.senders; ++s)
            EXPECT_LE(HeldFor(sender(s)), NetReliableServer::kMaxConnectionsPerSender);
        atServer.clear();
        a->Send(NetValue(42));
        ASSERT_EQ(atServer.size(), 1u);
        EXPECT_EQ(atServer[0].value, 42);
        a->Close(0.1);
        server->Close();
        server = std::make_unique<NetReliableServer>(prefix, "ClientComms");
        server->AddOnReceive(NetReliableServer::ReceiveFunc(Zorvik::HandlerKey(this, 1),
                                                            [this](const NetValue& v, GUID* remote) {
                                                                if (const int* i = v.As<int>())
                                                                    atServer.push_back({*i, remote});
                                                            }));
        h.StepSeconds(3.0);
    }
}

// A refused handshake leaves the id registries as they were.
TEST_F(NetReliableServerTest, RefusedHandshakesInternNothing) {
    std::vector<std::shared_ptr<NetReliable>> peers;
    for (std::size_t i = 0; i < NetReliableServer::kMaxConnections; ++i) {
        peers.push_back(NetReliable::Create(prefix, "ClientComms"));
        ASSERT_TRUE(peers.back()->IsConnected());
    }
    const Zorvik::GuidData stranger{0x5742a, 7};
    const std::size_t ids = GUID::RegisteredCount();
    const std::size_t guids = GUIDS<GUID>::Count();
    for (std::uint64_t i = 0; i < 10000; ++i) ForgedHandshake(*server, {0xabad, i}, stranger);
    // Bytes after the id leave the packet without a sender.
    for (std::uint64_t i = 0; i < 100; ++i) {
        std::vector<std::uint8_t> bytes(20, 0x77);
        MemoryStream s(bytes);
        s.SetPosition(s.Length());
        RelayNode::PublishRaw(server->HandshakeStream(), s, false, true);
    }
    EXPECT_EQ(GUID::RegisteredCount(), ids);
    EXPECT_EQ(GUIDS<GUID>::Count(), guids);
    EXPECT_EQ(HeldFor(stranger), 0u);
    for (const auto& p : peers) p->Close(0.1);
}

// Either end gives up a channel whose other end went away; a quiet but live
// server keeps its client ends, which answer its probes.
TEST_F(NetReliableServerTest, AClientEndWhoseServerWentAwayGivesUpWithinTheIdleTime) {
    std::vector<int> atA, atB;
    auto a = Client(&atA);
    auto b = Client(&atB);
    ASSERT_TRUE(a->IsConnected() && b->IsConnected());
    // b's server end goes without a word (its process died).
    server->Connection(b->ThisID())->Abandon();
    h.StepSeconds(NetReliable::kIdleGiveUp_s + 1.0);
    EXPECT_TRUE(b->RemoveMe());
    EXPECT_FALSE(b->IsOpen());
    h.ExpectLogged("NetReliable ClientComms to " + prefix->ToShortString() + " gave up: nothing heard for 120 s",
                   Engine::LogType::Warning);
    EXPECT_FALSE(a->RemoveMe());
    EXPECT_TRUE(a->IsOpen());
    a->Send(NetValue(5));
    ASSERT_EQ(atServer.size(), 1u);
    EXPECT_EQ(atServer[0].value, 5);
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

// Eight clients each try for eight channels and hold what they get (too new
// to be probed), while a genuine peer keeps its one channel quiet. A
// newcomer still gets a channel within 2 s: from the share kept for senders
// holding none, or, once every channel is taken, by closing the oldest
// channel of the client holding the most; never the quiet peer's.
TEST_F(NetReliableServerTest, EightClientsHoldingChannelsNeverLockANewcomerOut) {
    struct Case {
        const char* what;
        std::uint64_t singles;  // other senders with one channel each
    };
    for (const Case& c : {Case{"8 x 8 attempts", 0}, Case{"8 x 8 attempts and every channel taken", 40}}) {
        SCOPED_TRACE(c.what);
        std::vector<int> atA;
        auto quiet = Client(&atA);
        ASSERT_TRUE(quiet->IsConnected());
        NetReliable* held = server->Connection(quiet->ThisID());
        const auto attacker = [](std::uint64_t a) { return Zorvik::GuidData{0xa77ac, a}; };
        for (std::uint64_t a = 0; a < 8; ++a)
            for (std::uint64_t i = 0; i < 8; ++i) ForgedHandshake(*server, {0xc4a0 + a, i}, attacker(a));
        for (std::uint64_t s = 0; s < c.singles; ++s) ForgedHandshake(*server, {0x5161e, s}, {0x5161e5, s});
        for (std::uint64_t a = 0; a < 8; ++a) EXPECT_LE(HeldFor(attacker(a)), NetReliableServer::kMaxConnectionsPerSender);
        const std::size_t attackers = [&] {
            std::size_t n = 0;
            for (std::uint64_t a = 0; a < 8; ++a) n += HeldFor(attacker(a));
            return n;
        }();
        // The newcomer handshakes as a client end does, a few times a second.
        const Zorvik::GuidData newcomer{0x7e11c0, 1}, newcomerChannel{0x7e11c0, 2};
        bool in = false;
        for (int step = 0; step < 8 && !in; ++step) {
            ForgedHandshake(*server, newcomerChannel, newcomer);
            in = HeldFor(newcomer) == 1;
            h.StepSeconds(0.25);
        }
        EXPECT_TRUE(in) << server->connections().size() << " channels held";
        EXPECT_EQ(server->Connection(quiet->ThisID()), held);
        for (std::uint64_t s = 0; s < c.singles; ++s) EXPECT_LE(HeldFor({0x5161e5, s}), 1u);
        std::size_t attackersAfter = 0;
        for (std::uint64_t a = 0; a < 8; ++a) attackersAfter += HeldFor(attacker(a));
        EXPECT_LE(attackersAfter, attackers);
        atServer.clear();
        quiet->Send(NetValue(42));
        ASSERT_EQ(atServer.size(), 1u);
        quiet->Close(0.1);
        server->Close();
        server = std::make_unique<NetReliableServer>(prefix, "ClientComms");
        server->AddOnReceive(NetReliableServer::ReceiveFunc(Zorvik::HandlerKey(this, 1),
                                                            [this](const NetValue& v, GUID* remote) {
                                                                if (const int* i = v.As<int>())
                                                                    atServer.push_back({*i, remote});
                                                            }));
        h.StepSeconds(3.0);
    }
}
