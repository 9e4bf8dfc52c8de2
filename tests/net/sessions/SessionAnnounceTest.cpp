// The session record, its clock and announces as one client sees them: which
// announces are taken (only from the session's host), what they change, and
// the heartbeat's purge.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/ServerUtils.h"
#include "foundation/GUIDS.h"
#include "foundation/HandlerKey.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayPackets.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

namespace {

using namespace Zorvik;

// A host-side record naming `host` as the member at index 0.
NetSession::Info RecordHostedBy(ClientGUID* host, SessionGUID* id, std::int32_t ageMsec = 0) {
    NetSession::Info info;
    info.m_sessionID = id;
    info.m_sessionMemberCommsStream = StreamGUID::GetGlobal(id->ToString() + "MemberComms", "2.10");
    info.m_sessionName = std::string("Host");
    info.m_isAcceptingJoins = true;
    info.m_hostClientIndex = 0;
    info.m_nextAvailableClientIndex = 1;
    NetSession::MemberInfo m;
    m.m_clientID = host;
    m.m_clientIndex = 0;
    m.m_accountID = std::string("HOSTACCT");
    m.m_displayName = std::string("Host");
    info.m_members.push_back(m);
    info.extra.sessionAgeMsec = ageMsec;
    return info;
}

// An announce as it arrives from the network: payload, then the relay tail.
MemoryStream FromNetwork(const NetSession::Info& info, StreamGUID* stream, ClientGUID* sender) {
    MemoryStream s;
    NetSerialize::Serialize(s, NetValue(info));
    const auto streamBytes = stream->Bytes();
    const auto senderBytes = sender->Bytes();
    s.Write(streamBytes);
    s.Write(senderBytes);
    const std::array<std::uint8_t, 3> trailer{1, 8, 1};  // from a relay, data, end mark
    s.Write(trailer);
    s.SetPosition(0);
    return s;
}

void Deliver(const NetSession::Info& info, ClientGUID* sender) {
    StreamGUID* stream = NetSession::MakeSessionAnnounceStreamID(info.m_sessionID);
    MemoryStream packet = FromNetwork(info, stream, sender);
    NetSessions::ReceiveAnnounce(packet, stream);
}

TEST(NetSession, FreshHostSessionHasTheHostAtIndexZeroAndWatchesItsAnnounces) {
    ZorvikTest::RuntimeHarness h;
    auto s = NetSession::CreateSessionAsHost();
    ASSERT_NE(s->info.m_sessionID, nullptr);
    EXPECT_EQ(s->info.m_hostClientIndex, 0);
    EXPECT_EQ(s->info.m_nextAvailableClientIndex, 1);
    ASSERT_EQ(s->GetMemberCount(), 1);
    EXPECT_EQ(s->FindClientIndex(Zorvik::MyClientID()), 0);
    EXPECT_TRUE(s->AmHost());
    EXPECT_EQ(s->info.m_sessionMinProductVersion, std::string("2.3"));
    EXPECT_TRUE(s->info.m_payload.count("Spectate"));
    EXPECT_TRUE(s->info.m_payload.count("HTime"));
    const auto bytes = s->info.m_sessionID->Bytes();
    EXPECT_EQ(s->info.extra.OrginialSessionID, ServerUtils::ToBase64URL(bytes));
    EXPECT_EQ(s->CurrentState, NetSession::State::Joined);
    EXPECT_EQ(NetSessions::WatchCount(s->info.m_sessionID), 1);
    EXPECT_NEAR(s->SessionAgeSeconds(), 0.0, 0.01);

    ClientGUID* stranger = ClientGUID::MakeNew("other");
    EXPECT_EQ(s->FindClientIndex(stranger), -1);
    EXPECT_EQ(s->GetMember(stranger), nullptr);
}

TEST(NetSession, StateChangesKeepOneWatchAndUnwatchingTooOftenIsAnError) {
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    NetSession s;
    s.info.m_sessionID = SessionGUID::MakeNew();
    s.SetState(NetSession::State::Joining);
    s.SetState(NetSession::State::Joined);
    EXPECT_EQ(NetSessions::WatchCount(s.info.m_sessionID), 1);
    NetSessions::WatchSession(s.info.m_sessionID);  // someone else watches too
    s.SetState(NetSession::State::Ignoring);
    s.SetState(NetSession::State::Ignoring);
    EXPECT_EQ(NetSessions::WatchCount(s.info.m_sessionID), 1);
    NetSessions::UnwatchSession(s.info.m_sessionID);
    EXPECT_EQ(NetSessions::WatchCount(s.info.m_sessionID), 0);
    EXPECT_TRUE(NetSessions::Class().sessionStreamIDs.empty());
    h.ExpectNotLogged("Unwatching session which we weren't watching");
    NetSessions::UnwatchSession(s.info.m_sessionID);
    h.ExpectLogged("Unwatching session which we weren't watching", Engine::LogType::Error);
}

TEST(NetSession, ClockReadsAnHourBackUntilAnnouncedAndStandsStillWhilePaused) {
    ZorvikTest::RuntimeHarness h;
    NetSession s;
    EXPECT_NEAR(s.SessionAgeSeconds(), -3600.0, 0.5);
    s.sessionStartTime = DateTime::Now();
    h.StepSeconds(2.0);
    s.PauseSessionClock();
    const double paused = s.SessionAgeSeconds();
    EXPECT_NEAR(paused, 2.0, 0.05);
    h.StepSeconds(5.0);
    EXPECT_DOUBLE_EQ(s.SessionAgeSeconds(), paused);
    s.UnpauseSessionClock();
    EXPECT_NEAR(s.SessionAgeSeconds(), paused, 0.05);
    h.StepSeconds(1.0);
    EXPECT_NEAR(s.SessionAgeSeconds(), paused + 1.0, 0.05);
}

TEST(NetSession, AnnounceIsTakenOnlyFromTheSessionsHost) {
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    ClientGUID* host = ClientGUID::MakeNew("host");
    ClientGUID* forger = ClientGUID::MakeNew("forger");
    SessionGUID* id = SessionGUID::MakeNew();

    // First heard of: the sender must be the host the record names.
    Deliver(RecordHostedBy(host, id), forger);
    EXPECT_FALSE(NetSessions::HasSessionInfo(id));
    h.ExpectLogged("Dropped session announce not sent by its host: " + id->ToString(), Engine::LogType::Warning);

    Deliver(RecordHostedBy(host, id), host);
    NetSession* known = NetSessions::GetSessionInfo(id);
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->info.m_sessionName, std::string("Host"));
    ASSERT_EQ(known->GetMemberCount(), 1);

    // Once known, a stranger naming itself host changes nothing.
    NetSession::Info forged = RecordHostedBy(forger, id);
    forged.m_sessionName = std::string("Forged");
    Deliver(forged, forger);
    // Nor does a packet without a tail, which is this client's own.
    {
        StreamGUID* stream = NetSession::MakeSessionAnnounceStreamID(id);
        MemoryStream local;
        NetSerialize::Serialize(local, NetValue(forged));
        local.SetPosition(0);
        NetSessions::ReceiveAnnounce(local, stream);
    }
    // Nor one whose tail names another stream.
    {
        MemoryStream other = FromNetwork(RecordHostedBy(host, id), StreamGUID::GetGlobal("Elsewhere", "2.10"), host);
        NetSessions::ReceiveAnnounce(other, NetSession::MakeSessionAnnounceStreamID(id));
    }
    EXPECT_EQ(NetSessions::GetSessionInfo(id), known);
    EXPECT_EQ(known->info.m_sessionName, std::string("Host"));
    EXPECT_EQ(known->GetHost()->m_clientID, host);
    EXPECT_EQ(h.LogCount("Dropped session announce not sent by its host: " + id->ToString()), 4);

    // A second record from the host updates the same object.
    NetSession::Info next = RecordHostedBy(host, id);
    next.m_sessionName = std::string("Renamed");
    Deliver(next, host);
    EXPECT_EQ(NetSessions::GetSessionInfo(id), known);
    EXPECT_EQ(known->info.m_sessionName, std::string("Renamed"));
    EXPECT_EQ(NetSessions::AllSessions().size(), 1u);
}

// A member's record naming itself host is taken only when the host migration
// that gave the session its current id made that member host: a spectator
// that followed the new host's new-id packet holds that member as host from
// the move on, and takes its next announce and no other member's.
TEST(NetSession, AMemberIsTakenAsHostOnlyWhenAHostMigrationMadeItHost) {
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    ClientGUID* host = ClientGUID::MakeNew("host");
    ClientGUID* heir = ClientGUID::MakeNew("heir");
    ClientGUID* other = ClientGUID::MakeNew("other");
    SessionGUID* id = SessionGUID::MakeNew();
    NetSession::Info three = RecordHostedBy(host, id);
    for (auto [who, index] : {std::pair{heir, 1}, std::pair{other, 2}}) {
        NetSession::MemberInfo m;
        m.m_clientID = who;
        m.m_clientIndex = index;
        three.m_members.push_back(m);
    }
    Deliver(three, host);
    NetSession* known = NetSessions::GetSessionInfo(id);
    ASSERT_NE(known, nullptr);
    auto hostedBy = [&](ClientGUID* who, std::int32_t index, bool withOldHost) {
        NetSession::Info r = three;
        if (!withOldHost) r.m_members.erase(r.m_members.begin());
        r.m_hostClientIndex = index;
        r.m_sessionName = "By " + who->ToString();
        return r;
    };
    auto hostIs = [&](ClientGUID* who) { return known->GetHost() && known->GetHost()->m_clientID == who; };

    // Any time: a member is no host.
    Deliver(hostedBy(heir, 1, true), heir);
    EXPECT_TRUE(hostIs(host));

    // The host falls silent (it left): the heir's new-id packet moves the
    // session to the id its taking over gives.
    known->m_lastReceiveTime =
        DateTime(known->m_lastReceiveTime.Ticks() -
                     static_cast<std::int64_t>((NetSession::kHostGone_s + 1) * DateTime::kTicksPerSecond),
                 DateTimeKind::Local);
    const GuidData migrated = NetSession::MigratedSessionID(*id, *heir);
    std::vector<std::uint8_t> payload;
    for (const auto& bytes : {id->Bytes(), migrated.Bytes()}) payload.insert(payload.end(), bytes.begin(), bytes.end());
    StreamGUID* burst = StreamGUID::GetGlobal(id->ToString(), "2.10");
    const auto packet = RelayPackets::BuildData(payload, burst->Bytes(), heir->Bytes(), 1);
    MemoryStream data{std::span<const std::uint8_t>(packet)};
    known->OnSpectateHostMigrateMessage(data);
    ASSERT_EQ(id->GetValues(), migrated);
    ASSERT_EQ(NetSessions::GetSessionInfo(id), known);

    EXPECT_TRUE(hostIs(heir));

    // Now: the other member still is not; the heir's record is taken.
    Deliver(hostedBy(other, 2, false), other);
    EXPECT_TRUE(hostIs(heir));
    EXPECT_EQ(known->GetMemberCount(), 3);
    Deliver(hostedBy(heir, 1, false), heir);
    EXPECT_TRUE(hostIs(heir));
    EXPECT_EQ(known->GetMemberCount(), 2);
    Deliver(hostedBy(other, 2, false), other);
    EXPECT_TRUE(hostIs(heir));
    EXPECT_EQ(h.LogCount("Dropped session announce not sent by its host: " + id->ToString()), 2);
}

TEST(NetSession, ClockFollowsTheHostOnlyBeyondFourSecondsOfDrift) {
    struct Case {
        double driftSeconds;
        bool moves;
    };
    for (const Case c : {Case{3.0, false}, Case{5.0, true}, Case{-5.0, true}}) {
        ZorvikTest::RuntimeHarness h;
        ClientGUID* host = ClientGUID::MakeNew("host");
        SessionGUID* id = SessionGUID::MakeNew();
        Deliver(RecordHostedBy(host, id, 10000), host);  // the first announce sets the clock
        NetSession* s = NetSessions::GetSessionInfo(id);
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(s->SessionAgeSeconds(), 10.0, 0.01);
        h.StepSeconds(1.0);
        const DateTime before = s->sessionStartTime;
        const auto ageMsec = static_cast<std::int32_t>((11.0 + c.driftSeconds) * 1000);
        Deliver(RecordHostedBy(host, id, ageMsec), host);
        if (c.moves)
            EXPECT_NEAR(s->SessionAgeSeconds(), 11.0 + c.driftSeconds, 0.05) << c.driftSeconds;
        else
            EXPECT_EQ(s->sessionStartTime.Ticks(), before.Ticks()) << c.driftSeconds;
    }
}

// Counts what this client publishes on one stream (publishing loops back).
struct Tap {
    explicit Tap(StreamGUID* s) : stream(s) {
        RelayNode::BeginSubscribe(stream, RelayNode::StreamReceiverCallback(HandlerKey(this, 1), [this](MemoryStream&) {
                                      ++count;
                                  }));
    }
    ~Tap() { RelayNode::EndSubscribe(stream, RelayNode::StreamReceiverCallback(HandlerKey(this, 1), {})); }
    StreamGUID* stream;
    int count = 0;
};

TEST(NetSession, OnlyAHostThatAcceptsJoinsPublishes) {
    ZorvikTest::RuntimeHarness h;
    auto hosted = NetSession::CreateSessionAsHost();
    Tap tap(hosted->MakeSessionAnnounceStreamID());
    hosted->SendAnnounce();
    EXPECT_EQ(tap.count, 1);
    EXPECT_EQ(hosted->info.m_payload.count("Spectators"), 1u);

    hosted->info.m_isAcceptingJoins = false;
    h.StepSeconds(1.0);
    hosted->SendAnnounce();
    EXPECT_EQ(tap.count, 1);
    EXPECT_NEAR(hosted->info.extra.sessionAgeMsec, 1000, 20);  // refreshed all the same

    // A member's copy never publishes.
    hosted->info.m_isAcceptingJoins = true;
    hosted->info.m_hostClientIndex = 7;
    hosted->SendAnnounce();
    EXPECT_EQ(tap.count, 1);
}

TEST(NetSessions, HeartbeatAnnouncesTheLocalSessionAndForgetsSilentOnes) {
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    Engine::GameObject::Create("Sessions")->AddComponent<NetSessions>();
    h.StepFrames(1);
    NetSession* local = NetSessions::LocalSession();
    ASSERT_NE(local, nullptr);
    EXPECT_TRUE(NetSessions::HasSessionInfo(local->info.m_sessionID));
    EXPECT_FALSE(local->info.extra.experienceID->empty());
    Tap tap(local->MakeSessionAnnounceStreamID());

    ClientGUID* host = ClientGUID::MakeNew("host");
    // Session ids come from the clock: one per tick.
    h.StepFrames(1);
    SessionGUID* silent = SessionGUID::MakeNew();
    h.StepFrames(1);
    SessionGUID* paused = SessionGUID::MakeNew();
    Deliver(RecordHostedBy(host, silent), host);
    Deliver(RecordHostedBy(host, paused), host);
    NetSessions::GetSessionInfo(paused)->PauseSessionClock();

    h.StepSeconds(44.0);
    EXPECT_TRUE(NetSessions::HasSessionInfo(silent));
    EXPECT_GE(tap.count, 22);  // every 1.93 s
    h.StepSeconds(3.0);
    EXPECT_FALSE(NetSessions::HasSessionInfo(silent));
    EXPECT_TRUE(NetSessions::HasSessionInfo(paused));
    EXPECT_TRUE(NetSessions::HasSessionInfo(local->info.m_sessionID));
    h.ExpectLogged("Not purging paused session:  " + paused->ToString());
}

}  // namespace

namespace {

// The bytes of an announce for `id` naming `host` and `members` more
// members, with where each member's id sits, so that every copy can carry
// fresh ids without this test registering them.
struct AnnounceTemplate {
    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> idAt;
};

// An identifier inside a typed value: each half little-endian.
std::array<std::uint8_t, 16> WireId(std::uint64_t v1, std::uint64_t v2) {
    std::array<std::uint8_t, 16> out{};
    for (int b = 0; b < 8; ++b) {
        out[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(v1 >> (8 * b));
        out[8 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(v2 >> (8 * b));
    }
    return out;
}

AnnounceTemplate MakeAnnounceTemplate(ClientGUID* host, SessionGUID* id, std::size_t members) {
    AnnounceTemplate t;
    GUID::Tentative placeholders;  // forgotten again once written
    NetSession::Info info = RecordHostedBy(host, id);
    for (std::size_t i = 0; i < members; ++i) {
        NetSession::MemberInfo m;
        m.m_clientID = GUIDS<ClientGUID>::Get(0x7e57000000000000ull + i, 0x1d5ull);
        m.m_clientIndex = static_cast<std::int32_t>(i + 1);
        info.m_members.push_back(m);
    }
    MemoryStream s;
    NetSerialize::Serialize(s, NetValue(info));
    t.bytes = s.ToArray();
    for (std::size_t i = 1; i < info.m_members.size(); ++i) {
        const ClientGUID* member = info.m_members[i].m_clientID;
        const auto want = WireId(member->val1(), member->val2());
        const auto at = std::search(t.bytes.begin(), t.bytes.end(), want.begin(), want.end());
        if (at == t.bytes.end()) {
            ADD_FAILURE() << "member id " << i << " not found in the announce";
            return {};
        }
        t.idAt.push_back(static_cast<std::size_t>(at - t.bytes.begin()));
    }
    return t;
}

}  // namespace

// Ids read from an announce that fails the sender check are not kept: a
// stranger cannot grow the id registries with datagrams full of new ids.
// One id kept would show in the counts; 300 announces of 3,000 fresh ids
// each (900,000 ids) show it as well as thirty million did, in either build.
constexpr int kStrangerAnnounces = 300;
TEST(NetSession, AnnouncesFromAStrangerLeaveTheIdRegistriesAsTheyWere) {
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    ClientGUID* host = ClientGUID::MakeNew("host");
    ClientGUID* forger = ClientGUID::MakeNew("forger");
    SessionGUID* id = SessionGUID::MakeNew();
    Deliver(RecordHostedBy(host, id), host);
    ASSERT_TRUE(NetSessions::HasSessionInfo(id));
    StreamGUID* stream = NetSession::MakeSessionAnnounceStreamID(id);
    auto deliver = [&](std::vector<std::uint8_t> packet, ClientGUID* sender) {
        for (const auto& part : {stream->Bytes(), sender->Bytes()}) packet.insert(packet.end(), part.begin(), part.end());
        for (const std::uint8_t b : {1, 8, 1}) packet.push_back(b);  // from a relay, data, end mark
        MemoryStream in{std::span<const std::uint8_t>(packet)};
        NetSessions::ReceiveAnnounce(in, stream);
    };
    auto setId = [](AnnounceTemplate& t, std::size_t i, std::uint64_t v1, std::uint64_t v2) {
        const auto bytes = WireId(v1, v2);
        std::copy(bytes.begin(), bytes.end(), t.bytes.begin() + static_cast<std::ptrdiff_t>(t.idAt[i]));
    };

    AnnounceTemplate t = MakeAnnounceTemplate(host, id, 3000);
    ASSERT_EQ(t.idAt.size(), 3000u);
    EXPECT_GT(t.bytes.size(), 60000u) << "about one datagram's worth";
    const std::size_t all = GUID::RegisteredCount();
    const std::size_t clients = GUIDS<ClientGUID>::Count();
    std::uint64_t next = 1;
    for (int n = 0; n < kStrangerAnnounces; ++n) {
        for (std::size_t i = 0; i < t.idAt.size(); ++i) setId(t, i, next++, 0xf0f0);
        deliver(t.bytes, forger);
    }
    EXPECT_EQ(h.LogCount("Dropped session announce not sent by its host: " + id->ToString()), kStrangerAnnounces);
    EXPECT_EQ(GUID::RegisteredCount(), all);
    EXPECT_EQ(GUIDS<ClientGUID>::Count(), clients);

    // The host's own announce keeps the new member's id it carries.
    AnnounceTemplate one = MakeAnnounceTemplate(host, id, 1);
    ASSERT_EQ(one.idAt.size(), 1u);
    setId(one, 0, 0x5eed, 0x5eed);
    deliver(one.bytes, host);
    EXPECT_EQ(GUIDS<ClientGUID>::Count(), clients + 1);
    NetSession* known = NetSessions::GetSessionInfo(id);
    ASSERT_EQ(known->GetMemberCount(), 2);
    EXPECT_EQ(known->info.m_members[1].m_clientID->GetValues(), (GuidData{0x5eed, 0x5eed}));
}
