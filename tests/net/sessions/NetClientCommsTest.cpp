// The control channel's answers and the presence record one client publishes.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/HandlerKey.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetReliableServer.h"
#include "net/transport/NetReliableUpdater.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayNode.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

namespace {

using namespace Zorvik;

// Sets only the three fields these tests rely on, and the rest of the record keeps its defaults.
NetSession::MemberInfo Member(ClientGUID* id, std::int32_t index, const std::string& account) {
    NetSession::MemberInfo m;
    m.m_clientID = id;
    m.m_clientIndex = index;
    m.m_accountID = account;
    return m;
}

// The host is found by index, so callers must give the intended host index 0. The session is also
// registered with NetSessions, because SetCurrentJoinSession below is handed only its id and the
// session has to be findable by it.
std::shared_ptr<NetSession> SessionOf(std::vector<NetSession::MemberInfo> members) {
    auto s = std::make_shared<NetSession>();
    s->info.m_sessionID = SessionGUID::MakeNew();
    s->info.m_hostClientIndex = 0;
    s->info.m_members = std::move(members);
    NetSessions::AddSession(s);
    return s;
}

using Flags = std::optional<std::vector<bool>>;

// Puts one query from asker to AnswerBlockingQuery and returns the flags. nullopt means no answer
// was given at all, which differs from an answer whose flags are all false. Empty flags mark the
// message as a query; filled ones make it look like somebody's answer.
Flags Ask(ClientGUID* asker, const std::vector<std::string>& accounts, std::vector<bool> flags = {}) {
    NetClient::BlockingQueryMsg q;
    for (const auto& a : accounts) q.m_accountIDs.push_back(a);
    q.m_blockFlags = std::move(flags);
    const auto answer = NetClient::AnswerBlockingQuery(q, asker->GetValues());
    if (!answer) return std::nullopt;
    // The accounts must come back unchanged and in order, since a flag belongs to an account only
    // by position: for C, B the flags false, true mean that B is blocked.
    EXPECT_EQ(answer->m_accountIDs, q.m_accountIDs);
    return answer->m_blockFlags;
}

TEST(NetClientBlockingQuery, AnsweredOnlyToTheHostOfAJoinInvolvingThisUserAboutThatJoin) {
    ZorvikTest::RuntimeHarness h;
    ClientGUID* host = ClientGUID::MakeNew("host");
    ClientGUID* member = ClientGUID::MakeNew("member");
    ClientGUID* stranger = ClientGUID::MakeNew("stranger");
    // B is a member of the session being joined and J2 a later joiner, so each half of the test
    // has one blocked account to report.
    NetClient::SetBlockedAccountsSource([] { return std::vector<std::string>{"B", "J2"}; });

    // This user asks to join a session of A (host), B and C.
    h.StepFrames(1);
    auto joining = SessionOf({Member(host, 0, "A"), Member(member, 1, "B"), Member(ClientGUID::MakeNew("c"), 2, "C")});
    // This is what entitles the host to ask. The session stays registered to the end of the test,
    // so only this setting changes when the join is dropped.
    NetClient::SetCurrentJoinSession(joining->info.m_sessionID);
    // One query and its outcome; nullopt in expected means the query must go unanswered.
    struct Case {
        const char* what;
        ClientGUID* asker;
        std::vector<std::string> accounts;
        std::vector<bool> flags;
        Flags expected;
    };
    // Only the host of the joined session gets flags, and only for accounts in that session. One
    // outsider spoils the whole query: B and Z get nothing, not even the flag for B.
    const std::vector<Case> joinerCases = {
        {"host about its members, in order", host, {"A", "B", "C"}, {}, std::vector<bool>{false, true, false}},
        {"host about some members", host, {"C", "B"}, {}, std::vector<bool>{false, true}},
        {"a member that is not the host", member, {"A", "B"}, {}, std::nullopt},
        {"a stranger", stranger, {"B"}, {}, std::nullopt},
        {"host about someone outside the session", host, {"B", "Z"}, {}, std::nullopt},
        {"an answer, not a query", host, {"B"}, {false}, std::nullopt},
    };
    for (const Case& c : joinerCases) EXPECT_EQ(Ask(c.asker, c.accounts, c.flags), c.expected) << c.what;

    // This user is a member of another host's session; that host asks about one joiner.
    NetClient::RemoveCurrentJoinSession();
    // The same asker and accounts were answered false, true, false a moment ago, so the silence
    // comes from the cleared join alone.
    EXPECT_EQ(Ask(host, {"A", "B", "C"}), std::nullopt) << "no join under way any more";
    h.StepFrames(1);
    ClientGUID* otherHost = ClientGUID::MakeNew("otherHost");
    // This user has index 1 and is therefore a plain member, with otherHost at index 0 as the one
    // who may ask.
    auto active = SessionOf({Member(otherHost, 0, "H"), Member(Zorvik::MyClientID(), 1, "ME")});
    NetSessions::SetActiveSession(active);
    // The account rule is now reversed: the host may ask about exactly one account, and it must
    // not be in the session yet. ME is refused for being a member, and J with J2 for being two,
    // though each of them alone is answered.
    const std::vector<Case> memberCases = {
        {"host about a joiner", otherHost, {"J"}, {}, std::vector<bool>{false}},
        {"host about a blocked joiner", otherHost, {"J2"}, {}, std::vector<bool>{true}},
        {"host about two at once", otherHost, {"J", "J2"}, {}, std::nullopt},
        {"host about a member", otherHost, {"ME"}, {}, std::nullopt},
        {"someone else", host, {"J2"}, {}, std::nullopt},
    };
    for (const Case& c : memberCases) EXPECT_EQ(Ask(c.asker, c.accounts, c.flags), c.expected) << c.what;

    // Without the friends service nothing is answered.
    NetClient::SetBlockedAccountsSource([] { return std::optional<std::vector<std::string>>(); });
    // With a list that lacked J this same query was answered false. A source that returns nullopt
    // has no list at all, and that must not be reported as "not blocked".
    EXPECT_EQ(Ask(otherHost, {"J"}), std::nullopt);
}

// Records what this client publishes on its presence stream (loop-back).
struct PresenceTap {
    PresenceTap() : stream(NetClient::GetClientUpdateStreamID(Zorvik::MyClientID())) {
        RelayNode::BeginSubscribe(stream, RelayNode::StreamReceiverCallback(HandlerKey(this, 1), [this](MemoryStream& d) {
                                      const NetValue v = NetSerialize::Deserialize(d);
                                      // Values of another type are skipped, so got counts presence
                                      // records only. The record is copied because v ends with the
                                      // callback.
                                      if (const auto* u = v.As<NetClient::LiveClientUpdateV2>()) got.push_back(*u);
                                  }));
    }
    // The key, made of this and 1, is what identifies the subscription; the function can therefore
    // be left empty here.
    ~PresenceTap() { RelayNode::EndSubscribe(stream, RelayNode::StreamReceiverCallback(HandlerKey(this, 1), {})); }
    StreamGUID* stream;
    std::vector<NetClient::LiveClientUpdateV2> got;
};

// Three sends yield two records, as the first has no session to report. The exact count also shows
// that creating a session, setting the busy state and setting the port publish nothing by
// themselves.
TEST(NetClientPresence, RecordNamesTheSessionAndItsHostAndCarriesThePortOnceKnown) {
    ZorvikTest::RuntimeHarness h;
    {
        PresenceTap tap;
        NetClient::SendLiveClientUpdate();  // no session yet: nothing
        EXPECT_TRUE(tap.got.empty());
        NetSession* local = NetSessions::CreateNewLocalSession("");
        NetClient::SetBusyState(true);
        NetClient::SendLiveClientUpdate();
        NetClient::SetServerPort(8141);
        NetClient::SendLiveClientUpdate();
        // Must stop the test on failure, because both elements are indexed below.
        ASSERT_EQ(tap.got.size(), 2u);
        EXPECT_EQ(tap.got[0].myCurrentSession, local->info.m_sessionID);
        EXPECT_EQ(tap.got[0].myCurrentSessionsHost, Zorvik::MyClientID());
        EXPECT_FALSE(tap.got[0].isWaitingToJoin);
        // "Not joining" is sent as a null id object, not as a null pointer, so both checks are
        // needed.
        ASSERT_NE(tap.got[0].sessionBeingJoined, nullptr);
        EXPECT_TRUE(tap.got[0].sessionBeingJoined->isNull());
        // The first record went out before SetServerPort, so the key must be absent, not present
        // with a zero.
        EXPECT_EQ(tap.got[0].m_payload.count("fslp"), 0u);
        EXPECT_EQ(tap.got[0].m_payload.count("BusyState"), 1u);
        ASSERT_EQ(tap.got[1].m_payload.count("fslp"), 1u);
        EXPECT_EQ(*tap.got[1].m_payload.at("fslp").As<std::int32_t>(), 8141);
    }
}

TEST(NetClientComms, ChangeOfIdMovesTheControlChannelAndThePresenceStream) {
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    Engine::GameObject::Create("NetReliableUpdater")->AddComponent<NetReliableUpdater>();
    NetClient::InitClientComms();
    // The old id and its handshake stream are taken now, since after the change the getters answer
    // for the new id.
    ClientGUID* old = Zorvik::MyClientID();
    StreamGUID* oldHandshake = NetClient::ClientCommServer()->HandshakeStream();
    ASSERT_NE(NetClient::ClientCommsEndpoint(), nullptr);
    // Without a session SendLiveClientUpdate publishes nothing, so one is needed for the old id's
    // presence stream to be used before the change.
    NetSessions::CreateNewLocalSession("");
    NetClient::SendLiveClientUpdate();
    h.StepFrames(1);  // a new id needs a new tick

    NetClient::ChangeClientGUID();
    h.ExpectLogged("ChangeClientGUID");
    EXPECT_EQ(Zorvik::PreviousClientID(), old);
    ASSERT_NE(NetClient::ClientCommServer(), nullptr);
    StreamGUID* newHandshake = NetClient::ClientCommServer()->HandshakeStream();
    // Compares the id values, as two different objects could still hold the same id.
    EXPECT_NE(newHandshake->GetValues(), oldHandshake->GetValues());
    const auto& subscribed = RelayNode::Class().m_subscribedStreams;
    // Subscriptions are keyed by id value. Both counts matter: the first catches a channel left
    // behind on the old id, the second one that was never reopened.
    EXPECT_EQ(subscribed.count(oldHandshake->GetValues()), 0u) << "the old id's channel no longer listens";
    EXPECT_EQ(subscribed.count(newHandshake->GetValues()), 1u);

    PresenceTap tap;  // on the new id's stream
    NetClient::SendLiveClientUpdate();
    EXPECT_EQ(tap.got.size(), 1u);
    // The stream's name is built from the current id, so a stream kept from the old id would fail
    // here. Pointers are compared, which works because GetGlobal gives the same object for the
    // same name and version.
    EXPECT_EQ(NetClient::Class().clientAccounceStream,
              StreamGUID::GetGlobal(Zorvik::MyClientID()->ToString() + "_ClientUpdate", "2.10"));
}

}  // namespace
