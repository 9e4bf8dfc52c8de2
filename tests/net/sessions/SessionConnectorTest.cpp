// The join processes on one client: the checks before a join request is
// sent and the notifications they show, and the host side of a request (one
// at a time, busy or offline hosts, the prompt and its 35 s limit, invites
// and auto-accept, the headset rule), with no peer answering the blocking
// query (so every query runs its full 10 s).

#include <gtest/gtest.h>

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
#include "platform/engine/GameObject.h"
#include "backend/Features.h"
#include "foundation/ProductVersion.h"
#include "foundation/RectTransformExt.h"
#include "platform/ui/RectTransform.h"
#include "support/RuntimeHarness.h"
#include "support/SessionRecords.h"
#include "support/UISounds.h"
#include "support/DialogAnswers.h"
#include "ui/PositionInFrontOfAvatar.h"
#include "ui/panes/DialogBox.h"
#include "ui/bubbles/NodeUI.h"
#include "net/sessions/SessionUI.h"
#include "support/NotificationDriver.h"
#include "voice/DetectHeadphones.h"

using namespace Zorvik;

namespace {

// An id with no text gives an empty string, so expected messages can be joined with plain +
// without handling a missing entry in each test.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

// One call of the responder handed over with a join request. Tests collect these in a vector so
// that they can check the number of replies as well as their content: a second reply to the same
// request would show as an extra element.
struct Answer {
    NetSession::JoinResponse response;
    std::int32_t seat;
};

// Fixture with one client that has a local session, the connector and the notification and dialog
// hosts. Simulated time moves only when a test steps `h`, so the checks are placed on either side
// of known moments: a blocking query that ends at about 10 s, then a prompt that gives up 35 s
// later.
class SessionConnectorTest : public ::testing::Test {
protected:
    // The app's resources with experience scenes ("Lounge" among them), so
    // that the joiner's experience check has something to find.
    ZorvikTest::ExperienceResources resources;

    // `resources` is declared above `h`, so it is constructed first and its path is valid here.
    // Moving `h` above it would read the path of an object that does not exist yet.
    SessionConnectorTest() : h(ZorvikTest::HarnessOptions{.name = "connector", .resourcesPath = resources.path()}) {
        // Log lines are part of what these tests check, through ExpectLogged and through
        // QueryEnds, which counts them.
        h.Log().SetCapture(true);
        ZorvikTest::NotificationDriver::Add();
        ZorvikTest::NotificationDriver::Resume();
        ZorvikTest::AddSystemMenuSounds();
        ZorvikTest::AddDialogHost();
        Engine::GameObject::Create("NetSessions")->AddComponent<NetSessions>();
        Engine::GameObject::Create("SessionConnector")->AddComponent<SessionConnector>();
        // The registry answers which experiences the joiner can enter.
        Engine::GameObject::Create("ExperienceLibrary")->AddComponent<ExperienceLibrary>();
        // Runs a frame with the new components in place before a test body starts, since the tests
        // use Local() and raise requests from their first line.
        h.StepFrames(1);
    }

    NetSession* Local() { return NetSessions::LocalSession(); }

    // Adds a member to the local session (its record only).
    ClientGUID* AddMember(const std::string& name, std::int32_t index) {
        // Just the member list changes: m_nextAvailableClientIndex stays as it was and no event is
        // raised. The caller picks an index that no other member holds.
        NetSession::MemberInfo m;
        m.m_clientID = ClientGUID::MakeNew(name);
        m.m_clientIndex = index;
        m.m_accountID = "ACCT-" + name;
        m.m_displayName = name;
        Local()->info.m_members.push_back(m);
        return m.m_clientID;
    }

    // A join request for the local session, as the session layer raises it.
    ClientGUID* Request(const std::string& name, std::vector<Answer>& answers, NetSession* session = nullptr) {
        // The account ID depends on the name alone, so two requests by "Bob" come from the same
        // account. The headset test relies on this.
        ClientGUID* joiner = ClientGUID::MakeNew("joiner-" + name);
        NetSession::AllSessions().OnJoinRequest.Raise(
            session ? session : Local(), "ACCT-" + name, name, joiner,
            NetSession::JoinResponseFunc([&answers](NetSession::JoinResponse r, std::int32_t seat) {
                // `answers` is held by reference, so the vector has to stay alive for as long as a
                // reply to this request can still arrive.
                answers.push_back({r, seat});
            }));
        return joiner;
    }

    // A session known to the registry, hosted by another client.
    SessionGUID* KnownSession(const std::string& minVersion, const std::string& experienceID) {
        // Adding the record is what lets Join find the session. An id straight from MakeNew,
        // without this step, is treated as unknown.
        SessionGUID* id = SessionGUID::MakeNew();
        NetSessions::AddSession(
            ZorvikTest::OtherHostsSession(id, {.minVersion = minVersion, .experienceID = experienceID}));
        return id;
    }

    std::vector<std::string> Texts() { return ZorvikTest::NotificationDriver::Shown(); }
    // "Blocking responses gathered after <s> secs. <n> outstanding" lines with n outstanding.
    int QueryEnds(int outstanding) {
        // The measured seconds in the middle of the line vary, so a line is matched by its
        // beginning and end. The tail starts at " secs. ", which makes the count exact: with
        // outstanding = 1, a line ending in " secs. 11 outstanding" does not match.
        const std::string head = "Blocking responses gathered after ";
        const std::string tail = " secs. " + std::to_string(outstanding) + " outstanding";
        int n = 0;
        // A line must be longer than head and tail together, so the two cannot overlap and there
        // is something between them where the time stands.
        for (const auto& m : h.Messages())
            if (m.rfind(head, 0) == 0 && m.size() > head.size() + tail.size() &&
                m.compare(m.size() - tail.size(), tail.size(), tail) == 0)
                ++n;
        return n;
    }
    // The prompt up front, if any.
    Notification* Prompt() { return ZorvikTest::NotificationDriver::OpenPrompt(); }
    // This is the connector's class-wide state by reference, not a snapshot. Tests read it to see
    // what is still running and also push hand-made processes into it to set up a situation.
    SessionConnector::ClassState& Sets() { return SessionConnector::Class(); }

    // Declared last, so it is destroyed first, while the resource folder it was given still
    // exists.
    ZorvikTest::RuntimeHarness h;
};

// --- the joining side ---

TEST_F(SessionConnectorTest, JoinOfAnUnknownSessionLogsAndTellsTheUserWithoutAProcess) {
    SessionGUID* unknown = SessionGUID::MakeNew();
    SessionConnector::Join(unknown);
    h.ExpectLogged("Trying to join session ID " + unknown->ToString() + ", but client hasn't received the session info",
                   Engine::LogType::Error);
    // Comparing the whole list also proves that nothing else was shown.
    EXPECT_EQ(Texts(), std::vector<std::string>{Text(LocalizedStrings::Notifications_JoinFailedNoUser)});
    EXPECT_EQ(Sets().m_currentJoinProcess, nullptr);
    EXPECT_EQ(NetSessions::WatchCount(unknown), 0);
}

TEST_F(SessionConnectorTest, RefusalsBeforeTheRequestShowTheirTextsAndLeaveNothingBehind) {
    const std::string own = ProductVersion::MAJOR_MINOR_VERSION();
    // Built from the running version so that the case holds after a version bump: 3.7 would give
    // 3.8, one minor step above what this client has.
    const std::string newer = std::to_string(ProductVersion::GetMajor(own)) + "." +
                              std::to_string(ProductVersion::GetMinor(own) + 1);
    struct Case {
        std::string minVersion;
        std::string experience;
        std::string notification;
        std::string error;  // empty: no error line
    };
    // The order follows the checks: the first case fails on the version, the second passes it and
    // fails on the experience, and the third passes both and fails when the request is sent.
    const std::vector<Case> cases = {
        {newer, "Lounge",
         Text(LocalizedStrings::Notifications_JoinFailedVersion) + newer + Text(LocalizedStrings::Notifications_Required),
         "Join failed : version " + own + " not compatible with session min " + newer},
        {own, "Nowhere", Text(LocalizedStrings::Notifications_JoinFailedExperience),
         "Join failed : Lacking permission for experience Nowhere"},
        // An equal version and a known experience reach the request, which this
        // client (no account) cannot send.
        {own, "Lounge", Text(LocalizedStrings::Notifications_JoinFailed), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minVersion + " / " + c.experience);
        // The rounds share one fixture. Clearing the log ties the error line to this round, while
        // notifications pile up and are therefore compared with the count taken before.
        h.ClearLog();
        const std::size_t before = ZorvikTest::NotificationDriver::Shown().size();
        SessionGUID* id = KnownSession(c.minVersion, c.experience);
        SessionConnector::Join(id);
        h.StepFrames(2);
        ASSERT_EQ(ZorvikTest::NotificationDriver::Shown().size(), before + 1);
        EXPECT_EQ(ZorvikTest::NotificationDriver::Shown().back(), c.notification);
        if (!c.error.empty()) h.ExpectLogged(c.error, Engine::LogType::Error);
        EXPECT_EQ(Sets().m_currentJoinProcess, nullptr);
        EXPECT_EQ(ZorvikTest::LoopingUISound(), "");
        // A refused join must give back its watch on the session, or the count would stay above
        // zero after the process is gone.
        EXPECT_EQ(NetSessions::WatchCount(id), 0);
        EXPECT_FALSE(NetClient::update().isWaitingToJoin);
    }
    // Only the request that could not be sent plays the failure sound.
    EXPECT_EQ(ZorvikTest::CountUISound(Zorvik::UISound::failure), 1);
    EXPECT_EQ(ZorvikTest::LastUISound(), ZorvikTest::UISoundName(Zorvik::UISound::failure));
    // The log was last cleared at the start of the third round, so this line comes from the
    // request that could not be sent.
    h.ExpectLogged("NetSession join failed");
}

TEST_F(SessionConnectorTest, ANewJoinCancelsWhatIsPendingOnTheHost) {
    std::vector<Answer> answers;
    Request("Bob", answers);
    h.StepFrames(1);
    ASSERT_EQ(Sets().m_incomingJoins.size(), 1u);
    // This id is not in the registry, so the new join itself goes nowhere. Bob's pending request
    // is cancelled all the same, and before Join returns: no frame is stepped ahead of the checks.
    SessionConnector::Join(SessionGUID::MakeNew());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].response, NetSession::JoinResponse::Cancelled);
    EXPECT_TRUE(Sets().m_incomingJoins.empty());
}

// --- the host side ---

TEST_F(SessionConnectorTest, PromptAllowsOrDeniesAfterTheBlockingQuery) {
    // Buttons are numbered from 1 in the order shown: 1 is Allow and 2 is Deny.
    for (int which : {1, 2}) {
        SCOPED_TRACE(which);
        std::vector<Answer> answers;
        Request("Bob", answers);
        // 9.5 s is still inside the 10 s query, so there is no answer yet. The further 1.0 s below
        // brings the time to 10.5 s, just past its end, when the prompt appears.
        h.StepSeconds(9.5);
        EXPECT_TRUE(answers.empty());
        const std::size_t before = ZorvikTest::NotificationDriver::Shown().size();
        h.StepSeconds(1.0);
        ASSERT_EQ(ZorvikTest::NotificationDriver::Shown().size(), before + 1);
        Notification* prompt = Prompt();
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->GetText(), "Bob" + Text(LocalizedStrings::Notifications_JoinReq));
        EXPECT_EQ(ZorvikTest::NotificationDriver::Responses(),
                  (std::vector<std::string>{Text(LocalizedStrings::Notifications_Allow),
                                            Text(LocalizedStrings::Notifications_Deny)}));
        EXPECT_FLOAT_EQ(prompt->displayTimeout, 30.0f);
        EXPECT_TRUE(ZorvikTest::NotificationDriver::Select(which));
        EXPECT_FALSE(ZorvikTest::NotificationDriver::Select(which));  // a button answers once
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].response, which == 1 ? NetSession::JoinResponse::Accept : NetSession::JoinResponse::Deny);
        // The connector passes -1 as the seat whether the request was allowed or denied.
        EXPECT_EQ(answers[0].seat, -1);
        EXPECT_TRUE(Sets().m_incomingJoins.empty());
        // Longer than the prompt's 35 s limit, so a timer left running after the button was
        // pressed would show up as a second answer.
        h.StepSeconds(40);
        EXPECT_EQ(answers.size(), 1u);
    }
    // The log is not cleared between the rounds, so this counts one finished query for each of the
    // two requests.
    EXPECT_EQ(QueryEnds(1), 2);
}

TEST_F(SessionConnectorTest, AFeaturedRequesterIsAnnouncedAsSuch) {
    // Lists the account ID that Request("Star") builds, which is what links the requester to the
    // featured entry.
    Engine::GameObject::Create("Featured")->AddComponent<FeaturedPeople>()->OnChanged({{"users", {{{"id", "ACCT-Star"}}}}});
    std::vector<Answer> answers;
    Request("Star", answers);
    h.StepSeconds(10.5);
    EXPECT_EQ(ZorvikTest::NotificationDriver::Shown().back(), Text(LocalizedStrings::Notifications_AmbassadorJoin));
}

TEST_F(SessionConnectorTest, BusyOrOfflineHostDeniesWithoutAPrompt) {
    struct Case {
        bool busy;
        bool online;
    };
    // The one combination left out, not busy and online, is the case that leads to a prompt. Both
    // flags are set in each round, so nothing carries over from the round before.
    for (const Case c : {Case{true, true}, Case{false, false}, Case{true, false}}) {
        SCOPED_TRACE(std::to_string(c.busy) + std::to_string(c.online));
        SystemMenu::SetSystemBusy(c.busy, SystemMenu::BusyReason::UserSet);
        NetSessions::m_online(c.online);
        std::vector<Answer> answers;
        const std::size_t before = ZorvikTest::NotificationDriver::Shown().size();
        Request("Bob", answers);
        h.StepSeconds(10.5);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].response, NetSession::JoinResponse::Deny);
        EXPECT_EQ(ZorvikTest::NotificationDriver::Shown().size(), before);
    }
}

TEST_F(SessionConnectorTest, AnAcceptedInviteeIsLetInWithoutAPromptEvenWhenBusy) {
    SystemMenu::SetSystemBusy(true, SystemMenu::BusyReason::UserSet);
    std::vector<Answer> answers;
    // Made here and not by Request(), which would create its own joiner: the invite below and the
    // join request have to name the same client and account.
    ClientGUID* joiner = ClientGUID::MakeNew("joiner-Bob");
    auto invite = std::make_shared<SessionConnector::InviteProcess>();
    invite->m_clientGUID = joiner;
    // Describes an invite that was accepted and now waits for the invitee's join request. Without
    // it this request would be denied, because the host is busy.
    invite->inviteAccepted = true;
    invite->acceptedButWaitingForJoin = true;
    invite->accountID = "ACCT-Bob";
    Sets().m_currentInviteProcesses.push_back(invite);
    NetSession::AllSessions().OnJoinRequest.Raise(
        Local(), std::string("ACCT-Bob"), std::string("Bob"), joiner,
        NetSession::JoinResponseFunc([&](NetSession::JoinResponse r, std::int32_t s) { answers.push_back({r, s}); }));
    h.StepSeconds(10.5);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].response, NetSession::JoinResponse::Accept);
    EXPECT_TRUE(ZorvikTest::NotificationDriver::Shown().empty());
    EXPECT_TRUE(Sets().m_currentInviteProcesses.empty());  // the invite completed
}

TEST_F(SessionConnectorTest, AutoAcceptBeforeThePromptSkipsIt) {
    std::vector<Answer> answers;
    Request("Bob", answers);
    h.StepSeconds(5);
    // Called halfway through the query. The reply is checked at 5 + 5.5 = 10.5 s, once the query
    // is over and the prompt would otherwise have appeared.
    Sets().m_incomingJoins.front()->AutoAcceptJoin();
    h.StepSeconds(5.5);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].response, NetSession::JoinResponse::Accept);
    EXPECT_TRUE(ZorvikTest::NotificationDriver::Shown().empty());
}

TEST_F(SessionConnectorTest, RequestsAreHandledOneAtATime) {
    std::vector<Answer> first, second;
    Request("Bob", first);
    Request("Cy", second);
    h.StepSeconds(10.5);
    ASSERT_EQ(ZorvikTest::NotificationDriver::Shown().size(), 1u);
    // Had both requests run their queries side by side, two would have ended by now.
    EXPECT_EQ(QueryEnds(1), 1);
    // The second waits behind the first's prompt however long it stays.
    h.StepSeconds(20);
    EXPECT_EQ(ZorvikTest::NotificationDriver::Shown().size(), 1u);
    EXPECT_TRUE(second.empty());
    // Denying Bob frees the queue. Cy's query starts at this point and takes its own full 10 s,
    // hence another 10.5 s before the second prompt is expected.
    ASSERT_TRUE(ZorvikTest::NotificationDriver::Select(2));
    ASSERT_EQ(first.size(), 1u);
    h.StepSeconds(10.5);
    ASSERT_EQ(ZorvikTest::NotificationDriver::Shown().size(), 2u);
    EXPECT_EQ(ZorvikTest::NotificationDriver::Shown().back(), "Cy" + Text(LocalizedStrings::Notifications_JoinReq));
    EXPECT_TRUE(second.empty());
}

TEST_F(SessionConnectorTest, AnUnansweredPromptCancelsAfter35SecondsAndSendsNothing) {
    std::vector<Answer> answers;
    Request("Bob", answers);
    h.StepSeconds(10.5);
    ASSERT_NE(Prompt(), nullptr);
    // The prompt opened at about 10 s, so its limit falls at about 45 s. This step reaches 44.5 s,
    // still waiting, and the next one reaches 46 s, past the limit.
    h.StepSeconds(34);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(Sets().m_incomingJoins.size(), 1u);
    h.StepSeconds(1.5);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].response, NetSession::JoinResponse::Cancelled);
    EXPECT_TRUE(Sets().m_incomingJoins.empty());
    EXPECT_EQ(Prompt(), nullptr);
    // Selecting a button returns false once the prompt has been withdrawn, so a late press cannot
    // turn the cancellation into an acceptance.
    EXPECT_FALSE(ZorvikTest::NotificationDriver::Select(1));  // too late: no second answer
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(SessionConnectorTest, WithdrawnRequestIsCancelledOnceAndOnlyItsOwn) {
    std::vector<Answer> bob, cy;
    ClientGUID* bobID = Request("Bob", bob);
    Request("Cy", cy);
    h.StepFrames(2);
    // A cancel is matched by the client ID. One from a client with no pending request leaves both
    // Bob and Cy untouched.
    NetSession::AllSessions().OnJoinRequestCancel.Raise(Local(), ClientGUID::MakeNew("stranger"));
    EXPECT_TRUE(bob.empty());
    NetSession::AllSessions().OnJoinRequestCancel.Raise(Local(), bobID);
    ASSERT_EQ(bob.size(), 1u);
    EXPECT_EQ(bob[0].response, NetSession::JoinResponse::Cancelled);
    EXPECT_TRUE(cy.empty());
    ASSERT_EQ(Sets().m_incomingJoins.size(), 1u);

    // The handle is copied out before the first Cancel, because a finished process leaves
    // m_incomingJoins and front() could not be used for the second call. That second call logs an
    // error and sends no further reply.
    auto remaining = Sets().m_incomingJoins.front();
    remaining->Cancel();
    remaining->Cancel();
    EXPECT_EQ(cy.size(), 1u);
    h.ExpectLogged("Trying to cancel a join process which has already finished", Engine::LogType::Error);
}

TEST_F(SessionConnectorTest, ARequestForAnotherSessionIsDenied) {
    auto other = std::make_shared<NetSession>();
    other->info.m_sessionID = SessionGUID::MakeNew();
    // Registered so that the session is a known one, and the denial is due to its not being the
    // local session. The reply comes at once, without a query.
    NetSessions::AddSession(other);
    std::vector<Answer> answers;
    Request("Bob", answers, other.get());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].response, NetSession::JoinResponse::Deny);
    h.ExpectLogged(
        "Received a join request for a session which isn't our local session. Not sure why this would happen.",
        Engine::LogType::Error);
}

TEST_F(SessionConnectorTest, MissingHeadsetDeniesAndShowsTheDeclineDialogOncePerAccount) {
    auto* features = Engine::GameObject::Create("Features")->AddComponent<Features>();
    h.StepFrames(1);
    features->enabledFeatures = std::set<Feature>{Feature::ForceHeadsetRequired};
    DetectHeadphones::SetHeadphonesConnected(false);

    std::vector<Answer> answers;
    Request("Bob", answers);
    Request("Bob", answers);
    // Three requests from two accounts give three denials but two dialogs, since Bob's second
    // request does not open another. The denials arrive while the request is being raised, so no
    // time is stepped.
    Request("Cy", answers);
    ASSERT_EQ(answers.size(), 3u);
    for (const Answer& a : answers) EXPECT_EQ(a.response, NetSession::JoinResponse::Deny);
    const auto dialogs = ZorvikTest::OpenDialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0]->text(), Text(LocalizedStrings::Connections_RecievedJoinRequest) + " Bob " +
                                      Text(LocalizedStrings::Connections_UnableToAccept) + "\n\n" +
                                      Text(LocalizedStrings::Connections_ConnectMicrophone) + "\n");
    EXPECT_NE(dialogs[0]->ButtonBubble(DialogBox::Buttons::OK), nullptr);
    ASSERT_TRUE(dialogs[0]->positionInFrontOfAvatar);
    EXPECT_FLOAT_EQ(RectTransformExt::GetWidth(
                        dialogs[0]->positionInFrontOfAvatar->gameObject()->GetComponent<Engine::RectTransform>()),
                    600.0f)
        << "the decline dialog is 600 wide";

    // Forgetting which accounts were already reported lets Bob's next request open a dialog again,
    // the third in total.
    SessionConnector::ClearInviteJoinHistory();
    Request("Bob", answers);
    EXPECT_EQ(ZorvikTest::OpenDialogs().size(), 3u);

    // With headphones the same request goes on to the query.
    DetectHeadphones::SetHeadphonesConnected(true);
    Request("Dee", answers);
    // Still the four denials from before: Dee's request has not been answered and is held in
    // m_incomingJoins while its query runs.
    EXPECT_EQ(answers.size(), 4u);
    EXPECT_EQ(Sets().m_incomingJoins.size(), 1u);
}

// --- registry helpers ---

TEST_F(SessionConnectorTest, NameListReadsLikeASentence) {
    AddMember("Ann", 1);
    AddMember("Ben", 2);
    AddMember("Cat", 3);
    // A bare process that is not in the connector's sets. GetNameList gets by with the session,
    // where it looks up the members by index.
    SessionConnector::IncomingJoinProcess p;
    p.session = NetSessions::LocalSessionPtr();
    struct Case {
        std::set<std::int32_t> indices;
        std::string list;
    };
    // Indices come from a set, so names are listed in ascending index order. An index without a
    // member is dropped before the separators are placed: {1, 7, 3} is walked as 1, 3, 7 and still
    // reads "Ann and Cat", with no dangling comma.
    const std::vector<Case> cases = {
        {{}, ""},
        {{2}, "Ben"},
        {{1, 3}, "Ann and Cat"},
        {{1, 2, 3}, "Ann, Ben and Cat"},
        {{1, 7, 3}, "Ann and Cat"},  // no member at 7
        {{7}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(p.GetNameList(c.indices), c.list);
}

TEST_F(SessionConnectorTest, ReportCountsOnlyWhatRuns) {
    SessionConnector::ReportProcesses();
    h.ExpectLogged("Connector : ");
    std::vector<Answer> answers;
    Request("Bob", answers);
    Sets().m_incomingInvites.push_back(std::make_shared<SessionConnector::IncomingInviteProcess>());
    Sets().m_incomingInvites.push_back(std::make_shared<SessionConnector::IncomingInviteProcess>());
    Sets().m_currentInviteProcesses.push_back(std::make_shared<SessionConnector::InviteProcess>());
    SessionConnector::ReportProcesses();
    // A kind with nothing running adds no phrase, which is why the first report ended after the
    // colon. The phrases carry their own spacing, so the uneven gaps belong to the expected text.
    h.ExpectLogged("Connector : 2 invites received 1 joins requests received  1 invites sent  ");
}

TEST_F(SessionConnectorTest, CancelAllPendingAnswersEveryoneOnceAndEmptiesTheSets) {
    std::vector<Answer> answers;
    Request("Bob", answers);
    Request("Cy", answers);
    auto incoming = std::make_shared<SessionConnector::IncomingInviteProcess>();
    std::vector<NetSession::InviteResponse> inviteAnswers;
    incoming->accountID = "ACCT-Inviter";
    incoming->respondFunc = [&](NetSession::InviteResponse r) { inviteAnswers.push_back(r); };
    Sets().m_incomingInvites.push_back(incoming);
    auto sent = std::make_shared<SessionConnector::InviteProcess>();
    sent->accountID = "ACCT-Invitee";
    Sets().m_currentInviteProcesses.push_back(sent);
    // Covers invites in both directions. Bob and Cy, whose join requests are pending at this
    // moment, are not in the set.
    EXPECT_EQ(SessionConnector::GetAllInProgressIDs(), (std::set<std::string>{"ACCT-Inviter", "ACCT-Invitee"}));

    SessionConnector::CancelAllPending();
    ASSERT_EQ(answers.size(), 2u);
    for (const Answer& a : answers) EXPECT_EQ(a.response, NetSession::JoinResponse::Cancelled);
    EXPECT_EQ(inviteAnswers, std::vector<NetSession::InviteResponse>{NetSession::InviteResponse::Decline});
    EXPECT_TRUE(Sets().m_incomingJoins.empty());
    EXPECT_TRUE(Sets().m_incomingInvites.empty());
    EXPECT_TRUE(Sets().m_currentInviteProcesses.empty());
    EXPECT_TRUE(SessionConnector::GetAllInProgressIDs().empty());
    // Beyond the 10 s query plus the 35 s prompt limit, 45 s in total, so any timer of a cancelled
    // process would have run out and produced an extra answer or a prompt.
    h.StepSeconds(50);
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_TRUE(ZorvikTest::NotificationDriver::Shown().empty());
}

}  // namespace

namespace {

TEST_F(SessionConnectorTest, JoinAcceptsAShowingInviteToThatSessionAndDeclinesTheOthers) {
    // Has to pass the version and experience checks, so that Join gets as far as a real attempt
    // for this session.
    SessionGUID* target = KnownSession(ProductVersion::MAJOR_MINOR_VERSION(), "Lounge");
    SessionGUID* other = SessionGUID::MakeNew();
    struct Invite {
        SessionGUID* session;
        bool showing;
        std::vector<NetSession::InviteResponse> answers;
        std::shared_ptr<SessionConnector::IncomingInviteProcess> process;
    };
    // The three cases are an invite to the target that is showing, one to the target that is not,
    // and one to another session. The list is complete before the loop takes references to its
    // elements in the callbacks. Growing it later could move them and leave those references
    // dangling.
    std::vector<Invite> invites = {{target, true, {}, nullptr}, {target, false, {}, nullptr}, {other, true, {}, nullptr}};
    for (Invite& i : invites) {
        i.process = std::make_shared<SessionConnector::IncomingInviteProcess>();
        i.process->sessionID = i.session;
        if (i.showing) i.process->notification = SessionUI::Show(std::string("invite"));
        i.process->respondFunc = [&i](NetSession::InviteResponse r) { i.answers.push_back(r); };
        Sets().m_incomingInvites.push_back(i.process);
    }
    SessionConnector::Join(target);
    using R = NetSession::InviteResponse;
    EXPECT_EQ(invites[0].answers, std::vector<R>{R::Accept});
    EXPECT_FALSE(SessionUI::IsShowing(invites[0].process->notification)) << "withdrawn";
    EXPECT_TRUE(invites[1].answers.empty());  // nothing showing: ends without an answer
    EXPECT_EQ(invites[2].answers, std::vector<R>{R::Decline});
    // Whatever the answer was, and even with none sent, an invite ends as finished and leaves the
    // set.
    for (const Invite& i : invites) EXPECT_TRUE(i.process->finished);
    EXPECT_TRUE(Sets().m_incomingInvites.empty());
    // The `invites` entry still holds the process after the set let go of it. Cancelling it again
    // logs an error and must not send a second Decline.
    invites[2].process->CancelIncomingInvite();
    h.ExpectLogged("Trying to cancel an incoming invite which has already finished", Engine::LogType::Error);
    EXPECT_EQ(invites[2].answers.size(), 1u);
}

}  // namespace
