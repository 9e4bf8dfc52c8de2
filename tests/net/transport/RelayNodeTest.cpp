/*
 * Runs the relay client, reached through the static RelayNode interface, against a RelayServer in
 * the same process over loopback UDP. The fixture starts a server with two relays and two clients,
 * each with its own runtime, and waits until both are online. RelayNode and RelayConfig act on the
 * runtime that is currently entered, so the test code takes a scope from the client's harness
 * before it uses them. Tests of real traffic advance both clients frame by frame until a condition
 * holds. The others call HandleDatagram directly, publish to a local receiver, or queue datagrams
 * at the client's socket and run one FrameUpdate.
 */
#include <gtest/gtest.h>

#include <array>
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
#include "net/transport/SessionGUID.h"
#include "net/transport/StreamGUID.h"
#include "PacketJournal.h"
#include "platform/net/UdpSocket.h"
#include "support/RelayPeer.h"
#include "support/RuntimeHarness.h"

using Engine::UdpEndpoint;
using Zorvik::RelayConfig;
using Zorvik::RelayNode;
using Zorvik::RelayPackets;
using Zorvik::StreamGUID;
using ZorvikTest::RuntimeHarness;

namespace {

// One client: a runtime with its relay client started against the master.
struct Client {
    explicit Client(const char* name) : h(ZorvikTest::HarnessOptions{.name = name}) {}
    RuntimeHarness h;
    std::vector<int> received;
    int receiverCalls = 0;
    // The key and the lambda both hold this object's address, so a Client must stay where it was
    // built while subscribed. Calls are counted before decoding: a payload that arrives but holds
    // no int raises receiverCalls and leaves received as it was.
    RelayNode::StreamReceiverCallback receiver{Zorvik::HandlerKey(this, 1), [this](Zorvik::MemoryStream& s) {
                                                   ++receiverCalls;
                                                   const auto v = Zorvik::NetSerialize::Deserialize(s);
                                                   if (const int* i = v.As<int>()) received.push_back(*i);
                                               }};

    // The id has to change before Initialise, so that the relay client starts up with the id it
    // will keep. The master's port is passed in because the server's port is known only once it
    // runs.
    void Start(std::uint16_t masterPort, bool secondId) {
        auto scope = h.Enter();
        // Two runtimes on one simulated clock make equal first ids.
        if (secondId) Zorvik::NetClient::ChangeClientGUID();
        RelayNode::Initialise();
        RelayNode::EnableRelayTraffic();
        RelayNode::SetMasterRelay("127.0.0.1:" + std::to_string(masterPort), false);
    }
    // Being online is not enough for the tests: several index the relay list or pick a relay from
    // it, so it must have arrived too.
    bool Online() {
        auto scope = h.Enter();
        return RelayConfig::instance().IsOnline() && !RelayConfig::instance().RelayList().empty();
    }
};

// Advances both clients until cond holds, for at most the given number of frames, and tells
// whether it did. A cond that stays false turns this into a plain wait of that many frames.
// afterRound lets a test do work of its own between rounds.
bool RunBoth(Client& a, Client& b, const std::function<bool()>& cond, int frames = 1200,
             const std::function<void(int)>& afterRound = {}) {
    return ZorvikTest::RunPeers(std::vector<Client*>{&a, &b}, cond, frames, RuntimeHarness::kFrame, afterRound);
}

// Returns the id by value, so it can be compared or put into packets after the scope has closed.
RelayPackets::Id Id(Client& c) {
    auto scope = c.h.Enter();
    return Zorvik::MyClientID()->Bytes();
}

class RelayNodeTest : public ::testing::Test {
protected:
    // Port 0 lets the system choose a free port, which is why callers read the real ones back
    // through MasterPort and RelayPort. Fixed ports are for bringing a server back where the
    // clients already look for it. In that case the old server must be reset first, since the
    // assignment below would destroy it only after the new one is constructed.
    void StartRelay(std::vector<std::uint16_t> ports, std::uint16_t master = 0) {
        auto o = ZorvikTest::LoopbackRelayOptions();
        o.masterPort = master;
        o.relayPorts = std::move(ports);
        relay = std::make_unique<Zorvik::RelayServer>(o);
        relay->Start();
    }
    void SetUp() override {
        StartRelay({0, 0});
        a.Start(relay->MasterPort(), false);
        b.Start(relay->MasterPort(), true);
        // Data packets carry the sender's id and a client drops those bearing its own, so with
        // equal ids each client would take the other's packets for its echo.
        ASSERT_NE(Id(a), Id(b));
        ASSERT_TRUE(RunBoth(a, b, [&] { return a.Online() && b.Online(); }));
    }
    // Declared before the clients, so it is destroyed after them.
    std::unique_ptr<Zorvik::RelayServer> relay;
    Client a{"client-a"};
    Client b{"client-b"};
};

// The object belongs to the runtime entered here. Each client fetches its own for the same name,
// and the ids come out equal, which is what lets the relay match a publisher with its subscribers.
StreamGUID* Stream(Client& c, const char* name) {
    auto scope = c.h.Enter();
    return StreamGUID::GetGlobal(name, "2.10");
}

void Publish(Client& c, StreamGUID* s, int value) {
    auto scope = c.h.Enter();
    RelayNode::Publish(s, Zorvik::NetValue(value));
}

}  // namespace

TEST_F(RelayNodeTest, TwoClientsExchangeStreamsInOrderAndDropTheirOwnEcho) {
    StreamGUID* fromA = Stream(a, "StreamA");
    StreamGUID* fromB = Stream(b, "StreamB");
    StreamGUID* fromAatB = Stream(b, "StreamA");
    StreamGUID* fromBatA = Stream(a, "StreamB");
    {
        auto s = b.h.Enter();
        RelayNode::BeginSubscribe(fromAatB, b.receiver);
    }
    {
        auto s = a.h.Enter();
        RelayNode::BeginSubscribe(fromBatA, a.receiver);
        RelayNode::BeginSubscribe(fromA, a.receiver);  // its own stream too: the relay's copy comes back
    }
    // Wait for the relay to know both subscriptions, and both clients to
    // have shown their addresses (a round trip: until then the relay sends
    // an address no more than three times what it sent).
    ASSERT_TRUE(RunBoth(a, b, [&] {
        // StreamA counts two subscribers, b and a itself; StreamB counts only a.
        return relay->SubscriberCount(fromAatB->Bytes()) == 2 && relay->SubscriberCount(fromB->Bytes()) == 1 &&
               relay->GetStats().addressesValidated.load() >= 2;
    }));
    {
        auto s = a.h.Enter();
        // Publish would also hand the values to a's own receiver locally, as the loop-back test
        // shows, and the last check on a.received could not hold. All twenty go out before another
        // frame runs, so their order is tested on a burst.
        for (int i = 0; i < 20; ++i) {
            Zorvik::MemoryStream payload;
            Zorvik::NetSerialize::Serialize(payload, Zorvik::NetValue(i));
            RelayNode::PublishRaw(fromA, payload, false, false);
        }
    }
    for (int i = 100; i < 105; ++i) Publish(b, fromB, i);
    // On failure the receiver call counts show whether packets came in but could not be decoded,
    // and the forwarded and published totals show on which side of the relay they stopped.
    ASSERT_TRUE(RunBoth(a, b, [&] { return b.received.size() == 20 && a.received.size() == 5; }))
        << b.received.size() << " " << a.received.size() << " " << a.receiverCalls << " " << b.receiverCalls << " fwd "
        << relay->GetStats().forwarded << " pub " << [&] { auto s = a.h.Enter(); return RelayNode::Class().publishedPackets; }();
    std::vector<int> expectB, expectA;
    for (int i = 0; i < 20; ++i) expectB.push_back(i);
    for (int i = 100; i < 105; ++i) expectA.push_back(i);
    EXPECT_EQ(b.received, expectB);
    EXPECT_EQ(a.received, expectA);  // none of its own 0..19 came back to it
    a.h.ExpectNoErrors();
    b.h.ExpectNoErrors();
}

TEST_F(RelayNodeTest, LoopBackGivesTheBarePayloadEvenWithTrafficDisabled) {
    StreamGUID* s = Stream(a, "Local");
    auto scope = a.h.Enter();
    RelayNode::BeginSubscribe(s, a.receiver);
    RelayNode::DisableRelayTraffic();
    // Filled by a second receiver on the same stream. It has a different key, so it stands beside
    // a.receiver instead of counting as the same one.
    std::size_t seenLength = 0;
    RelayNode::StreamReceiverCallback sizeProbe{Zorvik::HandlerKey(&seenLength, 2),
                                                [&](Zorvik::MemoryStream& m) { seenLength = m.Length(); }};
    RelayNode::BeginSubscribe(s, sizeProbe);
    // No frame runs between this call and the checks, so both receivers must be called from within
    // Publish.
    RelayNode::Publish(s, Zorvik::NetValue(7));
    EXPECT_EQ(a.received, std::vector<int>{7});
    // The length must be that of the serialized value alone. A packet from the network is handed
    // over with its tail still counted in Length, as the queued-datagram test checks, so this
    // tells the two paths apart.
    Zorvik::MemoryStream expected;
    Zorvik::NetSerialize::Serialize(expected, Zorvik::NetValue(7));
    EXPECT_EQ(seenLength, expected.Length());
}

TEST_F(RelayNodeTest, SpectatorSubscribesAtTheRelayOfItsOwnId) {
    // A session whose relay differs from the one of b's client id.
    Zorvik::SessionGUID* session = nullptr;
    std::uint32_t bPrefix = 0;
    {
        auto s = b.h.Enter();
        bPrefix = Zorvik::MyClientID()->GetPrefix();
    }
    {
        auto s = a.h.Enter();
        std::array<std::uint8_t, 16> bytes{};
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0x51 + 3 * i);
        // With two relays the parity of the prefix selects one. If bPrefix is 7, 7 % 2 is 1 and
        // the flip gives 0, so the session falls to relay 0 while b's own id falls to relay 1.
        bytes[15] = static_cast<std::uint8_t>((bPrefix % 2) ^ 1);  // the other relay of two
        session = Zorvik::SessionGUID::FromBytes(bytes);
    }
    StreamGUID* atA = nullptr;
    StreamGUID* atB = nullptr;
    Zorvik::SessionGUID* sessionAtB = nullptr;
    {
        auto s = a.h.Enter();
        atA = StreamGUID::Get(session, "Spectate", "2.10");
    }
    {
        auto s = b.h.Enter();
        // b needs a session object of its own runtime, so it is rebuilt from the bytes of a's.
        sessionAtB = Zorvik::SessionGUID::FromBytes(session->Bytes());
        atB = StreamGUID::Get(sessionAtB, "Spectate", "2.10");
        RelayNode::SetSpectatingSessionID(sessionAtB);
        // While b spectates, the lookup with 0 must give the relay of b's client id, and the
        // lookup with 1 the stream's own relay. In the example above, with a prefix of 7, these
        // are relays 1 and 0.
        const auto recv = RelayConfig::instance().GetRelayNodeFromStreamGUID(atB, 0);
        const auto direct = RelayConfig::instance().GetRelayNodeFromStreamGUID(atB, 1);
        EXPECT_NE(recv, direct);
        EXPECT_EQ(recv.Port(), relay->RelayPort(bPrefix % 2));
        RelayNode::BeginSubscribe(atB, b.receiver);
    }
    ASSERT_TRUE(RunBoth(a, b, [&] { return relay->SubscriberCount(atB->Bytes()) == 1; }));
    // b is subscribed at a relay other than the stream's own, so the value has to reach a
    // subscriber there as well.
    Publish(a, atA, 55);
    ASSERT_TRUE(RunBoth(a, b, [&] { return !b.received.empty(); }));
    EXPECT_EQ(b.received, std::vector<int>{55});
}

TEST_F(RelayNodeTest, ClientsAskOnceASecondWhileTheRelaysAreDownAndResume) {
    StreamGUID* s = Stream(a, "Resume");
    StreamGUID* sAtB = Stream(b, "Resume");
    {
        auto scope = b.h.Enter();
        RelayNode::BeginSubscribe(sAtB, b.receiver);
    }
    const std::uint16_t master = relay->MasterPort();
    const std::vector<std::uint16_t> ports = {relay->RelayPort(0), relay->RelayPort(1)};
    relay.reset();
    // Stand in for the master while the relays are down, counting requests.
    Engine::UdpSocket fake(AF_INET);
    fake.Bind(UdpEndpoint::Loopback(master));
    int requests = 0;
    std::array<std::uint8_t, 2048> buf{};
    // Empties the socket after each round. Only datagrams that parse as config requests count, so
    // other traffic sent to this port does not distort the total.
    auto drain = [&] {
        UdpEndpoint from;
        while (auto n = fake.ReceiveFrom(buf, from))
            if (RelayPackets::ParseConfigRequest(std::span(buf.data(), *n))) ++requests;
    };
    // 5 s of silence, then one request a second from each client.
    const auto never = [] { return false; };
    // 240 frames are 4 s, still inside the 5 s of silence, so not one request may have come.
    RunBoth(a, b, never, 60 * 4, [&](int) { drain(); });
    EXPECT_EQ(requests, 0);
    // These 300 frames run from about second 4 to second 9. Requests at about 5, 6, 7, 8 and 9 s
    // make at most five from each client, ten in all; the lower bound of three each leaves room
    // for where the silence began.
    RunBoth(a, b, never, 60 * 5, [&](int) { drain(); });
    EXPECT_GE(requests, 2 * 3);
    EXPECT_LE(requests, 2 * 5);
    fake.Close();
    StartRelay(ports, master);
    // b does not subscribe again here: its client has to announce the existing subscription to a
    // server that knows nothing of it.
    ASSERT_TRUE(RunBoth(a, b, [&] { return relay->SubscriberCount(sAtB->Bytes()) == 1; }));
    Publish(a, s, 9);
    ASSERT_TRUE(RunBoth(a, b, [&] { return !b.received.empty(); }));
    EXPECT_EQ(b.received, std::vector<int>{9});
}

TEST_F(RelayNodeTest, ConfigAndMuteFromStrangersChangeNothing) {
    auto scope = a.h.Enter();
    const auto before = RelayConfig::instance().RelayList();
    ASSERT_EQ(before.size(), 2u);
    RelayPackets::ConfigReply evil;
    evil.configId = 99;
    evil.relays.push_back({"10.9.9.9", 1234, std::nullopt, false});
    const auto reply = RelayPackets::BuildConfigReply(evil, Zorvik::RelayPacketType::MasterRelayConfig, 1);
    // The reply is well formed, so its sender's address, which is not the master's, is the only
    // ground for ignoring it.
    RelayNode::HandleDatagram(reply, UdpEndpoint::Loopback(1));
    EXPECT_EQ(RelayConfig::instance().RelayList().size(), 2u);
    EXPECT_NE(RelayConfig::instance().CurrentConfigID(), 99);

    // A truncated reply from the master itself keeps the old list whole.
    auto cut = std::vector<std::uint8_t>(reply.begin(), reply.begin() + 12);
    // The first 12 bytes lose the rest of the body, and a new trailer keeps the packet
    // recognisable as a config reply. Parsing therefore starts and fails partway, which must
    // happen before the current list is replaced.
    RelayPackets::AppendTrailer(cut, Zorvik::RelayPacketType::MasterRelayConfig, 1);
    // The poll logs what this throws, as it does for every handling error.
    EXPECT_THROW(RelayNode::HandleDatagram(cut, *RelayConfig::instance().ConfigAddress()), RelayNode::Exception);
    EXPECT_EQ(RelayConfig::instance().RelayList().size(), 2u);

    StreamGUID* s = StreamGUID::GetGlobal("Muted", "2.10");
    RelayNode::AddStreamToPublishList(s, false);
    const auto mute = RelayPackets::BuildMute({{s->Bytes(), true}}, 1);
    // The same bytes are delivered twice, first from an address outside the relay list and then
    // from a listed relay, so only the sender can explain the different results.
    RelayNode::HandleDatagram(mute, UdpEndpoint::Loopback(2));
    EXPECT_FALSE(RelayNode::IsMuted(s));
    RelayNode::HandleDatagram(mute, before[0].IPv4EndPoint);
    EXPECT_TRUE(RelayNode::IsMuted(s));
}

TEST_F(RelayNodeTest, SubscriptionsFollowTheirStreamWhenItsPrefixIdChanges) {
    auto scope = a.h.Enter();
    Zorvik::SessionGUID* session = Zorvik::SessionGUID::MakeNew();
    StreamGUID* s = StreamGUID::Get(session, "Members", "2.10");
    RelayNode::BeginSubscribe(s, a.receiver);
    const auto before = s->GetValues();
    Zorvik::GuidData fresh = session->GetValues();
    // XOR with a nonzero constant is certain to give a value other than the old one.
    fresh.v1 ^= 0x0102030405060708ull;
    ASSERT_TRUE(Zorvik::GUID::ChangeGUIDValues(session->GetValues(), fresh, true));
    ASSERT_NE(s->GetValues(), before);
    // The stream's id was derived from the session's and has changed with it, though the pointer
    // is the same. Had the subscription stayed filed under the old id, this local delivery would
    // find no receiver and a.received would be empty.
    RelayNode::Publish(s, Zorvik::NetValue(3));
    EXPECT_EQ(a.received, std::vector<int>{3});
}

TEST_F(RelayNodeTest, OffloadRequestsReachTheHandlerOnlyFromListedRelays) {
    auto scope = a.h.Enter();
    const auto relays = RelayConfig::instance().RelayList();
    ASSERT_EQ(relays.size(), 2u);
    std::vector<UdpEndpoint> asked;
    std::vector<std::uint8_t> request;
    // The request has no body; the trailer alone is the whole packet.
    RelayPackets::AppendTrailer(request, Zorvik::RelayPacketType::RequestRelayOffload, 1);
    // No handler yet (no session registry): ignored.
    RelayNode::HandleDatagram(request, relays[1].IPv4EndPoint);
    RelayNode::SetOffloadHandler([&](const UdpEndpoint& from) { asked.push_back(from); });
    RelayNode::HandleDatagram(request, UdpEndpoint::Loopback(3));
    RelayNode::HandleDatagram(request, relays[1].IPv4EndPoint);
    // Exactly one entry: the request that came before the handler was set is not kept and
    // replayed, and the one from an unlisted address is dropped.
    EXPECT_EQ(asked, std::vector<UdpEndpoint>{relays[1].IPv4EndPoint});
}

// The relay client offers the recorder every data packet it publishes and
// every one it hands to receivers, whole, tail included; none while a
// recording plays back. Which of them a recording keeps is the recorder's.
TEST_F(RelayNodeTest, EveryPacketSentOrReceivedIsOfferedToTheRecorderWhole) {
    StreamGUID* fromA = Stream(a, "Recorded");
    StreamGUID* atB = Stream(b, "Recorded");
    StreamGUID* otherAtA = Stream(a, "NotSubscribed");
    // RelayNode is given pointers to these locals, so both taps must be unregistered before the
    // test ends.
    ZorvikTest::PacketJournal journalA, journalB;
    {
        auto s = b.h.Enter();
        RelayNode::BeginSubscribe(atB, b.receiver);
        RelayNode::RegisterPacketTap(&journalB);
    }
    {
        auto s = a.h.Enter();
        RelayNode::RegisterPacketTap(&journalA);
    }
    ASSERT_TRUE(RunBoth(a, b, [&] { return relay->SubscriberCount(atB->Bytes()) == 1; }));
    Publish(a, fromA, 1);
    // Nobody subscribes to this stream, yet the packet must still be offered at the sender.
    Publish(a, otherAtA, 2);
    // Waiting here makes sure the first packet has gone all the way through before playback is
    // switched on.
    ASSERT_TRUE(RunBoth(a, b, [&] { return b.received.size() == 1; }));
    // While a recording plays, nothing is offered.
    journalA.playing = true;
    Publish(a, fromA, 3);
    ASSERT_TRUE(RunBoth(a, b, [&] { return b.received.size() == 2; }));
    for (Client* c : {&a, &b}) {
        auto s = c->h.Enter();
        RelayNode::UnregisterPacketTap(c == &a ? &journalA : &journalB);
    }

    // Rebuilds the packet that a should have sent. The buffer is cut at Position so that only the
    // bytes actually written become payload, then the tail with the stream and a's id is added.
    auto build = [&](int value, StreamGUID* stream) {
        Zorvik::MemoryStream payload;
        Zorvik::NetSerialize::Serialize(payload, Zorvik::NetValue(value));
        return RelayPackets::BuildData(payload.GetBuffer().first(payload.Position()), stream->Bytes(), Id(a));
    };
    // The sender offers what it sent, the receiver what it got, marked by the relay.
    ASSERT_EQ(journalA.packets.size(), 2u);
    EXPECT_EQ(journalA.packets[0].bytes, build(1, fromA));
    EXPECT_EQ(journalA.packets[0].stream, fromA->GetValues());
    EXPECT_EQ(journalA.packets[1].bytes, build(2, otherAtA));
    ASSERT_EQ(journalB.packets.size(), 2u);  // 1 and, as b plays nothing, 3
    auto forwarded = build(1, fromA);
    // The relay changes this one byte in the tail as it forwards, so b's copy must equal a's
    // packet except there.
    RelayPackets::SetRelayByte(forwarded, 1);
    EXPECT_EQ(journalB.packets[0].bytes, forwarded);
    EXPECT_EQ(journalB.packets[0].stream, atB->GetValues());
}

TEST_F(RelayNodeTest, ARelayAsksOnlyThePublisherOfAStreamToOffload) {
    StreamGUID* announce = Stream(a, "Announce");
    std::vector<UdpEndpoint> askedA, askedB;
    UdpEndpoint relayOfStream;
    {
        auto s = a.h.Enter();
        // Listing the stream makes a its publisher without any data being sent, while b only
        // subscribes to it.
        RelayNode::AddStreamToPublishList(announce, false);
        RelayNode::SetOffloadHandler([&](const UdpEndpoint& from) { askedA.push_back(from); });
        relayOfStream = RelayConfig::instance().GetRelayNodeFromStreamGUID(announce, 1);
    }
    {
        auto s = b.h.Enter();
        RelayNode::BeginSubscribe(Stream(b, "Announce"), b.receiver);
        RelayNode::SetOffloadHandler([&](const UdpEndpoint& from) { askedB.push_back(from); });
    }
    // Both clients' client information has reached the relay.
    ASSERT_TRUE(RunBoth(a, b, [&] { return relay->SubscriberCount(announce->Bytes()) == 1; }));
    // The subscriber count proves only that b's information has arrived. Another 90 frames, 1.5 s,
    // give a's publish list time to get there.
    RunBoth(a, b, [] { return false; }, 90);
    relay->RequestOffload(announce->Bytes());
    ASSERT_TRUE(RunBoth(a, b, [&] { return !askedA.empty(); }));
    // A few more frames give a repeated request, or one wrongly sent to b, time to show up before
    // the checks.
    RunBoth(a, b, [] { return false; }, 10);
    EXPECT_EQ(askedA, std::vector<UdpEndpoint>{relayOfStream});
    EXPECT_TRUE(askedB.empty());
}

// A frame reads every datagram queued at the client's socket, however many
// batches of reads that takes, each whole (up to the largest UDP datagram),
// in the order they came; a malformed one among them is dropped alone.
TEST_F(RelayNodeTest, AFrameReadsEveryQueuedDatagramWholeAndInOrder) {
    auto scope = a.h.Enter();
    StreamGUID* stream = StreamGUID::GetGlobal("Queued", "2.10");
    std::vector<std::pair<int, std::size_t>> got;  // value, packet length
    RelayNode::StreamReceiverCallback receiver{Zorvik::HandlerKey(&got, 1), [&](Zorvik::MemoryStream& m) {
                                                   const auto v = Zorvik::NetSerialize::Deserialize(m);
                                                   got.emplace_back(v.As<int>() ? *v.As<int>() : -1, m.Length());
                                               }};
    RelayNode::BeginSubscribe(stream, receiver);
    // Only the port is taken from the client's socket; the datagrams go to it by way of loopback.
    const UdpEndpoint client = UdpEndpoint::Loopback(RelayNode::Class().m_sendClient->LocalEndpoint().Port());
    Engine::UdpSocket stranger(AF_INET);
    stranger.Bind(UdpEndpoint::Loopback(0));
    RelayPackets::Id sender{};
    // Stands for some other client, since a packet with a's own id would be dropped as an echo.
    sender.fill(0x77);
    // More than two batches of reads; one packet the size of the largest datagram.
    const int count = 150;
    std::vector<std::size_t> lengths;
    for (int i = 0; i < count; ++i) {
        Zorvik::MemoryStream payload;
        Zorvik::NetSerialize::Serialize(payload, Zorvik::NetValue(i));
        std::vector<std::uint8_t> bytes = payload.ToArray();
        // A packet built from an empty payload is all tail, so its size is what every packet adds
        // to its payload.
        const std::size_t tail = RelayPackets::BuildData({}, stream->Bytes(), sender).size();
        // Packet 70 is padded to 65507 bytes in all, the IPv4 limit of 65535 less 20 bytes of IP
        // header and 8 of UDP header. The others get 0 to 899 bytes, for example 25 * 37 % 900 =
        // 25 for packet 25, so neighbours differ in length and a mix-up shows. The padding follows
        // the value and does not disturb decoding.
        const std::size_t padding = i == 70 ? 65507 - tail - bytes.size() : std::size_t(i * 37 % 900);
        bytes.resize(bytes.size() + padding, std::uint8_t(i));
        const auto packet = RelayPackets::BuildData(bytes, stream->Bytes(), sender);
        lengths.push_back(packet.size());
        stranger.SendTo(packet, client);
        if (i == 100) stranger.SendTo(std::vector<std::uint8_t>{1, 2, 3}, client);
    }
    // A single frame has to read all 151 datagrams, the malformed one included.
    RelayNode::FrameUpdate();
    ASSERT_EQ(got.size(), std::size_t(count));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(got[std::size_t(i)].first, i);
        EXPECT_EQ(got[std::size_t(i)].second, lengths[std::size_t(i)]) << i;
    }
    EXPECT_EQ(lengths[70], 65507u);
    // The receiver refers to locals of this test, while the client lives on until the fixture is
    // torn down.
    RelayNode::EndSubscribe(stream, receiver);
}

// A receiver may leave and bring another in while it is called: the packet
// being handed out goes to the receivers it began with, the next ones to the
// new list; subscribing one twice still calls it once.
TEST_F(RelayNodeTest, ReceiversChangedWhileCalledCountFromTheNextPacket) {
    auto scope = a.h.Enter();
    StreamGUID* stream = StreamGUID::GetGlobal("Changing", "2.10");
    std::vector<std::string> calls;
    // Makes a receiver that logs its name and the value, so "b1" means that b was given packet 1.
    auto named = [&](const char* name) { return [&calls, name](Zorvik::MemoryStream& m) {
        const auto v = Zorvik::NetSerialize::Deserialize(m);
        calls.push_back(std::string(name) + std::to_string(v.As<int>() ? *v.As<int>() : -1));
    }; };
    RelayNode::StreamReceiverCallback third{Zorvik::HandlerKey(&calls, 3), named("c")};
    RelayNode::StreamReceiverCallback second{Zorvik::HandlerKey(&calls, 2), named("b")};
    // Declared first and assigned afterwards, because its own lambda must pass it to EndSubscribe.
    RelayNode::StreamReceiverCallback first;
    first = RelayNode::StreamReceiverCallback{Zorvik::HandlerKey(&calls, 1), [&](Zorvik::MemoryStream& m) {
                                                  named("a")(m);
                                                  RelayNode::EndSubscribe(stream, first);
                                                  RelayNode::BeginSubscribe(stream, third);
                                              }};
    RelayNode::BeginSubscribe(stream, first);
    RelayNode::BeginSubscribe(stream, second);
    RelayNode::BeginSubscribe(stream, second);
    const UdpEndpoint client = UdpEndpoint::Loopback(RelayNode::Class().m_sendClient->LocalEndpoint().Port());
    Engine::UdpSocket stranger(AF_INET);
    stranger.Bind(UdpEndpoint::Loopback(0));
    RelayPackets::Id sender{};
    sender.fill(0x78);
    for (int i = 0; i < 3; ++i) {
        Zorvik::MemoryStream payload;
        Zorvik::NetSerialize::Serialize(payload, Zorvik::NetValue(i));
        stranger.SendTo(RelayPackets::BuildData(payload.ToArray(), stream->Bytes(), sender), client);
    }
    RelayNode::FrameUpdate();
    // Packet 0 begins with a and b; a then leaves and brings in c, yet b is still called and c is
    // not. Packets 1 and 2 go to b and c. The double subscription of b adds no second entry for
    // any packet.
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "b0", "b1", "c1", "b2", "c2"}));
    // The first receiver has already removed itself; these two still refer to locals of this test.
    RelayNode::EndSubscribe(stream, second);
    RelayNode::EndSubscribe(stream, third);
}
