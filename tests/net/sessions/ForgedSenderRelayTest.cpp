// Packets in another client's name, from a bare UDP socket, through the
// relay server on loopback. Ada hosts a session with Bea as member; Cal
// watches it. For each kind of packet that a receiver takes on the word of
// its relay tail, the socket sends one whose tail names the host or the
// member: never registered, registered as itself, or after trying to claim
// the victim's id at the relay. Every one is dropped at the relay; nothing of
// it reaches a receiver; the session's own traffic goes on.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/GUID.h"
#include "foundation/HandlerKey.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/NetMultiMessageStream.h"
#include "net/transport/NetReliable.h"
#include "net/transport/NetReliableServer.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayNodeCrypt.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/StreamGUID.h"
#include "platform/net/UdpSocket.h"
#include "support/BareRelaySocket.h"
#include "support/SessionApp.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using Bytes = std::vector<std::uint8_t>;

namespace {

void Append(Bytes& to, std::initializer_list<std::uint8_t> bytes) {
    for (auto x : bytes) to.push_back(x);
}
void Append(Bytes& to, std::size_t n, std::uint8_t x) {
    for (std::size_t i = 0; i < n; ++i) to.push_back(x);
}
template <class Range>
void AppendAll(Bytes& to, const Range& bytes) {
    for (auto x : bytes) to.push_back(x);
}

using ZorvikTest::BareRelaySocket;

// Collects the payloads a runtime's relay client delivers on one stream.
struct Tap {
    std::vector<Bytes> payloads;
    RelayNode::StreamReceiverCallback callback{HandlerKey(this, 1), [this](MemoryStream& m) {
                                                   const auto b = m.GetBuffer();
                                                   if (b.size() < RelayPackets::kDataTailSize) return;
                                                   payloads.emplace_back(b.begin(), b.end() - RelayPackets::kDataTailSize);
                                               }};
    bool Saw(const Bytes& payload) const { return std::find(payloads.begin(), payloads.end(), payload) != payloads.end(); }
};

class ForgedSenderRelayTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        a = &AddApp("Ada");
        b = &AddApp("Bea");
        c = &AddApp("Cal");
        ASSERT_TRUE(AllOnline());
        for (SessionApp* m : {b, c}) Watch(*m, *a);
        ASSERT_TRUE(Run([&] { return Knows(*b, *a) && Knows(*c, *a); }));
        b->Do([&] {
            SessionConnector::Join(SessionApp::Session(*a));
            return 0;
        });
        ASSERT_NO_FATAL_FAILURE(Answer(*a, 1));
        ASSERT_TRUE(Run([&] {
            return MemberOf(*a, *a, *b) && MemberOf(*b, *a, *b) && MemberOf(*c, *a, *b) && GroupOf(*b) &&
                   GroupOf(*b)->IsConnected() && GroupOf(*b)->CurrentMembers().size() == 2;
        }));
        socket.emplace(*relay);
    }

    static NetSession* SessionAt(SessionApp&, const SessionApp& host) {
        return NetSessions::GetSessionInfo(SessionApp::Session(host));
    }
    NetMultiMessageStream* GroupOf(SessionApp& m) {
        return m.Do([&]() -> NetMultiMessageStream* {
            NetSession* s = SessionAt(m, *a);
            return s ? s->MemberComms() : nullptr;
        });
    }
    // Subscribes the tap at m and waits until the relay delivers the stream there.
    void Listen(SessionApp& m, StreamGUID* stream, Tap& tap) {
        const auto bytes = stream->Bytes();
        const std::size_t before = relay->SubscriberCount(bytes);
        const bool had = m.Do([&] {
            const bool subscribed = RelayNode::Class().m_subscribedStreams.count(stream->GetValues()) != 0;
            RelayNode::BeginSubscribe(stream, tap.callback);
            return subscribed;
        });
        ASSERT_TRUE(Run([&] { return had ? relay->SubscriberCount(bytes) > 0 : relay->SubscriberCount(bytes) > before; }))
            << "the tap was never listed";
    }
    // Whether a server holds a channel with the given client-end id.
    static bool HoldsChannel(const NetReliableServer* server, const Bytes& channelId) {
        if (!server) return false;
        for (const auto& [remote, channel] : server->connections()) {
            const auto bytes = remote->Bytes();
            if (Bytes(bytes.begin(), bytes.end()) == channelId) return true;
        }
        return false;
    }
    void SendFromSocket(const Bytes& payload, StreamGUID* stream, const std::array<std::uint8_t, 16>& tail) {
        socket->Send(payload, stream->Bytes(), tail);
    }
    void SendInfo(const std::array<std::uint8_t, 16>& id) { socket->Register(id); }

    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
    SessionApp* c = nullptr;
    std::optional<BareRelaySocket> socket;
};

}  // namespace

TEST_F(ForgedSenderRelayTest, EveryPacketInAnotherClientsNameFromABareSocketIsDroppedAtTheRelay) {
    // What each kind of packet is, where it goes, whose name it takes and
    // who would act on it. Payloads are built in Cal's runtime as the real
    // code lays them out.
    struct Kind {
        const char* what;
        SessionApp* victim;    // whose id the tail names
        SessionApp* receiver;  // who takes it on the tail's word
        std::function<StreamGUID*(SessionApp& at)> stream;
        std::function<Bytes()> payload;
    };
    const Bytes channelId(16, 0xC4);
    const std::vector<Kind> kinds = {
        {"announce", a, b,
         [&](SessionApp& at) { return at.Do([&] { return NetSession::MakeSessionAnnounceStreamID(SessionApp::Session(*a)); }); },
         [&] {
             return c->Do([&] {
                 NetSession::Info forged = SessionAt(*c, *a)->info;
                 forged.m_sessionName = std::string("Forged");
                 return BareRelaySocket::Serialised(NetValue(forged));
             });
         }},
        {"spectator list", a, b,
         [&](SessionApp& at) { return at.Do([&] { return SessionAt(at, *a)->GetSessionSpectatorListStream(); }); },
         [&] {
             Bytes list;
             Append(list, {1, 0, 0, 0});
             Append(list, 16, 0x5E);         // a spectator's client id
             Append(list, {3, 'e', 'v', 'e'});  // its account id
             AppendAll(list, a->session);
             return list;
         }},
        {"new-id burst", b, c,
         [&](SessionApp& at) { return at.Do([&] { return StreamGUID::GetGlobal(SessionApp::Session(*a)->ToString(), "2.10"); }); },
         [&] {
             return c->Do([&] {
                 SessionGUID* id = SessionApp::Session(*a);
                 const auto next = NetSession::MigratedSessionID(*id, *SessionApp::Id(*b)).Bytes();
                 Bytes burst;
                 AppendAll(burst, id->Bytes());
                 AppendAll(burst, next);
                 return burst;
             });
         }},
        {"reliable handshake", b, a,
         [&](SessionApp& at) {
             return at.Do([&] {
                 return StreamGUID::Get(SessionApp::Session(*a), std::string("ReliableFHandhake_") + NetSession::kMembershipName,
                                        NetReliable::kCompatibility);
             });
         },
         [&] { return channelId; }},
        {"group membership frame", a, b,
         [&](SessionApp& at) { return at.Do([&] { return SessionAt(at, *a)->info.m_sessionMemberCommsStream; }); },
         [&] {
             return b->Do([&] {
                 NetMultiMessageStream* group = SessionAt(*b, *a)->MemberComms();
                 NetMultiMessageStream::Membership m = *group->CurrentMembership();
                 m.members.push_back({ClientGUID::MakeNew("stranger"), -1, group->NextCompleteFrameIndex()});
                 NetMultiMessageStream::FramePayload frame;
                 frame.m_senderIndex = 1;
                 frame.m_frameIndex = group->NextCompleteFrameIndex();
                 frame.m_payloads.emplace_back(m);
                 return BareRelaySocket::Serialised(NetValue(frame));
             });
         }},
        {"mode-1 key block", b, a,
         [&](SessionApp& at) { return at.Do([&] { return RelayNodeCrypt::KeyExchangeStreamOf(SessionAt(at, *a)->info.m_sessionID); }); },
         [&] {
             Bytes block;
             Append(block, {1, 0, 0, 0});
             AppendAll(block, b->id);
             Append(block, {0x61, 0x1E, 0, 0});  // key id 7777
             Append(block, 16, 0x99);
             return block;
         }},
        {"voice frame", b, a,
         [&](SessionApp& at) { return at.Do([&] { return StreamGUID::Get(SessionApp::Id(*b), "Voice", "2.10"); }); },
         [&] { return Bytes(120, 0x7A); }},
        {"invite", a, b,
         [&](SessionApp& at) {
             return at.Do([&] {
                 return StreamGUID::Get(SessionApp::Id(*b), std::string("ReliableFHandhake_") + NetClient::kCommsName,
                                        NetReliable::kCompatibility);
             });
         },
         [&] { return channelId; }},
    };
    enum class Socket { Unregistered, AsItself, ClaimsTheVictim };
    const char* socketNames[] = {"never registered", "registered as itself", "after claiming the victim's id"};

    std::vector<std::unique_ptr<Tap>> taps;
    std::vector<Bytes> payloads;
    for (const Kind& k : kinds) {
        taps.push_back(std::make_unique<Tap>());
        payloads.push_back(k.payload());
        ASSERT_NO_FATAL_FAILURE(Listen(*k.receiver, k.stream(*k.receiver), *taps.back())) << k.what;
    }
    auto& stats = relay->GetStats();
    std::uint64_t expectDropped = stats.senderDropped.load(), expectRefused = stats.claimsRefused.load();
    for (Socket mode : {Socket::Unregistered, Socket::AsItself, Socket::ClaimsTheVictim}) {
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const Kind& k = kinds[i];
            SCOPED_TRACE(std::string(k.what) + ", " + socketNames[static_cast<int>(mode)]);
            if (mode == Socket::AsItself) SendInfo(std::array<std::uint8_t, 16>{0xBA, 0xD0});
            if (mode == Socket::ClaimsTheVictim) {
                SendInfo(k.victim->id);
                ++expectRefused;
            }
            SendFromSocket(payloads[i], k.stream(*c), k.victim->id);
            ++expectDropped;
            ASSERT_TRUE(Run([&] { return stats.senderDropped.load() == expectDropped; }, 600));
            EXPECT_EQ(stats.claimsRefused.load(), expectRefused);
        }
    }
    const auto socketIs = socket->BoundAs();
    EXPECT_NE(socketIs, a->id) << "the socket's claims of live clients' ids were refused";
    EXPECT_NE(socketIs, b->id);

    // The session's own traffic goes on meanwhile: announces, the member
    // group, a member's voice.
    const DateTime announced = b->Do([&] { return SessionAt(*b, *a)->m_lastReceiveTime; });
    const std::int32_t frame = b->Do([&] { return SessionAt(*b, *a)->MemberComms()->NextCompleteFrameIndex(); });
    a->Do([&] {
        SessionAt(*a, *a)->MemberComms()->Send(NetValue(std::string("still here")));
        return 0;
    });
    const Bytes voice(120, 0x11);
    b->Do([&] {
        MemoryStream m(voice);
        m.SetPosition(m.Length());
        RelayNode::PublishRaw(StreamGUID::Get(SessionApp::Id(*b), "Voice", "2.10"), m, false, false);
        return 0;
    });
    ASSERT_TRUE(Run([&] {
        return b->Do([&] {
                   NetSession* s = SessionAt(*b, *a);
                   return s->m_lastReceiveTime.Ticks() > announced.Ticks() &&
                          s->MemberComms()->NextCompleteFrameIndex() > frame;
               }) &&
               taps[6]->Saw(voice);
    }));

    // Nothing forged reached anyone, and nothing changed.
    for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_FALSE(taps[i]->Saw(payloads[i])) << kinds[i].what;
    for (SessionApp* m : {b, c})
        m->Do([&] {
            NetSession* s = SessionAt(*m, *a);
            EXPECT_NE(s->info.m_sessionName, std::string("Forged")) << m->name;
            EXPECT_EQ(s->info.m_sessionID->Bytes(), a->session) << m->name;
            EXPECT_EQ(s->GetMemberCount(), 2) << m->name;
            return 0;
        });
    b->Do([&] {
        EXPECT_TRUE(SessionAt(*b, *a)->m_SpectateMembers.empty());
        EXPECT_EQ(SessionAt(*b, *a)->MemberComms()->CurrentMembers().size(), 2u);
        EXPECT_FALSE(HoldsChannel(NetClient::ClientCommServer(), channelId)) << "no channel in Ada's name";
        EXPECT_TRUE(SessionConnector::Class().m_incomingInvites.empty());
        return 0;
    });
    a->Do([&] {
        EXPECT_EQ(SessionAt(*a, *a)->GetMemberCount(), 2);
        EXPECT_FALSE(HoldsChannel(SessionAt(*a, *a)->SessionCommServer(), channelId)) << "no channel in Bea's name";
        const auto* keys = RelayNodeCrypt::KeysOf(SessionApp::Id(*b)->GetValues());
        EXPECT_TRUE(!keys || !keys->allKeys.count(7777));
        return 0;
    });
}
