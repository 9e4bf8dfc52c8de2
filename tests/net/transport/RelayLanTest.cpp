#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "foundation/HandlerKey.h"
#include "net/relayserver/RelayServer.h"
#include "net/sessions/NetClient.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayConfig.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/Time.h"
#include "platform/net/UdpSocket.h"
#include "support/RelayPeer.h"
#include "support/RuntimeHarness.h"

using Engine::UdpEndpoint;
using Zorvik::GuidData;
using Zorvik::RelayConfig;
using Zorvik::RelayNode;
using Zorvik::StreamGUID;
using ZorvikTest::RuntimeHarness;

namespace {

// Broadcasts stay on the loopback network, on a port this test holds, so
// tests running side by side never hear each other.
struct LanPort {
    Engine::UdpSocket holder{AF_INET};
    LanPort() {
        holder.SetReuseAddress(true);
        holder.SetReusePort(true);
        holder.Bind(UdpEndpoint::Any(AF_INET, 0));
    }
    std::uint16_t port() const { return holder.LocalEndpoint().Port(); }
};

struct Client {
    explicit Client(const char* name) : h(ZorvikTest::HarnessOptions{.name = name}) {}
    RuntimeHarness h;
    std::vector<int> received;
    RelayNode::StreamReceiverCallback receiver{Zorvik::HandlerKey(this, 1), [this](Zorvik::MemoryStream& s) {
                                                   const auto v = Zorvik::NetSerialize::Deserialize(s);
                                                   if (const int* i = v.As<int>()) received.push_back(*i);
                                               }};

    void Start(std::uint16_t masterPort, std::uint16_t lanPort, bool secondId) {
        auto scope = h.Enter();
        if (secondId) Zorvik::NetClient::ChangeClientGUID();
        RelayNode::Initialise();
        RelayNode::EnableRelayTraffic();
        RelayNode::SetLANBroadcastTarget("127.255.255.255", lanPort);
        RelayNode::SetLANModeEnabled(true);
        RelayNode::SetMasterRelay("127.0.0.1:" + std::to_string(masterPort), false);
    }
    GuidData Id() {
        auto scope = h.Enter();
        return Zorvik::MyClientID()->GetValues();
    }
    StreamGUID* Stream(const char* name) {
        auto scope = h.Enter();
        return StreamGUID::GetGlobal(name, "2.10");
    }
};

class RelayLanTest : public ::testing::Test {
protected:
    void SetUp() override {
        relay = ZorvikTest::StartLoopbackRelay();
        // The relay forwards nothing: whatever arrives came over the LAN.
        Zorvik::RelayForwardFault none;
        none.drop = 1.0;
        relay->SetForwardFault(none);
        a.Start(relay->MasterPort(), lan.port(), false);
        b.Start(relay->MasterPort(), lan.port(), true);
        ASSERT_NE(a.Id(), b.Id());
    }
    bool Run(const std::function<bool()>& cond, int frames = 600) { return ZorvikTest::RunPeers(both, cond, frames); }
    void RunSeconds(double seconds) { ZorvikTest::StepPeers(both, static_cast<int>(seconds * 60)); }
    static void Publish(Client& c, StreamGUID* s, int v) {
        auto scope = c.h.Enter();
        RelayNode::Publish(s, Zorvik::NetValue(v));
    }
    static std::size_t LanSubscribers(Client& c, StreamGUID* s) {
        auto scope = c.h.Enter();
        return RelayNode::LANSubscriberCount(s->GetValues());
    }
    static std::optional<UdpEndpoint> PeerOf(Client& c, const GuidData& id) {
        auto scope = c.h.Enter();
        return RelayNode::GetEndPointForLanClientGUID(id);
    }

    LanPort lan;
    std::unique_ptr<Zorvik::RelayServer> relay;
    Client a{"lan-a"};
    Client b{"lan-b"};
    std::vector<Client*> both{&a, &b};
};

}  // namespace

TEST_F(RelayLanTest, PeersFindEachOtherAndGetSubscribedStreamsDirectly) {
    StreamGUID* atA = a.Stream("LanStream");
    StreamGUID* atB = b.Stream("LanStream");
    {
        auto scope = b.h.Enter();
        RelayNode::BeginSubscribe(atB, b.receiver);
    }
    ASSERT_TRUE(Run([&] { return LanSubscribers(a, atA) == 1 && PeerOf(a, b.Id()) && PeerOf(b, a.Id()); }));
    // A peer is where its LAN client information came from: its send socket.
    {
        auto scope = b.h.Enter();
        EXPECT_EQ(PeerOf(a, b.Id())->Port(), RelayNode::Class().m_sendClient->LocalEndpoint().Port());
    }
    // Its own broadcasts, which come back, are no peer of its own.
    EXPECT_FALSE(PeerOf(a, a.Id()));
    for (int i = 0; i < 5; ++i) Publish(a, atA, i);
    ASSERT_TRUE(Run([&] { return b.received.size() == 5; }));
    EXPECT_EQ(b.received, (std::vector<int>{0, 1, 2, 3, 4}));
    // ... and even a muted stream reaches LAN subscribers.
    {
        auto scope = a.h.Enter();
        RelayNode::AddStreamToPublishList(atA, false);
        const auto mute = Zorvik::RelayPackets::BuildMute({{atA->Bytes(), true}}, 1);
        RelayNode::HandleDatagram(mute, RelayConfig::instance().RelayList().at(0).IPv4EndPoint);
        ASSERT_TRUE(RelayNode::IsMuted(atA));
    }
    Publish(a, atA, 5);
    ASSERT_TRUE(Run([&] { return b.received.size() == 6; }));
    a.h.ExpectNoErrors();
    b.h.ExpectNoErrors();
}

TEST_F(RelayLanTest, AQuietPeerStopsGettingStreamsAfter5sAndIsForgottenAfter10s) {
    StreamGUID* atA = a.Stream("Quiet");
    StreamGUID* atB = b.Stream("Quiet");
    {
        auto scope = b.h.Enter();
        RelayNode::BeginSubscribe(atB, b.receiver);
    }
    ASSERT_TRUE(Run([&] { return LanSubscribers(a, atA) == 1; }));
    {
        auto scope = b.h.Enter();
        RelayNode::SetLANModeEnabled(false);  // b falls silent on the LAN
    }
    const double quiet = [&] {
        auto scope = a.h.Enter();
        return Engine::Time::realtimeSinceStartup();
    }();
    auto since = [&] {
        auto scope = a.h.Enter();
        return Engine::Time::realtimeSinceStartup() - quiet;
    };
    RunSeconds(3.5);
    EXPECT_EQ(LanSubscribers(a, atA), 1u);
    Publish(a, atA, 1);
    ASSERT_TRUE(Run([&] { return b.received.size() == 1; }));  // b still reads its send socket
    ASSERT_TRUE(Run([&] { return LanSubscribers(a, atA) == 0; }, 60 * 5));
    EXPECT_GT(since(), RelayNode::LANStreamDropoutTimeout);
    EXPECT_LT(since(), RelayNode::LANStreamDropoutTimeout + 2.1);
    EXPECT_TRUE(PeerOf(a, b.Id()));
    Publish(a, atA, 2);
    RunSeconds(0.5);
    EXPECT_EQ(b.received, std::vector<int>{1});
    ASSERT_TRUE(Run([&] { return !PeerOf(a, b.Id()); }, 60 * 8));
    EXPECT_GT(since(), RelayNode::LANClientDropoutTimeout);
    EXPECT_LT(since(), RelayNode::LANClientDropoutTimeout + 2.1);
}

TEST_F(RelayLanTest, PublishLanBroadcastsAndNeverReachesTheRelays) {
    StreamGUID* atA = a.Stream("Announce");
    StreamGUID* atB = b.Stream("Announce");
    {
        auto scope = b.h.Enter();
        RelayNode::BeginSubscribe(atB, b.receiver);
    }
    // b's subscription is also at the relay (which drops what it would forward).
    ASSERT_TRUE(Run([&] { return relay->SubscriberCount(atB->Bytes()) == 1 && PeerOf(a, b.Id()); }));
    const auto droppedBefore = relay->GetStats().faultDropped.load();
    {
        auto scope = a.h.Enter();
        RelayNode::PublishLan(atA, Zorvik::NetValue(77));
        ASSERT_TRUE(RelayNode::Class().m_allPublishedStreams.at(atA->GetValues()).m_lanOnly);
    }
    ASSERT_TRUE(Run([&] { return !b.received.empty(); }));
    EXPECT_EQ(b.received.front(), 77);
    RunSeconds(2.5);  // client information rounds go to the relay meanwhile
    EXPECT_EQ(relay->GetStats().faultDropped.load(), droppedBefore);
}

TEST_F(RelayLanTest, WhileOffLanClientInformationIsIgnoredAndNoListenerExists) {
    {
        auto scope = b.h.Enter();
        RelayNode::SetLANModeEnabled(false);
    }
    RunSeconds(2.5);
    auto scope = b.h.Enter();
    EXPECT_FALSE(RelayNode::Class().m_broadcastListenerClient);
    Zorvik::RelayPackets::LanClientInfo info;
    info.clientId = a.Id().Bytes();
    info.subscriptions = {StreamGUID::GetGlobal("Any", "2.10")->Bytes()};
    RelayNode::HandleDatagram(Zorvik::RelayPackets::BuildLanClientInfo(info), UdpEndpoint::Loopback(9));
    EXPECT_FALSE(RelayNode::GetEndPointForLanClientGUID(a.Id()));
    EXPECT_EQ(RelayNode::LANSubscriberCount(StreamGUID::GetGlobal("Any", "2.10")->GetValues()), 0u);
}
