// The join and spectate protocol through a relay on loopback: a host that
// answers requests from the test, real joiners, and a raw requester that
// writes its own requests on the host's "SessionMembership" channel (flags,
// versions, forged ids, cancels).

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/Account.h"
#include "backend/Profile.h"
#include "backend/ServerStatus.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/HandlerKey.h"
#include "foundation/LocalString.h"
#include "net/relayserver/RelayServer.h"
#include "net/sessions/CoordinatedSessionLaunch.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetMultiMessageStream.h"
#include "net/transport/NetReliable.h"
#include "people/Friends.h"
#include "platform/engine/GameObject.h"
#include "backend/Features.h"
#include "foundation/ProductVersion.h"
#include "support/RelayPeer.h"
#include "support/NotificationDriver.h"

using namespace Zorvik;
using ZorvikTest::RelayPeer;
using JoinResponse = NetSession::JoinResponse;
using SpectateResponse = NetSession::SpectateResponse;
using Id = std::array<std::uint8_t, 16>;

namespace {

// A peer with an account, a profile name and the experience registry.
class JoinPeer : public RelayPeer {
public:
    // The members have the same names as the parameters: outside the parentheses the name means
    // the member, inside it the parameter being moved from. The two strings are just stored here;
    // Begin writes them into the account and profile.
    JoinPeer(const char* name, std::string account, std::string display, ZorvikTest::RelayPeerOptions o = {})
        : RelayPeer(name, o), account(std::move(account)), display(std::move(display)) {}

    // The components are created in the callback given to Start, since the later step dereferences
    // Account::instance() and Profile::instance(). extra runs after the three standard components,
    // so a test can add one more, such as Friends or Features, to a single peer. An empty extra is
    // skipped.
    void Begin(std::uint16_t port, const std::function<void()>& extra = {}) {
        Start(port, [&] {
            Engine::GameObject* go = Engine::GameObject::Create("Services");
            go->AddComponent<Account>();
            go->AddComponent<Profile>();
            go->AddComponent<ExperienceLibrary>();
            if (extra) extra();
        });
        // Do hands back what its callback returns, which is how the tests read a peer's state.
        // Callbacks with nothing to report return a dummy 0.
        Do([&] {
            Account::instance()->id = account;
            Profile::instance()->profile = nlohmann::json{{"name", display}};
            return 0;
        });
    }

    // This peer's copy of the session hosted by host.
    NetSession* SessionOf(const RelayPeer& host) { return NetSessions::GetSessionInfo(Session(host)); }

    // Tests compare these with what the host is told. RawRequester::Cancel also reads them, while
    // RawRequester::Join takes both values as arguments so that they can differ from the peer's
    // own.
    std::string account;
    std::string display;
};

// What the host's user is asked, and the session events it sees.
struct HostInbox {
    // One prompt for the host's user. The respond function is kept so that a test can answer
    // frames later, answer several times, or answer after the request has been cancelled or
    // forgotten.
    struct Join {
        std::string account, name;
        Id client{};
        NetSession::JoinResponseFunc respond;
    };
    // Same shape as Join, but the answer function takes the response alone, without the second
    // argument that a join answer carries.
    struct Spectate {
        std::string account, name;
        Id client{};
        NetSession::SpectateResponseFunc respond;
    };
    // The lists grow in order of arrival and Listen never empties them. Tests therefore note a
    // size before a step and wait for it to grow, or read back() for the latest entry.
    std::vector<Join> joins;
    std::vector<Spectate> spectates;
    std::vector<Id> cancels;
    std::vector<std::int32_t> clientJoins;

    // The handlers go on the shared NetSession::AllSessions() events, not on one session. Keys 1
    // to 4 under this object keep the four registrations apart. With joins_ false the join handler
    // is left out and the other three are still added.
    void Listen(JoinPeer& host, bool joins_ = true) {
        host.Do([&] {
            auto& ev = NetSession::AllSessions();
            if (joins_)
                ev.OnJoinRequest.Add(NetSession::JoinMessage::HandlerType(
                    HandlerKey(this, 1), [this](NetSession*, std::string a, std::string n, ClientGUID* c,
                                                NetSession::JoinResponseFunc f) {
                        // The id is stored as plain bytes, so it can be compared with a peer's id
                        // later without touching the ClientGUID pointer the event passed in.
                        joins.push_back({a, n, c->Bytes(), f});
                    }));
            ev.OnSpectateRequest.Add(NetSession::SpectateMessage::HandlerType(
                HandlerKey(this, 2), [this](NetSession*, std::string a, std::string n, ClientGUID* c,
                                            NetSession::SpectateResponseFunc f) {
                    spectates.push_back({a, n, c->Bytes(), f});
                }));
            ev.OnJoinRequestCancel.Add(NetSession::JoinCancelMessage::HandlerType(
                HandlerKey(this, 3), [this](NetSession*, ClientGUID* c) { cancels.push_back(c->Bytes()); }));
            ev.OnClientJoin.Add(NetSession::ClientJoinFunc::HandlerType(
                HandlerKey(this, 4), [this](NetSession*, ClientGUID*, std::int32_t index) { clientJoins.push_back(index); }));
            return 0;
        });
    }
};

// Writes requests of its own on the host's request channel.
struct RawRequester {
    // Set by Open and emptied by Close. Join and Cancel dereference it unchecked, so Open has to
    // come first.
    std::shared_ptr<NetReliable> channel;
    std::vector<JoinResponse> joinAnswers;
    std::vector<SpectateResponse> spectateAnswers;

    // The channel is opened by the peer in from, so that peer is the real sender whatever id a
    // message later claims. Answers are sorted by message type into the two lists, and a message
    // of another type is dropped.
    void Open(JoinPeer& from, const RelayPeer& host) {
        from.Do([&] {
            channel = NetReliable::Create(RelayPeer::Session(host), NetSession::kMembershipName);
            channel->AddOnReceive(NetReliable::ReceiveFunc(HandlerKey(this, 1), [this](const NetValue& v) {
                if (const auto* j = v.As<NetSession::JoinResponseMsg>()) joinAnswers.push_back(j->m_response);
                if (const auto* s = v.As<NetSession::SpectateResponseMsg>()) spectateAnswers.push_back(s->m_response);
            }));
            return 0;
        });
    }
    // Sends the message directly instead of calling RequestJoin, so no joining state on the
    // sender's side holds back a repeat or a false claim. Id, account, name and version are all
    // free to choose; leaving out the version sends this build's.
    void Join(JoinPeer& from, const Id& claimed, const std::string& account, const std::string& name,
              std::optional<std::string> version = std::nullopt) {
        from.Do([&] {
            NetSession::JoinRequestMsg msg;
            msg.m_joiningClientID = ClientGUID::FromBytes(claimed);
            msg.m_accountID = account;
            msg.m_displayName = name;
            msg.m_clientProductVersion = version ? *version : ProductVersion::VERSION();
            channel->Send(NetValue(msg));
            return 0;
        });
    }
    // Only the client id can be forged here; account and name are the sender's own. A test gets an
    // honest cancel by passing the sender's own id.
    void Cancel(JoinPeer& from, const Id& claimed) {
        from.Do([&] {
            NetSession::CancelJoinMsg msg;
            msg.m_joiningClientID = ClientGUID::FromBytes(claimed);
            msg.m_accountID = from.account;
            msg.m_displayName = from.display;
            channel->Send(NetValue(msg));
            return 0;
        });
    }
    // Runs inside the peer that opened the channel. The null check and the reset make a call
    // without Open, or a second call, do nothing.
    void Close(JoinPeer& from) {
        from.Do([&] {
            if (channel) channel->Close(0);
            channel.reset();
            return 0;
        });
    }
};

// GoogleTest builds a new fixture for each test, so no relay state carries over. Peers are locals
// of the test body and are therefore destroyed before the relay, which is a fixture member.
class SessionJoinProtocolTest : public ::testing::Test {
protected:
    // The relay is started before the test body runs, so a test can pass relay.MasterPort() to its
    // peers straight away.
    SessionJoinProtocolTest() : relay(ZorvikTest::LoopbackRelayOptions()) { relay.Start(); }

    // Runs the named peers until cond holds or the frame budget is spent; the result says whether
    // cond was met. Peers that have to take part in an exchange, or stay connected during it, must
    // be in the list, which is why the helpers below accept others.
    template <class... P>
    bool Run(const std::function<bool()>& cond, int frames, P&... peers) {
        return ZorvikTest::RunPeers(std::vector<RelayPeer*>{&peers...}, cond, frames);
    }

    // Starts each peer on the relay; true once all of them are online.
    template <class... P>
    bool StartOnline(P&... peers) {
        (peers.Begin(relay.MasterPort()), ...);
        // The fold joins the Online() checks with &&, so one peer that is still offline keeps the
        // wait going.
        return Run([&] { return (peers.Online() && ...); }, 1500, peers...);
    }

    // joiner knows host's session (its announce has arrived).
    template <class... P>
    void Discover(JoinPeer& joiner, JoinPeer& host, P&... others) {
        // The watch has to be set up before the wait. SessionOf can give null until the announce
        // arrives, so the condition tests the pointer before calling GetHost. ASSERT_TRUE returns
        // from the function it stands in: the helper must return void, and a failure ends the
        // helper, not the calling test.
        joiner.Do([&] {
            NetSessions::WatchSession(RelayPeer::Session(host));
            return 0;
        });
        ASSERT_TRUE(Run([&] { return joiner.Do([&] { return joiner.SessionOf(host) && joiner.SessionOf(host)->GetHost(); }); },
                        1500, joiner, host, others...));
    }

    // joiner asks to join host, the test accepts; until both see it a member.
    template <class... P>
    void JoinAndAccept(JoinPeer& joiner, JoinPeer& host, HostInbox& inbox, P&... others) {
        // Counting from the present size lets the helper be used again with the same inbox. In the
        // kick test Bob's call starts at 0 and waits for 1, then Carol's starts at 1 and waits for
        // 2, and back() is the new prompt both times.
        const std::size_t asked = inbox.joins.size();
        // The answer callback is empty because the outcome is read from the session state below.
        joiner.Do([&] { return joiner.SessionOf(host)->RequestJoin([](JoinResponse, std::optional<std::string>) {}); });
        ASSERT_TRUE(Run([&] { return inbox.joins.size() > asked; }, 1500, joiner, host, others...));
        host.Do([&] {
            inbox.joins.back().respond(JoinResponse::Accept, -1);
            return 0;
        });
        ASSERT_TRUE(Run(
            [&] {
                return joiner.Do([&] {
                    NetSession* s = joiner.SessionOf(host);
                    // The two sides learn of the join at different times. Waiting for the joiner's
                    // state, its connected group and the host's view of the group means that a
                    // following step, such as a kick, starts with both sides in agreement.
                    return s->IsJoined() && s->MemberComms() && s->MemberComms()->IsConnected() &&
                           host.Do([&] {
                               return NetSessions::LocalSession()->MemberComms()->HasMember(RelayPeer::Id(joiner));
                           });
                });
            },
            1500, joiner, host, others...));
    }

    RelayServer relay;
};

}  // namespace

// One session is followed through request, acceptance, a profile change, a forged change and
// leaving. The blocks build on each other: the name set in the middle is the one expected in the
// leave notification, and the event counts carry over.
TEST_F(SessionJoinProtocolTest, AcceptedJoinerBecomesAMemberSharesTheGroupAndLeaves) {
    JoinPeer a("join-a", "aaaa0001", "Alice"), b("join-b", "bbbb0002", "Bob");
    ASSERT_TRUE(StartOnline(a, b));
    HostInbox inbox;
    inbox.Listen(a);
    Discover(b, a);

    std::vector<JoinResponse> results;
    int joinedEvents = 0;
    ASSERT_TRUE(b.Do([&] {
        NetSession::AllSessions().OnJoinedSession.Add(NetSession::SessionEvent::HandlerType(
            HandlerKey(&joinedEvents, 1), [&](NetSession*) { ++joinedEvents; }));
        // A true result means just that the request went out. The host's answer arrives later
        // through the callback, so results is still empty here.
        return b.SessionOf(a)->RequestJoin(
            [&](JoinResponse r, std::optional<std::string>) { results.push_back(r); });
    }));
    // No frame has run since the request, so this shows that RequestJoin itself moves the session
    // to the joining state. That state is what turns away the second request below.
    EXPECT_TRUE(b.Do([&] { return b.SessionOf(a)->IsJoining(); }));
    // A second request while one is out is refused at once.
    EXPECT_FALSE(b.Do([&] { return b.SessionOf(a)->RequestJoin({}); }));
    EXPECT_TRUE(b.Do([&] { return b.h.LogContains("Trying to join a session whose state is already Joining"); }));

    ASSERT_TRUE(Run([&] { return !inbox.joins.empty(); }, 1500, a, b));
    ASSERT_EQ(inbox.joins.size(), 1u);
    EXPECT_EQ(inbox.joins[0].account, "bbbb0002");
    EXPECT_EQ(inbox.joins[0].name, "Bob");
    EXPECT_EQ(inbox.joins[0].client, b.id);
    a.Do([&] {
        inbox.joins[0].respond(JoinResponse::Accept, -1);
        return 0;
    });
    // Two waits, because the joiner's state and the host's view of the member group change
    // separately. The member checks on the host need the second one.
    ASSERT_TRUE(Run([&] { return b.Do([&] { return b.SessionOf(a)->IsJoined(); }); }, 1500, a, b));
    ASSERT_TRUE(Run([&] { return a.Do([&] { return NetSessions::LocalSession()->MemberComms()->HasMember(RelayPeer::Id(b)); }); },
                    1500, a, b));
    // The lists are compared whole, so a second answer or a repeated joined event would fail here
    // as well as a wrong one.
    EXPECT_EQ(results, std::vector<JoinResponse>{JoinResponse::Accept});
    EXPECT_EQ(joinedEvents, 1);
    // With the host as the one existing member, the first joiner gets client index 1. The same
    // index comes back in the disconnect event when it leaves.
    EXPECT_EQ(inbox.clientJoins, std::vector<std::int32_t>{1});
    a.Do([&] {
        NetSession* s = NetSessions::LocalSession();
        EXPECT_EQ(s->GetMemberCount(), 2);
        const auto* m = s->GetMember(RelayPeer::Id(b));
        EXPECT_TRUE(m);
        EXPECT_EQ(m->m_clientIndex, 1);
        EXPECT_EQ(m->m_seatingIndex, 1);  // no scene definition: the client index
        EXPECT_EQ(m->m_accountID, std::string("bbbb0002"));
        // Accepting has to remove the pending entry as well as add the member; the count of 2
        // alone would not show that.
        EXPECT_EQ(s->PendingRequestCount(), 0u);
        a.h.ExpectLogged("Server ACCEPTED NEW : Bob idx=1(expect spawn from client)");
        return 0;
    });
    b.Do([&] {
        EXPECT_EQ(b.SessionOf(a)->GetMemberCount(), 2);
        EXPECT_FALSE(b.SessionOf(a)->m_wasKicked);
        return 0;
    });

    // A profile change travels over the member group.
    std::vector<Id> changed;
    // The handler is added before the change is made, so the change cannot be missed. The list is
    // also used further down to show that the forged message raised no event.
    a.Do([&] {
        NetSessions::LocalSession()->OnMemberInfoChanged.Add(NetSession::MemberInfoChangedFunc::HandlerType(
            HandlerKey(&changed, 1), [&](ClientGUID* c) { changed.push_back(c->Bytes()); }));
        return 0;
    });
    // The account id is the one b already has, so the display name is the only thing that changes.
    b.Do([&] {
        b.SessionOf(a)->OnAccountAndProfile("bbbb0002", std::string("Robert"));
        return 0;
    });
    ASSERT_TRUE(Run([&] { return !changed.empty(); }, 600, a, b));
    EXPECT_EQ(changed.front(), b.id);
    EXPECT_EQ(a.Do([&] { return NetSessions::LocalSession()->GetMember(RelayPeer::Id(b))->m_displayName; }),
              std::optional<std::string>("Robert"));
    // A member speaks only for itself.
    b.Do([&] {
        // The message carries a's id but goes out through b's own group connection, so sender and
        // named member differ. The host has to compare the two rather than believe the id in the
        // message.
        NetSession::ProfileChangedMsg forged;
        forged.m_clientID = RelayPeer::Id(a);
        forged.m_displayName = std::string("Mallory");
        b.SessionOf(a)->MemberComms()->Send(NetValue(forged));
        return 0;
    });
    // An absent change cannot be waited for. Once this line is in the log the message has been
    // handled, so the unchanged name and the single entry in changed below mean something.
    ASSERT_TRUE(Run([&] { return a.Do([&] { return a.h.LogContains("Dropped profile change not sent by the member it names"); }); },
                    600, a, b));
    EXPECT_NE(a.Do([&] { return NetSessions::LocalSession()->GetMember(RelayPeer::Id(a))->m_displayName; }),
              std::optional<std::string>("Mallory"));
    EXPECT_EQ(changed.size(), 1u);

    // b leaves: a hears it, tells its user and drops the record.
    std::vector<std::int32_t> disconnects;
    a.Do([&] {
        NetSessions::LocalSession()->OnClientDisconnect.Add(NetSession::ClientDisconnectFunc::HandlerType(
            HandlerKey(&disconnects, 1), [&](ClientGUID*, std::int32_t index) { disconnects.push_back(index); }));
        return 0;
    });
    // Leaving takes effect locally within the call: the state is Ignoring and the group is gone
    // before another frame runs. The host hears of it later, hence the wait that follows.
    b.Do([&] {
        b.SessionOf(a)->LeaveSession();
        EXPECT_EQ(b.SessionOf(a)->CurrentState, NetSession::State::Ignoring);
        EXPECT_EQ(b.SessionOf(a)->MemberComms(), nullptr);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return a.Do([] { return NetSessions::LocalSession()->GetMemberCount() == 1; }); }, 2000, a, b));
    EXPECT_EQ(disconnects, std::vector<std::int32_t>{1});
    a.Do([&] {
        // The expected text starts with Robert, not Bob, so the notification must use the name as
        // last changed over the group, and must be built before the record is lost.
        const std::string left = "Robert " + LocalString::Get(LocalizedStrings::Notifications_HasLeft).value_or("");
        const auto texts = ZorvikTest::NotificationDriver::Shown();
        EXPECT_NE(std::find(texts.begin(), texts.end(), left), texts.end());
        a.h.ExpectNoErrors();
        return 0;
    });
    b.Do([&] {
        // The log is cleared first so that the expected message has to come from this second
        // leave, not from the proper one before it.
        b.h.ClearLog();
        b.SessionOf(a)->LeaveSession();  // not joined any more
        b.h.ExpectLogged("Trying to LeaveSession on a session which isn't m_state==State.Joined");
        return 0;
    });
}

TEST_F(SessionJoinProtocolTest, AKickedMemberIsToldWhyAndEndsInIgnoring) {
    JoinPeer a("kick-a", "aaaa0001", "Alice"), b("kick-b", "bbbb0002", "Bob"), c("kick-c", "cccc0003", "Carol");
    a.Begin(relay.MasterPort());
    b.Begin(relay.MasterPort());
    // c's backend monitor finds no backend: c takes itself for offline.
    c.Begin(relay.MasterPort(), [] { Engine::GameObject::Create("ServerStatus")->AddComponent<ServerStatus>(); });
    // StartOnline has no way to pass extra components, so the peers are begun one by one and the
    // online check is written out.
    ASSERT_TRUE(Run([&] { return a.Online() && b.Online() && c.Online(); }, 1500, a, b, c));
    HostInbox inbox;
    inbox.Listen(a);
    // c is passed along so that it keeps running while b waits for the announce; the calls below
    // do the same with the peer that is not acting.
    Discover(b, a, c);
    Discover(c, a, b);
    JoinAndAccept(b, a, inbox, c);
    JoinAndAccept(c, a, inbox, b);
    // Three is Alice, Bob and Carol. The wait makes sure b's copy of the session has caught up
    // with c's join before anyone is removed.
    ASSERT_TRUE(Run([&] { return b.Do([&] { return b.SessionOf(a)->GetMemberCount() == 3; }); }, 1500, a, b, c));

    std::vector<std::int32_t> kicked;
    b.Do([&] {
        b.SessionOf(a)->OnKickedFromSession.Add(NetSession::KickedFunc::HandlerType(
            HandlerKey(&kicked, 1), [&](std::int32_t reason) { kicked.push_back(reason); }));
        return 0;
    });
    // Recorded at c, a bystander, to show that the removal of b is also reported to the remaining
    // members and not just to the host.
    std::vector<std::int32_t> disconnectsAtC;
    c.Do([&] {
        c.SessionOf(a)->OnClientDisconnect.Add(NetSession::ClientDisconnectFunc::HandlerType(
            HandlerKey(&disconnectsAtC, 1), [&](ClientGUID*, std::int32_t index) { disconnectsAtC.push_back(index); }));
        // Only the host may remove others; the host itself cannot be removed.
        c.SessionOf(a)->ForceClientLeave(RelayPeer::Id(a), NetSession::ForceLeaveReason::ManualKick);
        c.h.ExpectLogged("ForceClientLeave called for the host. Can't do this.");
        return 0;
    });
    // The removal is asked for on the host's own session object; b and c learn of it through the
    // group.
    a.Do([&] {
        NetSessions::LocalSession()->ForceClientLeave(RelayPeer::Id(b), NetSession::ForceLeaveReason::ManualKick);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return !kicked.empty(); }, 1500, a, b, c));
    // Two enums are involved. The host passes ForceLeaveReason::ManualKick, while the removed
    // client's event carries LeaveReason::Kick as an integer.
    EXPECT_EQ(kicked, std::vector<std::int32_t>{static_cast<std::int32_t>(NetMultiMessageStream::LeaveReason::Kick)});
    b.Do([&] {
        NetSession* s = b.SessionOf(a);
        EXPECT_EQ(s->CurrentState, NetSession::State::Ignoring);
        EXPECT_TRUE(s->m_wasKicked);
        EXPECT_EQ(s->MemberComms(), nullptr);
        // The removed flag makes the next leave quiet.
        b.h.ClearLog();
        // In the first test, leaving a session in the Ignoring state logged a complaint. Here
        // m_wasKicked is set, so the call is quiet, and it clears the flag as it goes: the
        // exemption is used up by this leave.
        s->LeaveSession();
        EXPECT_FALSE(s->m_wasKicked);
        b.h.ExpectNoErrors();
        return 0;
    });
    // Alice and Carol remain, so the host has dropped b's record and not merely cut it off.
    ASSERT_TRUE(Run([&] { return a.Do([] { return NetSessions::LocalSession()->GetMemberCount() == 2; }); }, 1500, a, b, c));
    ASSERT_TRUE(Run([&] { return !disconnectsAtC.empty(); }, 600, a, b, c));
    // Bob joined first and so holds index 1. Carol sees that index in the event although the
    // member itself is on its way out.
    EXPECT_EQ(disconnectsAtC, std::vector<std::int32_t>{1});
    // Offline, c blames its own connection and leaves.
    ASSERT_TRUE(Run([&] { return c.Do([&] { return c.SessionOf(a)->CurrentState == NetSession::State::Ignoring; }); },
                    1500, a, b, c));
    EXPECT_EQ(c.Do([&] { return c.SessionOf(a)->MemberComms(); }), nullptr);
    // b is already gone, so a repeated removal is reported in the log instead of being carried
    // out.
    a.Do([&] {
        a.h.ClearLog();
        NetSessions::LocalSession()->ForceClientLeave(RelayPeer::Id(b), NetSession::ForceLeaveReason::ManualKick);
        a.h.ExpectLogged("ForceClientLeave for someone not in session");
        return 0;
    });
}

// Four refusals run against the same pair of peers, with the host's state changed before each one.
// Each new request also shows that Ignoring is not final: the joiner may ask again from there.
TEST_F(SessionJoinProtocolTest, RefusalsComeAtOnceOrAfterThePromptAndLeaveTheJoinerIgnoring) {
    JoinPeer a("deny-a", "aaaa0001", "Alice"), b("deny-b", "bbbb0002", "Bob");
    ASSERT_TRUE(StartOnline(a, b));
    HostInbox inbox;
    inbox.Listen(a);
    Discover(b, a);
    std::vector<JoinResponse> results;
    // Returns whether RequestJoin let the request out, while the host's answer is added to results
    // later. results is cleared before the second and later requests so that a wait cannot end on
    // an old answer.
    auto request = [&] {
        return b.Do([&] {
            return b.SessionOf(a)->RequestJoin(
                [&](JoinResponse r, std::optional<std::string>) { results.push_back(r); });
        });
    };
    auto ignoring = [&] {
        return b.Do([&] { return b.SessionOf(a)->CurrentState == NetSession::State::Ignoring; });
    };

    // The user says no.
    ASSERT_TRUE(request());
    ASSERT_TRUE(Run([&] { return inbox.joins.size() == 1; }, 1500, a, b));
    a.Do([&] {
        inbox.joins[0].respond(JoinResponse::Deny, -1);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return !results.empty(); }, 600, a, b));
    EXPECT_EQ(results, std::vector<JoinResponse>{JoinResponse::Deny});
    EXPECT_TRUE(ignoring());
    // The refused joiner's cancel reaches the host, which closes its prompt.
    ASSERT_TRUE(Run([&] { return inbox.cancels.size() == 1; }, 600, a, b));

    // The session is below the joiner's version: refused without a prompt.
    a.Do([] {
        // The minimum is raised on the host alone. The joiner still sends its build's version,
        // which is lower than 999.0, so the host's check decides. The log line checked below gives
        // the joiner's version first and then the minimum.
        NetSessions::LocalSession()->info.m_sessionMinProductVersion = std::string("999.0");
        return 0;
    });
    results.clear();
    ASSERT_TRUE(request());
    ASSERT_TRUE(Run([&] { return !results.empty(); }, 600, a, b));
    EXPECT_EQ(results, std::vector<JoinResponse>{JoinResponse::Deny});
    // Still the one prompt from the first refusal, which shows that the version check comes before
    // the user is asked.
    EXPECT_EQ(inbox.joins.size(), 1u);
    EXPECT_TRUE(ignoring());
    EXPECT_TRUE(a.Do([&] {
        return a.h.LogContains("Someone trying to join with below min version " + ProductVersion::VERSION() +
                               " , 999.0");
    }));

    // Four members: Full, and the joiner returns to Ignoring.
    a.Do([] {
        NetSession* s = NetSessions::LocalSession();
        // The normal minimum is put back first; otherwise the version check would answer Deny and
        // the Full case would not be reached.
        s->info.m_sessionMinProductVersion = std::string(NetSession::kMinProductVersion);
        // The host plus three added records makes four. They exist only in the host's list, with
        // no clients behind them. Indices are taken from m_nextAvailableClientIndex and advance
        // it, so they do not clash with one handed out later.
        for (int i = 0; i < 3; ++i) {
            NetSession::MemberInfo m;
            m.m_clientID = ClientGUID::MakeNew("member" + std::to_string(i));
            m.m_clientIndex = s->info.m_nextAvailableClientIndex++;
            s->info.m_members.push_back(m);
        }
        return 0;
    });
    results.clear();
    ASSERT_TRUE(request());
    ASSERT_TRUE(Run([&] { return !results.empty(); }, 600, a, b));
    EXPECT_EQ(results, std::vector<JoinResponse>{JoinResponse::Full});
    EXPECT_TRUE(ignoring());
    EXPECT_TRUE(a.Do([&] { return a.h.LogContains("Session if full - ignoring"); }));

    // Nobody to ask the user: refused.
    a.Do([&] {
        NetSession* s = NetSessions::LocalSession();
        // Keeps the first record, which was there before the three were added, so the session has
        // room again. Clearing OnJoinRequest also removes the inbox's handler, so there is nobody
        // to put the question to and the answer is Deny instead of Full.
        s->info.m_members.resize(1);
        NetSession::AllSessions().OnJoinRequest.Clear();
        return 0;
    });
    results.clear();
    ASSERT_TRUE(request());
    ASSERT_TRUE(Run([&] { return !results.empty(); }, 1500, a, b));
    EXPECT_EQ(results, std::vector<JoinResponse>{JoinResponse::Deny});
    EXPECT_EQ(inbox.joins.size(), 1u);
}

// A raw requester is used because the cases need account strings and versions that a normal
// RequestJoin would not send. It is the same client throughout, so a round must leave no pending
// request behind for the next one.
TEST_F(SessionJoinProtocolTest, AccountFlagsVersionsAndRepeatsFollowTheHostsRules) {
    JoinPeer a("flags-a", "aaaa0001", "Alice"), c("flags-c", "cccc0003", "Carol");
    ASSERT_TRUE(StartOnline(a, c));
    HostInbox inbox;
    inbox.Listen(a);
    RawRequester raw;
    raw.Open(c, a);

    // One request and its expected treatment. promptedAs is the account id the user should be
    // shown, which can be shorter than the one sent, as flags after the colon are removed.
    struct Case {
        const char* account;
        const char* version;  // null: this build's
        std::optional<std::string> promptedAs;  // none: refused at once
    };
    // Versions are compared part by part as numbers. 2.2.9 is below 2.3 because 2 is less than 3
    // in the second part. 2.10 is above it because 10 is greater than 3, although as text the 1
    // would sort before the 3.
    const std::vector<Case> cases = {
        {"cccc0003:0x", nullptr, std::nullopt},           // reserved flag
        {"cccc0003:", nullptr, std::nullopt},             // empty flag
        {"cccc0003:xyz", nullptr, "cccc0003"},            // other flags are dropped
        {"cccc0003:0cj", nullptr, "cccc0003"},            // no launch of ours: asked as usual
        {"cccc0003", "2.2.9", std::nullopt},              // below "2.3"
        {"cccc0003", "2.3", "cccc0003"},
        {"cccc0003", "2.10", "cccc0003"},                 // numeric, not text, order
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.account) + " " + (k.version ? k.version : "build"));
        // Both counts are taken at the start of the round. In the third case two denials have
        // already arrived, so answers is 2: Pending makes it 3, the repeated request 4 and the
        // final Deny 5, which are the sizes the waits below look for.
        const std::size_t answers = raw.joinAnswers.size();
        const std::size_t asked = inbox.joins.size();
        raw.Join(c, c.id, k.account, "Carol", k.version ? std::optional<std::string>(k.version) : std::nullopt);
        ASSERT_TRUE(Run([&] { return raw.joinAnswers.size() > answers; }, 600, a, c));
        if (!k.promptedAs) {
            EXPECT_EQ(raw.joinAnswers.back(), JoinResponse::Deny);
            // A request refused at once has no prompt and nothing pending, so the rest of the
            // round does not apply.
            continue;
        }
        EXPECT_EQ(raw.joinAnswers.back(), JoinResponse::Pending);
        // Pending is sent before the user is asked, so the prompt needs a wait of its own after
        // the answer.
        ASSERT_TRUE(Run([&] { return inbox.joins.size() > asked; }, 1500, a, c));
        EXPECT_EQ(inbox.joins.back().account, *k.promptedAs);
        // Asking again while pending: Pending, no second prompt.
        raw.Join(c, c.id, k.account, "Carol", k.version ? std::optional<std::string>(k.version) : std::nullopt);
        ASSERT_TRUE(Run([&] { return raw.joinAnswers.size() > answers + 1; }, 600, a, c));
        EXPECT_EQ(raw.joinAnswers.back(), JoinResponse::Pending);
        EXPECT_EQ(inbox.joins.size(), asked + 1);
        // Timeout and Cancelled from the prompt send nothing.
        a.Do([&] {
            // The first two responses must leave the request pending as well as send nothing. If
            // either closed it, the Deny after them would find no request and the wait below would
            // run out.
            inbox.joins.back().respond(JoinResponse::Timeout, -1);
            inbox.joins.back().respond(JoinResponse::Cancelled, -1);
            inbox.joins.back().respond(JoinResponse::Deny, -1);
            return 0;
        });
        ASSERT_TRUE(Run([&] { return raw.joinAnswers.size() > answers + 2; }, 600, a, c));
        EXPECT_EQ(raw.joinAnswers.back(), JoinResponse::Deny);
        // Deny clears the entry. Were it left, the next round would be taken for a repeat and get
        // Pending without a prompt.
        EXPECT_EQ(a.Do([] { return NetSessions::LocalSession()->PendingRequestCount(); }), 0u);
    }
    EXPECT_TRUE(a.Do([&] { return a.h.LogContains("Someone trying to join with below min version 2.2.9 , 2.3"); }));
    // "Unknown" is never let in.
    const std::size_t answers = raw.joinAnswers.size();
    // Here Unknown is the display name; id, account and version are in order. The refusal
    // therefore rests on the name alone.
    raw.Join(c, c.id, "cccc0003", "Unknown");
    ASSERT_TRUE(Run([&] { return raw.joinAnswers.size() > answers; }, 600, a, c));
    EXPECT_EQ(raw.joinAnswers.back(), JoinResponse::Deny);
    EXPECT_TRUE(a.Do([&] { return a.h.LogContains("Blocking join request because the requester is 'Unknown'"); }));
    EXPECT_EQ(a.Do([] { return NetSessions::LocalSession()->GetMemberCount(); }), 1);
    raw.Close(c);
}

// Three things are checked against the sender: the client id must be the one that opened the
// channel, the account must not be blocked, and the account must match the sender's presence. Each
// request below gets one step further than the one before.
TEST_F(SessionJoinProtocolTest, ARequestIsBoundToItsSenderAndItsPresence) {
    JoinPeer a("bind-a", "aaaa0001", "Alice"), b("bind-b", "bbbb0002", "Bob"), c("bind-c", "cccc0003", "Carol");
    a.Begin(relay.MasterPort(), [] { Engine::GameObject::Create("Friends")->AddComponent<Friends>(); });
    b.Begin(relay.MasterPort());
    c.Begin(relay.MasterPort());
    ZorvikTest::RelayPeerOptions silentOptions;
    silentOptions.sessions = false;  // publishes no presence
    JoinPeer d("bind-d", "dddd0004", "Dan", silentOptions);
    d.Begin(relay.MasterPort());
    ASSERT_TRUE(Run([&] { return a.Online() && b.Online() && c.Online() && d.Online(); }, 1500, a, b, c, d));
    a.Do([] {
        // The block is set on the host by account id, not by client id. That is why claiming
        // another account gets past this check and has to be caught by the presence.
        Friends::instance()->SetState("cccc0003", FriendState::BLOCKED);
        return 0;
    });
    HostInbox inbox;
    inbox.Listen(a);
    RawRequester raw;
    raw.Open(c, a);

    // c names b's client id: refused at once, nobody asked.
    raw.Join(c, b.id, "bbbb0002", "Bob");
    ASSERT_TRUE(Run([&] { return !raw.joinAnswers.empty(); }, 600, a, b, c, d));
    // The list holds Deny and no Pending before it, so the mismatch of ids is found before any
    // waiting for presence starts.
    EXPECT_EQ(raw.joinAnswers, std::vector<JoinResponse>{JoinResponse::Deny});
    EXPECT_TRUE(a.Do([&] { return a.h.LogContains("Join request denied: its channel was not opened by the client it names"); }));

    // Blocked c under its own account: refused at once.
    raw.Join(c, c.id, "cccc0003", "Carol");
    ASSERT_TRUE(Run([&] { return raw.joinAnswers.size() == 2; }, 600, a, b, c, d));
    EXPECT_EQ(raw.joinAnswers.back(), JoinResponse::Deny);

    // Blocked c claims another account: pending until its presence shows the lie.
    raw.Join(c, c.id, "zzzz9999", "Zed");
    // Two answers are already there, and this request adds two more. zzzz9999 is not blocked, so
    // the host answers Pending at index 2; then c's presence shows a different account and Deny
    // follows at index 3.
    ASSERT_TRUE(Run([&] { return raw.joinAnswers.size() == 4; }, 1500, a, b, c, d));
    EXPECT_EQ(raw.joinAnswers[2], JoinResponse::Pending);
    EXPECT_EQ(raw.joinAnswers[3], JoinResponse::Deny);
    EXPECT_TRUE(inbox.joins.empty());
    EXPECT_TRUE(a.Do([&] {
        return a.h.LogContains("Join request denied: the account id does not match the presence of " +
                               RelayPeer::Id(c)->ToString());
    }));

    // A cancel naming someone else is ignored.
    raw.Cancel(c, b.id);
    // An ignored cancel sends no answer, so the log line is the sign that it has been handled.
    // Only after that does the empty cancel list prove anything.
    ASSERT_TRUE(Run([&] { return a.Do([&] { return a.h.LogContains("Ignored a join cancel not sent by the client it names"); }); },
                    600, a, b, c, d));
    EXPECT_TRUE(inbox.cancels.empty());

    // d publishes no presence: refused after the wait, on the simulated clock.
    RawRequester silent;
    // A second requester is needed because the channel belongs to the peer that opened it. d gives
    // its true id and account, so the missing presence is the one thing wrong with its request.
    silent.Open(d, a);
    silent.Join(d, d.id, "dddd0004", "Dan");
    ASSERT_TRUE(Run([&] { return !silent.joinAnswers.empty(); }, 600, a, b, c, d));
    EXPECT_EQ(silent.joinAnswers.front(), JoinResponse::Pending);
    // RunPeers is called directly in order to set the time step. Up to 200 frames of 0.1 s give 20
    // s of simulated time, enough for the presence wait to run out without a real delay.
    ASSERT_TRUE(ZorvikTest::RunPeers(std::vector<RelayPeer*>{&a, &d}, [&] { return silent.joinAnswers.size() == 2; },
                                     200, 0.1));
    EXPECT_EQ(silent.joinAnswers.back(), JoinResponse::Deny);
    EXPECT_TRUE(inbox.joins.empty());
    EXPECT_TRUE(a.Do([&] { return a.h.LogContains("Join request denied: no presence heard from " + RelayPeer::Id(d)->ToString()); }));
    // All the refused requests, whether turned away at once or after a wait, must leave nothing
    // pending.
    EXPECT_EQ(a.Do([] { return NetSessions::LocalSession()->PendingRequestCount(); }), 0u);
    raw.Close(c);
    silent.Close(d);
}

// A prompt can outlive its request. The stored respond functions are called late here, to show
// that a decision is checked against the request it was made for and against the session as it is
// at that moment.
TEST_F(SessionJoinProtocolTest, ADecisionAfterTheCancelAddsNobodyAndAFullSessionIsToldAtDecision) {
    JoinPeer a("cancel-a", "aaaa0001", "Alice"), c("cancel-c", "cccc0003", "Carol");
    ASSERT_TRUE(StartOnline(a, c));
    HostInbox inbox;
    inbox.Listen(a);
    RawRequester raw;
    raw.Open(c, a);

    raw.Join(c, c.id, "cccc0003", "Carol");
    ASSERT_TRUE(Run([&] { return inbox.joins.size() == 1; }, 1500, a, c));
    raw.Cancel(c, c.id);
    // c cancels under its own id, so unlike the forged cancel in the previous test this one is
    // passed on to the host's user.
    ASSERT_TRUE(Run([&] { return inbox.cancels.size() == 1; }, 600, a, c));
    EXPECT_EQ(inbox.cancels.front(), c.id);
    a.Do([&] {
        // The answer function can still be called after the cancel, but the host looks for the
        // pending request, finds none and just logs it. No member is added and no join event is
        // raised.
        inbox.joins[0].respond(JoinResponse::Accept, -1);
        NetSession* s = NetSessions::LocalSession();
        EXPECT_EQ(s->GetMemberCount(), 1);
        EXPECT_TRUE(inbox.clientJoins.empty());
        a.h.ExpectLogged("Join decision for a request that is no longer pending");
        return 0;
    });

    // A new request of the same client: the old decision does not reach it.
    raw.Join(c, c.id, "cccc0003", "Carol");
    // joins[0] now belongs to the cancelled request and joins[1] to the new one, both from the
    // same client. Matching a decision by client id alone would let the old answer accept the new
    // request.
    ASSERT_TRUE(Run([&] { return inbox.joins.size() == 2; }, 1500, a, c));
    a.Do([&] {
        inbox.joins[0].respond(JoinResponse::Accept, -1);
        EXPECT_EQ(NetSessions::LocalSession()->GetMemberCount(), 1);
        // The stale answer must not use up the new request either, so that joins[1] can still
        // decide it below.
        EXPECT_TRUE(NetSessions::LocalSession()->HasPendingRequest(RelayPeer::Id(c)));
        // The session fills up while the prompt is open.
        NetSession* s = NetSessions::LocalSession();
        for (int i = 0; i < 3; ++i) {
            NetSession::MemberInfo m;
            m.m_clientID = ClientGUID::MakeNew("filler" + std::to_string(i));
            m.m_clientIndex = s->info.m_nextAvailableClientIndex++;
            s->info.m_members.push_back(m);
        }
        // The room was there when the prompt opened, so capacity has to be checked again on
        // acceptance. One host and three fillers make 4, and the count stays at 4 instead of
        // rising to 5.
        inbox.joins[1].respond(JoinResponse::Accept, -1);
        EXPECT_EQ(s->GetMemberCount(), 4);
        // The host's own user is told too, under the requester's name, because the acceptance just
        // given had no effect.
        const std::string full = "Carol " + LocalString::Get(LocalizedStrings::Notifications_FullSession).value_or("");
        const auto texts = ZorvikTest::NotificationDriver::Shown();
        EXPECT_NE(std::find(texts.begin(), texts.end(), full), texts.end());
        return 0;
    });
    // Pending answers from both requests are in the list, so the wait looks at the last entry. The
    // empty check comes first because back() on an empty vector is undefined.
    ASSERT_TRUE(Run([&] { return !raw.joinAnswers.empty() && raw.joinAnswers.back() == JoinResponse::Full; }, 600, a, c));
    raw.Close(c);
}

TEST_F(SessionJoinProtocolTest, APermittedSpectatorIsJoinedWithoutTheMemberGroup) {
    JoinPeer a("spectate-a", "aaaa0001", "Alice"), b("spectate-b", "bbbb0002", "Bob");
    a.Begin(relay.MasterPort(), [] { Engine::GameObject::Create("Features")->AddComponent<Features>(); });
    b.Begin(relay.MasterPort());
    ASSERT_TRUE(Run([&] { return a.Online() && b.Online(); }, 1500, a, b));
    a.Do([] {
        // The whole set is replaced, leaving Spectate as the one enabled feature on the host. The
        // component was added in Begin, so instance() can be used here.
        Features::instance()->enabledFeatures = std::set<Feature>{Feature::Spectate};
        return 0;
    });
    HostInbox inbox;
    inbox.Listen(a);
    Discover(b, a);

    std::vector<SpectateResponse> results;
    ASSERT_TRUE(b.Do([&] { return b.SessionOf(a)->RequestSpectate([&](SpectateResponse r) { results.push_back(r); }); }));
    ASSERT_TRUE(Run([&] { return inbox.spectates.size() == 1; }, 1500, a, b));
    EXPECT_EQ(inbox.spectates[0].account, "bbbb0002");
    EXPECT_EQ(inbox.spectates[0].client, b.id);
    a.Do([&] {
        inbox.spectates[0].respond(SpectateResponse::Accept);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return !results.empty(); }, 600, a, b));
    EXPECT_EQ(results, std::vector<SpectateResponse>{SpectateResponse::Accept});
    b.Do([&] {
        NetSession* s = b.SessionOf(a);
        // Joined does not imply a member group. For a private spectator IsJoined() is true while
        // MemberComms() is null and the client has no member record of its own, so code that runs
        // in the joined state has to check before using either.
        EXPECT_TRUE(s->IsJoined());
        EXPECT_TRUE(s->m_privateSpectate);
        EXPECT_EQ(s->MemberComms(), nullptr);
        EXPECT_EQ(s->GetMember(Zorvik::MyClientID()), nullptr);
        return 0;
    });
    a.Do([&] {
        NetSession* s = NetSessions::LocalSession();
        EXPECT_EQ(s->GetMemberCount(), 1);
        // Spectators are kept in a map of their own and do not count in GetMemberCount, which
        // stays at 1.
        EXPECT_EQ(s->m_SpectateMembers.size(), 1u);
        // EXPECT_EQ does not stop the test on failure, so the map is checked again before its
        // first element is read.
        if (!s->m_SpectateMembers.empty()) {
            EXPECT_EQ(s->m_SpectateMembers.begin()->second.m_accountID, std::string("bbbb0002"));
        }
        EXPECT_EQ(s->PendingRequestCount(), 0u);
        return 0;
    });
}

TEST_F(SessionJoinProtocolTest, AConfirmedLaunchMarksTheRequestAndTheHostStripsTheFlags) {
    JoinPeer a("launch-a", "aaaa0001", "Alice"), b("launch-b", "bbbb0002", "Bob");
    ASSERT_TRUE(StartOnline(a, b));
    HostInbox inbox;
    inbox.Listen(a);
    Discover(b, a);
    b.Do([] {
        // The launch state is written directly on b, so no real coordinated launch is needed. Both
        // the id and the Confirmed status are set before the flags are asked for.
        auto& launch = CoordinatedSessionLaunch::Class();
        launch.launchID = std::string("launch-1");
        launch.myStatus = CoordinatedSessionLaunch::LaunchStatus::Confirmed;
        // rfind with position 0 can match only at the very start, so this tests for a prefix. What
        // follows the prefix is left open.
        EXPECT_EQ(CoordinatedSessionLaunch::JoinRequestFlags().rfind(":0cj:", 0), 0u);
        return 0;
    });
    ASSERT_TRUE(b.Do([&] { return b.SessionOf(a)->RequestJoin({}); }));
    // a runs no launch of its own: the user is asked, with the bare account id.
    ASSERT_TRUE(Run([&] { return inbox.joins.size() == 1; }, 1500, a, b));
    // The flags must be gone before the account id is shown, and the member record checked below
    // must hold the bare id as well.
    EXPECT_EQ(inbox.joins[0].account, "bbbb0002");
    a.Do([&] {
        inbox.joins[0].respond(JoinResponse::Accept, -1);
        // The record is read right after respond, with no frame in between: accepting adds the
        // member on the host within the call, before b has heard the answer.
        EXPECT_EQ(NetSessions::LocalSession()->GetMember(RelayPeer::Id(b))->m_accountID, std::string("bbbb0002"));
        return 0;
    });
    ASSERT_TRUE(Run([&] { return b.Do([&] { return b.SessionOf(a)->IsJoined(); }); }, 1500, a, b));
}

TEST_F(SessionJoinProtocolTest, TheHostRemovesFromTheMemberGroupWhomeverItNeverAccepted) {
    JoinPeer a("rogue-a", "aaaa0001", "Alice"), c("rogue-c", "cccc0003", "Carol");
    ASSERT_TRUE(StartOnline(a, c));
    Discover(c, a);
    // c skips the request and joins the group stream it read in the announce.
    std::unique_ptr<NetMultiMessageStream> rogue;
    c.Do([&] {
        // The stream comes from the session info that Discover waited for. Any client that has
        // heard the announce can therefore join the group, so the host has to compare the group
        // with its own list of accepted members.
        rogue = std::make_unique<NetMultiMessageStream>(c.SessionOf(a)->info.m_sessionMemberCommsStream);
        rogue->Join();
        return 0;
    });
    const std::string removed = a.Do([&] {
        return "Removed a client the host never accepted from the member group: " + RelayPeer::Id(c)->ToString();
    });
    // The log line shows that the host noticed the client; the second wait shows that the removal
    // really took effect in the group.
    ASSERT_TRUE(Run([&] { return a.Do([&] { return a.h.LogContains(removed); }); }, 1500, a, c));
    ASSERT_TRUE(Run([&] { return a.Do([&] {
                          return !NetSessions::LocalSession()->MemberComms()->HasMember(RelayPeer::Id(c));
                      }); },
                    1500, a, c));
    EXPECT_EQ(a.Do([] { return NetSessions::LocalSession()->GetMemberCount(); }), 1);
    // The stream was created inside c, so it is released there too, before c itself goes away at
    // the end of the test.
    c.Do([&] {
        rogue.reset();
        return 0;
    });
}

TEST_F(SessionJoinProtocolTest, PausingInAnotherClientsSessionLeavesItsGroupOnce) {
    JoinPeer a("pause-a", "aaaa0001", "Alice"), b("pause-b", "bbbb0002", "Bob");
    ASSERT_TRUE(StartOnline(a, b));
    HostInbox inbox;
    inbox.Listen(a);
    Discover(b, a);
    JoinAndAccept(b, a, inbox);
    b.Do([&] {
        // The pause leaves the group within the call, so MemberComms() is null at once. The host's
        // count drops later, when the departure reaches it.
        b.SessionOf(a)->OnAppPause(true);
        EXPECT_EQ(b.SessionOf(a)->MemberComms(), nullptr);
        b.h.ExpectLogged("NetSession.OnAppPause True");
        return 0;
    });
    ASSERT_TRUE(Run([&] { return a.Do([] { return NetSessions::LocalSession()->GetMemberCount() == 1; }); }, 2000, a, b));
    b.Do([&] {
        // Resuming does not rejoin. With no group left, the call has to cope with a null
        // MemberComms() and log no error.
        b.SessionOf(a)->OnAppPause(false);  // no group left: nothing to send
        b.h.ExpectLogged("NetSession.OnAppPause False");
        b.h.ExpectNoErrors();
        return 0;
    });
    // The host's own session is left alone by a pause of its members.
    EXPECT_EQ(a.Do([] { return NetSessions::LocalSession()->MemberComms()->CurrentMembers().size(); }), 1u);
}

// A request that gets neither an answer nor a cancel would otherwise stay pending and block a new
// prompt for the same client. The host drops it after kPendingLifetime_s.
TEST_F(SessionJoinProtocolTest, ARequestNobodyDecidesIsForgottenInTime) {
    JoinPeer a("forget-a", "aaaa0001", "Alice"), c("forget-c", "cccc0003", "Carol");
    ASSERT_TRUE(StartOnline(a, c));
    HostInbox inbox;
    inbox.Listen(a);
    RawRequester raw;
    raw.Open(c, a);
    raw.Join(c, c.id, "cccc0003", "Carol");
    ASSERT_TRUE(Run([&] { return inbox.joins.size() == 1; }, 1500, a, c));
    // The prompt is never answered and the requester never cancels.
    ASSERT_TRUE(ZorvikTest::RunPeers(std::vector<RelayPeer*>{&a, &c}, [&] { return !inbox.cancels.empty(); },
                                     2 * static_cast<int>(NetSession::kPendingLifetime_s / 0.25), 0.25));
    // The frame count times the step covers twice the lifetime: a lifetime of 10 s would give 80
    // frames of 0.25 s, or 20 s. No cancel was sent, so this event comes from the host's own
    // expiry and lets its user's prompt be closed in the same way.
    EXPECT_EQ(inbox.cancels.front(), c.id);
    a.Do([&] {
        EXPECT_FALSE(NetSessions::LocalSession()->HasPendingRequest(RelayPeer::Id(c)));
        a.h.ExpectLogged("Forgot a request nobody decided from " + RelayPeer::Id(c)->ToString());
        // The late answer finds nothing.
        inbox.joins[0].respond(JoinResponse::Accept, -1);
        // As after a cancel, the kept answer function no longer matches a pending request, so the
        // count stays at the host alone.
        EXPECT_EQ(NetSessions::LocalSession()->GetMemberCount(), 1);
        return 0;
    });
    raw.Close(c);
}
