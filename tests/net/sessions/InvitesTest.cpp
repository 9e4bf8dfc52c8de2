// Invites on one client: what the invitee does with an invite (refusals
// without a notification, the 10 s wait for the session record, the Join /
// Decline notification and its 30 s limit, the inviter's withdrawal, the
// headset rule) and the inviter's checks before anything is sent. The
// exchange between two clients over a relay is in InvitesEndToEndTest below.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperienceWorld.h"
#include "foundation/LocalString.h"
#include "menus/SystemMenu.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "people/FeaturedPeople.h"
#include "people/Friends.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "backend/Features.h"
#include "foundation/ProductVersion.h"
#include "support/RuntimeHarness.h"
#include "support/SessionRecords.h"
#include "support/SessionApp.h"
#include "support/UISounds.h"
#include "support/DialogAnswers.h"
#include "ui/panes/DialogBox.h"
#include "ui/bubbles/NodeUI.h"
#include "support/NotificationDriver.h"
#include "voice/DetectHeadphones.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

using R = NetSession::InviteResponse;

// An id without a string gives an empty text instead of throwing, so an expectation built from it
// only loses that part.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

// Runs one client with no peer. Receive and Withdraw call the handlers registered on NetClient
// directly, as the control channel would, and each reply of the connector is appended to
// `answers`. Most tests then check three things: the answers, the notifications shown, and that
// m_incomingInvites is empty again.
class InviteFlowTest : public ::testing::Test {
public:
    // Must stay declared before `h`: members are initialised in declaration order and the harness
    // is built from resources.path(). Destruction runs in reverse, so the harness goes before the
    // resources it was given.
    ZorvikTest::ExperienceResources resources;

    InviteFlowTest() : h(ZorvikTest::HarnessOptions{.name = "invites", .resourcesPath = resources.path()}) {
        h.Log().SetCapture(true);
        ZorvikTest::NotificationDriver::Add();
        ZorvikTest::NotificationDriver::Resume();
        ZorvikTest::AddDialogHost();
        auto* object = Engine::GameObject::Create("Sessions");
        object->AddComponent<NetSessions>();
        object->AddComponent<SessionConnector>();
        // Kept because the blocking cases set friend states through this component.
        friends = object->AddComponent<Friends>();
        // The registry answers which experiences the joiner can enter.
        Engine::GameObject::Create("ExperienceLibrary")->AddComponent<ExperienceLibrary>();
        // One frame passes with all components in place before a test body raises an invite.
        h.StepFrames(1);
    }

    // A session known to the registry, hosted by "HOSTACCT".
    SessionGUID* KnownSession() {
        // Each call makes a new id, so invites from different calls never meet on one session. The
        // host's account, HOSTACCT, differs from Receive's default inviter, INVITER, which lets a
        // test block one without the other.
        SessionGUID* id = SessionGUID::MakeNew();
        NetSessions::AddSession(ZorvikTest::OtherHostsSession(id, {.hostName = "Hana"}));
        return id;
    }

    // The client at the other end of an invite's channel: by default the
    // invited session's host, as the inviter invites to its own session.
    static ClientGUID* HostOf(SessionGUID* session) {
        // Never returns null. A null or unknown session gets a newly made client id, different on
        // every call, so a test that needs the same sender twice for an unannounced session has to
        // pass it itself.
        const NetSession* known = session ? NetSessions::GetSessionInfo(session) : nullptr;
        return known && known->GetHost() ? known->GetHost()->m_clientID : ClientGUID::MakeNew("unannounced-host");
    }
    // An invite as the control channel raises it; answers land in `answers`.
    void Receive(SessionGUID* session, const std::string& inviter = "INVITER", ClientGUID* from = nullptr) {
        // Appends rather than overwrites, so an invite answered twice shows up as two entries and
        // fails the comparisons with a one-element vector.
        NetClient::InviteAnswer answer = [this](R r) { answers.push_back(r); };
        if (!from) from = HostOf(session);
        // Iterates over a copy of the handler list, so a handler may add or remove handlers while
        // it runs without invalidating the loop.
        for (const auto& handler : std::vector(NetClient::Class().OnInvite))
            handler(inviter, "Ivy", session, answer, from);
    }
    // With no `from`, the sender is looked up again through HostOf. For a session in the registry
    // that is the same client Receive used, so the withdrawal matches its invite.
    void Withdraw(SessionGUID* session, ClientGUID* from = nullptr) {
        if (!from) from = HostOf(session);
        for (const auto& handler : std::vector(NetClient::Class().OnCancelInvite)) handler(session, from);
    }
    // Null when no prompt is up, which the tests use to check that one has gone.
    Notification* Prompt() { return ZorvikTest::NotificationDriver::OpenPrompt(); }
    // The user selects the prompt's first or second response.
    bool Select(int which) { return ZorvikTest::NotificationDriver::Select(which); }
    // A reference to the connector's live class state, not a copy: tests read the pending invites
    // through it, and one test plants a join process in it.
    SessionConnector::ClassState& Sets() { return SessionConnector::Class(); }

    ZorvikTest::RuntimeHarness h;
    Friends* friends = nullptr;
    std::vector<R> answers;
    // Set by a case's arrange step and read when the invite is raised; it makes the sender a
    // client other than the session's host.
    bool fromStranger = false;
};

// Each case changes one condition on an otherwise acceptable invite, so the refusal can be put
// down to that condition alone.
TEST_F(InviteFlowTest, InvitesTheUserCannotTakeAreAnsweredWithoutANotification) {
    struct Case {
        const char* name;
        std::function<void(InviteFlowTest&)> arrange;
        // When false, the invite carries an id that has no record in the registry.
        bool knownSession;
        // Seconds the invite must stay unanswered; 0 skips the check for an early answer.
        double wait_s;
        R expected;
    };
    const std::vector<Case> cases = {
        {"busy", [](InviteFlowTest&) { SystemMenu::SetSystemBusy(true, SystemMenu::BusyReason::UserSet); }, true, 0.0, R::Decline},
        {"offline", [](InviteFlowTest&) { NetSessions::m_online(false); }, true, 0.0, R::Decline},
        {"inviter blocked", [](InviteFlowTest& t) { t.friends->SetState("INVITER", FriendState::BLOCKED); }, true, 0.0,
         R::Decline},
        {"host blocked", [](InviteFlowTest& t) { t.friends->SetState("HOSTACCT", FriendState::BLOCKED); }, true, 0.0,
         R::Decline},
        {"not sent by the session's host", [](InviteFlowTest& t) { t.fromStranger = true; }, true, 0.0, R::Decline},
        {"session never announced", [](InviteFlowTest&) {}, false, 10.0, R::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what earlier cases arranged. Without this the busy state of the first case would
        // still be set, and later cases could be declined for the wrong reason.
        SystemMenu::SetSystemBusy(false, SystemMenu::BusyReason::UserSet);
        NetSessions::m_online(true);
        friends->SetState("INVITER", FriendState::UNKNOWN);
        friends->SetState("HOSTACCT", FriendState::UNKNOWN);
        fromStranger = false;
        // Has to come after the resets above and before Receive, which reads fromStranger.
        c.arrange(*this);
        answers.clear();
        // Compared with the count afterwards, so a notification from before this case would not
        // count against it.
        const std::size_t shown = ZorvikTest::NotificationDriver::Shown().size();
        SessionGUID* session = c.knownSession ? KnownSession() : SessionGUID::MakeNew();
        Receive(session, "INVITER", fromStranger ? ClientGUID::MakeNew("stranger") : nullptr);
        if (c.wait_s > 0) {
            // For the case with a 10 s wait this steps 9 s, when no answer may have come. The 1.6
            // s below then bring the total to 10.6 s, just past the limit.
            h.StepSeconds(c.wait_s - 1);
            EXPECT_TRUE(answers.empty()) << "answered before the wait was over";
        }
        h.StepSeconds(1.6);
        // Equality with a one-element vector checks the kind of answer and also that there was
        // only one.
        EXPECT_EQ(answers, std::vector<R>{c.expected});
        EXPECT_EQ(ZorvikTest::NotificationDriver::Shown().size(), shown);
        EXPECT_TRUE(Sets().m_incomingInvites.empty());
        // The watch an invite takes on the announce stream must be released when the invite ends,
        // also when no record ever came.
        EXPECT_EQ(NetSessions::WatchCount(session), 0);
        if (c.expected == R::Error)
            h.ExpectLogged("Received an invitation from " + session->ToString() + " but session info is not available.",
                           Engine::LogType::Error);
    }
}

// No time is stepped between the invite and the check: a null session is answered within the
// handler call, without the wait for a record.
TEST_F(InviteFlowTest, AnInviteWithoutASessionIdIsAnError) {
    Receive(nullptr);
    EXPECT_EQ(answers, std::vector<R>{R::Error});
    EXPECT_TRUE(Sets().m_incomingInvites.empty());
}

TEST_F(InviteFlowTest, ARecordArrivingDuringTheWaitShowsTheNotification) {
    SessionGUID* session = SessionGUID::MakeNew();
    // Passed to Receive explicitly, because the session has no record yet and HostOf would make up
    // an id. The record added later names this same client as its member, so the invite counts as
    // sent by the host.
    ClientGUID* inviter = ClientGUID::MakeNew("remote-host");
    Receive(session, "INVITER", inviter);
    EXPECT_EQ(NetSessions::WatchCount(session), 1);  // the announce stream is followed meanwhile
    // 4 s lies well within the 10 s wait, so the invite is still pending when the record arrives.
    h.StepSeconds(4);
    auto s = std::make_shared<NetSession>();
    s->info.m_sessionID = session;
    NetSession::MemberInfo host;
    host.m_clientID = inviter;
    host.m_accountID = std::string("HOSTACCT");
    s->info.m_members.push_back(host);
    NetSessions::AddSession(s);
    // Gives the waiting invite time to notice the record; at 4.5 s in all, the wait has not run
    // out.
    h.StepSeconds(0.5);
    ASSERT_NE(Prompt(), nullptr);
    EXPECT_EQ(Prompt()->GetText(), Text(LocalizedStrings::Notifications_JoinInvite) + "Ivy");
    EXPECT_EQ(ZorvikTest::NotificationDriver::Responses(),
              (std::vector<std::string>{Text(LocalizedStrings::Notifications_Join),
                                        Text(LocalizedStrings::Notifications_Decline)}));
    // Showing the prompt is not an answer; the inviter hears nothing until the user or the time
    // limit decides.
    EXPECT_TRUE(answers.empty());
}

// Goes through the ways a shown prompt can end. Whichever comes first settles the invite, and what
// follows must not produce a second answer.
TEST_F(InviteFlowTest, TheNotificationEndsInExactlyOneAnswer) {
    struct Case {
        const char* name;
        // Gets the session as well, since a withdrawal has to name the one it is for.
        std::function<void(InviteFlowTest&, SessionGUID*)> act;
        R expected;
    };
    const std::vector<Case> cases = {
        {"join", [](InviteFlowTest& t, SessionGUID*) { EXPECT_TRUE(t.Select(1)); }, R::Accept},
        {"decline", [](InviteFlowTest& t, SessionGUID*) { EXPECT_TRUE(t.Select(2)); }, R::Decline},
        {"no answer in 30 s", [](InviteFlowTest& t, SessionGUID*) { t.h.StepSeconds(30.2); }, R::Timeout},
        {"withdrawn by the inviter", [](InviteFlowTest& t, SessionGUID* s) { t.Withdraw(s); }, R::Decline},
        {"cancel all pending", [](InviteFlowTest&, SessionGUID*) { SessionConnector::CancelAllPending(); },
         R::Decline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        SessionGUID* session = KnownSession();
        Receive(session);
        // The record is already known, so the prompt is up as soon as Receive returns, with no
        // frame stepped.
        ASSERT_NE(Prompt(), nullptr);
        // Lets the prompt stand for a second first. In the unanswered case the 30.2 s that follow
        // make 31.2 s, past the 30 s limit.
        h.StepSeconds(1);
        c.act(*this, session);
        EXPECT_EQ(answers, std::vector<R>{c.expected});
        EXPECT_EQ(Prompt(), nullptr) << "the prompt is gone";
        EXPECT_TRUE(Sets().m_incomingInvites.empty());
        // Nothing answers again: no prompt is left to select, and the time limit passes.
        EXPECT_FALSE(Select(1));
        // Longer than the whole 30 s limit, so a timer left running by a finished invite would
        // fire here and add a second answer.
        h.StepSeconds(35);
        EXPECT_EQ(answers, std::vector<R>{c.expected});
        EXPECT_EQ(NetSessions::WatchCount(session), 0);
        // Clears whatever is still pending, so that the next case starts without it.
        SessionConnector::CancelAllPending();
    }
}

TEST_F(InviteFlowTest, JoinOnTheNotificationStartsTheJoinOfThatSession) {
    SessionGUID* session = KnownSession();
    Receive(session);
    ASSERT_NE(Prompt(), nullptr);
    ASSERT_TRUE(Select(1));
    EXPECT_EQ(answers, std::vector<R>{R::Accept});
    // The join ran up to the request (which this client, not signed in, cannot send).
    h.ExpectLoggedInOrder({"Notification: " + Text(LocalizedStrings::Notifications_JoinInvite) + "Ivy ",
                           "Trying to join a session with bad account ID or profileName"});
    // That message would mean the invite was cancelled once more after Accept had already finished
    // it.
    h.ExpectNotLogged("Trying to cancel an incoming invite which has already finished");
}

// A withdrawal has to match on both the session and the sender. The later of two invites is the
// one withdrawn, so code that simply dropped the oldest would fail the last check.
TEST_F(InviteFlowTest, AWithdrawalCancelsOnlyAnInviteToThatSessionFromItsInviter) {
    SessionGUID* first = KnownSession();
    SessionGUID* second = KnownSession();
    Receive(first);
    Receive(second);
    // A session no invite is for, with a sender made up by HostOf: nothing matches. The next call
    // has the right session but the wrong sender, which must fail as well.
    Withdraw(SessionGUID::MakeNew());
    Withdraw(second, ClientGUID::MakeNew("stranger"));  // only the inviter withdraws its invite
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(Sets().m_incomingInvites.size(), 2u);
    Withdraw(second);
    EXPECT_EQ(answers, std::vector<R>{R::Decline});
    ASSERT_EQ(Sets().m_incomingInvites.size(), 1u);
    EXPECT_EQ(Sets().m_incomingInvites.front()->sessionID, first);
}

TEST_F(InviteFlowTest, AFeaturedInviterIsAnnouncedAsSuch) {
    // Lists Receive's default inviter account as featured. It has to be in place before the invite
    // comes in, as the text is checked right after.
    Engine::GameObject::Create("Featured")->AddComponent<FeaturedPeople>()->OnChanged({{"users", {{{"id", "INVITER"}}}}});
    Receive(KnownSession());
    ASSERT_NE(Prompt(), nullptr);
    // The whole text is the localized string; unlike the ordinary invite, the inviter's name is
    // not appended.
    EXPECT_EQ(Prompt()->GetText(), Text(LocalizedStrings::Notifications_AmbassadorJoin));
}

TEST_F(InviteFlowTest, MissingHeadsetDeclinesAndShowsTheDeclineDialog) {
    auto* features = Engine::GameObject::Create("Features")->AddComponent<Features>();
    h.StepFrames(1);
    // Set after the component's first frame, so nothing done in that frame can replace it. The
    // assignment replaces the whole set, leaving this feature as the only one enabled.
    features->enabledFeatures = std::set<Feature>{Feature::ForceHeadsetRequired};
    DetectHeadphones::SetHeadphonesConnected(false);
    Receive(KnownSession());
    // Declined during the handler call, before any prompt is shown; the user learns of it from the
    // dialog instead.
    EXPECT_EQ(answers, std::vector<R>{R::Decline});
    EXPECT_TRUE(ZorvikTest::NotificationDriver::Shown().empty());
    ASSERT_EQ(ZorvikTest::OpenDialogs().size(), 1u);
    EXPECT_EQ(ZorvikTest::LastDialog()->text(), Text(LocalizedStrings::Connections_ReceivedAnInvite) + " Ivy " +
                                                      Text(LocalizedStrings::Connections_UnableToAccept) + "\n\n" +
                                                      Text(LocalizedStrings::Connections_ConnectMicrophone) + "\n");
}

// --- the inviting side, before anything is sent ---

TEST_F(InviteFlowTest, InvitingWhileJoiningDoesNothingButLog) {
    // A default-made process that is never run. Being the current one is enough to make the
    // connector refuse to invite.
    auto join = std::make_shared<SessionConnector::JoinProcess>();
    Sets().m_currentJoinProcess = join;
    SessionConnector::Invite("BOB", ClientGUID::MakeNew("bob"));
    h.ExpectLogged("Tried to invite with a join pending");
    EXPECT_TRUE(Sets().m_currentInviteProcesses.empty());
}

TEST_F(InviteFlowTest, InvitingSomeoneWhoseJoinRequestWaitsLetsThatRequestIn) {
    // The same id serves the join request and the invite below, so the connector can tell that
    // both concern one client.
    ClientGUID* bob = ClientGUID::MakeNew("bob");
    std::vector<NetSession::JoinResponse> joinAnswers;
    // The answer function writes to joinAnswers by reference, so that vector must outlive the
    // steps below, during which the answer arrives.
    NetSession::AllSessions().OnJoinRequest.Raise(
        NetSessions::LocalSession(), std::string("BOB"), std::string("Bob"), bob,
        NetSession::JoinResponseFunc([&](NetSession::JoinResponse r, std::int32_t) { joinAnswers.push_back(r); }));
    h.StepSeconds(2);  // the blocking query runs (nobody answers it here)
    SessionConnector::Invite("BOB", bob);
    // No invite is started: the waiting request is let in instead of sending Bob an invite as
    // well.
    EXPECT_TRUE(Sets().m_currentInviteProcesses.empty());
    // With the 2 s above this makes 10.5 s since the request, by which time the unanswered query
    // has ended and the request is accepted.
    h.StepSeconds(8.5);
    EXPECT_EQ(joinAnswers, std::vector<NetSession::JoinResponse>{NetSession::JoinResponse::Accept});
    EXPECT_EQ(Prompt(), nullptr);
}

TEST_F(InviteFlowTest, AnInviteThatCannotBeSentEndsAtOnceWithItsNotification) {
    struct Case {
        const char* name;
        // Two forms of a missing id are tested: a null pointer, and a valid pointer to an id made
        // of 16 zero bytes.
        ClientGUID* client;
        LocalizedStrings notification;
    };
    const std::vector<Case> cases = {
        {"no client id", nullptr, LocalizedStrings::Notifications_NoUser},
        {"null client id", ClientGUID::FromBytes(std::array<std::uint8_t, 16>{}), LocalizedStrings::Notifications_NoUser},
        {"not signed in", ClientGUID::MakeNew("bob"), LocalizedStrings::Notifications_CantInviteNoAccount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionConnector::Invite("BOB", c.client);
        // Checked without stepping time: the invite fails inside the Invite call, and its
        // notification is the newest one shown.
        EXPECT_EQ(ZorvikTest::NotificationDriver::Shown().back(), Text(c.notification));
        EXPECT_TRUE(Sets().m_currentInviteProcesses.empty());
        EXPECT_EQ(ZorvikTest::LoopingUISound(), "");
    }
    h.ExpectLogged("Preventing invite send with invalid account id or profile name", Engine::LogType::Error);
}

}  // namespace

namespace {

// --- two signed-in clients on a relay: the invite between them ---

class InvitesEndToEndTest : public ZorvikTest::SessionAppsTest {
protected:
    // The base fixture is set up before any app is added. Both clients must be online before a
    // test starts, or the invite would end at the inviter's own checks.
    void SetUp() override {
        SessionAppsTest::SetUp();
        a = &AddApp("Ada");
        b = &AddApp("Bea");
        ASSERT_TRUE(AllOnline());
        // B may capture each invite's answer function, to answer a second time.
        b->Do([&] {
            // Registered beside the connector's own handler, so both get the same invite. A call
            // to bAnswer after the connector has answered is therefore a second answer to it.
            NetClient::AddOnInvite(NetClient::InviteHandler(
                HandlerKey(this, 1), [this](const std::string&, const std::string&, SessionGUID*,
                                           NetClient::InviteAnswer answer, ClientGUID*) { bAnswer = std::move(answer); }));
            return 0;
        });
    }

    // Runs inside a->Do because the connector's calls and class state belong to the runtime that
    // is current; called elsewhere, the invite would not be Ada's.
    void AInvitesB() {
        a->Do([&] {
            SessionConnector::Invite(b->account, SessionApp::Id(*b));
            return 0;
        });
    }
    // The first argument is the client whose copy of Ada's session is asked, the second the member
    // looked for. A finished join is checked in both copies, the host's and the joiner's.
    bool MemberOfA(SessionApp& m, const SessionApp& who) { return MemberOf(m, *a, who); }
    std::vector<std::string> Played(SessionApp& m) {
        return m.Do([] { return ZorvikTest::UISoundsPlayed(); });
    }
    // The invites m has sent that are still going on.
    static std::size_t Invites(SessionApp& m) {
        // Read on m's own runtime, since each client has its own class state. Zero means that each
        // invite m sent has ended, whether by a join or by a failure.
        return m.Do([] { return SessionConnector::Class().m_currentInviteProcesses.size(); });
    }

    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
    // Null until a test adds the app.
    SessionApp* c = nullptr;  // made by the tests that need a third client
    // Empty until the first invite reaches B, so tests also use it as a sign of delivery.
    NetClient::InviteAnswer bAnswer;
};

TEST_F(InvitesEndToEndTest, AnAcceptedInviteJoinsWithoutAPromptAfterTheHostsQuery) {
    AInvitesB();
    // The process exists as soon as Invite returns, before anything has reached B.
    ASSERT_EQ(Invites(*a), 1u);
    EXPECT_EQ(a->Do([] { return ZorvikTest::LoopingUISound(); }), a->Do([] { return ZorvikTest::UISoundName(Zorvik::UISound::waiting); }));
    ASSERT_TRUE(Run([&] { return b->OpenPrompt() != nullptr; }));
    EXPECT_EQ(b->PromptText(), Text(LocalizedStrings::Notifications_JoinInvite) + "Ada");
    EXPECT_EQ(b->PromptResponses(), (std::vector<std::string>{Text(LocalizedStrings::Notifications_Join),
                                                              Text(LocalizedStrings::Notifications_Decline)}));
    // The user taps the Join bubble.
    ASSERT_TRUE(b->Select(Text(LocalizedStrings::Notifications_Join)));

    // The two copies are updated at different times, so the run goes on until both list Bea.
    ASSERT_TRUE(Run([&] { return MemberOfA(*a, *b) && MemberOfA(*b, *b); }));
    EXPECT_TRUE(Run([&] { return Invites(*a) == 0; }));  // the join completed the invite
    const auto played = Played(*a);
    // Searches all sounds played rather than the last one, so another sound after the success does
    // not fail the test.
    EXPECT_NE(std::find(played.begin(), played.end(), a->Do([] { return ZorvikTest::UISoundName(Zorvik::UISound::success); })), played.end());
    EXPECT_EQ(a->OpenPrompt(), nullptr);  // no prompt on the host
    EXPECT_TRUE(a->Notes().empty());
    // The host still asked the joiner whom it blocks before letting it in.
    EXPECT_TRUE(a->LoggedStarting("Blocking responses gathered after "));
    EXPECT_EQ(a->Do([] { return ZorvikTest::LoopingUISound(); }), "");
}

// The invite lets the join in without a prompt only when nobody objects: a
// member who blocks the invitee still turns it into the host's kick prompt.
TEST_F(InvitesEndToEndTest, AnAcceptedInviteStillMeetsTheMembersBlocks) {
    // Added after SetUp, whose wait for all clients to be online did not cover Cal, hence the
    // separate wait below.
    c = &AddApp("Cal");
    ASSERT_TRUE(Run([&] { return c->Online(); }));
    // Cal must have Ada's session record before joining, so the session is watched and the record
    // awaited first.
    c->Do([&] {
        NetSessions::WatchSession(SessionApp::Session(*a));
        return 0;
    });
    ASSERT_TRUE(Run([&] { return c->Do([&] { return NetSessions::HasSessionInfo(SessionApp::Session(*a)); }); }));
    c->Do([&] {
        SessionConnector::Join(SessionApp::Session(*a));
        return 0;
    });
    ASSERT_TRUE(Run([&] { return a->OpenPrompt() != nullptr; }));
    ASSERT_TRUE(a->Select(1));
    ASSERT_TRUE(Run([&] { return MemberOfA(*a, *c) && MemberOfA(*c, *c); }));
    const std::string bAccount = b->account;
    // The block exists only on Cal's client and is set once Cal is a member, so the host can learn
    // of it only by asking the members.
    c->Do([&] {
        c->friends->SetState(bAccount, FriendState::BLOCKED);
        return 0;
    });

    AInvitesB();
    ASSERT_TRUE(Run([&] { return b->OpenPrompt() != nullptr; }));
    ASSERT_TRUE(b->Select(1));
    ASSERT_TRUE(Run([&] { return a->OpenPrompt() != nullptr; }));
    // Names first the client who wants in, then the member whose block stands against it.
    EXPECT_EQ(a->PromptText(), "Bea " + Text(LocalizedStrings::Notifications_JoinKick) + "Cal");
    // Having accepted an invite is not enough: Bea stays out while the host's prompt is
    // unanswered.
    EXPECT_FALSE(MemberOfA(*a, *b));
    EXPECT_EQ(Invites(*a), 0u);  // the join arrived: the invite is complete either way
}

TEST_F(InvitesEndToEndTest, ASecondAnswerToTheSameInviteChangesNothing) {
    // B accepts (without joining yet), then a Decline follows for the same invite.
    AInvitesB();
    // Both are needed: the prompt shows that the connector holds the invite, which front() below
    // relies on, and bAnswer is what gives the second answer.
    ASSERT_TRUE(Run([&] { return b->OpenPrompt() != nullptr && bAnswer != nullptr; }));
    b->Do([&] {
        // Finishes the invite directly instead of selecting Join, so the Accept is sent but no
        // join follows.
        SessionConnector::Class().m_incomingInvites.front()->Finish(NetSession::InviteResponse::Accept);
        bAnswer(NetSession::InviteResponse::Decline);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return a->LoggedStarting("Ignoring a second answer to the invite sent to"); }));
    EXPECT_EQ(Invites(*a), 1u);  // still waiting for the join of an accepted invite
    EXPECT_TRUE(a->Notes().empty());
    a->Do([] {
        // The late Decline has not undone the Accept: the one invite is still there and still
        // counts as accepted.
        const auto& sent = SessionConnector::Class().m_currentInviteProcesses;
        EXPECT_TRUE(sent.size() == 1u && sent.front()->acceptedButWaitingForJoin);
        return 0;
    });
    // No join comes: 45 s after sending, the inviter gives up.
    ASSERT_TRUE(Run([&] { return Invites(*a) == 0; }, 1200, 0.05));
    // The inviter has its own text for an accepted invite whose join never came, and the whole
    // list is compared, so the ignored Decline left no notification either.
    EXPECT_EQ(a->Notes(), std::vector<std::string>{Text(LocalizedStrings::Notifications_InviteAcceptTimeOut)});
    EXPECT_EQ(a->Do([] { return ZorvikTest::LastUISound(); }), a->Do([] { return ZorvikTest::UISoundName(Zorvik::UISound::failure); }));
}

TEST_F(InvitesEndToEndTest, DeclinedAndUnansweredInvitesEndOnTheInviterWithTheirNotification) {
    struct Case {
        const char* name;
        // When false, B's own 30 s limit ends the invite. That comes before the inviter's 35 s
        // limit, so Ada gets the timeout text and not the one for no response.
        bool press;  // Decline pressed; else nobody answers
        LocalizedStrings notification;
    };
    const std::vector<Case> cases = {
        {"declined", true, LocalizedStrings::Notifications_InviteDeclined},
        {"timed out on the invitee", false, LocalizedStrings::Notifications_InviteTimeOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Notes keeps the entries of earlier cases. If the first case leaves one, the second
        // starts from 1 and compares only the entries from index 1 on.
        const std::size_t toldBefore = a->Notes().size();
        AInvitesB();
        ASSERT_TRUE(Run([&] { return b->OpenPrompt() != nullptr; }));
        if (c.press) {
            ASSERT_TRUE(b->Select(2));
        }
        // 1000 frames of 0.05 s are 50 s, enough to outlast B's 30 s limit in the unanswered case.
        ASSERT_TRUE(Run([&] { return Invites(*a) == 0; }, 1000, 0.05));
        const auto told = a->Notes();
        EXPECT_EQ(std::vector<std::string>(told.begin() + static_cast<std::ptrdiff_t>(toldBefore), told.end()),
                  std::vector<std::string>{Text(c.notification)});
        EXPECT_EQ(a->Do([] { return ZorvikTest::LastUISound(); }), a->Do([] { return ZorvikTest::UISoundName(Zorvik::UISound::failure); }));
        EXPECT_FALSE(MemberOfA(*a, *b));
        EXPECT_EQ(b->OpenPrompt(), nullptr);
    }
}

TEST_F(InvitesEndToEndTest, AnInviteNobodyAnswersIsWithdrawnAfter35Seconds) {
    // B has no connector: the invite is never answered.
    b->Do([&] {
        // Only the connector goes; the handler added in SetUp stays registered and still receives
        // the invite, but does not reply.
        Engine::Object::DestroyImmediate(b->connector);
        return 0;
    });
    AInvitesB();
    // Shows that the invite did reach B, so what is tested next is a missing answer and not a
    // failed delivery.
    ASSERT_TRUE(Run([&] { return bAnswer != nullptr; }));
    // Up to 50 s of simulated time, past the 35 s after which the inviter gives up.
    ASSERT_TRUE(Run([&] { return Invites(*a) == 0; }, 1000, 0.05));
    EXPECT_EQ(a->Notes(), std::vector<std::string>{Text(LocalizedStrings::Notifications_InviteNoResponse)});
    EXPECT_EQ(a->Do([] { return ZorvikTest::LastUISound(); }), a->Do([] { return ZorvikTest::UISoundName(Zorvik::UISound::failure); }));
}

}  // namespace
